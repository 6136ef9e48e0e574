// Surfaces: creation, colour order, copies, the blit flags, source rectangles and fills.
#include <gtest/gtest.h>

#include <vector>

#include "GfxFixtures.h"
#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"

using gfxtest::Numbered;
using gfxtest::Solid;

// Each rejected size is tried on a surface that already holds a 2 x 2 picture, so the test also
// proves that a failed CreateSurface drops the old picture and reports 0 x 0, rather than keeping
// what was there.
TEST(SurfaceCreate, SizesOutsideTheLimitsLeaveAnEmptySurface)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 5}, {5, 0}, {-1, 5}, {5, -1}, {CGapiSurface::kMaxDimension + 1, 1}, {INT32_MIN, INT32_MIN}}) {
        CGapiSurface s = Solid(2, 2, 0x123456);
        EXPECT_EQ(s.CreateSurface(w, h), GDERR_INVALIDPARAMS) << w << " x " << h;
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s.GetWidth(), 0);
        EXPECT_EQ(s.GetHeight(), 0);
    }
    CGapiSurface s;
    ASSERT_EQ(s.CreateSurface(3, 2), GD_OK);
    EXPECT_EQ(s.GetWidth(), 3);
    EXPECT_EQ(s.GetHeight(), 2);
    // (2, 1) is the last pixel of a 3 x 2 surface, so this read also shows that the full size can
    // be reached.
    EXPECT_EQ(s.GetPixel(2, 1), 0x000000u);  // created black
}

// A ColorRef keeps red in its low byte while the stored pixel keeps blue there, so red and blue
// swap on the way in and again on the way out. Pixels() shows the stored form, GetPixel the
// ColorRef.
TEST(SurfaceCreate, ColoursAreStoredAsRedGreenBlueRows)
{
    CGapiSurface s = Solid(1, 1, 0x00332211);  // ColorRef: red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(s.Pixels()[0], 0x00112233u);
    EXPECT_EQ(s.GetPixel(0, 0), 0x00332211u);
    EXPECT_EQ(CGapiSurface::ToNative(0x0000FF), 0xFF0000u);
    EXPECT_EQ(CGapiSurface::FromNative(0xFF0000), 0x0000FFu);
}

TEST(SurfaceCreate, PixelAccessOutsideTheSurfaceIsHarmless)
{
    CGapiSurface s = Solid(2, 2, 0x111111);
    // With a width of 2, a write to x = 2 that went unchecked could land on the first pixel of the
    // next row. That is why the loop below looks at all four pixels and not just at the edge.
    s.SetPixel(-1, 0, 0xFFFFFF);
    s.SetPixel(2, 0, 0xFFFFFF);
    s.SetPixel(0, 2, 0xFFFFFF);
    // A read outside gives 0, which is also what a black pixel gives, so a caller cannot tell the
    // two apart by the value.
    EXPECT_EQ(s.GetPixel(-1, 0), 0u);
    EXPECT_EQ(s.GetPixel(0, INT32_MAX), 0u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_EQ(s.GetPixel(x, y), 0x111111u);
    }
}

// The order of the steps matters: a serves as the reference for b and c first and is moved from
// last. From then on d holds the original picture, and the self-assignment check compares with d
// because a is empty.
TEST(SurfaceCopy, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    CGapiSurface a = Numbered(4, 3);
    a.SetColorKey(0xFF00FF);
    CGapiSurface b(a);
    b.SetPixel(1, 1, 0xABCDEF);
    EXPECT_NE(a.GetPixel(1, 1), 0xABCDEFu);
    // The colour key is part of the copied state, and the move further down takes it away from the
    // source as well.
    EXPECT_TRUE(b.HasColorKey());
    EXPECT_EQ(b.GetColorKey(), 0xFF00FFu);

    CGapiSurface c;
    c = a;
    EXPECT_EQ(c.GetPixel(3, 2), a.GetPixel(3, 2));
    EXPECT_NE(c.Pixels(), a.Pixels());

    // The address has to be taken before the move, since afterwards a no longer holds the pixels
    // it is compared with.
    const std::uint32_t* memory = a.Pixels();
    CGapiSurface d(std::move(a));
    EXPECT_EQ(d.Pixels(), memory);  // moved, not copied
    EXPECT_TRUE(a.IsEmpty());       // NOLINT(bugprone-use-after-move): the state is specified
    EXPECT_FALSE(a.HasColorKey());

    c = c;  // self-assignment keeps the picture
    EXPECT_EQ(c.GetPixel(3, 2), d.GetPixel(3, 2));
}

// Growing from 5 to 25 elements makes the vector reallocate and transfer its surfaces to new
// storage. Each of the first five has its own colour, 0x100 to 0x500, so a lost, shared or swapped
// picture shows up as a wrong value.
TEST(SurfaceCopy, AVectorOfSurfacesKeepsEveryPictureWhileItGrows)
{
    std::vector<CGapiSurface> images(5);  // as the shape pictures start out: empty
    for (std::size_t i = 0; i < images.size(); ++i) images[i] = Solid(2, 2, static_cast<ColorRef>(0x100 * (i + 1)));
    for (int i = 0; i < 20; ++i) images.push_back(Solid(1, 1, 0x000001));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(images[i].GetPixel(1, 1), 0x100 * (i + 1));
}

// Source pixels: the key, its three neighbours one step off, and an ordinary colour.
class KeyedBlit : public ::testing::Test {
protected:
    static constexpr ColorRef kKey = 0xFF00FF;
    static constexpr ColorRef kBackground = 0x123456;
    // Each neighbour differs from the key by one in a single channel: blue, then green, then red.
    // A comparison that ignored a channel or allowed a tolerance would wrongly skip one of them.
    const std::vector<ColorRef> m_row{kKey, 0xFE00FF, 0xFF01FF, 0xFF00FE, 0x204060};

    // Builds a one-row picture in which column x holds m_row[x], so tests can compare target
    // columns with m_row directly. The key is set here, but a blit honours it only when its flags
    // ask for it.
    CGapiSurface Source() const
    {
        CGapiSurface s;
        s.CreateSurface(static_cast<int>(m_row.size()), 1);
        for (std::size_t i = 0; i < m_row.size(); ++i) s.SetPixel(static_cast<int>(i), 0, m_row[i]);
        s.SetColorKey(kKey);
        return s;
    }
};

// Column 0 holds the key and must leave the background alone. The loop starts at 1 because the
// other four columns have to arrive unchanged.
TEST_F(KeyedBlit, Flag1SkipsExactlyTheKeyColour)
{
    const CGapiSurface src = Source();
    CGapiSurface dst = Solid(5, 1, kBackground);
    ASSERT_EQ(dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC, nullptr), GD_OK);
    EXPECT_EQ(dst.GetPixel(0, 0), kBackground);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(dst.GetPixel(x, 0), m_row[x]) << x;
}

// The source has a colour key here too. With no flag given it must play no part, so column 0
// receives 0xFF00FF like any other pixel.
TEST_F(KeyedBlit, Flag0CopiesTheKeyColourToo)
{
    const CGapiSurface src = Source();
    CGapiSurface dst = Solid(5, 1, kBackground);
    ASSERT_EQ(dst.BltFast(0, 0, &src, nullptr, 0, nullptr), GD_OK);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.GetPixel(x, 0), m_row[x]) << x;
}

// The fixture's key 0xFF00FF reads the same with red and blue swapped, so it cannot reveal a
// mix-up of the two colour orders. Pure red can: a key compared in the wrong order would skip the
// blue pixel and draw the red one.
TEST_F(KeyedBlit, TheKeyIsAColorRefLikeEveryOtherColour)
{
    CGapiSurface src = Solid(2, 1, 0x0000FF);  // red
    src.SetPixel(1, 0, 0xFF0000);              // blue
    src.SetColorKey(0x0000FF);
    CGapiSurface dst = Solid(2, 1, kBackground);
    dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC, nullptr);
    EXPECT_EQ(dst.GetPixel(0, 0), kBackground);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF0000u);
}

// The expected values depend on the source pixel and the record's colour alone; what lay in the
// target matters just where the key leaves it visible.
TEST_F(KeyedBlit, Flag3TintsTheKeyedInPixelsHalfWayToTheRecordsColour)
{
    const CGapiSurface src = Source();
    CGapiSurface dst = Solid(5, 1, kBackground);
    GDBLTFASTFX fx;
    fx.colour = 0xFFFFFF;
    ASSERT_EQ(dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &fx), GD_OK);
    EXPECT_EQ(dst.GetPixel(0, 0), kBackground);
    // 0x204060: red 0x60, green 0x40, blue 0x20, each (c + 255 + 1) / 2: red 0xB0, green 0xA0, blue 0x90.
    EXPECT_EQ(dst.GetPixel(4, 0), 0x90A0B0u);
    // Green goes from 0 to (0 + 255 + 1) / 2 = 128, or 0x80, and red stays at 0xFF. This pixel is
    // one step off the key, so it must be tinted and not skipped.
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF80FFu);  // 0xFE00FF: blue (0xFE + 0xFF + 1) / 2 = 0xFF

    // A coloured tint pulls every channel half way to that colour: the picture still shows.
    fx.colour = 0x0000FF;  // red
    CGapiSurface red = Solid(5, 1, kBackground);
    red.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &fx);
    // Red (0x60 + 0xFF + 1) / 2 = 0xB0, green (0x40 + 0 + 1) / 2 = 0x20, blue (0x20 + 0 + 1) / 2 =
    // 0x10, with the fractions dropped.
    EXPECT_EQ(red.GetPixel(4, 0), 0x1020B0u);
    EXPECT_EQ(red.GetPixel(0, 0), kBackground);
}

// White, black and the key sit side by side, giving both extremes of the blend and the skipped
// case in one blit. The fill is whatever the target already holds, so it has to be drawn before
// the picture.
TEST_F(KeyedBlit, Flag5DrawsTheKeyedInPixelsAtTheRecordsOpacityOverTheFill)
{
    CGapiSurface src = Solid(3, 1, 0xFFFFFF);
    src.SetPixel(1, 0, 0x000000);
    src.SetPixel(2, 0, 0xFF00FF);
    src.SetColorKey(0xFF00FF);
    CGapiSurface dst = Solid(3, 1, 0x00FF00);  // the time bar's green
    GDBLTFASTFX fx;
    fx.opacity = 140;
    ASSERT_EQ(dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_OPACITY, &fx), GD_OK);
    // white at 140/255 over green: red and blue 140, green stays 255.
    EXPECT_EQ(dst.GetPixel(0, 0), 0x8CFF8Cu);
    // black at 140/255 over green: green 255 * 115 / 255 = 115.
    EXPECT_EQ(dst.GetPixel(1, 0), 0x007300u);
    EXPECT_EQ(dst.GetPixel(2, 0), 0x00FF00u);  // key: the fill alone
}

// At 0 the target must stay bit for bit the same and at 255 the source must arrive without
// rounding loss. 1000 gives the same result as 255, so a larger value acts as fully opaque instead
// of wrapping round.
TEST_F(KeyedBlit, OpacityEndsAreExact)
{
    CGapiSurface src = Solid(1, 1, 0x336699);
    for (const auto& [opacity, expected] : std::vector<std::pair<std::uint32_t, ColorRef>>{
             {0, kBackground}, {255, 0x336699}, {1000, 0x336699}}) {
        CGapiSurface dst = Solid(1, 1, kBackground);
        GDBLTFASTFX fx;
        fx.opacity = opacity;
        dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_OPACITY, &fx);
        EXPECT_EQ(dst.GetPixel(0, 0), expected) << opacity;
    }
}

// Column 0 holds the key colour, and without the key flag it is treated like its neighbours. One
// record carries both colour and opacity; the flag decides which is used, so the white tint must
// not show in the faded blit.
TEST_F(KeyedBlit, EffectsWithoutTheKeyFlagApplyToEveryPixel)
{
    const CGapiSurface src = Source();
    GDBLTFASTFX fx;
    fx.colour = 0xFFFFFF;
    fx.opacity = 255;
    CGapiSurface tinted = Solid(5, 1, kBackground);
    tinted.BltFast(0, 0, &src, nullptr, GDBLTFAST_COLORFILL, &fx);
    EXPECT_EQ(tinted.GetPixel(0, 0), 0xFF80FFu);  // the key colour is tinted as well
    EXPECT_EQ(tinted.GetPixel(4, 0), 0x90A0B0u);

    fx.opacity = 0;
    CGapiSurface faded = Solid(5, 1, kBackground);
    faded.BltFast(0, 0, &src, nullptr, GDBLTFAST_OPACITY, &fx);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(faded.GetPixel(x, 0), kBackground);
}

// An effect flag needs a record to read from, and an unknown flag bit is refused rather than
// ignored. Since all the calls share one target, the loop after them proves that none drew before
// it failed.
TEST_F(KeyedBlit, BadArgumentsDrawNothing)
{
    const CGapiSurface src = Source();
    CGapiSurface dst = Solid(5, 1, kBackground);
    EXPECT_EQ(dst.BltFast(0, 0, nullptr, nullptr, 0, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, nullptr),
              GDERR_INVALIDPARAMS);
    EXPECT_EQ(dst.BltFast(0, 0, &src, nullptr, GDBLTFAST_OPACITY, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(dst.BltFast(0, 0, &src, nullptr, 0x100, nullptr), GDERR_INVALIDPARAMS);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.GetPixel(x, 0), kBackground);

    // An empty surface is a valid argument with nothing to draw, so it gives GD_OK, unlike a null
    // source pointer.
    const CGapiSurface empty;
    EXPECT_EQ(dst.BltFast(0, 0, &empty, nullptr, GDBLTFAST_KEYSRC, nullptr), GD_OK);
    CGapiSurface emptyTarget;
    EXPECT_EQ(emptyTarget.BltFast(0, 0, &src, nullptr, GDBLTFAST_KEYSRC, nullptr), GD_OK);
}

// The source x of the pixel at (x, y), from the Numbered picture's encoding (0 when not drawn).
int SourceX(const CGapiSurface& s, int x, int y)
{
    // The low byte holds the column plus one, so 4 means column 3. Column 0 is stored as 1, which
    // keeps it apart from black, the background of the targets this is used on.
    const ColorRef c = s.GetPixel(x, y);
    return c == 0 ? -1 : static_cast<int>(c & 0xFF) - 1;
}

TEST(SourceRectangle, AnExplosionAtTheLeftEdgeLosesItsThreeLeftmostColumns)
{
    CGapiSurface frame = Numbered(64, 64);
    frame.SetColorKey(0x000000);
    CGapiSurface screen = Solid(240, 320, 0x000000);
    const int centreX = 29, centreY = 42, hw = 32, hh = 32;
    const Rect src{hw - centreX, 0, 64, 64};
    ASSERT_EQ(screen.BltFast(0, centreY - hh, &frame, &src, GDBLTFAST_KEYSRC, nullptr), GD_OK);
    EXPECT_EQ(SourceX(screen, 0, 10), 3);
    EXPECT_EQ(SourceX(screen, 60, 10), 63);
    EXPECT_EQ(SourceX(screen, 61, 10), -1);
    // The frame covers rows 42 - 32 = 10 to 42 + 31 = 73. The rows just outside, 9 and 74, must
    // stay black.
    EXPECT_EQ(screen.GetPixel(0, centreY - hh - 1), 0u);
    EXPECT_EQ(screen.GetPixel(0, centreY + hh - 1), frame.GetPixel(3, 63));
    EXPECT_EQ(screen.GetPixel(0, centreY + hh), 0u);
}

// The source ends at 32 - 211 + 240 = 61, exclusive, and drawing starts at 211 - 32 = 179. Columns
// 0 to 60 therefore fill 179 to 239, the last column of a 240 pixel wide screen.
TEST(SourceRectangle, AnExplosionAtTheRightEdgeIsDrawn61PixelsWide)
{
    CGapiSurface frame = Numbered(64, 64);
    frame.SetColorKey(0x000000);
    // Wider than the screen, so it is the source rectangle, not the target's edge, that stops it.
    CGapiSurface screen = Solid(300, 100, 0x000000);
    const int centreX = 211, hw = 32;
    const Rect src{0, 0, hw - centreX + 240, 64};
    ASSERT_EQ(src.right, 61);
    screen.BltFast(centreX - hw, 0, &frame, &src, GDBLTFAST_KEYSRC, nullptr);
    EXPECT_EQ(SourceX(screen, 178, 5), -1);
    EXPECT_EQ(SourceX(screen, 179, 5), 0);
    EXPECT_EQ(SourceX(screen, 239, 5), 60);
    EXPECT_EQ(SourceX(screen, 240, 5), -1);
}

// Clipping the left side from -2 to 0 moves the target start from 5 to 7 by the same amount, and
// the right side is cut from 100 to 8. Source columns 0 to 7 thus land on 7 to 14.
TEST(SourceRectangle, IsClippedToTheSourceAndKeepsItsCornerAtTheTarget)
{
    const CGapiSurface src = Numbered(8, 8);
    CGapiSurface dst = Solid(20, 20, 0x000000);
    // Starts 2 columns left of the source: those columns do not exist, so drawing starts 2 to the right.
    const Rect r{-2, 0, 100, 1};
    dst.BltFast(5, 0, &src, &r, 0, nullptr);
    EXPECT_EQ(SourceX(dst, 6, 0), -1);
    EXPECT_EQ(SourceX(dst, 7, 0), 0);
    EXPECT_EQ(SourceX(dst, 14, 0), 7);
    EXPECT_EQ(SourceX(dst, 15, 0), -1);
    EXPECT_EQ(dst.GetPixel(7, 1), 0u);  // bottom is exclusive
}

// Source and target overlap when shifted by (3, 2): a plain forward copy would write (0, 0) to (3,
// 2) and later read that pixel as the source for (6, 4). The reference is drawn from a separate
// copy, where this cannot happen.
TEST(SourceRectangle, ASurfaceDrawnOntoItselfReadsThePictureAsItWasBefore)
{
    CGapiSurface s = Numbered(10, 10);
    const CGapiSurface before(s);
    CGapiSurface expected(s);
    expected.BltFast(3, 2, &before, nullptr, 0, nullptr);
    s.BltFast(3, 2, &s, nullptr, 0, nullptr);
    EXPECT_EQ(CountDifferentPixels(s, expected, 0), 0u);
}

TEST(FillRect, SolidFillCoversRightAndBottomExclusiveRectangle)
{
    CGapiSurface s = Solid(10, 10, 0x000000);
    // Columns 2 to 4 and rows 3 to 6 are filled, 12 pixels in all; column 5 and row 7 stay black.
    const Rect r{2, 3, 5, 7};
    ASSERT_EQ(s.FillRect(&r, 0x0000FF, 0, nullptr), GD_OK);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
            EXPECT_EQ(s.GetPixel(x, y), inside ? 0x0000FFu : 0u) << x << "," << y;
        }
    }
}

TEST(FillRect, NullMeansTheWholeSurfaceAndEmptyOrInvertedMeansNothing)
{
    CGapiSurface s = Solid(4, 4, 0x000000);
    s.FillRect(nullptr, 0x010203, 0, nullptr);
    EXPECT_EQ(s.GetPixel(0, 0), 0x010203u);
    EXPECT_EQ(s.GetPixel(3, 3), 0x010203u);
    // Zero width, zero height, inverted both ways, and inverted in x alone. An inverted rectangle
    // is not put in order first: white would show if any of the four drew something.
    for (const Rect r : {Rect{2, 2, 2, 4}, Rect{1, 3, 3, 3}, Rect{3, 3, 1, 1}, Rect{3, 0, 0, 4}}) {
        s.FillRect(&r, 0xFFFFFF, 0, nullptr);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.GetPixel(x, y), 0x010203u);
    }
}

// The colour 0x508200 has blue 80, green 130 and red 0, and what lies below keeps a weight of 255
// - 180 = 75. The surface is one pixel wider than the rectangle, so the second pixel shows that
// the blend stays inside.
TEST(FillRect, Flag1BlendsTheColourAtTheRecordsOpacity)
{
    // The boxes behind the About panel and the high score screen.
    const Rect r{0, 0, 1, 1};
    GDFILLRECTFX fx;
    fx.opacity = 180;
    for (const auto& [below, expected] : std::vector<std::pair<ColorRef, ColorRef>>{
             {0xFFFFFF, 0x83A74B},  // red 255*75/255 = 75, green (130*180 + 255*75)/255 = 167, blue 131
             {0x000000, 0x385C00},  // green 130*180/255 = 92, blue 80*180/255 = 56
         }) {
        CGapiSurface s = Solid(2, 1, below);
        ASSERT_EQ(s.FillRect(&r, 0x508200, GDFILLRECT_OPACITY, &fx), GD_OK);
        EXPECT_EQ(s.GetPixel(0, 0), expected);
        EXPECT_EQ(s.GetPixel(1, 0), below);
    }
}

TEST(FillRect, TranslucentFillRoundsEveryChannelToNearestForEveryOpacity)
{
    // Each channel of the result is (below * (255 - opacity) + colour * opacity) / 255,
    // rounded to nearest, alike for all three channels and whatever their neighbours hold.
    // 259 columns: every byte value below, and a row end that is not a whole vector.
    constexpr int kWidth = 259;
    // Gives each channel its own pattern: column 1 holds 37, 75 and 113. Channels 0 and 2 step by
    // the odd numbers 37 and 111, so 256 columns take them through each byte value, and differing
    // neighbours expose a carry between channels.
    auto channel = [](int x, int shift) { return static_cast<std::uint32_t>((x * (shift + 1) * 37 + shift) & 0xFF); };
    for (std::uint32_t c = 0; c < 256; c += 5) {
        // The three channels of the fill differ as well: c = 5 gives red 5, green 250 and blue
        // 185. Steps of 5 include both 0 and 255.
        const ColorRef colour = c | ((255 - c) << 8) | (((c * 37) & 0xFF) << 16);
        for (std::uint32_t opacity = 0; opacity < 256; ++opacity) {
            CGapiSurface s;
            s.CreateSurface(kWidth, 1);
            for (int x = 0; x < kWidth; ++x) s.SetPixel(x, 0, channel(x, 0) | channel(x, 1) << 8 | channel(x, 2) << 16);
            GDFILLRECTFX fx;
            fx.opacity = opacity;
            ASSERT_EQ(s.FillRect(nullptr, colour, GDFILLRECT_OPACITY, &fx), GD_OK);
            for (int x = 0; x < kWidth; ++x) {
                ColorRef want = 0;
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t below = channel(x, k);
                    const std::uint32_t top = (colour >> (8 * k)) & 0xFF;
                    // Adding 127 before the division rounds to nearest; 255 is odd, so an exact
                    // half cannot occur. Example: below 255, colour 130, opacity 180 gives (19125
                    // + 23400 + 127) / 255 = 167, where plain division would give 166.
                    want |= ((below * (255 - opacity) + top * opacity + 127) / 255) << (8 * k);
                }
                // ASSERT stops at the first wrong pixel, so one rounding error does not print
                // thousands of failures.
                ASSERT_EQ(s.GetPixel(x, 0), want) << "colour " << std::hex << colour << " opacity " << std::dec
                                                  << opacity << " column " << x;
            }
        }
    }
}

TEST(FillRect, BadArgumentsFillNothing)
{
    CGapiSurface s = Solid(2, 2, 0x111111);
    // A null rectangle is valid, so the refusal here comes from the missing record and in the next
    // call from the unknown flag. An empty surface with good arguments succeeds.
    EXPECT_EQ(s.FillRect(nullptr, 0xFFFFFF, GDFILLRECT_OPACITY, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(s.FillRect(nullptr, 0xFFFFFF, 0x2, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(s.GetPixel(0, 0), 0x111111u);
    CGapiSurface empty;
    EXPECT_EQ(empty.FillRect(nullptr, 0xFFFFFF, 0, nullptr), GD_OK);
}
