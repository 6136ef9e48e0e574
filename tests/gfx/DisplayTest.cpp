// The display: the back buffer a surface draws into, Flip showing exactly it, the point
// conversion, and calls on a display that is not open.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "GfxFixtures.h"
#include "gfx/CGapiDisplay.h"
#include "gfx/CGapiSurface.h"
#include "platform/Backend.h"

namespace {

// Keeps a copy of every presented picture and scales points down by 3.
class FakeWindow : public platform::NativeWindow {
public:
    // Copies pitch * height pixels, any padding at the row ends included, so tests can inspect the
    // picture after the call. The pitch counts pixels, not bytes. The members need this-> because
    // the parameters hide them.
    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override
    {
        ++presents;
        this->width = width;
        this->height = height;
        this->pitch = pitch;
        shown.assign(pixels, pixels + static_cast<std::size_t>(pitch) * height);
    }
    void DeviceToLogical(std::int32_t& x, std::int32_t& y) const override
    {
        // Integer division drops the remainder, so 601 becomes 200.
        x /= 3;
        y /= 3;
    }

    int presents = 0;
    int width = 0, height = 0, pitch = 0;
    std::vector<std::uint32_t> shown;
};

}  // namespace

// Each failing call must also leave its argument and the window alone, which is why the surface,
// the point and the present count are checked after the error codes.
TEST(Display, CallsOnADisplayThatIsNotOpenFailHarmlessly)
{
    CGapiDisplay display;
    EXPECT_FALSE(display.IsOpen());
    EXPECT_EQ(display.Flip(), GDERR_NOTOPEN);

    CGapiSurface surface = gfxtest::Solid(2, 2, 0x123456);
    EXPECT_EQ(display.GetBackBuffer(&surface), GDERR_NOTOPEN);
    EXPECT_EQ(surface.GetPixel(1, 1), 0x123456u);  // left as it was

    Point p{30, 60};
    EXPECT_EQ(display.DeviceToLogical(&p), GDERR_NOTOPEN);
    EXPECT_EQ(p.x, 30);

    EXPECT_EQ(display.OpenDisplay(nullptr, 0), GDERR_INVALIDPARAMS);
    FakeWindow window;
    // A zero width and a negative height are both refused, and the display must still count as
    // closed afterwards.
    EXPECT_EQ(display.OpenDisplay(&window, 0, 0, 320), GDERR_INVALIDPARAMS);
    EXPECT_EQ(display.OpenDisplay(&window, 0, 240, -1), GDERR_INVALIDPARAMS);
    EXPECT_FALSE(display.IsOpen());
    EXPECT_EQ(window.presents, 0);
}

TEST(Display, FlipShowsExactlyWhatWasDrawnIntoTheBackBuffer)
{
    FakeWindow window;
    CGapiDisplay display;
    // Opened without a size, the display is expected to be 240 by 320.
    ASSERT_EQ(display.OpenDisplay(&window, 0), GD_OK);
    CGapiSurface back;
    ASSERT_EQ(display.GetBackBuffer(&back), GD_OK);
    EXPECT_EQ(back.GetWidth(), 240);
    EXPECT_EQ(back.GetHeight(), 320);

    const Rect r{10, 20, 30, 40};
    back.FillRect(nullptr, 0x00FF00, 0, nullptr);
    back.FillRect(&r, 0x0000FF, 0, nullptr);
    // The very last pixel, so a picture cut short by a row or a column would be noticed.
    back.SetPixel(239, 319, 0xFFFFFF);
    ASSERT_EQ(display.Flip(), GD_OK);
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(window.width, 240);
    EXPECT_EQ(window.height, 320);
    EXPECT_EQ(window.pitch, 240);
    ASSERT_EQ(window.shown.size(), 240u * 320u);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            // The surface side is indexed with its own pitch; the window side uses 240, which the
            // pitch check above has established.
            ASSERT_EQ(window.shown[static_cast<std::size_t>(y) * 240 + x], back.Pixels()[y * back.Pitch() + x]);
        }
    }
    // The top left corner of the box, index 4810. The fill colour 0x0000FF holds red in its low
    // byte, whereas presented pixels hold it in the high one. The white pixel below reads the same
    // in either order.
    EXPECT_EQ(window.shown[20 * 240 + 10], 0xFF0000u);  // red in 0x00RRGGBB
    EXPECT_EQ(window.shown[319 * 240 + 239], 0xFFFFFFu);
}

TEST(Display, DeviceToLogicalIsTheWindowsConversion)
{
    FakeWindow window;
    CGapiDisplay display;
    ASSERT_EQ(display.OpenDisplay(&window, 0), GD_OK);
    Point p{300, 601};
    ASSERT_EQ(display.DeviceToLogical(&p), GD_OK);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    EXPECT_EQ(display.DeviceToLogical(nullptr), GDERR_INVALIDPARAMS);
}

// The failed second open must not redirect anything: the surface obtained earlier still draws into
// the first display buffer, and Flip still presents to the first window.
TEST(Display, ASecondOpenKeepsTheFirstBackBuffer)
{
    FakeWindow window, other;
    CGapiDisplay display;
    ASSERT_EQ(display.OpenDisplay(&window, 0, 4, 3), GD_OK);
    CGapiSurface back;
    display.GetBackBuffer(&back);
    EXPECT_EQ(display.OpenDisplay(&other, 0), GDERR_ALREADYOPEN);
    back.FillRect(nullptr, 0x0000FF, 0, nullptr);
    display.Flip();
    EXPECT_EQ(other.presents, 0);
    // 4 * 3 pixels, so index 11 is the last one.
    ASSERT_EQ(window.shown.size(), 12u);
    EXPECT_EQ(window.shown[11], 0xFF0000u);
}

// Copying detaches and moving does not. The greys used have equal channels, so they compare
// directly with presented pixels despite the different channel order.
TEST(Display, CopiesOfTheBackBufferOwnTheirPixelsAndMovesStayBound)
{
    FakeWindow window;
    CGapiDisplay display;
    ASSERT_EQ(display.OpenDisplay(&window, 0, 4, 3), GD_OK);
    CGapiSurface back;
    display.GetBackBuffer(&back);
    back.FillRect(nullptr, 0x111111, 0, nullptr);

    // Both the copy constructor and the assignment are tried, each followed by a write that would
    // show in the window if the pixels were shared.
    CGapiSurface copy(back);
    copy.FillRect(nullptr, 0x222222, 0, nullptr);
    CGapiSurface assigned;
    assigned = back;
    assigned.SetPixel(0, 0, 0x333333);
    display.Flip();
    EXPECT_EQ(window.shown[0], 0x111111u);

    // The moved-to surface takes over the binding, so its fill must appear at the next Flip.
    CGapiSurface moved(std::move(back));
    moved.FillRect(nullptr, 0x444444, 0, nullptr);
    display.Flip();
    EXPECT_EQ(window.shown[0], 0x444444u);
}

TEST(Display, ABoundSurfaceOutlivingItsDisplayStaysSafe)
{
    // Declared outside the block so that it outlives the display and the window, which are both
    // destroyed at the closing brace.
    CGapiSurface back;
    {
        FakeWindow window;
        CGapiDisplay display;
        ASSERT_EQ(display.OpenDisplay(&window, 0, 8, 8), GD_OK);
        display.GetBackBuffer(&back);
    }
    const CGapiSurface picture = gfxtest::Numbered(8, 8);
    // Writes all 64 pixels through the surface, and the last one is then read back to show that
    // the buffer is still usable.
    back.BltFast(0, 0, &picture, nullptr, 0, nullptr);  // AddressSanitizer would see freed memory
    EXPECT_EQ(back.GetPixel(7, 7), picture.GetPixel(7, 7));
}

namespace {

// Records the rectangles of every partial present, on top of the whole pictures.
class PartsWindow : public FakeWindow {
public:
    // Stores the rectangles of the latest call only, then passes the whole picture to Present, so
    // shown stays complete and presents counts partial updates too.
    void PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                        std::span<const platform::PictureRect> changed) override
    {
        parts.assign(changed.begin(), changed.end());
        Present(pixels, width, height, pitch);
    }
    // Leaves shown and parts as they were, so after an unchanged frame they still describe an
    // earlier one.
    void PresentUnchanged() override { ++unchanged; }
    std::vector<platform::PictureRect> parts;
    int unchanged = 0;
};

}  // namespace

// Frames drawn between BeginFrame and Flip are composed only where they differ from the one
// before; what is drawn into the back buffer between two frames never reaches the picture.
TEST(Display, RecordedFramesComposeOnlyWhatChanged)
{
    PartsWindow window;
    CGapiDisplay display;
    ASSERT_EQ(display.OpenDisplay(&window, 0), GD_OK);
    CGapiSurface back;
    ASSERT_EQ(display.GetBackBuffer(&back), GD_OK);
    // Draws one complete frame: BeginFrame has to come before the drawing and Flip ends it. Every
    // frame repaints the background, so only the final result can tell which parts really changed.
    const auto frame = [&](Rect box, ColorRef colour) {
        display.BeginFrame(back);
        back.FillRect(nullptr, 0x00FF00, 0, nullptr);
        back.FillRect(&box, colour, 0, nullptr);
        return display.Flip();
    };

    ASSERT_EQ(frame({10, 20, 30, 40}, 0x0000FF), GD_OK);
    EXPECT_EQ(display.ComposedPixels(), 240u * 320u) << "the first frame is composed whole";
    EXPECT_EQ(window.shown[25 * 240 + 15], 0xFF0000u);

    // Between frames: dropped.
    back.FillRect(nullptr, 0xFFFFFF, 0, nullptr);
    // The same frame as before, so nothing is composed and the window gets PresentUnchanged. The
    // white fill above must neither count as a change nor remain in the buffer, hence the green
    // pixel expected below.
    ASSERT_EQ(frame({10, 20, 30, 40}, 0x0000FF), GD_OK);
    EXPECT_EQ(display.ComposedPixels(), 0u);
    EXPECT_EQ(window.unchanged, 1);
    EXPECT_EQ(back.GetPixel(100, 100), 0x00FF00u);

    // The box moves within the tiles of columns 0-2 and rows 1-2.
    ASSERT_EQ(frame({12, 20, 40, 40}, 0x0000FF), GD_OK);
    EXPECT_EQ(display.ComposedPixels(), 48u * 32u);
    ASSERT_EQ(window.parts.size(), 1u);
    EXPECT_EQ(window.parts[0], (platform::PictureRect{0, 16, 48, 32}));
    // Column 11 was left by the box and column 35 was newly covered, so both the erased and the
    // added side are checked.
    EXPECT_EQ(window.shown[25 * 240 + 11], 0x00FF00u);
    EXPECT_EQ(window.shown[25 * 240 + 35], 0xFF0000u);
    // A full composition serves as the reference: a tile wrongly taken as unchanged would keep old
    // pixels in the back buffer and differ here.
    const CGapiSurface whole = display.ComposeWhole();
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            ASSERT_EQ(back.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
        }
    }
}
