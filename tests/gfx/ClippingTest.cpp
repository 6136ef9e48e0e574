// Blits, fills and text at any coordinates, however far outside: each result is compared
// with a per-pixel reference worked out in 64 bits, and AddressSanitizer watches every write.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "GfxFixtures.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"

namespace {

// Width and height differ so that mixing up the two axes changes the result.
constexpr int kTargetW = 16;
constexpr int kTargetH = 12;
constexpr ColorRef kBackground = 0x0A0B0C;

// Used for both x and y. The outer values make a 32-bit position plus size overflow; the inner
// ones straddle the edges. A source 9 wide at x = -9 is just outside and at -8 shows one column,
// while 15 is the target's last column and 16 the first beyond it.
const std::vector<std::int32_t> kPositions{INT32_MIN, INT32_MIN + 1, -100000, -9, -8, -1, 0, 1, 7,
                                           15,        16,            17,      100000, INT32_MAX - 1, INT32_MAX};

std::uint8_t Channel(ColorRef c, int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xFF); }

// Computes in floating point and rounds each channel to the nearest value, so the tested blend
// must round the same way. Alpha runs from 0, all d, to 255, all s.
ColorRef Blend(ColorRef s, ColorRef d, std::uint32_t alpha)
{
    ColorRef out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = (Channel(s, shift) * double(alpha) + Channel(d, shift) * (255.0 - alpha)) / 255.0;
        out |= static_cast<ColorRef>(std::lround(v)) << shift;
    }
    return out;
}

// What a blit of `rect` (or all) of `src` with its corner at (x, y) must leave in `target`.
CGapiSurface ReferenceBlit(const CGapiSurface& target, std::int64_t x, std::int64_t y, const CGapiSurface& src,
                           const Rect* rect, std::uint32_t flags, std::uint32_t alpha)
{
    const std::int64_t left = rect ? rect->left : 0, top = rect ? rect->top : 0;
    const std::int64_t right = rect ? rect->right : src.GetWidth(), bottom = rect ? rect->bottom : src.GetHeight();
    // Starting from a copy means every pixel skipped below keeps the target's old colour.
    CGapiSurface out(target);
    for (int py = 0; py < out.GetHeight(); ++py) {
        for (int px = 0; px < out.GetWidth(); ++px) {
            // Walks the target and asks which source pixel lands there, so no clipped rectangle is
            // ever computed. The subtraction is done in 64 bits: with x at INT32_MIN and px at 0
            // it gives 2147483648, which an int cannot hold.
            const std::int64_t sx = left + (px - x);
            const std::int64_t sy = top + (py - y);
            // A source pixel must lie in both the rectangle and the source. Cutting a negative
            // left edge does not shift the picture: with left -5 and x 0, source column 0 lands on
            // target column 5. A reversed or empty rectangle lets nothing through.
            if (sx < std::max<std::int64_t>(left, 0) || sx >= std::min<std::int64_t>(right, src.GetWidth())) continue;
            if (sy < std::max<std::int64_t>(top, 0) || sy >= std::min<std::int64_t>(bottom, src.GetHeight())) continue;
            const ColorRef s = src.GetPixel(static_cast<int>(sx), static_cast<int>(sy));
            // The key is compared with the unblended source colour, so keyed pixels leave the
            // target untouched even when opacity is on.
            if ((flags & GDBLTFAST_KEYSRC) && s == src.GetColorKey()) continue;
            const ColorRef d = out.GetPixel(px, py);
            out.SetPixel(px, py, (flags & GDBLTFAST_OPACITY) ? Blend(s, d, alpha) : s);
        }
    }
    return out;
}

std::string Describe(std::int64_t x, std::int64_t y, const Rect* r)
{
    std::ostringstream text;
    text << "at " << x << "," << y;
    if (r) text << " rect " << r->left << "," << r->top << "," << r->right << "," << r->bottom;
    return text.str();
}

}  // namespace

TEST(Clipping, BlitsAtExtremeCoordinatesMatchThePerPixelReference)
{
    CGapiSurface src = gfxtest::Numbered(9, 8);
    // Keyed pixels in the middle and in the corner give the KEYSRC passes something to skip;
    // without the flag the same pixels must be copied.
    src.SetPixel(4, 4, 0xFF00FF);
    src.SetPixel(0, 0, 0xFF00FF);
    src.SetColorKey(0xFF00FF);
    // Covers no rectangle, the full source, a part of it, overhang on each side, the whole 32-bit
    // range (whose width does not fit in an int), a reversed one, one of zero width, and two lying
    // wholly outside the source.
    const std::vector<std::optional<Rect>> rects{
        std::nullopt,
        Rect{0, 0, 9, 8},
        Rect{2, 1, 7, 6},
        Rect{-5, -3, 4, 5},
        Rect{5, 5, 100, 100},
        Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        Rect{7, 6, 2, 1},
        Rect{3, 3, 3, 9},
        Rect{INT32_MAX - 1, 0, INT32_MAX, 8},
        Rect{0, INT32_MIN, 9, INT32_MIN + 5},
    };
    GDBLTFASTFX fx;
    fx.opacity = 140;
    const CGapiSurface background = gfxtest::Solid(kTargetW, kTargetH, kBackground);
    int compared = 0;
    for (const std::uint32_t flags : {0u, GDBLTFAST_KEYSRC, GDBLTFAST_KEYSRC | GDBLTFAST_OPACITY}) {
        for (const auto& rect : rects) {
            const Rect* r = rect ? &*rect : nullptr;
            for (const std::int32_t x : kPositions) {
                for (const std::int32_t y : kPositions) {
                    // A fresh copy for each blit keeps one case's pixels from hiding an error in
                    // the next.
                    CGapiSurface target(background);
                    // GD_OK is required even when clipping leaves nothing to draw.
                    ASSERT_EQ(target.BltFast(x, y, &src, r, flags, &fx), GD_OK);
                    const CGapiSurface expected = ReferenceBlit(background, x, y, src, r, flags, fx.opacity);
                    ASSERT_EQ(CountDifferentPixels(target, expected, 0), 0u)
                        << "flags " << flags << " " << Describe(x, y, r);
                    ++compared;
                }
            }
        }
    }
    // Three flag sets, ten rectangles and fifteen positions on each axis make 6750 blits. Changing
    // any of these lists means changing this product.
    EXPECT_EQ(compared, 3 * 10 * 15 * 15);
}

TEST(Clipping, FillsOfExtremeRectanglesCoverExactlyTheirPartOfTheSurface)
{
    // Each edge takes all eight values independently, giving 4096 rectangles per flag, including
    // reversed and empty ones. With a height of 12, the values from 15 up are all below the
    // surface.
    const std::vector<std::int32_t> edges{INT32_MIN, -1, 0, 5, 15, 16, 17, INT32_MAX};
    GDFILLRECTFX fx;
    fx.opacity = 180;
    const ColorRef colour = 0x508200;
    // Worked out once, since each fill starts from the plain background. Blue is (0 * 180 + 12 *
    // 75) / 255 = 3.5, rounded to 4; green comes to 95 and red to 59 the same way, so the result
    // is 0x3B5F04.
    const ColorRef blended = Blend(colour, kBackground, 180);
    for (const std::uint32_t flags : {0u, GDFILLRECT_OPACITY}) {
        for (const std::int32_t l : edges) {
            for (const std::int32_t t : edges) {
                for (const std::int32_t r : edges) {
                    for (const std::int32_t b : edges) {
                        CGapiSurface s = gfxtest::Solid(kTargetW, kTargetH, kBackground);
                        const Rect rect{l, t, r, b};
                        ASSERT_EQ(s.FillRect(&rect, colour, flags, &fx), GD_OK);
                        for (int y = 0; y < kTargetH; ++y) {
                            for (int x = 0; x < kTargetW; ++x) {
                                // Right and bottom are exclusive, so l = 5 and r = 16 cover
                                // columns 5 to 15. When l >= r or t >= b no pixel qualifies and
                                // the surface must stay unchanged.
                                const bool inside = x >= l && x < r && y >= t && y < b;
                                const ColorRef want = !inside ? kBackground : flags ? blended : colour;
                                ASSERT_EQ(s.GetPixel(x, y), want) << Describe(x, y, &rect);
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(Clipping, TextAtExtremeCoordinatesShowsExactlyItsVisiblePart)
{
    const CGapiBitmapFont font = gfxtest::MakeFont({{3, 1, 4, 2, 5}, {0, 1, 2, 1, 2}, 6}, true);
    const char* text = " !\x01\"#$";  // one byte without a glyph
    const int width = font.TextWidth(text);
    const int height = font.TextHeight();
    // The five glyph widths add up to 15, and 4 more make 19. The alignment arithmetic below
    // depends on this total.
    ASSERT_EQ(width, 3 + 1 + 4 + 2 + 5 + 4);

    // The whole text, drawn once with a margin the size of the target around it.
    CGapiSurface canvas = gfxtest::Solid(width + 2 * kTargetW, height + 2 * kTargetH, kBackground);
    // This unclipped drawing is the reference, so the test checks clipping and alignment, not
    // whether the glyph shapes are right.
    canvas.DrawTextA(kTargetW, kTargetH, text, &font, GDDRAWTEXT_LEFT);

    for (const std::uint32_t flags : {GDDRAWTEXT_LEFT, GDDRAWTEXT_CENTER, GDDRAWTEXT_RIGHT}) {
        for (const std::int32_t x : kPositions) {
            for (const std::int32_t y : kPositions) {
                CGapiSurface target = gfxtest::Solid(kTargetW, kTargetH, kBackground);
                ASSERT_EQ(target.DrawTextA(x, y, text, &font, flags), GD_OK);
                // The left edge of the text, in 64 bits because INT32_MIN minus the width
                // overflows an int. For x = 7 it is 7 when left-aligned, 7 - 9 = -2 when centred
                // and 7 - 19 = -12 when right-aligned.
                const std::int64_t start = std::int64_t{x} - (flags == GDDRAWTEXT_CENTER  ? width / 2
                                                              : flags == GDDRAWTEXT_RIGHT ? width
                                                                                          : 0);
                // Besides deciding the expected picture, this keeps the canvas lookup in range. A
                // visible start lies between -18 and 15, so the canvas column runs from 0 - 15 +
                // 16 = 1 to 15 + 18 + 16 = 49, within its width of 51.
                const bool visible = start < kTargetW && start + width > 0 && y < kTargetH && std::int64_t{y} + height > 0;
                for (int py = 0; py < kTargetH; ++py) {
                    for (int px = 0; px < kTargetW; ++px) {
                        ColorRef want = kBackground;
                        if (visible) {
                            want = canvas.GetPixel(static_cast<int>(px - start + kTargetW), static_cast<int>(py - y + kTargetH));
                        }
                        ASSERT_EQ(target.GetPixel(px, py), want) << "flags " << flags << " " << Describe(x, y, nullptr);
                    }
                }
            }
        }
    }
}
