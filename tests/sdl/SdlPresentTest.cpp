// How a desktop window shows its picture: our integer scaler into the window's framebuffer,
// SDL's renderer when asked for, the window appearing with its first frame, a new size, and
// frames paced at the refresh. On SDL's dummy video driver; suites that open a window say so.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/sdl/NearestScaler.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlWindow.h"

namespace {

using platform::sdl::FitPicture;
using platform::sdl::ScaleNearest;
using platform::sdl::SdlBackend;
using platform::sdl::SdlWindow;

// Sets the title only. The rest stays at the defaults of WindowDesc, and the tests below count on
// those giving a 240 x 320 picture.
platform::WindowDesc Desc()
{
    platform::WindowDesc desc;
    desc.title = "Corvalen";
    return desc;
}

// A checkerboard of single pixels, so that any smoothing would mix the two colours, with
// one odd pixel at (10, 20).
std::vector<std::uint32_t> Checkerboard()
{
    std::vector<std::uint32_t> frame(240 * 320);
    for (int y = 0; y < 320; ++y) {
        // Odd x + y gives red, even gives blue, so each pixel differs from the ones beside, above
        // and below it. For instance (11, 20) sums to 31 and is red, while (11, 21) and (239, 319)
        // sum to 32 and 558 and are blue. The top byte stays 0 so that values compare directly
        // with what Shown() returns.
        for (int x = 0; x < 240; ++x) frame[y * 240 + x] = (x + y) % 2 ? 0x00FF0000u : 0x000000FFu;
    }
    // By the pattern this pixel would be blue (10 + 20 is even). A colour found nowhere else
    // proves that the picture is neither shifted nor mirrored, which a checkerboard alone could
    // hide.
    frame[20 * 240 + 10] = 0x0012AB34u;
    return frame;
}

TEST(SdlScaler, EveryPixelBecomesAScaleByScaleBlockAndNothingOutsideIsWritten)
{
    // 5 x 3 pixels, rows 7 apart; the output keeps two spare columns to the right.
    constexpr int w = 5, h = 3, srcPitch = 7;
    // The filler in the two padding columns equals no real pixel, since those run from 1 to 2 * 16
    // + 4 + 1 = 37. A scaler that stepped rows by the width instead of the pitch would pick it up.
    std::vector<std::uint32_t> src(srcPitch * h, 0xDEADu);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) src[y * srcPitch + x] = static_cast<std::uint32_t>(y * 16 + x + 1);
    }
    for (int scale : {1, 2, 3, 4, 5, 7}) {
        const int dstPitch = w * scale + 2;
        // All ones marks pixels not yet written. The spare columns must still hold it afterwards.
        std::vector<std::uint32_t> dst(static_cast<std::size_t>(dstPitch) * h * scale, 0xFFFFFFFFu);
        // Both pitches count pixels, not bytes as SDL's own do.
        ScaleNearest(src.data(), w, h, srcPitch, dst.data(), dstPitch, scale);
        for (int y = 0; y < h * scale; ++y) {
            for (int x = 0; x < dstPitch; ++x) {
                // Dividing the output position by the scale gives the source pixel. At scale 3,
                // output (7, 4) comes from source (2, 1), which holds 1 * 16 + 2 + 1 = 19.
                const std::uint32_t want = x < w * scale ? src[(y / scale) * srcPitch + x / scale] : 0xFFFFFFFFu;
                ASSERT_EQ(dst[static_cast<std::size_t>(y) * dstPitch + x], want)
                    << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

TEST(SdlScaler, PictureTakesTheLargestScaleThatFitsCentredOrIsShrunkToFit)
{
    struct Case {
        int outW, outH;
        // In order: x, y, width, height, scale. A scale of 0 marks a picture shrunk by a fraction,
        // for which no whole scale exists.
        platform::sdl::PicturePlacement place;
    };
    // Offsets and shrunk sizes round down: 479 wide leaves 239 spare columns, so x is 119; 100 x
    // 100 allows a width of 240 * 100 / 320 = 75 and x = 25 / 2 = 12; 239 wide gives a height of
    // 239 * 320 / 240 = 318. The exception is 1 x 1, where the width would round to 0 and is held
    // at 1.
    const Case cases[] = {
        {240, 320, {0, 0, 240, 320, 1}},
        {480, 640, {0, 0, 480, 640, 2}},
        {730, 980, {5, 10, 720, 960, 3}},       // a little room over: centred
        {1000, 700, {260, 30, 480, 640, 2}},    // the height decides
        {479, 2000, {119, 840, 240, 320, 1}},   // the width decides
        {3840, 2160, {1200, 120, 1440, 1920, 6}},  // HiDPI output
        // Smaller than the picture: shrunk with its proportions, the tighter side decides.
        {132, 176, {0, 0, 132, 176, 0}},
        {320, 240, {70, 0, 180, 240, 0}},
        {100, 100, {12, 0, 75, 100, 0}},
        {239, 320, {0, 1, 239, 318, 0}},
        {1, 1, {0, 0, 1, 1, 0}},
        {0, 0, {0, 0, 240, 320, 1}},  // no pixels at all: nothing to fit
    };
    for (const Case& c : cases) {
        const platform::sdl::PicturePlacement p = FitPicture(c.outW, c.outH, 240, 320);
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        EXPECT_EQ(p.scale, c.place.scale);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_EQ(p.width, c.place.width);
        EXPECT_EQ(p.height, c.place.height);
    }
}

TEST(SdlScaler, AShrunkPictureKeepsItsCornersAndShowsInEveryPixelOneSourcePixelItCovers)
{
    // Every source pixel holds its own position; the output keeps two spare columns.
    constexpr int w = 240, h = 320, srcPitch = 243;
    // The three padding columns hold 0xDEAD, which read as a position is column 57005. It fails
    // the column check below wherever it turns up.
    std::vector<std::uint32_t> src(static_cast<std::size_t>(srcPitch) * h, 0xDEADu);
    for (int y = 0; y < h; ++y) {
        // The row goes in the upper 16 bits and the column in the lower 16, so an output pixel
        // tells by itself where it was taken from.
        for (int x = 0; x < w; ++x) src[static_cast<std::size_t>(y) * srcPitch + x] = static_cast<std::uint32_t>(y << 16 | x);
    }
    // The last size is the picture's own: each output pixel then spans exactly one source pixel,
    // so the result has to be a plain copy.
    const std::pair<int, int> sizes[] = {{132, 176}, {180, 240}, {239, 318}, {120, 160}, {75, 100}, {240, 320}};
    for (const auto& [dw, dh] : sizes) {
        SCOPED_TRACE(std::to_string(dw) + "x" + std::to_string(dh));
        const int dstPitch = dw + 2;
        std::vector<std::uint32_t> dst(static_cast<std::size_t>(dstPitch) * dh, 0xFFFFFFFFu);
        platform::sdl::ShrinkNearest(src.data(), w, h, srcPitch, dst.data(), dw, dh, dstPitch);
        const auto at = [&](int x, int y) { return dst[static_cast<std::size_t>(y) * dstPitch + x]; };
        EXPECT_EQ(at(0, 0), 0u);
        // The last output pixel must come from the last source pixel. Taking the start of each
        // span instead would lose the right column and the bottom row: at 132 wide, 131 * 240 /
        // 132 is 238, not 239.
        EXPECT_EQ(at(dw - 1, dh - 1), static_cast<std::uint32_t>((h - 1) << 16 | (w - 1)));
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dstPitch; ++x) {
                const std::uint32_t v = at(x, y);
                if (x >= dw) {
                    ASSERT_EQ(v, 0xFFFFFFFFu) << "written outside at " << x << "," << y;
                    continue;
                }
                // Output pixel x spans source [x * w / dw, (x + 1) * w / dw).
                const int sx = static_cast<int>(v & 0xFFFF);
                const int sy = static_cast<int>(v >> 16);
                // Source pixel sx overlaps the span when it ends after the span's start and starts
                // before its end; both sides are multiplied by dw to stay in whole numbers. With w
                // = 240 and dw = 132, output column 1 spans 1.8 to 3.6, so columns 1, 2 and 3
                // pass, while 0 (132 > 240 fails) and 4 (528 < 480 fails) do not.
                ASSERT_TRUE((sx + 1) * dw > x * w && sx * dw < (x + 1) * w) << "column " << x << " shows " << sx;
                ASSERT_TRUE((sy + 1) * dh > y * h && sy * dh < (y + 1) * h) << "row " << y << " shows " << sy;
            }
        }
    }
}

TEST(SdlScale, LargestIntegerScaleThatFitsTheDesktopOrAFractionOnASmallerOne)
{
    struct Case {
        int usableWidth, usableHeight;
        int windowWidth, windowHeight;
    };
    // The whole scale has to fit in both directions: 800 x 600 stays at 1 because 640 rows do not
    // fit in 600. In the shrunk cases the height decides and 64 rows are left for the frame: 240 -
    // 176, 320 - 256 and 200 - 136.
    const Case cases[] = {
        {1920, 1040, 720, 960},  // 1080p with a panel
        {1920, 1080, 720, 960},
        {1366, 728, 480, 640},
        {3840, 2100, 1440, 1920},
        {1024, 768, 480, 640},
        {800, 600, 240, 320},
        // Too small for the picture at its own size, with its frame: shrunk until it fits.
        {320, 240, 132, 176},
        {480, 320, 192, 256},
        {240, 320, 192, 256},
        {200, 200, 102, 136},
        {0, 0, 240, 320},  // the desktop's size unknown: the picture's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableWidth) + "x" + std::to_string(c.usableHeight));
        // The zoom is a fraction applied to each side on its own, so both results are checked;
        // they must keep the 3 : 4 shape of the picture.
        const platform::sdl::WindowZoom zoom = SdlWindow::ChooseZoom(c.usableWidth, c.usableHeight, 240, 320);
        EXPECT_EQ(zoom.Apply(240), c.windowWidth);
        EXPECT_EQ(zoom.Apply(320), c.windowHeight);
        // With the desktop's size unknown there is no room to compare against, and the window's
        // own size would fail both checks.
        if (c.usableWidth > 0) {
            EXPECT_LE(zoom.Apply(240) + SdlWindow::kDecorationWidth, c.usableWidth);
            EXPECT_LE(zoom.Apply(320) + SdlWindow::kDecorationHeight, c.usableHeight);
        }
    }
}

TEST(SdlPresentChoice, OnlyADisplayOfDirectColourFromFifteenBitsAPixelCanShowTheGame)
{
    struct Case {
        Uint32 format;
        bool usable;
    };
    // RGB555 is the smallest format accepted. RGB444 has direct colour but only 12 bits, RGB332
    // only 8; the indexed formats go through a palette, and YV12 is not RGB at all.
    const Case cases[] = {
        {SDL_PIXELFORMAT_RGB888, true},    {SDL_PIXELFORMAT_ARGB8888, true}, {SDL_PIXELFORMAT_BGR888, true},
        {SDL_PIXELFORMAT_RGB24, true},     {SDL_PIXELFORMAT_RGB565, true},   {SDL_PIXELFORMAT_RGB555, true},
        {SDL_PIXELFORMAT_UNKNOWN, false},  // what SDL makes of an 8-bit X display
        {SDL_PIXELFORMAT_INDEX8, false},   {SDL_PIXELFORMAT_INDEX4LSB, false},
        {SDL_PIXELFORMAT_RGB332, false},   {SDL_PIXELFORMAT_RGB444, false},  {SDL_PIXELFORMAT_YV12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::sdl::CanPresentOn(c.format), c.usable) << SDL_GetPixelFormatName(c.format);
    }
}

TEST(SdlPresentChoice, TheRendererOnlyWhenTheUserAsksForIt)
{
    struct Case {
        const char* renderDriver;
        const char* acceleration;
        bool renderer;
    };
    // An empty string counts as unset. A named render driver wins even when acceleration is
    // switched off, as the last row shows. For acceleration alone, "0", "false" in either case and
    // "software" mean no, and other values mean yes.
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"", "", false},
        {"opengl", nullptr, true},
        {"software", nullptr, true},  // SDL's own software renderer, still asked for by name
        {nullptr, "1", true},
        {nullptr, "opengl", true},
        {nullptr, "0", false},
        {nullptr, "false", false},
        {nullptr, "FALSE", false},
        {nullptr, "software", false},
        {"opengles2", "0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlWindow::RendererRequested(c.renderDriver, c.acceleration), c.renderer)
            << (c.renderDriver ? c.renderDriver : "unset") << " / " << (c.acceleration ? c.acceleration : "unset");
    }
}

TEST(SdlPresentChoice, FramesAreSpacedByTheRefreshOrSixtyHertz)
{
    // A rate of zero or below counts as unknown and gives 60 Hz. The interval is one second in
    // nanoseconds divided by the rate, rounded down: 1,000,000,000 / 144 = 6,944,444.
    EXPECT_EQ(SdlWindow::IntervalOf(0), std::chrono::nanoseconds(16'666'666));
    EXPECT_EQ(SdlWindow::IntervalOf(-1), std::chrono::nanoseconds(16'666'666));
    EXPECT_EQ(SdlWindow::IntervalOf(144), std::chrono::nanoseconds(6'944'444));
    EXPECT_EQ(SdlWindow::IntervalOf(30), std::chrono::nanoseconds(33'333'333));
}

// Holds one backend and one window at a time, on drivers that need neither a screen nor a sound
// device. A test that opens several windows in turn calls TearDown() between them.
class SdlPresentWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must happen before Open(), because SDL picks its drivers when it is initialised. The 1
        // replaces any value already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Either variable, left over from the user's shell, would switch the window to the
        // renderer and fail the tests that expect the framebuffer.
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }
    void TearDown() override
    {
        // The window goes before the backend that created it. It also goes before m_dialog, which
        // it was given and which, as the last member declared, would otherwise be destroyed first.
        // Running this twice does no harm: tests call it themselves and gtest calls it again at
        // the end.
        m_window.reset();
        m_backend.reset();
        unsetenv("SDL_RENDER_DRIVER");
    }
    // The pointer returned is owned by m_window and is valid until TearDown(). It is null when the
    // backend cannot start or the window is not an SdlWindow. Call TearDown() before opening
    // again, since assigning m_backend destroys the old backend while its window still exists.
    SdlWindow* Open()
    {
        std::string error;
        m_backend = SdlBackend::Create(error);
        if (m_backend == nullptr) return nullptr;
        m_window = m_backend->CreateWindow(Desc(), m_dialog);
        return dynamic_cast<SdlWindow*>(m_window.get());
    }

    // The window's picture as shown, 0x00RRGGBB, with its size in pixels.
    std::vector<std::uint32_t> Shown(SdlWindow& window, int& w, int& h)
    {
        std::vector<std::uint32_t> pixels;
        // Reads from wherever the window draws: the renderer's output if it has one, otherwise the
        // window surface. An empty result means SDL failed, so callers check the result or the
        // size before indexing it.
        if (SDL_Renderer* renderer = window.Renderer()) {
            if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return {};
            pixels.resize(static_cast<std::size_t>(w) * h);
            if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) != 0) return {};
        } else {
            // The surface belongs to the window and must not be freed here. It is fetched anew on
            // each call because a resize makes the earlier one invalid.
            SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
            if (surface == nullptr) return {};
            w = surface->w;
            h = surface->h;
            pixels.resize(static_cast<std::size_t>(w) * h);
            // Converts from whatever format and row length the surface has. Both pitches here are
            // in bytes, hence w * 4.
            SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGB888,
                              pixels.data(), w * 4);
        }
        // RGB888 leaves the top byte undefined; without the mask, equal colours could compare as
        // different.
        for (std::uint32_t& p : pixels) p &= 0x00FFFFFFu;
        return pixels;
    }

    std::unique_ptr<SdlBackend> m_backend;
    std::unique_ptr<platform::NativeWindow> m_window;
    platform::Dialog m_dialog{Desc()};
};

TEST_F(SdlPresentWindow, FramebufferAndRendererBothShowTheFrameAtAnIntegerScaleWithoutBlur)
{
    struct Case {
        const char* name;
        const char* renderDriver;  // null: the default, the framebuffer
        bool renderer;
    };
    const Case cases[] = {{"framebuffer", nullptr, false}, {"SDL_RENDER_DRIVER=software", "software", true}};
    const std::vector<std::uint32_t> frame = Checkerboard();
    for (const Case& c : cases) {
        // Set before Open(), so that the window is created with it. TearDown() at the end of the
        // round removes it again.
        if (c.renderDriver != nullptr) setenv("SDL_RENDER_DRIVER", c.renderDriver, 1);
        SdlWindow* window = Open();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->Renderer() != nullptr, c.renderer) << c.name;
        EXPECT_FALSE(window->IsShown()) << c.name << ": shown before it has a picture";
        EXPECT_FALSE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_RESIZABLE) << c.name;

        window->Present(frame.data(), 240, 320, 240);
        EXPECT_TRUE(window->IsShown()) << c.name;
        EXPECT_TRUE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_SHOWN) << c.name;
        int w = 0, h = 0;
        const std::vector<std::uint32_t> shown = Shown(*window, w, h);
        ASSERT_FALSE(shown.empty()) << c.name << ": " << SDL_GetError();
        // The block checks below multiply by num alone, which is only right when the zoom is a
        // whole number.
        ASSERT_EQ(window->Zoom().den, 1) << c.name << ": the dummy desktop holds the picture at a whole scale";
        const int s = window->Zoom().num;
        // The window is exactly the scaled picture with no border, so picture pixel (x, y) starts
        // at (x * s, y * s) without any offset.
        EXPECT_EQ(w, 240 * s) << c.name;
        EXPECT_EQ(h, 320 * s) << c.name;
        auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x]; };
        // Goes over all s x s output pixels of four picture pixels: the odd one, its right
        // neighbour, the one below that, and the last pixel of the picture. At s = 2 the odd one
        // covers columns 20 to 21 and rows 40 to 41.
        for (int dy = 0; dy < s; ++dy) {
            for (int dx = 0; dx < s; ++dx) {
                EXPECT_EQ(at(10 * s + dx, 20 * s + dy), 0x0012AB34u) << c.name;
                EXPECT_EQ(at(11 * s + dx, 20 * s + dy), 0x00FF0000u) << c.name;
                EXPECT_EQ(at(11 * s + dx, 21 * s + dy), 0x000000FFu) << c.name;
                EXPECT_EQ(at(239 * s + dx, 319 * s + dy), 0x000000FFu) << c.name;
            }
        }
        // Closes this window before the next Open() and clears the render driver for the next
        // case.
        TearDown();
    }
}

TEST_F(SdlPresentWindow, AfterANewWindowSizeTheNextFrameFitsItCentredOnBlack)
{
    SdlWindow* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Renderer(), nullptr);
    const std::vector<std::uint32_t> frame(240 * 320, 0x00336699u);
    // A first frame at the original size, so that the second has to notice the new size and place
    // the picture again.
    window->Present(frame.data(), 240, 320, 240);

    // As after a move to a monitor of another scale: 3 x 240 + 10 by 2 x 320 + 40 pixels.
    SDL_SetWindowSize(window->Handle(), 730, 680);
    window->Present(frame.data(), 240, 320, 240);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = Shown(*window, w, h);
    ASSERT_EQ(w, 730);
    ASSERT_EQ(h, 680);
    // Scale 2 (the height decides), centred: 480 x 640 at (125, 20).
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x]; };
    // Both opposite corners of the picture, then one pixel just outside each side: left, top,
    // right and bottom.
    EXPECT_EQ(at(125, 20), 0x00336699u);
    EXPECT_EQ(at(125 + 479, 20 + 639), 0x00336699u);
    EXPECT_EQ(at(124, 20), 0u);
    EXPECT_EQ(at(125, 19), 0u);
    EXPECT_EQ(at(125 + 480, 20 + 639), 0u);
    EXPECT_EQ(at(125, 20 + 640), 0u);

    // Mouse points follow the new placement.
    std::int32_t x = 125 + 2 * 10 + 1;
    std::int32_t y = 20 + 2 * 30;
    window->DeviceToLogical(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 30);
}

TEST_F(SdlPresentWindow, APictureChangedInPartsShowsAsTheWholePictureWould)
{
    SdlWindow* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Renderer(), nullptr);
    std::vector<std::uint32_t> frame = Checkerboard();
    // The whole picture goes first, since the steps after it hand over only what changed.
    window->Present(frame.data(), 240, 320, 240);

    // What the window must show for `picture`: its whole scaled copy, centred on black.
    const auto expected = [&](const std::vector<std::uint32_t>& picture, int w, int h) {
        const platform::sdl::PicturePlacement place = FitPicture(w, h, 240, 320);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0u);
        ScaleNearest(picture.data(), 240, 320, 240, out.data() + static_cast<std::size_t>(place.y) * w + place.x, w,
                     place.scale);
        return out;
    };
    struct Step {
        const char* name;
        std::vector<platform::PictureRect> changed;
        int newWidth = 0;  // a new window size before the frame; 0: as it is
        int newHeight = 0;
    };
    // Each rectangle is x, y, width, height in picture pixels, and changes add up from step to
    // step. The last step names one tile, yet the whole picture must be drawn again because the
    // new window size moves and rescales all of it.
    const Step steps[] = {
        {"one corner tile", {{0, 0, 16, 16}}},
        {"two apart, one at the far edges", {{32, 48, 32, 16}, {224, 304, 16, 16}}},
        {"a column down the middle", {{112, 0, 16, 320}}},
        {"a part after a new window size", {{16, 16, 16, 16}}, 730, 680},
    };
    std::uint32_t colour = 0x00102030u;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.newWidth != 0) SDL_SetWindowSize(window->Handle(), step.newWidth, step.newHeight);
        for (const platform::PictureRect& r : step.changed) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                // The colour varies with the column, so a part drawn at the wrong x shows up as
                // well as one not drawn.
                for (int x = r.x; x < r.x + r.width; ++x) frame[static_cast<std::size_t>(y) * 240 + x] = colour + x;
            }
        }
        // A new base colour for each step, so that pixels left from an earlier step cannot pass
        // for new ones.
        colour += 0x00010101u;
        window->PresentChanged(frame.data(), 240, 320, 240, step.changed);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> shown = Shown(*window, w, h);
        ASSERT_FALSE(shown.empty()) << SDL_GetError();
        // Compares every pixel of the window, the black border included.
        EXPECT_TRUE(shown == expected(frame, w, h));
    }
}

TEST_F(SdlPresentWindow, AWindowSmallerThanThePictureShowsAllOfItShrunkAndPointsMapToWhatIsShown)
{
    // Every pixel of its own colour, none black.
    std::vector<std::uint32_t> frame(240 * 320);
    for (int y = 0; y < 320; ++y) {
        // Rows reach 319, which needs nine bits; shifted by 8 they run up to bit 16 and stay clear
        // of both the column in the low byte and the fixed bit 23. So no two pixels share a
        // colour.
        for (int x = 0; x < 240; ++x) frame[static_cast<std::size_t>(y) * 240 + x] = 0x00800000u | y << 8 | x;
    }
    struct Case {
        int width, height;       // the window
        SDL_Rect picture;        // where the picture shows in it
    };
    // The tighter side sets the size: 320 x 240 gives 240 rows and 240 * 240 / 320 = 180 columns,
    // centred at (320 - 180) / 2 = 70.
    const Case cases[] = {{132, 176, {0, 0, 132, 176}}, {320, 240, {70, 0, 180, 240}}, {200, 200, {25, 0, 150, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SdlWindow* window = Open();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->Renderer(), nullptr);
        SDL_SetWindowSize(window->Handle(), c.width, c.height);
        window->Present(frame.data(), 240, 320, 240);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> shown = Shown(*window, w, h);
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                const std::uint32_t colour = shown[static_cast<std::size_t>(py) * w + px];
                const SDL_Point point{px, py};
                // SDL leaves the right and bottom edges out of the rectangle, so the first column
                // after the picture already has to be black.
                if (!SDL_PointInRect(&point, &c.picture)) {
                    ASSERT_EQ(colour, 0u) << "black around the picture at " << px << "," << py;
                    continue;
                }
                // DeviceToLogical changes its arguments in place, so it gets copies and the loop
                // counters stay as they are.
                std::int32_t x = px;
                std::int32_t y = py;
                window->DeviceToLogical(x, y);
                // Checked before the point is used as an index into the frame.
                ASSERT_TRUE(x >= 0 && x < 240 && y >= 0 && y < 320) << px << "," << py << " maps to " << x << "," << y;
                // Since each colour occurs once, this holds only if drawing and mouse mapping
                // round the same way at every pixel; a difference of one column would show here.
                ASSERT_EQ(colour, frame[static_cast<std::size_t>(y) * 240 + x])
                    << "a press at " << px << "," << py << " goes to " << x << "," << y << ", not what shows there";
            }
        }
        // The picture's corners show: the bar at the top and the tabs at the bottom are there.
        EXPECT_EQ(shown[static_cast<std::size_t>(c.picture.y) * w + c.picture.x], frame.front());
        EXPECT_EQ(shown[static_cast<std::size_t>(c.picture.y + c.picture.h - 1) * w + c.picture.x + c.picture.w - 1],
                  frame.back());
        TearDown();
    }
}

TEST(SdlWindowPacing, AFrameALittleLateKeepsTheCadenceOthersStartItAnew)
{
    using namespace std::chrono_literals;
    // An arbitrary moment, late enough that the case before the slot stays positive.
    const std::chrono::steady_clock::time_point slot{1s};
    constexpr std::chrono::nanoseconds kInterval = 16'666'666ns;
    struct Case {
        const char* name;
        std::chrono::nanoseconds shownAfterSlot;
        std::chrono::steady_clock::time_point next;
    };
    // From 0 up to just under one interval late, the next slot counts from the planned one, so
    // small delays do not add up. Otherwise it counts from when the frame was really shown: 500 ms
    // late gives slot + 500 ms + one interval, and 5 ms early gives slot - 5 ms + one interval.
    const Case cases[] = {
        {"on its slot", 0ns, slot + kInterval},
        {"a millisecond late", 1ms, slot + kInterval},
        {"late by almost a refresh", kInterval - 1ns, slot + kInterval},
        {"a whole refresh missed", kInterval, slot + 2 * kInterval},
        {"long after", 500ms, slot + 500ms + kInterval},
        {"within the last frame's refresh", -5ms, slot - 5ms + kInterval},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlWindow::NextFrameSlot(slot + c.shownAfterSlot, slot, kInterval), c.next) << c.name;
    }
}

TEST_F(SdlPresentWindow, AShownFrameAsksTheLoopToRestOneRefresh_RealTime)
{
    SdlWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FrameRestMs(), 0u) << "nothing shown yet";
    const std::vector<std::uint32_t> frame(240 * 320, 0x00112233u);
    window->Present(frame.data(), 240, 320, 240);
    // What is left of the refresh is the loop's to wait; the present itself does not.
    const std::uint32_t rest = window->FrameRestMs();
    // The rest is in whole milliseconds, so the limit is the interval rounded up: 16,666,666 ns
    // allows 17 ms.
    const auto intervalMs = std::chrono::ceil<std::chrono::milliseconds>(window->FrameInterval()).count();
    EXPECT_LE(rest, static_cast<std::uint32_t>(intervalMs));
    // The sleep lasts at least as long as asked, so nothing may remain afterwards. That requires
    // the rest to be rounded up; rounded down, part of a millisecond could still be left.
    std::this_thread::sleep_for(std::chrono::milliseconds(rest));
    EXPECT_EQ(window->FrameRestMs(), 0u);
}

}  // namespace

// The main window: the player may resize it down to the picture at its own size, and F11
// takes it to full screen at the desktop's resolution and back, the picture at the largest
// whole scale that fits there, centred on black.
TEST_F(SdlPresentWindow, AResizableWindowGoesToFullScreenOnF11AndBack)
{
    // Does by hand what Open() does, because the description has to say resizable before the
    // window is created.
    std::string error;
    m_backend = SdlBackend::Create(error);
    ASSERT_NE(m_backend, nullptr) << error;
    platform::WindowDesc desc = Desc();
    desc.resizable = true;
    m_window = m_backend->CreateWindow(desc, m_dialog);
    auto* window = dynamic_cast<SdlWindow*>(m_window.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_RESIZABLE);
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(window->Handle(), &minW, &minH);
    EXPECT_EQ(minW, 240);
    EXPECT_EQ(minH, 320);

    const std::vector<std::uint32_t> frame(240 * 320, 0x00336699u);
    window->Present(frame.data(), 240, 320, 240);
    // Kept to check that leaving full screen restores exactly this size.
    int windowedW = 0, windowedH = 0;
    SDL_GetWindowSize(window->Handle(), &windowedW, &windowedH);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();

    // Hands a key event straight to the backend, past SDL's queue. The window ID tells which
    // window the key is meant for. An empty result means that the event was used up and nothing is
    // passed on to the game.
    const auto f11 = [&](Uint32 type, Uint8 repeat, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window->Handle());
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return m_backend->Take(e);
    };
    EXPECT_FALSE(f11(SDL_KEYDOWN, 0, KMOD_NONE).has_value()) << "the game never sees the key";
    EXPECT_TRUE(window->IsFullScreen());
    // Key repeats and the release must not switch; otherwise holding F11 would flip back and
    // forth.
    EXPECT_FALSE(f11(SDL_KEYDOWN, 1, KMOD_NONE).has_value());
    EXPECT_FALSE(f11(SDL_KEYUP, 0, KMOD_NONE).has_value());
    EXPECT_TRUE(window->IsFullScreen()) << "a held key switches once";

    // A new frame is needed for the picture to be placed at the full screen size before it is read
    // back.
    window->Present(frame.data(), 240, 320, 240);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = Shown(*window, w, h);
    ASSERT_EQ(w, desktop.w);
    ASSERT_EQ(h, desktop.h);
    // The tighter side decides. A desktop of 1024 x 768 gives min(4, 2) = 2, so 480 x 640 at (272,
    // 64).
    const int scale = std::min(desktop.w / 240, desktop.h / 320);
    const int left = (desktop.w - 240 * scale) / 2;
    const int top = (desktop.h - 320 * scale) / 2;
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x]; };
    EXPECT_EQ(at(left, top), 0x00336699u);
    EXPECT_EQ(at(left + 240 * scale - 1, top + 320 * scale - 1), 0x00336699u);
    // With no border on a side there is no pixel to read: left - 1 would land in the row above,
    // and top - 1 before the start of the picture data.
    if (left > 0) {
        EXPECT_EQ(at(left - 1, top), 0u);
    }
    if (top > 0) {
        EXPECT_EQ(at(left, top - 1), 0u);
    }
    // Relies on the desktop being wider than the scaled picture. At 1024 columns and scale 2, the
    // first black column is 272 + 480 = 752.
    EXPECT_EQ(at(left + 240 * scale, top), 0u);

    // Only the state is checked here: with Ctrl held, F11 must leave the window in full screen.
    f11(SDL_KEYDOWN, 0, KMOD_LCTRL);
    EXPECT_TRUE(window->IsFullScreen()) << "Ctrl+F11 is the desktop's";
    // A fresh press without modifiers switches back, and this one too is kept from the game.
    EXPECT_FALSE(f11(SDL_KEYDOWN, 0, KMOD_NONE).has_value());
    EXPECT_FALSE(window->IsFullScreen());
    SDL_GetWindowSize(window->Handle(), &w, &h);
    EXPECT_EQ(w, windowedW);
    EXPECT_EQ(h, windowedH);
}
