// The About panel's frame and text strips, the high score screen's frame and digits, and
// the name entry dialog's picture (bitmap 197, 256 colours).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "Noise.h"
#include "PngWriter.h"
#include "Pictures.h"

namespace {

// The largest hinted size at which `words` fits into w x h pixels.
float CrispSize(TextRenderer& text, const std::string& font, const std::string& words, int w, int h)
{
    // The search starts at 6 and gives back 6 even when the words do not fit at that size, so a
    // caller cannot tell a tight fit from a failed one.
    float best = 6.0f;
    // Half steps are exact in a float, so the loop really reaches 40. It stops at the first size
    // that overflows either side, which takes for granted that the rendered box grows with the
    // size.
    for (float size = 6.0f; size <= 40.0f; size += 0.5f) {
        TextBitmap bm = text.Render(font, U32(words), size, true);
        if (bm.width > w || bm.height > h) break;
        best = size;
    }
    return best;
}

// Light lettering on a black key: coverage snapped so that faint edge pixels drop out and
// the rest shade from `edge` to `colour`.
Image8 KeyedLettering(const TextBitmap& bm, int w, int h, int x, int y, Rgb colour, Rgb edge)
{
    // The picture starts out entirely in the key colour, so every pixel skipped below stays
    // background.
    Image8 out(w, h, key::kBlack);
    for (int v = 0; v < bm.height; ++v) {
        for (int u = 0; u < bm.width; ++u) {
            float a = bm.At(u, v);
            // Coverage under 0.28 is dropped. From there the shade runs over the next 0.55: 0.28
            // gives pure `edge`, 0.555 an even mix, and 0.83 or more pure `colour`.
            if (a < 0.28f) continue;
            Rgb c = Mix(edge, colour, std::clamp((a - 0.28f) / 0.55f, 0.0f, 1.0f));
            auto q = [](float f) { return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
            std::uint32_t rgb = (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
            // A dark letter pixel that came out equal to the key would count as background and
            // leave a hole, so it becomes 0x010101 instead.
            if (rgb == key::kBlack) rgb = 0x010101;
            out.Set(x + u, y + v, rgb);
        }
    }
    return out;
}

// Renders the words again at the size CrispSize picked, with the same font and hinting flag, so
// the measured box still holds. The words are then centred; an odd spare pixel goes to the right
// or bottom, as 7 spare pixels give 3 on the left and 4 on the right.
Image8 TextStrip(TextRenderer& text, const std::string& words, int w, int h, const std::string& font)
{
    float size = CrispSize(text, font, words, w, h);
    TextBitmap bm = text.Render(font, U32(words), size, true);
    return KeyedLettering(bm, w, h, (w - bm.width) / 2, (h - bm.height) / 2, palette::kTextWhite, Hex(0x3c5a32));
}

// A round close button built from the back to the front: dark outline, metal rim, blue gem, white
// cross. Each fill covers part of the one before, so the order matters. The main sizes are
// fractions of the radius, while the outline widths are fixed in pixels.
void PaintCloseKnob(Canvas& c, Vec2 centre, float radius, bool olive)
{
    Mask knob = c.FromSdf([=](Vec2 p) { return SdCircle(p, centre, radius); });
    c.Fill(knob.Grown(0.8f), Hex(0x141008));
    Relief rim(knob, radius * 0.35f, Relief::Profile::Round);
    c.Fill(knob, [&](Vec2 p, int i, int j) {
        Relief::Light l = rim.At(i, j);
        // The second argument of Gold runs from 0 at the knob's top to 1 at its bottom, wherever
        // the knob sits in the picture.
        return olive ? Stone(p, l, 257, palette::kOlive) * 1.1f : Gold(l, (p.y - centre.y + radius) / (2 * radius));
    });
    // The gem takes 0.68 of the radius, which leaves the outer 0.32 visible as the metal rim.
    Mask inner = c.FromSdf([=](Vec2 p) { return SdCircle(p, centre, radius * 0.68f); });
    PaintGem(c, inner, palette::kCloseBlue, radius * 0.3f);
    // For radius 12 each arm ends 3.96 pixels from the centre on both axes, about 5.6 along the
    // diagonal. With the stroke's 1.2 that makes 6.8, inside the gem's 8.16.
    float arm = radius * 0.33f;
    // The smaller of two distances is the union of both figures, here two crossing strokes.
    Mask cross = c.FromSdf([=](Vec2 p) {
        return std::min(SdSegment(p, centre - Vec2{arm, arm}, centre + Vec2{arm, arm}, radius * 0.1f),
                        SdSegment(p, centre - Vec2{arm, -arm}, centre + Vec2{arm, -arm}, radius * 0.1f));
    });
    c.Fill(cross.Grown(0.5f), Hex(0x0a1a40));
    c.Fill(cross, Hex(0xf4f8ff));
}

// Gold moulding: a rounded bar with a groove along its middle.
void PaintMoulding(Canvas& c, const Mask& bar, bool vertical)
{
    // The outline is the same bar grown by 0.7, painted first so that the metal leaves only its
    // rim showing.
    c.Fill(bar.Grown(0.7f), Hex(0x1e1405));
    Relief relief(bar, 2.6f, Relief::Profile::Round);
    c.Fill(bar, [&](Vec2 p, int i, int j) {
        Relief::Light l = relief.At(i, j);
        // For a horizontal bar the gold value follows the height on a scale of 16 pixels, the
        // height of the About panel's top strip, so y 8 gives 0.5.
        float v = vertical ? 0.3f + 0.4f * std::fabs(std::sin(p.x * 0.4f)) : p.y / 16.0f;
        return Gold(l, v);
    });
}

// Each block paints one piece on its own canvas and adds it to the book under a fixed id. The
// metal pieces are flattened on magenta, while the text strips are keyed on black because
// KeyedLettering fills its background with that colour.
void DrawAbout(ArtBook& book, TextRenderer& text)
{
    {
        Canvas c(230, 16, 4);
        // The box reaches down to y 30 on a canvas only 16 high. Its lower edge and lower corners
        // fall outside, so the strip has rounded corners at the top and runs straight off the
        // bottom.
        Mask bar = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.5f, 0.5f, 229.5f, 30.0f, 6.0f); });
        PaintMoulding(c, bar, false);
        Mask groove = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 12.0f, 7.0f, 218.0f, 9.0f, 1.0f); });
        c.Fill(groove, Hex(0x6a4208));
        // The stud centres lie 6 pixels from either end of the 230-pixel strip.
        for (float x : {6.0f, 224.0f}) {
            Mask stud = c.FromSdf([x](Vec2 p) { return SdCircle(p, {x, 8.0f}, 3.0f); });
            c.Fill(stud.Grown(0.6f), Hex(0x3a2405));
            PaintGem(c, stud, Hex(0x2f78ea), 1.4f);
        }
        book.Add(277, "about_top", c.Resolve().Flatten(key::kMagenta), key::kMagenta);
    }
    // Both sides get the same drawing; only the id and the name differ.
    for (int side = 0; side < 2; ++side) {
        Canvas c(7, 149, 8);
        // The bar overshoots the 149-pixel canvas by 10 at both ends, which cuts its caps off and
        // lets the metal run through from edge to edge.
        Mask bar = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.0f, -10.0f, 7.0f, 159.0f, 1.0f); });
        Relief relief(bar, 2.4f, Relief::Profile::Round);
        // The gold value swings between 0.10 and 0.60, a little more than one wave over the
        // strip's height.
        c.Fill(bar, [&](Vec2 p, int i, int j) { return Gold(relief.At(i, j), 0.35f + 0.25f * std::sin(p.y * 0.05f)); });
        book.Add(side == 0 ? 275 : 276, side == 0 ? "about_left" : "about_right", c.Resolve().Flatten(key::kMagenta),
                 key::kMagenta);
    }
    {
        Canvas c(230, 26, 4);
        // The counterpart of the top strip: the box starts above the canvas at y -14, so only its
        // lower edge and lower corners show.
        Mask bar = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.5f, -14.0f, 229.5f, 19.5f, 7.0f); });
        PaintMoulding(c, bar, false);
        // The groove ends at x 200, short of the knob, whose left edge is at 217 - 12 = 205.
        Mask groove = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 12.0f, 9.0f, 200.0f, 11.0f, 1.0f); });
        c.Fill(groove, Hex(0x6a4208));
        // The knob covers y 0.5 to 24.5 and so hangs below the bar, which ends at 19.5. That is
        // why this canvas is 26 high.
        PaintCloseKnob(c, {217.0f, 12.5f}, 12.0f, false);
        book.Add(274, "about_bottom", c.Resolve().Flatten(key::kMagenta), key::kMagenta);
    }
    book.Add(273, "about_name", TextStrip(text, "CORVALEN 0.1.0", 104, 8, fonts::kSansBold), key::kBlack);
    book.Add(272, "about_description", TextStrip(text, "Swap shapes, clear their patterns", 164, 11, fonts::kCondensedBold),
             key::kBlack);
    book.Add(271, "about_copyright", TextStrip(text, "\u00a9 2026 The Corvalen developers", 146, 11, fonts::kCondensedBold),
             key::kBlack);
}

// The olive metal of the high score screen.
Rgb Olive(Vec2 p, const Relief::Light& l)
{
    float grain = Fbm(p.x * 0.25f, p.y * 0.25f, 260, 3);
    // Diffuse light of -0.25 or less counts as full shade, 0.95 gives 1, and the result is capped
    // at 1.2.
    float lit = std::clamp((l.diffuse + 0.25f) / 1.2f, 0.0f, 1.2f);
    Rgb c = palette::kOlive * (0.85f + 0.25f * grain);
    // The metal's brightness goes from 0.45 in full shade to 1.35 at the cap, and a cream
    // highlight is added on top. The sum can pass 1, hence the clamp.
    return Clamped(c * (0.45f + 0.75f * lit) + Hex(0xfffbe0) * (l.specular * 0.35f));
}

// Outline first, then the bevelled metal from the same mask, as in PaintMoulding but coloured by
// Olive.
void PaintOlive(Canvas& c, const Mask& m, float bevel)
{
    c.Fill(m.Grown(0.7f), Hex(0x1a1c08));
    Relief relief(m, bevel, Relief::Profile::Round);
    c.Fill(m, [&](Vec2 p, int i, int j) { return Olive(p, relief.At(i, j)); });
}

// Draws the header, the two sides, the footer with its close knob, and one picture for each level
// digit. The header leaves a space for the digit, so the digits' font and size have to go with the
// header's words.
void DrawHighScore(ArtBook& book, TextRenderer& text)
{
    {
        Canvas c(230, 40, 4);
        // A rounded top bar joined with two legs, each 7 pixels wide like the side strips below.
        // The legs run past the canvas bottom at y 40, so they continue into those strips without
        // a closing edge.
        Mask plate = c.FromSdf([](Vec2 p) {
            float top = SdRoundBox(p, 0.5f, 0.5f, 229.5f, 33.5f, 8.0f);
            float left = SdRoundBox(p, 0.0f, 20.0f, 7.0f, 50.0f, 0.0f);
            float right = SdRoundBox(p, 223.0f, 20.0f, 230.0f, 50.0f, 0.0f);
            return std::min({top, left, right});
        });
        PaintOlive(c, plate, 2.6f);
        // The words, as tall as the level digit drawn beside them (at x 206, y 10).
        float size = 19.0f;
        // Aligned to the right at x 197, so other wording moves the left end and keeps the 9-pixel
        // gap to the digit at x 206.
        Mask words = CrispText(c, text, fonts::kSansBold, "Highscores level", size, 197, 23, Align::Right);
        // The shadow is a slightly grown copy moved down and to the right; it has to be painted
        // before the words.
        c.Fill(words.Grown(0.6f).Shifted(0.6f, 0.8f), Hex(0x1c2008));
        c.Fill(words, palette::kTextWhite);
        book.Add(260, "highscore_header", c.Resolve().Flatten(key::kMagenta), key::kMagenta);
    }
    for (int side = 0; side < 2; ++side) {
        Canvas c(7, 232, 8);
        // The bar fills the canvas from side to side and overshoots it at the top and bottom. An
        // outline around it would fall outside the picture, so PaintOlive is not used here.
        Mask bar = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.0f, -10.0f, 7.0f, 242.0f, 1.0f); });
        Relief relief(bar, 2.4f, Relief::Profile::Round);
        c.Fill(bar, [&](Vec2 p, int i, int j) { return Olive(p, relief.At(i, j)); });
        book.Add(side == 0 ? 258 : 259, side == 0 ? "highscore_left" : "highscore_right",
                 c.Resolve().Flatten(key::kMagenta), key::kMagenta);
    }
    {
        Canvas c(230, 26, 4);
        // Taking the larger of `outer` and the negated `inner` cuts the inner box out of the outer
        // one. Both start above the canvas, so what remains is a U open at the top, with sides 7
        // wide and a base from y 16 to 25.5.
        Mask frame = c.FromSdf([](Vec2 p) {
            float outer = SdRoundBox(p, 0.0f, -30.0f, 230.0f, 25.5f, 14.0f);
            float inner = SdRoundBox(p, 7.0f, -30.0f, 223.0f, 16.0f, 9.0f);
            return std::max(outer, -inner);
        });
        PaintOlive(c, frame, 2.4f);
        PaintCloseKnob(c, {219.5f, 12.0f}, 7.5f, true);
        book.Add(257, "highscore_footer", c.Resolve().Flatten(key::kMagenta), key::kMagenta);
    }
    // The ids fall as the level rises: 263 is level 1 and 261 is level 3.
    const struct {
        unsigned id;
        const char* digit;
        int w;
    } digits[] = {{263, "1", 9}, {262, "2", 11}, {261, "3", 11}};
    for (const auto& d : digits) {
        // Font and size repeat those of the header's words; change them together or the digit will
        // not match its line.
        TextBitmap bm = text.Render(fonts::kSansBold, U32(d.digit), 19.0f, true);
        // The digit stands on the bottom of its 14-pixel picture. Here an odd spare pixel goes to
        // the left: width 11 and a digit 8 wide give (3 + 1) / 2 = 2 on the left and 1 on the
        // right.
        Image8 img = KeyedLettering(bm, d.w, 14, (d.w - bm.width + 1) / 2, 14 - bm.height, palette::kTextWhite,
                                    Hex(0x4a5420));
        book.Add(d.id, std::string("level_digit_") + d.digit, img, key::kBlack);
    }
}

// Median cut down to at most 256 colours; every pixel takes its box's mean.
std::vector<std::uint32_t> Quantise(const Image8& img, std::vector<std::uint8_t>& indices)
{
    // One distinct colour of the picture, split into red, green and blue, with the number of
    // pixels that have it.
    struct Colour {
        std::array<int, 3> c;
        int count;
    };
    // An ordered map lists the colours in a fixed order, so the same picture gives the same
    // palette each time.
    std::map<std::uint32_t, int> histogram;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) ++histogram[img.Get(x, y)];
    std::vector<Colour> colours;
    for (auto [rgb, n] : histogram)
        colours.push_back({{static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)}, n});
    // Each box is a half-open index range into `colours`, and together the boxes cover the whole
    // vector without overlap. Sorting inside one box therefore leaves the others valid.
    std::vector<std::pair<std::size_t, std::size_t>> boxes{{0, colours.size()}};
    // Returns the widest channel spread in a box and stores that channel in `axis`. On a tie the
    // earlier channel wins, red before green before blue.
    auto range = [&](std::pair<std::size_t, std::size_t> b, int& axis) {
        int best = -1;
        for (int a = 0; a < 3; ++a) {
            int lo = 255, hi = 0;
            for (std::size_t k = b.first; k < b.second; ++k) {
                lo = std::min(lo, colours[k].c[a]);
                hi = std::max(hi, colours[k].c[a]);
            }
            if (hi - lo > best) {
                best = hi - lo;
                axis = a;
            }
        }
        return best;
    };
    // Each turn splits the box with the widest spread, adding one box. With 256 distinct colours
    // or fewer, every colour ends up alone in its box and the picture keeps its exact colours.
    while (boxes.size() < 256) {
        int bestRange = 0, bestAxis = 0;
        // The box count serves as "none found": if it is still there after the search, no box
        // holds two colours and the loop ends early.
        std::size_t bestBox = boxes.size();
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].second - boxes[b].first < 2) continue;
            int axis = 0;
            int r = range(boxes[b], axis);
            if (r > bestRange) {
                bestRange = r;
                bestAxis = axis;
                bestBox = b;
            }
        }
        if (bestBox == boxes.size()) break;
        // These are copies, not references, because push_back below may move the boxes in memory.
        auto [first, last] = boxes[bestBox];
        std::sort(colours.begin() + static_cast<long>(first), colours.begin() + static_cast<long>(last),
                  [bestAxis](const Colour& a, const Colour& b) {
                      // Colours equal on the chosen channel are ordered by all three channels.
                      // std::sort does not keep the order of equal elements, so without this the
                      // split could vary between library implementations.
                      return a.c[bestAxis] != b.c[bestAxis] ? a.c[bestAxis] < b.c[bestAxis] : a.c < b.c;
                  });
        // Split at the median pixel, not the median colour.
        long total = 0;
        for (std::size_t k = first; k < last; ++k) total += colours[k].count;
        long running = 0;
        // Starting at first + 1 and scanning only to last - 1 gives both halves at least one
        // colour. With pixel counts 2, 5, 3 the running sum 2 is under half of 10 and 7 is not, so
        // the split comes after the second colour.
        std::size_t split = first + 1;
        for (std::size_t k = first; k < last - 1; ++k) {
            running += colours[k].count;
            if (running * 2 >= total) {
                split = k + 1;
                break;
            }
        }
        boxes[bestBox] = {first, split};
        boxes.push_back({split, last});
    }
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, std::uint8_t> lookup;
    for (auto [first, last] : boxes) {
        double sum[3] = {0, 0, 0};
        long n = 0;
        for (std::size_t k = first; k < last; ++k) {
            // Each colour weighs as much as its pixels: three pixels of red 10 and one of red 50
            // average to 20, not 30.
            for (int a = 0; a < 3; ++a) sum[a] += static_cast<double>(colours[k].c[a]) * colours[k].count;
            n += colours[k].count;
        }
        std::uint32_t mean = 0;
        // Red is shifted in first and ends in the high byte. The division needs a box with pixels
        // in it, so `img` must not be empty.
        for (int a = 0; a < 3; ++a) mean = (mean << 8) | static_cast<std::uint32_t>(std::lround(sum[a] / static_cast<double>(n)));
        // The loop above stops at 256 boxes, so the index fits a byte.
        auto index = static_cast<std::uint8_t>(palette.size());
        palette.push_back(mean);
        for (std::size_t k = first; k < last; ++k)
            lookup[(static_cast<std::uint32_t>(colours[k].c[0]) << 16) | (static_cast<std::uint32_t>(colours[k].c[1]) << 8) |
                   static_cast<std::uint32_t>(colours[k].c[2])] = index;
    }
    indices.resize(static_cast<std::size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) indices[static_cast<std::size_t>(y) * img.width + x] = lookup[img.Get(x, y)];
    return palette;
}

}  // namespace

void DrawAboutPanel(ArtBook& book, TextRenderer& text) { DrawAbout(book, text); }
void DrawHighScoreScreen(ArtBook& book, TextRenderer& text) { DrawHighScore(book, text); }

// Paints the dialog's picture, reduces it to a palette with Quantise, and hands the book both the
// encoded PNG and a pixel copy made from that same palette.
void DrawNameEntry(ArtBook& book, TextRenderer& text)
{
    const int w = 210, h = 169;
    Canvas c(w, h, 4);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.Fill([](Vec2, int, int) { return Hex(0x1c1a17); });
    // Gold frame with corner studs around a dark stone field.
    Mask frame = c.FromSdf([=](Vec2 p) {
        // The frame is the outer box minus the inner one, a ring 7 pixels wide.
        float outer = SdRoundBox(p, 1.0f, 1.0f, fw - 1.0f, fh - 1.0f, 8.0f);
        float inner = SdRoundBox(p, 8.0f, 8.0f, fw - 8.0f, fh - 8.0f, 4.0f);
        return std::max(outer, -inner);
    });
    c.Fill(frame.Grown(0.8f), Hex(0x1e1405));
    Relief relief(frame, 3.0f, Relief::Profile::Round);
    c.Fill(frame, [&](Vec2 p, int i, int j) { return Gold(relief.At(i, j), p.y / fh); });
    // The same box as the frame's inner edge, so stone and gold meet without a gap; change both
    // together.
    Mask field = c.FromSdf([=](Vec2 p) { return SdRoundBox(p, 8.0f, 8.0f, fw - 8.0f, fh - 8.0f, 4.0f); });
    Relief sunk(field, 3.0f, Relief::Profile::Chamfer, -1.0f);
    c.Fill(field, [&](Vec2 p, int i, int j) { return Stone(p, sunk.At(i, j), 197, Hex(0x4e4a44)); });
    // The studs sit on the corners of the field and overlap both frame and stone, so they are
    // painted after them.
    for (Vec2 at : {Vec2{8, 8}, Vec2{fw - 8, 8}, Vec2{8, fh - 8}, Vec2{fw - 8, fh - 8}}) {
        Mask stud = c.FromSdf([at](Vec2 p) { return SdCircle(p, at, 5.0f); });
        c.Fill(stud.Grown(0.8f), Hex(0x1e1405));
        PaintGem(c, stud, palette::kBlue, 2.0f);
    }
    // The five shapes as a small garland under the title.
    for (int k = 0; k < kShapeKinds; ++k) PaintShape(c, k, 56.0f + 20.0f * k, 40.0f, 16.0f);

    Mask title = FittedText(c, text, fonts::kSerifBold, "Congratulations", 20.0f, 14.0f, 170.0f, 22.0f);
    // Shadow, then gold outline, then the letters; each later layer covers the middle of the
    // earlier one.
    c.Fill(title.Grown(1.2f).Shifted(1.0f, 1.2f), Hex(0x140d04));
    c.Fill(title.Grown(1.0f), palette::kOutlineGold);
    // The gold runs from y 14 to 36, the top and bottom of the title's box (14 + 22), and has to
    // move with it.
    PaintGold(c, title, 1.8f, 14.0f, 36.0f);
    Mask line2 = CrispText(c, text, fonts::kCondensedBold, "You have entered the top 10 list", 11.0f, 105, 74);
    PaintLabel(c, line2, palette::kTextWhite);
    Mask line3 = CrispText(c, text, fonts::kSansBold, "Enter your name", 12.0f, 105, 100);
    PaintLabel(c, line3, palette::kTextYellow);
    // The edit field lies over this darker bed (dialog units 13, 62, 80 x 13).
    Mask bed = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 22.0f, 114.0f, 188.0f, 148.0f, 4.0f); });
    // The blend goes from the bed's top to its bottom, reaching the even mix at y 131.
    c.Fill(bed, [](Vec2 p, int, int) { return Mix(Hex(0x24211d), Hex(0x34302a), Smoothstep(114.0f, 148.0f, p.y)); });

    Image8 img = c.Resolve().Over(Hex(0x1c1a17));
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> colours = Quantise(img, indices);
    // Built from the palette and not from `img`, so the book's pixels are the ones the PNG holds.
    Image8 shown(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) shown.Set(x, y, colours[indices[static_cast<std::size_t>(y) * w + x]]);
    book.AddEncoded(197, "name_entry", shown, EncodePalettePng(w, h, indices, colours), "bitmap");
}
