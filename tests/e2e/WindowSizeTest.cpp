// The game window at the sizes a player gives it: F11 into full screen and back, and a
// resize by the window's edges to an odd size, the picture at the largest whole scale that
// fits, centred on black; the keys reach the game in either.
#include "tests/e2e/E2eTest.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <thread>

namespace e2e {
namespace {

// What a desktop's window manager does with a request for full screen (the suite's Xvfb runs
// none): it watches the root window for _NET_WM_STATE requests and gives a window that asks
// for full screen the whole screen, and its own size back when it leaves. Only what the
// request needs: it watches, it never takes over how windows map.
class FullScreenManager {
public:
    explicit FullScreenManager(Display* display)
        : m_display(display),
          m_state(XInternAtom(display, "_NET_WM_STATE", False)),
          m_fullScreen(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False))
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~FullScreenManager()
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), NoEventMask);
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }
    FullScreenManager(const FullScreenManager&) = delete;
    FullScreenManager& operator=(const FullScreenManager&) = delete;

    // Answers the requests that came; how many asked for full screen or to leave it.
    int Serve()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != m_state) continue;
            const long* data = event.xclient.data.l;
            if (static_cast<Atom>(data[1]) != m_fullScreen && static_cast<Atom>(data[2]) != m_fullScreen) continue;
            const Window window = event.xclient.window;
            const bool on = data[0] == 1 || (data[0] == 2 && !m_on);
            ++m_requests;
            if (on && !m_on) {
                Window root = 0;
                unsigned border = 0, depth = 0;
                XGetGeometry(m_display, window, &root, &m_x, &m_y, &m_width, &m_height, &border, &depth);
                const Screen* screen = DefaultScreenOfDisplay(m_display);
                XMoveResizeWindow(m_display, window, 0, 0, static_cast<unsigned>(screen->width),
                                  static_cast<unsigned>(screen->height));
                XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&m_fullScreen), 1);
            } else if (!on && m_on) {
                XMoveResizeWindow(m_display, window, m_x, m_y, m_width, m_height);
                XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            }
            m_on = on;
            XSync(m_display, False);
        }
        return m_requests;
    }

private:
    Display* m_display;
    Atom m_state;
    Atom m_fullScreen;
    bool m_on = false;
    int m_requests = 0;
    int m_x = 0, m_y = 0;
    unsigned m_width = 0, m_height = 0;
};

class WindowSizeTest : public E2eTest {
protected:
    void Size(int& width, int& height) const
    {
        int x = 0, y = 0;
        X().Geometry(m_window, x, y, width, height);
    }

    // Waits until the window has `width` x `height` pixels; false when it did not come to it.
    bool WaitSize(int width, int height, FullScreenManager* manager = nullptr) const
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int w = 0, h = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (manager != nullptr) manager->Serve();
            Size(w, h);
            if (w == width && h == height) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void Key(unsigned long keysym) const
    {
        X().Focus(m_window);
        std::this_thread::sleep_for(50ms);
        X().Key(keysym, true);
        std::this_thread::sleep_for(40ms);
        X().Key(keysym, false);
    }

    // Checks a screenshot of a window of any size: the windowed picture `picture`, shown at
    // `scale` and centred, black all around it.
    static void ExpectCentred(const Image& shot, const Image& picture, int scale)
    {
        const int width = picture.width / 2 * scale;  // the window's picture is at scale 2
        const int height = picture.height / 2 * scale;
        const int left = (shot.width - width) / 2;
        const int top = (shot.height - height) / 2;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        EXPECT_EQ(Shrink(Crop(shot, Box{left, top, left + width, top + height}), scale).pixels,
                  Shrink(picture, 2).pixels)
            << "the picture at scale " << scale << " at (" << left << ", " << top << ")";
        EXPECT_TRUE(BlocksUniform(Crop(shot, Box{left, top, left + width, top + height}), scale));
        std::size_t lit = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const bool inside = x >= left && x < left + width && y >= top && y < top + height;
                if (!inside && (shot.At(x, y) & 0x00FFFFFFu) != 0) ++lit;
            }
        }
        EXPECT_EQ(lit, 0u) << "pixels around the picture that are not black";
    }
};

TEST_F(WindowSizeTest, F11TakesTheWindowToFullScreenAndBack)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    ASSERT_EQ(m_scale, 2) << "the suite's screen holds the window at scale 2";
    const Image windowed = WaitStill();
    int width = 0, height = 0;
    Size(width, height);
    FullScreenManager manager(X().Connection());

    Key(XK_F11);
    ASSERT_TRUE(WaitSize(1024, 768, &manager)) << "not in full screen";
    EXPECT_EQ(manager.Serve(), 1) << "one request, the window manager's way";
    // 1024 x 768 holds the picture at scale 2 (768 / 320), centred at (272, 64).
    ExpectCentred(WaitStill(), windowed, 2);

    Key(XK_F11);
    ASSERT_TRUE(WaitSize(width, height, &manager)) << "not back at its size";
    EXPECT_EQ(manager.Serve(), 2);
    EXPECT_EQ(WaitStill(), windowed);
    CloseAndExpectStatusZero();
}

TEST_F(WindowSizeTest, AResizeToAnOddSizeCentresThePictureAndKeysStillPlay)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image windowed = WaitStill();

    // Scale 2 in 731 x 701 (701 / 320): the picture at (125, 30), 30 rows black below it.
    XMoveResizeWindow(X().Connection(), m_window, 10, 10, 731, 701);
    XSync(X().Connection(), False);
    ASSERT_TRUE(WaitSize(731, 701));
    ExpectCentred(WaitStill(), windowed, 2);

    // 245 x 323, just over the smallest: scale 1.
    XMoveResizeWindow(X().Connection(), m_window, 10, 10, 245, 323);
    XSync(X().Connection(), False);
    ASSERT_TRUE(WaitSize(245, 323));
    ExpectCentred(WaitStill(), windowed, 1);

    // The board cursor shows where the keys put it, in the picture as it now stands.
    Key(XK_Right);
    const Image cursor = WaitStill();
    EXPECT_NE(Shrink(Crop(cursor, Box{2, 1, 242, 321}), 1).pixels, Shrink(windowed, 2).pixels)
        << "the first arrow shows the cursor";
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
