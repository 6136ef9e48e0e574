// Frames put from a thread of their own: the mailbox between the loop and that thread (the
// latest picture wins, changed parts merge, Stop ends the wait), and in a real X window under
// a private Xvfb the picture the thread puts, pixel for pixel, and a present that does not
// wait for a stopped X server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/FrameMailbox.h"
#include "platform/sdl/NearestScaler.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/ThreadPresenter.h"
#include "platform/sdl/XErrorGuard.h"
#include "tests/sdl/PrivateXvfb.h"

namespace {

using platform::PictureRect;
using platform::sdl::FrameMailbox;
using platform::sdl::ThreadPresenter;

constexpr int kW = 24;
constexpr int kH = 16;

// A picture whose every pixel differs from every other and from those of another `seed`.
std::vector<std::uint32_t> Picture(std::uint32_t seed, int pitch = kW)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * kH, 0xDEADBEEFu);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) pixels[y * pitch + x] = (seed << 16) | static_cast<std::uint32_t>(y * kW + x);
    }
    return pixels;
}

bool Covered(const std::vector<PictureRect>& rects, int x, int y)
{
    for (const PictureRect& r : rects) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

TEST(FrameMailbox, TheFirstTakeIsWholeAndLaterOnesCarryOnlyWhatChanged)
{
    FrameMailbox box;
    EXPECT_FALSE(box.Pending());
    const std::vector<std::uint32_t> first = Picture(1, kW + 3);  // rows with spare pixels
    const PictureRect part{2, 3, 4, 5};
    // Even a first picture left with changed parts is taken whole: nothing was put before.
    box.Post(first.data(), kW, kH, kW + 3, std::span(&part, 1), 100, 200);
    FrameMailbox::Frame frame;
    ASSERT_TRUE(box.Take(frame));
    EXPECT_TRUE(frame.whole);
    EXPECT_EQ(frame.width, kW);
    EXPECT_EQ(frame.height, kH);
    EXPECT_EQ(frame.outputWidth, 100);
    EXPECT_EQ(frame.outputHeight, 200);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) ASSERT_EQ(frame.pixels[y * kW + x], first[y * (kW + 3) + x]) << x << "," << y;
    }
    EXPECT_FALSE(box.Pending());

    // The next carries its changed part; the rest of the frame stays as the last take left it.
    const std::vector<std::uint32_t> second = Picture(2);
    box.Post(second.data(), kW, kH, kW, std::span(&part, 1), 100, 200);
    ASSERT_TRUE(box.Take(frame));
    EXPECT_FALSE(frame.whole);
    EXPECT_EQ(frame.changed, std::vector<PictureRect>{part});
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool in = Covered({part}, x, y);
            ASSERT_EQ(frame.pixels[y * kW + x], in ? second[y * kW + x] : first[y * (kW + 3) + x]) << x << "," << y;
        }
    }
}

// Pictures left one after another before the thread takes any: the take has the latest, and
// its changed parts cover every pixel that any of them changed, within the picture.
TEST(FrameMailbox, PicturesLeftBeforeATakeMergeIntoTheLatest)
{
    std::vector<PictureRect> many;
    for (int i = 0; i < 40; ++i) many.push_back(PictureRect{i % kW, (i * 7) % kH, 1, 1});
    const struct Case {
        const char* name;
        std::vector<std::vector<PictureRect>> posts;
        std::size_t rects;  // how many the take carries
    } cases[] = {
        {"apart", {{{0, 0, 2, 2}}, {{10, 10, 3, 3}}}, 2},
        {"one inside another", {{{4, 4, 2, 2}}, {{2, 2, 8, 8}}, {{3, 3, 1, 1}}}, 1},
        {"two in one picture", {{{0, 0, 1, 1}, {5, 5, 1, 1}}, {{20, 1, 2, 2}}}, 3},
        {"clipped to the picture", {{{-3, -3, 5, 5}}, {{kW - 1, kH - 1, 9, 9}}}, 2},
        {"empty ones dropped", {{{1, 1, 0, 5}}, {{2, 2, 3, 3}}, {{50, 50, 2, 2}}}, 1},
        {"too many become one", {many}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMailbox box;
        FrameMailbox::Frame frame;
        const std::vector<std::uint32_t> base = Picture(1);
        box.Post(base.data(), kW, kH, kW, {}, 10, 10);
        ASSERT_TRUE(box.Take(frame));
        // Each picture differs from the one before only in its changed parts.
        std::vector<std::vector<bool>> changed(kH, std::vector<bool>(kW, false));
        std::vector<std::uint32_t> latest = base;
        std::uint32_t seed = 2;
        for (const std::vector<PictureRect>& post : c.posts) {
            const std::vector<std::uint32_t> other = Picture(seed++);
            for (const PictureRect& r : post) {
                for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, kH); ++y) {
                    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, kW); ++x) {
                        changed[y][x] = true;
                        latest[y * kW + x] = other[y * kW + x];
                    }
                }
            }
            box.Post(latest.data(), kW, kH, kW, post, 10, 10);
        }
        ASSERT_TRUE(box.Take(frame));
        EXPECT_FALSE(frame.whole);
        EXPECT_EQ(frame.changed.size(), c.rects);
        for (const PictureRect& r : frame.changed) {
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, kW);
            EXPECT_LE(r.y + r.height, kH);
        }
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (changed[y][x]) {
                    ASSERT_TRUE(Covered(frame.changed, x, y)) << x << "," << y;
                }
                ASSERT_EQ(frame.pixels[y * kW + x], latest[y * kW + x]) << x << "," << y;
            }
        }
    }
}

// What makes the next take a whole one: the window lost its picture, a new output size, a
// new picture size, or a picture left with no changed parts.
TEST(FrameMailbox, TheWholePictureAgainWhenTheWindowNeedsIt)
{
    const PictureRect part{1, 1, 2, 2};
    const struct Case {
        const char* name;
        int outW, outH;
        int width;
        bool noParts;
        bool request;
        bool whole;  // what the take after it is
    } cases[] = {
        {"nothing new", 10, 10, kW, false, false, false},
        {"repaint asked", 10, 10, kW, false, true, true},
        {"output resized", 30, 10, kW, false, false, true},
        {"picture resized", 10, 10, kW - 4, false, false, true},
        {"no parts given", 10, 10, kW, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMailbox box;
        FrameMailbox::Frame frame;
        const std::vector<std::uint32_t> pixels = Picture(3);
        box.Post(pixels.data(), kW, kH, kW, {}, 10, 10);
        ASSERT_TRUE(box.Take(frame));
        if (c.request) box.RequestWhole();
        const std::vector<std::uint32_t> next = Picture(4);
        box.Post(next.data(), c.width, kH, kW, c.noParts ? std::span<const PictureRect>() : std::span(&part, 1),
                 c.outW, c.outH);
        ASSERT_TRUE(box.Take(frame));
        EXPECT_EQ(frame.whole, c.whole);
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(frame.outputWidth, c.outW);
        if (c.whole) {
            EXPECT_TRUE(frame.changed.empty());
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < c.width; ++x) ASSERT_EQ(frame.pixels[y * c.width + x], next[y * kW + x]);
            }
        }
    }
}

TEST(FrameMailbox, StopEndsATakeThatWaitsAndEveryLaterOne)
{
    FrameMailbox box;
    std::promise<bool> taken;
    std::future<bool> result = taken.get_future();
    std::thread taker([&] {
        FrameMailbox::Frame frame;
        taken.set_value(box.Take(frame));
    });
    // Nothing was left: the take waits (until Stop, which must end it).
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    box.Stop();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    taker.join();
    const std::vector<std::uint32_t> pixels = Picture(5);
    box.Post(pixels.data(), kW, kH, kW, {}, 10, 10);
    FrameMailbox::Frame frame;
    EXPECT_FALSE(box.Take(frame));
}

TEST(ThreadPresenter, TheSwitchReadsZeroAsOffAndAnythingElseAsOn)
{
    EXPECT_FALSE(ThreadPresenter::Wanted("0"));
    EXPECT_TRUE(ThreadPresenter::Wanted("1"));
    // Unset or empty: the default, on.
    EXPECT_TRUE(ThreadPresenter::Wanted(nullptr));
    EXPECT_TRUE(ThreadPresenter::Wanted(""));
}

// A window on a real X server at scale 3, its pixels read back from the server.
class ThreadPresenterWindow : public ::testing::Test {
protected:
    static constexpr int kPictureW = 240;
    static constexpr int kPictureH = 320;
    static constexpr int kScale = 3;

    void SetUp() override
    {
        ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        setenv("DISPLAY", m_x.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The window's own framebuffer, as the game has it (not a renderer, which makes SDL
        // create the X window anew).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        platform::sdl::InstallXErrorGuard();
        m_window = SDL_CreateWindow("Corvalen", 0, 0, kPictureW * kScale, kPictureH * kScale, WindowFlags());
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_reader = XOpenDisplay(m_x.Name().c_str());
        ASSERT_NE(m_reader, nullptr);
        std::unique_ptr<platform::sdl::Presenter> surface = platform::sdl::SurfacePresenter::Create(m_window);
        ASSERT_NE(surface, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(m_window, &info));
        m_xWindow = info.info.x11.window;
        platform::sdl::ExpectWindowMayVanish(m_xWindow);
        m_presenter = ThreadPresenter::Wrap(m_window, std::move(surface));
        m_thread = dynamic_cast<ThreadPresenter*>(m_presenter.get());
        ASSERT_NE(m_thread, nullptr) << "no thread on SDL's x11 driver";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_thread->CurrentState() == ThreadPresenter::State::Starting && std::chrono::steady_clock::now() < deadline) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(m_thread->CurrentState(), ThreadPresenter::State::Ready);
        if ((WindowFlags() & SDL_WINDOW_HIDDEN) == 0) WaitViewable();
    }

    virtual Uint32 WindowFlags() const { return 0; }

    // Viewable, so that the server keeps what is put into it and can give it back.
    void WaitViewable()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        XWindowAttributes attributes{};
        while (std::chrono::steady_clock::now() < deadline) {
            SDL_PumpEvents();
            if (XGetWindowAttributes(m_reader, m_xWindow, &attributes) != 0 && attributes.map_state == IsViewable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(attributes.map_state, IsViewable);
    }

    void TearDown() override
    {
        m_presenter.reset();
        if (m_reader != nullptr) XCloseDisplay(m_reader);
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Waits until the thread has put more than `before` pictures.
    void WaitPut(std::uint64_t before)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_thread->FramesPut() <= before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(m_thread->FramesPut(), before);
        EXPECT_EQ(m_thread->CurrentState(), ThreadPresenter::State::Ready);
    }

    // The window's pixels as the server has them, against `picture` scaled kScale times.
    void ExpectShows(const std::vector<std::uint32_t>& picture)
    {
        XImage* image = XGetImage(m_reader, m_xWindow, 0, 0, kPictureW * kScale, kPictureH * kScale, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        for (int y = 0; y < kPictureH * kScale && wrong < 5; ++y) {
            for (int x = 0; x < kPictureW * kScale && wrong < 5; ++x) {
                const std::uint32_t want = picture[(y / kScale) * kPictureW + x / kScale];
                const std::uint32_t got = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFFu;
                if (got != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": 0x" << std::hex << got << ", want 0x" << want;
                    ++wrong;
                }
            }
        }
        XDestroyImage(image);
    }

    static std::vector<std::uint32_t> Pattern(std::uint32_t seed)
    {
        std::vector<std::uint32_t> pixels(kPictureW * kPictureH);
        for (int y = 0; y < kPictureH; ++y) {
            for (int x = 0; x < kPictureW; ++x) {
                pixels[y * kPictureW + x] = ((x * 7 + seed * 31) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
            }
        }
        return pixels;
    }

    PrivateXvfb m_x{"1024x1024x24"};
    SDL_Window* m_window = nullptr;
    Display* m_reader = nullptr;
    unsigned long m_xWindow = 0;
    std::unique_ptr<platform::sdl::Presenter> m_presenter;
    ThreadPresenter* m_thread = nullptr;
};

TEST_F(ThreadPresenterWindow, TheWindowShowsExactlyThePicturesThreadPutsWholeAndInParts)
{
    const std::vector<std::uint32_t> first = Pattern(1);
    std::uint64_t put = m_thread->FramesPut();
    ASSERT_TRUE(m_presenter->Draw(first.data(), kPictureW, kPictureH, kPictureW));
    ASSERT_TRUE(m_presenter->Show());
    WaitPut(put);
    ExpectShows(first);
    int w = 0, h = 0;
    m_presenter->OutputSize(w, h);
    EXPECT_EQ(w, kPictureW * kScale);
    EXPECT_EQ(h, kPictureH * kScale);

    // Two parts change, one of them at the picture's edge; only they are put.
    std::vector<std::uint32_t> second = first;
    const PictureRect parts[] = {{10, 20, 30, 40}, {200, 300, 40, 20}};
    const std::vector<std::uint32_t> other = Pattern(9);
    for (const PictureRect& r : parts) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) second[y * kPictureW + x] = other[y * kPictureW + x];
        }
    }
    put = m_thread->FramesPut();
    ASSERT_TRUE(m_presenter->DrawChanged(second.data(), kPictureW, kPictureH, kPictureW, parts));
    ASSERT_TRUE(m_presenter->Show());
    WaitPut(put);
    ExpectShows(second);
}

// A window made hidden, as the game makes its windows, and shown once its first picture is
// drawn: the server drops what is put into a window before it is mapped.
class ThreadPresenterHiddenWindow : public ThreadPresenterWindow {
protected:
    Uint32 WindowFlags() const override { return SDL_WINDOW_HIDDEN; }
};

TEST_F(ThreadPresenterHiddenWindow, APictureDrawnBeforeTheWindowIsShownIsThereOnceItIs)
{
    const std::vector<std::uint32_t> first = Pattern(5);
    ASSERT_TRUE(m_presenter->Draw(first.data(), kPictureW, kPictureH, kPictureW));
    // Time for a thread that had it to put it, into the unmapped window.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(m_thread->FramesPut(), 0u) << "the thread put a picture into a window not yet mapped";
    SDL_ShowWindow(m_window);
    ASSERT_TRUE(m_presenter->Show());
    WaitViewable();
    ExpectShows(first);

    // Shown, the window takes its pictures from the thread again, the first of them whole.
    const std::vector<std::uint32_t> second = Pattern(6);
    const std::uint64_t put = m_thread->FramesPut();
    const PictureRect part{0, 0, 8, 8};
    ASSERT_TRUE(m_presenter->DrawChanged(second.data(), kPictureW, kPictureH, kPictureW, std::span(&part, 1)));
    ASSERT_TRUE(m_presenter->Show());
    WaitPut(put);
    ExpectShows(second);
}

// With the X server stopped, any round trip would wait for as long as it stays stopped: the
// present returns anyway, and once the server runs again the window shows the latest picture.
TEST_F(ThreadPresenterWindow, APresentReturnsWhileTheServerIsStopped)
{
    const std::vector<std::uint32_t> first = Pattern(2);
    std::uint64_t put = m_thread->FramesPut();
    ASSERT_TRUE(m_presenter->Draw(first.data(), kPictureW, kPictureH, kPictureW));
    ASSERT_TRUE(m_presenter->Show());
    WaitPut(put);
    put = m_thread->FramesPut();

    ASSERT_EQ(kill(m_x.Pid(), SIGSTOP), 0);
    const std::vector<std::uint32_t> second = Pattern(3);
    const std::vector<std::uint32_t> third = Pattern(4);
    const PictureRect part{100, 100, 20, 20};
    std::future<bool> presented = std::async(std::launch::async, [&] {
        // Two frames: the thread may be waiting on the first while the second is left.
        bool ok = m_presenter->Draw(second.data(), kPictureW, kPictureH, kPictureW) && m_presenter->Show();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ok && m_presenter->DrawChanged(third.data(), kPictureW, kPictureH, kPictureW, std::span(&part, 1)) &&
               m_presenter->Show();
    });
    const std::future_status status = presented.wait_for(std::chrono::seconds(10));
    ASSERT_EQ(kill(m_x.Pid(), SIGCONT), 0);
    ASSERT_EQ(status, std::future_status::ready) << "the present waited for the stopped server";
    EXPECT_TRUE(presented.get());

    // The second picture whole, then the third's part (or both at once): the window shows the third.
    std::vector<std::uint32_t> shown = second;
    for (int y = part.y; y < part.y + part.height; ++y) {
        for (int x = part.x; x < part.x + part.width; ++x) shown[y * kPictureW + x] = third[y * kPictureW + x];
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_thread->FramesPut() < put + 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Wait until nothing is left for the thread, then for the put it is making.
    while (std::chrono::steady_clock::now() < deadline) {
        const std::uint64_t now = m_thread->FramesPut();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (m_thread->FramesPut() == now) break;
    }
    ExpectShows(shown);
}

}  // namespace
