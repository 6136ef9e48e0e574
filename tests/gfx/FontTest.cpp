// The bitmap font: its glyph map from the marker row, text widths and the three alignments.
#include <gtest/gtest.h>

#include <vector>

#include "GfxFixtures.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"

using gfxtest::FontLayout;
using gfxtest::GlyphColour;
using gfxtest::MakeFont;

// Found by argument-dependent lookup, so it stands beside the glyph's own namespace.
static bool operator==(const CGapiBitmapFont::Glyph& a, const CGapiBitmapFont::Glyph& b)
{
    // Comparing two glyph vectors with EXPECT_EQ calls this for their elements, so a map matches
    // only if each glyph has both the right start column and the right width.
    return a.x == b.x && a.width == b.width;
}

namespace {

// Glyphs " ", "!", "\"", "#": 3, 1, 4 and 2 wide, after 2, 1, 2 and 1 black columns.
const FontLayout kSmall{{3, 1, 4, 2}, {2, 1, 2, 1}, 6};
// Each start is the previous end plus the gap: 0 + 2 = 2, then 2 + 3 + 1 = 6, 6 + 1 + 2 = 9 and 9
// + 4 + 1 = 14.
const std::vector<CGapiBitmapFont::Glyph> kSmallGlyphs{{2, 3}, {6, 1}, {9, 4}, {14, 2}};

// Differs from the black key, the white marker and the glyph colours, so every pixel that text
// sets can be told from an untouched one.
constexpr ColorRef kBackground = 0x202020;

struct Extent {
    // The bounds start inverted so that the first differing pixel sets all four. If nothing was
    // drawn they stay so, and tests check for that by left being INT32_MAX.
    int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
};

// The box of all pixels that differ from the background.
Extent Drawn(const CGapiSurface& s)
{
    Extent e;
    for (int y = 0; y < s.GetHeight(); ++y) {
        for (int x = 0; x < s.GetWidth(); ++x) {
            if (s.GetPixel(x, y) == kBackground) continue;
            // Both ends are inclusive, so the width of the box is right - left + 1.
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

}  // namespace

TEST(FontGlyphMap, GlyphsAreTheRunsOfMarkedColumnsInTheTopRow)
{
    EXPECT_EQ(CGapiBitmapFont::FindGlyphs(gfxtest::FontPicture(kSmall)), kSmallGlyphs);

    // Any colour but black marks; a glyph may end at the picture's last column.
    CGapiSurface s = gfxtest::Solid(6, 2, 0x000000);
    // Columns 0 and 1 touch and form one glyph of width 2. Column 3 is almost black and still
    // marks, and column 5 is the last, so its run has to be closed by the edge of the picture
    // instead of a black column.
    for (const int x : {0, 1, 3, 5}) s.SetPixel(x, 0, x == 3 ? 0x010000 : 0xFFFFFF);
    const std::vector<CGapiBitmapFont::Glyph> expected{{0, 2}, {3, 1}, {5, 1}};
    EXPECT_EQ(CGapiBitmapFont::FindGlyphs(s), expected);

    EXPECT_TRUE(CGapiBitmapFont::FindGlyphs(CGapiSurface()).empty());
}

TEST(FontGlyphMap, AFontLoadedFromAnEmbeddedPngReadsItsMap)
{
    std::vector<unsigned char> png;
    ASSERT_TRUE(EncodePng(gfxtest::FontPicture(kSmall), png));
    // The entry points into the encoded bytes, so they must stay alive and unchanged for as long
    // as the table is in use.
    const platform::ResourceEntry table[] = {{"PNG", 256, png.data(), png.size()}};
    const platform::ScopedResources resources(table);

    CGapiBitmapFont font;
    ASSERT_EQ(font.CreateSurface(256, "PNG"), GD_OK);
    font.SetColorKey(0x000000);
    GDFONTFX fx;
    fx.spacing = 1;
    // The glyph map is read from the picture's top row, so the picture has to be loaded before
    // this call.
    ASSERT_EQ(font.CreateFontA(GDFONT_GLYPHROW, &fx), GD_OK);
    ASSERT_EQ(font.GlyphCount(), 4u);
    for (unsigned char c = ' '; c <= '#'; ++c) EXPECT_EQ(*font.GlyphFor(c), kSmallGlyphs[c - ' ']);
    EXPECT_EQ(font.Spacing(), 1);
    // The picture is 6 rows high, and the marker row is not part of the text.
    EXPECT_EQ(font.TextHeight(), 5);
}

TEST(FontGlyphMap, A134GlyphFontCoversTheBytes0x20To0xA5)
{
    FontLayout layout;
    // Glyphs are assigned to bytes in order from 0x20, so the last, number 133, belongs to 0x20 +
    // 133 = 0xA5. A gap of at least one column keeps neighbours from merging into one glyph.
    for (int i = 0; i < 134; ++i) {
        layout.widths.push_back(std::vector<int>{3, 1, 2, 5}[i % 4]);
        layout.gaps.push_back(1 + i % 2);
    }
    const CGapiBitmapFont font = MakeFont(layout);
    ASSERT_EQ(font.GlyphCount(), 134u);
    EXPECT_EQ(font.GlyphFor(0x20)->width, 3);
    ASSERT_NE(font.GlyphFor(0xA5), nullptr);
    EXPECT_EQ(font.GlyphFor(0xA5)->width, 1);  // glyph 133
    EXPECT_EQ(font.GlyphFor(0xA4)->width, 3);
    EXPECT_EQ(font.GlyphFor(0xA6), nullptr);
    EXPECT_EQ(font.GlyphFor(0xFF), nullptr);
    EXPECT_EQ(font.GlyphFor(0x1F), nullptr);
    EXPECT_EQ(font.GlyphFor(0x00), nullptr);
    // Where char is signed these bytes are negative, so they must be made unsigned before the
    // lookup. 0xA4 and 0xA5 give 3 and 1 with one spacing between them, and the last two bytes
    // have no glyph.
    EXPECT_EQ(font.TextWidth("\xA4\xA5\xA6\xFF"), 3 + 1 + 1);
}

TEST(FontText, WidthsCountSpacingOnlyBetweenGlyphs)
{
    const CGapiBitmapFont font = MakeFont(kSmall);
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth(" "), 3);
    EXPECT_EQ(font.TextWidth(" !"), 3 + 1 + 1);
    EXPECT_EQ(font.TextWidth(" !\"#"), 3 + 1 + 4 + 2 + 3);
    // Five bytes but only two glyphs, so there is one spacing: 3 + 1 + 1. Counting spacing by
    // bytes would give more.
    EXPECT_EQ(font.TextWidth("\x01 \x7F!\x1F"), 5);  // bytes without a glyph add nothing
    EXPECT_EQ(font.TextWidth("\x01"), 0);
    EXPECT_EQ(font.TextWidth(nullptr), 0);
}

TEST(FontText, TheThreeFlagsPlaceTheTextFromCentreOrEndAtX)
{
    const CGapiBitmapFont font = MakeFont(kSmall);
    const char* text = "\"!#";  // 4 + 1 + 2 + 2 spacings: 9 wide, odd
    ASSERT_EQ(font.TextWidth(text), 9);
    struct Case {
        std::uint32_t flags;
        int x;
        int left;
    };
    // Centring halves the width rounding down, so 9 columns around 50 run from 46 to 54. Text
    // aligned right ends just before x: columns 71 to 79 for x 80.
    for (const Case c : {Case{GDDRAWTEXT_LEFT, 10, 10}, Case{GDDRAWTEXT_CENTER, 50, 50 - 9 / 2},
                         Case{GDDRAWTEXT_RIGHT, 80, 71}}) {
        CGapiSurface s = gfxtest::Solid(100, 20, kBackground);
        ASSERT_EQ(s.DrawTextA(c.x, 7, text, &font, c.flags), GD_OK);
        const Extent e = Drawn(s);
        EXPECT_EQ(e.left, c.left) << "flags " << c.flags;
        // The font has no holes, so the box spans all nine columns, and its inclusive right end is
        // 8 past the left.
        EXPECT_EQ(e.right, c.left + 8) << "flags " << c.flags;
        EXPECT_EQ(e.top, 7);  // y is the top of the text
        EXPECT_EQ(e.bottom, 7 + font.TextHeight() - 1);
    }
}

TEST(FontText, GlyphsAreDrawnKeyedWithoutTheirMarkerRowAndSpacedByTheRecord)
{
    // With the hole, each glyph's top-left body pixel is black and therefore keyed out, which
    // shows whether the key is applied when text is drawn.
    const CGapiBitmapFont font = MakeFont(kSmall, true);
    CGapiSurface s = gfxtest::Solid(20, 8, kBackground);
    s.DrawTextA(2, 1, "!\"", &font, GDDRAWTEXT_LEFT);
    // "!" is one column at x 2 whose top pixel is keyed out; one column of spacing; then "\"".
    EXPECT_EQ(s.GetPixel(2, 1), kBackground);
    EXPECT_EQ(s.GetPixel(2, 2), GlyphColour(1));
    EXPECT_EQ(s.GetPixel(3, 2), kBackground);
    // The second glyph fills columns 4 to 7. Its hole shows the background here, columns 5 to 7
    // carry its colour, and column 8 is already past it.
    EXPECT_EQ(s.GetPixel(4, 1), kBackground);
    for (int x = 5; x < 8; ++x) EXPECT_EQ(s.GetPixel(x, 1), GlyphColour(2)) << x;
    EXPECT_EQ(s.GetPixel(8, 1), kBackground);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 20; ++x) EXPECT_NE(s.GetPixel(x, y), gfxtest::kMarker) << x << "," << y;
    }
}

TEST(FontText, ABytewithoutAGlyphDrawsNothingAndAdvancesNothing)
{
    const CGapiBitmapFont font = MakeFont(kSmall);
    CGapiSurface plain = gfxtest::Solid(30, 8, kBackground);
    CGapiSurface mixed = gfxtest::Solid(30, 8, kBackground);
    plain.DrawTextA(15, 1, "!\"", &font, GDDRAWTEXT_CENTER);
    // The glyphs are the same as in the plain text, 1 + 1 + 4 = 6 wide, so centring must start
    // both at x 12. A width or spacing counted for the extra bytes would shift the whole text.
    mixed.DrawTextA(15, 1, "\x01!\x90\"\x1F", &font, GDDRAWTEXT_CENTER);
    EXPECT_EQ(CountDifferentPixels(plain, mixed, 0), 0u);

    CGapiSurface none = gfxtest::Solid(30, 8, kBackground);
    none.DrawTextA(15, 1, "\x01\x02", &font, GDDRAWTEXT_RIGHT);
    EXPECT_EQ(Drawn(none).left, INT32_MAX);
}

TEST(FontText, BadFontsAndArgumentsDrawNothing)
{
    CGapiBitmapFont font;
    // Assigning through the base class sets only the picture, so the font has no glyph map until
    // it is created successfully.
    static_cast<CGapiSurface&>(font) = gfxtest::FontPicture(kSmall);
    EXPECT_EQ(font.CreateFontA(0, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(font.GlyphCount(), 0u);

    CGapiBitmapFont empty;
    EXPECT_EQ(empty.CreateFontA(GDFONT_GLYPHROW, nullptr), GDERR_BADIMAGE);
    EXPECT_EQ(empty.GlyphCount(), 0u);

    const CGapiBitmapFont good = MakeFont(kSmall);
    CGapiSurface s = gfxtest::Solid(20, 8, kBackground);
    // A font without glyphs is not an error: every byte then simply lacks a glyph, and the call
    // succeeds without drawing.
    EXPECT_EQ(s.DrawTextA(0, 0, " !", &empty, GDDRAWTEXT_LEFT), GD_OK);
    EXPECT_EQ(s.DrawTextA(0, 0, nullptr, &good, GDDRAWTEXT_LEFT), GDERR_INVALIDPARAMS);
    EXPECT_EQ(s.DrawTextA(0, 0, " !", nullptr, GDDRAWTEXT_LEFT), GDERR_INVALIDPARAMS);
    // The flags must name an alignment. Neither 0 nor 4 does, and there is no fallback to left.
    EXPECT_EQ(s.DrawTextA(5, 0, " !", &good, 0), GDERR_INVALIDPARAMS);
    EXPECT_EQ(s.DrawTextA(5, 0, " !", &good, 4), GDERR_INVALIDPARAMS);
    // One check for all the calls above, as they share the same surface.
    EXPECT_EQ(Drawn(s).left, INT32_MAX);
}
