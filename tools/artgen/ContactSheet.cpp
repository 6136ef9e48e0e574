// Review pictures: a mock-up of the game screen made from the generated pictures, and the
// contact sheet of every picture at twice its size with its id.
#include <algorithm>
#include <cmath>
#include <map>

#include "Noise.h"
#include "Pictures.h"

namespace {

constexpr std::uint32_t kSheetGround = 0x767a80;

void BlitKeyed(Image8& dst, const ArtPicture& p, int x, int y)
{
    // The fallback lies above every 24-bit colour and is never compared, since a picture without a
    // key passes a null pointer and is copied whole.
    std::uint32_t k = p.key.value_or(0x1000000);
    dst.Blit(p.image, x, y, 1, p.key ? &k : nullptr);
}

// Text with the game's own bitmap font, as the game draws it: glyph columns plus one of spacing.
void DrawFontText(Image8& dst, const ArtPicture& font, const std::string& s, int cx, int y)
{
    // The font's top row is a ruler: each run of non-black pixels marks the columns of one glyph,
    // and the black gaps separate them. The runs are collected from left to right, so a glyph's
    // place in the list is its character code less 0x20.
    std::vector<std::pair<int, int>> glyphs;
    for (int x = 0; x < font.image.width;) {
        if (font.image.Get(x, 0) == 0) {
            ++x;
            continue;
        }
        int start = x;
        while (x < font.image.width && font.image.Get(x, 0) != 0) ++x;
        glyphs.push_back({start, x - start});
    }
    int width = 0;
    // The cast to unsigned lets bytes from 0x80 up find their glyphs instead of turning into
    // negative indices. The text may use only characters that the font has a run for, as the
    // lookup is not checked.
    for (char c : s) width += glyphs[static_cast<unsigned char>(c) - 0x20].second + 1;
    // The width includes the spacing after the last glyph: two glyphs 5 wide count as 12, so the
    // text starts 6 pixels left of the centre.
    int x = cx - width / 2;
    for (char c : s) {
        auto [gx, gw] = glyphs[static_cast<unsigned char>(c) - 0x20];
        // Starts below the ruler row, which must not show, and draws one row higher to make up for
        // it. Black font pixels are skipped, so the background stays visible between the strokes.
        for (int v = 1; v < font.image.height; ++v)
            for (int u = 0; u < gw; ++u)
                if (std::uint32_t px = font.image.Get(gx + u, v); px != 0) dst.Set(x + u, y + v - 1, px);
        x += gw + 1;
    }
}

Image8 Label(TextRenderer& text, const std::string& words, std::uint32_t ground)
{
    TextBitmap bm = text.Render(fonts::kSansBold, U32(words), 12.0f, true);
    // At least one column wide, so that empty words still give a valid picture.
    Image8 out(std::max(1, bm.width), 14, ground);
    Rgb g = Hex(ground);
    for (int v = 0; v < bm.height; ++v)
        for (int u = 0; u < bm.width; ++u) {
            // The glyph's coverage mixes white into the ground colour, which gives smooth edges
            // without a colour key.
            Rgb c = Mix(g, Hex(0xffffff), bm.At(u, v));
            auto q = [](float f) { return static_cast<std::uint32_t>(std::lround(f * 255.0f)); };
            // The baseline sits on row 11 whatever the words, so labels line up along a shelf;
            // parts that reach outside the 14 rows are dropped by Set.
            out.Set(u, 11 - bm.baseline + v, (q(c.r) << 16) | (q(c.g) << 8) | q(c.b));
        }
    return out;
}

}  // namespace

namespace {

// A see-through box, as the About panel and the high score screen lay behind them.
void BlendBox(Image8& s, int x0, int y0, int x1, int y1, std::uint32_t colour, int opacity)
{
    // The right and bottom limits are exclusive. The box must lie inside the picture, because Get
    // does not check its position.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t d = s.Get(x, y), o = 0;
            for (int sh = 0; sh <= 16; sh += 8) {
                std::uint32_t a = (colour >> sh) & 0xFF, b = (d >> sh) & 0xFF;
                // Each channel is weighted by itself in whole numbers: green 130 at opacity 180
                // over 64 gives (130 * 180 + 64 * 75) / 255 = 110.
                o |= ((a * static_cast<std::uint32_t>(opacity) + b * static_cast<std::uint32_t>(255 - opacity)) / 255) << sh;
            }
            s.Set(x, y, o);
        }
}

void DrawFontTextAligned(Image8& dst, const ArtPicture& font, const std::string& text, int x, int y, Align align)
{
    // DrawFontText centres; shift by half the width for the other alignments.
    std::vector<std::pair<int, int>> glyphs;
    // The glyphs must be measured just as DrawFontText does it, spacing included, or the shift
    // below would not match.
    for (int px = 0; px < font.image.width;) {
        if (font.image.Get(px, 0) == 0) {
            ++px;
            continue;
        }
        int start = px;
        while (px < font.image.width && font.image.Get(px, 0) != 0) ++px;
        glyphs.push_back({start, px - start});
    }
    int width = 0;
    for (char c : text) width += glyphs[static_cast<unsigned char>(c) - 0x20].second + 1;
    // Cancels the halving in DrawFontText, even for odd widths. Right-aligned at 43 with a width
    // of 7, the centre is 43 - 7 + 3 = 39; DrawFontText then starts at 39 - 3 = 36, and the text
    // ends exactly at 43.
    int centre = align == Align::Left ? x + width / 2 : align == Align::Right ? x - width + width / 2 : x;
    DrawFontText(dst, font, text, centre, y);
}

}  // namespace

// Paints from back to front, so the order of the calls decides what covers what: board, frame,
// status values, bottom row, then the scene's own panels. The book must already hold every picture
// used here, as Get throws for a missing id.
Image8 ScreenMockup(const ArtBook& book, Scene scene)
{
    Image8 s(240, 320, 0);
    const unsigned shapeIds[5] = {177, 183, 181, 167, 180};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Cells are 26 pixels wide and start at 16, 28, so the 8 by 8 board ends at 16 + 208 =
            // 224 and 28 + 208 = 236, where pictures 243 and 241 begin.
            std::uint32_t cell = (r + c) % 2 == 0 ? 0x808080 : 0x404040;
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 26; ++x) s.Set(16 + 26 * c + x, 28 + 26 * r + y, cell);
            int kind = static_cast<int>(HashInt(r, c, 5) % 5);
            BlitKeyed(s, book.Get(shapeIds[kind]), 16 + 26 * c, 28 + 26 * r);
        }
    if (scene == Scene::GameMenu || scene == Scene::Playing) BlitKeyed(s, book.Get(179), 16 + 26 * 3, 28 + 26 * 4);
    // The cell in column 5, row 2 has its corner at 146, 80. Adding 13 reaches its centre, and
    // taking off 32 centres a 64-pixel picture there, with its corner at 127, 61.
    if (scene == Scene::LevelMenu) {
        // An explosion in full flare over a cell.
        BlitKeyed(s, book.Get(223), 16 + 26 * 5 + 13 - 32, 28 + 26 * 2 + 13 - 32);
    }
    // The frame goes on after the board, so whatever reaches beyond the cells is covered by the
    // frame's visible pixels.
    BlitKeyed(s, book.Get(244), 0, 0);
    BlitKeyed(s, book.Get(242), 0, 28);
    BlitKeyed(s, book.Get(243), 224, 28);
    BlitKeyed(s, book.Get(241), 0, 236);
    const ArtPicture& font = book.Get(256);
    DrawFontText(s, font, "1230", 46, 260);
    DrawFontText(s, font, "2", 118, 260);
    DrawFontText(s, font, "4500", 192, 260);
    // The time bar: green fill, then the bar picture at 140/255 over it.
    for (int y = 12; y < 17; ++y)
        for (int x = 35; x < 35 + 100; ++x) s.Set(x, y, 0x00FF00);
    const ArtPicture& bar = book.Get(240);
    for (int y = 0; y < bar.image.height; ++y)
        for (int x = 0; x < bar.image.width; ++x) {
            std::uint32_t p = bar.image.Get(x, y);
            // Black counts as transparent here and leaves the green fill at full strength.
            if (p == 0) continue;
            std::uint32_t d = s.Get(33 + x, 10 + y);
            std::uint32_t o = 0;
            for (int sh = 0; sh <= 16; sh += 8) {
                std::uint32_t a = (p >> sh) & 0xFF, b = (d >> sh) & 0xFF;
                // The weights 140 and 115 add up to 255, so the result stays within a byte: a
                // channel of 100 over the fill's 255 gives (14000 + 29325) / 255 = 169.
                o |= ((a * 140 + b * 115) / 255) << sh;
            }
            s.Set(33 + x, 10 + y, o);
        }
    BlitKeyed(s, book.Get(290), 210, 7);
    BlitKeyed(s, book.Get(228), 0, 295);
    BlitKeyed(s, book.Get(254), 55, 295);
    BlitKeyed(s, book.Get(224), 110, 295);
    BlitKeyed(s, book.Get(255), 185, 295);
    switch (scene) {
    case Scene::Playing: break;
    case Scene::GameMenu:
        BlitKeyed(s, book.Get(229), 0, 92);
        BlitKeyed(s, book.Get(233), 16, 100);
        BlitKeyed(s, book.Get(234), 19, 150);
        BlitKeyed(s, book.Get(239), 14, 199);
        BlitKeyed(s, book.Get(231), 15, 254);
        break;
    case Scene::LevelMenu:
        BlitKeyed(s, book.Get(245), 46, 185);
        BlitKeyed(s, book.Get(246), 56, 196);
        BlitKeyed(s, book.Get(249), 56, 223);
        BlitKeyed(s, book.Get(250), 56, 250);
        break;
    case Scene::HelpMenu:
        BlitKeyed(s, book.Get(252), 85, 104);
        BlitKeyed(s, book.Get(279), 160, 119);
        BlitKeyed(s, book.Get(281), 190, 173);
        break;
    case Scene::TimeUp:
    // Both scenes share the letters and their places; only the picture below them differs.
    case Scene::NoMoves: {
        const std::pair<unsigned, std::pair<int, int>> letters[] = {
            {266, {30, 60}}, {270, {70, 80}}, {267, {110, 80}}, {265, {170, 80}},
            {268, {39, 123}}, {264, {79, 143}}, {265, {119, 143}}, {269, {159, 143}}};
        for (auto [id, at] : letters) BlitKeyed(s, book.Get(id), at.first, at.second);
        BlitKeyed(s, book.Get(scene == Scene::TimeUp ? 191 : 287), 30, 185);
        break;
    }
    case Scene::About:
        // The see-through box has to come before its border and contents, or it would tint them
        // too.
        BlendBox(s, 11, 80, 228, 254, 0x008250, 180);
        BlitKeyed(s, book.Get(277), 5, 70);
        BlitKeyed(s, book.Get(275), 5, 86);
        BlitKeyed(s, book.Get(276), 228, 86);
        BlitKeyed(s, book.Get(274), 5, 235);
        BlitKeyed(s, book.Get(283), 40, 96);
        BlitKeyed(s, book.Get(273), 88, 108);
        BlitKeyed(s, book.Get(272), 38, 155);
        BlitKeyed(s, book.Get(271), 50, 190);
        break;
    case Scene::HighScores:
        BlendBox(s, 10, 44, 227, 302, 0x008250, 180);
        BlitKeyed(s, book.Get(260), 4, 10);
        BlitKeyed(s, book.Get(258), 4, 50);
        BlitKeyed(s, book.Get(259), 227, 50);
        BlitKeyed(s, book.Get(257), 4, 282);
        BlitKeyed(s, book.Get(262), 210, 20);
        // Ten rows, 23 pixels apart, run from y = 50 to y = 257, with scores falling from 1000 to
        // 100. Ranks end at 43 and names start at 48, so the wider "10. " grows to the left and
        // the names stay in line.
        for (int i = 0; i < 10; ++i) {
            int y = 50 + 23 * i;
            DrawFontTextAligned(s, font, std::to_string(i + 1) + ". ", 43, y, Align::Right);
            // The first name begins with bytes above 0x7F, so the row also shows glyphs from the
            // upper part of the font, at places 110 and 102.
            DrawFontTextAligned(s, font, i == 0 ? "\x8e\x86sa" : "Tib", 48, y, Align::Left);
            DrawFontTextAligned(s, font, std::to_string(1000 - 100 * i), 223, y, Align::Right);
        }
        break;
    case Scene::Bonus: BlitKeyed(s, book.Get(188), 34, 90); break;
    }
    return s;
}

// Works in two passes: first every picture and every scene becomes a cell with its label, then the
// sorted cells are placed on shelves. Only then is the height known and the sheet made.
Image8 ContactSheet(const ArtBook& book, TextRenderer& text)
{
    struct Cell {
        Image8 picture;  // at twice the size, keyed pixels as ground
        Image8 label;
    };
    std::vector<Cell> cells;
    auto add = [&](const Image8& img, const std::optional<std::uint32_t>& key, const std::string& label) {
        // Starting from the sheet's own ground colour makes skipped key pixels look like gaps
        // through to the sheet.
        Image8 big(img.width * 2, img.height * 2, kSheetGround);
        std::uint32_t k = key.value_or(0x1000000);
        big.Blit(img, 0, 0, 2, key ? &k : nullptr);
        cells.push_back({std::move(big), Label(text, label, kSheetGround)});
    };
    for (const ArtPicture& p : book.Pictures())
        if (p.onSheet) add(p.image, p.key, std::to_string(p.id) + " " + p.name);
    const std::pair<Scene, const char*> scenes[] = {
        {Scene::Playing, "screen: playing"}, {Scene::GameMenu, "screen: Game menu"}, {Scene::LevelMenu, "screen: Level menu, explosion"},
        {Scene::HelpMenu, "screen: Help menu"}, {Scene::TimeUp, "screen: time is up"},
        {Scene::NoMoves, "screen: no more moves"}, {Scene::About, "screen: About"},
        {Scene::HighScores, "screen: high scores"}, {Scene::Bonus, "screen: BONUS"}};
    for (auto [scene, label] : scenes) add(ScreenMockup(book, scene), std::nullopt, label);

    // Shelves of similar height pack tightly; ties keep the book's order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.picture.height > b.picture.height; });
    const int width = 2040, pad = 10;
    // Filled after the sort, so each position belongs to the cell of the same index in the sorted
    // order.
    std::vector<std::pair<int, int>> at(cells.size());
    int x = pad, y = pad, rowHeight = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        int w = std::max(cells[k].picture.width, cells[k].label.width);
        // The label is drawn 3 pixels below the picture, so the 4 leaves one spare row under it.
        int h = cells[k].picture.height + cells[k].label.height + 4;
        // A cell 500 wide at x = 1530 just fits, as 1530 + 500 + 10 = 2040; one pixel further
        // right it starts a new shelf. A cell wider than the sheet still gets a place, and Set
        // cuts off its right side.
        if (x + w + pad > width) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        at[k] = {x, y};
        x += w + pad * 2;
        rowHeight = std::max(rowHeight, h);
    }
    // The last shelf has not been added to y yet, so its height is added here.
    Image8 sheet(width, y + rowHeight + pad, kSheetGround);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        sheet.Blit(cells[k].picture, at[k].first, at[k].second);
        sheet.Blit(cells[k].label, at[k].first, at[k].second + cells[k].picture.height + 3);
    }
    return sheet;
}
