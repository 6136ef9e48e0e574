// Displays unlike the usual desktop, each on an X server of its own: a screen smaller than the
// picture, and displays of few colours.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Image.h"
#include "tests/e2e/XServer.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kLogicalWidth = 240;
constexpr int kLogicalHeight = 320;

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The game on a private X server with one screen of the given size and depth.
class OddDisplay {
public:
    explicit OddDisplay(const std::string& screen) : m_x(screen) {}
    ~OddDisplay()
    {
        if (m_game.Pid() > 0 && m_game.Running()) {
            m_game.Signal(SIGKILL);
            m_game.WaitExit(5s);
        }
    }

    XServer& X() { return m_x; }
    GameProcess& Game() { return m_game; }

    // Starts the game; its window once it shows, 0 when none came (the game may have ended).
    Window Start()
    {
        m_game.Start(m_x.Name());
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline && m_game.Running()) {
            const std::vector<Window> windows = m_x.WindowsOf(m_game.Pid());
            if (!windows.empty()) return windows.front();
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    // The screenshot once the window has not changed for half a second.
    Image WaitStill(Window window) const
    {
        Image last = m_x.Screenshot(window);
        auto since = std::chrono::steady_clock::now();
        const auto deadline = since + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            Image now = m_x.Screenshot(window);
            if (now != last) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= 500ms) {
                break;
            }
        }
        return last;
    }

private:
    XServer m_x;
    GameProcess m_game;
};

// Compares a screenshot of a window that shows the logical picture shrunk with a golden of the
// usual window (scale 2, tests/e2e/data): every window pixel must show the colour of one of
// the logical pixels it covers, wherever the golden checks all of them exactly. Returns the
// number of pixels that do not; `where` gets the first.
std::size_t ShrunkMismatches(const Image& shot, const std::string& golden, std::string& where)
{
    Image expected;
    if (!LoadPng(std::filesystem::path(CORVALEN_TEST_DATA) / (golden + ".png"), expected) ||
        expected.width != 2 * kLogicalWidth || expected.height != 2 * kLogicalHeight) {
        where = "no golden " + golden;
        return 1;
    }
    const auto logical = [&](int x, int y) { return expected.At(2 * x, 2 * y); };
    std::size_t wrong = 0;
    for (int y = 0; y < shot.height; ++y) {
        const int top = y * kLogicalHeight / shot.height;
        const int bottom = std::max(top + 1, ((y + 1) * kLogicalHeight + shot.height - 1) / shot.height);
        for (int x = 0; x < shot.width; ++x) {
            const int left = x * kLogicalWidth / shot.width;
            const int right = std::max(left + 1, ((x + 1) * kLogicalWidth + shot.width - 1) / shot.width);
            bool checked = true;
            bool found = false;
            for (int ly = top; ly < bottom && checked; ++ly) {
                for (int lx = left; lx < right && checked; ++lx) {
                    checked = (logical(lx, ly) >> 24) == kExact;
                    found = found || (logical(lx, ly) & 0x00FFFFFFu) == (shot.At(x, y) & 0x00FFFFFFu);
                }
            }
            if (checked && !found && wrong++ == 0) where = std::to_string(x) + "," + std::to_string(y);
        }
    }
    return wrong;
}

TEST(OddDisplayTest, OnAScreenSmallerThanThePictureAllOfItShowsShrunkAndTakesPresses)
{
    OddDisplay display("320x240x24");
    ASSERT_TRUE(display.X().Ok()) << display.X().Error();
    const Window window = display.Start();
    ASSERT_NE(window, 0u) << display.Game().Stderr();

    int x = 0, y = 0, width = 0, height = 0;
    display.X().Geometry(window, x, y, width, height);
    SCOPED_TRACE("window " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                 std::to_string(y));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + width, 320);
    EXPECT_LE(y + height, 240);
    EXPECT_NEAR(width * kLogicalHeight, height * kLogicalWidth, kLogicalHeight) << "the picture keeps its proportions";

    // Frame, time bar, status bar and the four tabs, all of them there.
    // The best score fills the Highest box once the lists are read, after the first frame and
    // its loading in parts; on a loaded machine the picture may rest a while before that.
    std::string where;
    Image start = display.WaitStill(window);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (ShrunkMismatches(start, "start_screen", where) != 0 && std::chrono::steady_clock::now() < deadline) {
        start = display.WaitStill(window);
    }
    EXPECT_EQ(ShrunkMismatches(start, "start_screen", where), 0u) << "first at " << where;

    // A press on the Help tab where it shows opens the Help menu.
    const auto device = [](int logical, int length, int shown) { return (2 * logical + 1) * shown / (2 * length); };
    display.X().MoveTo(x + device(212, kLogicalWidth, width), y + device(307, kLogicalHeight, height));
    std::this_thread::sleep_for(50ms);
    display.X().Button(true);
    std::this_thread::sleep_for(60ms);
    display.X().Button(false);
    const Image menu = display.WaitStill(window);
    EXPECT_NE(menu, start) << "the press changed nothing";
    EXPECT_EQ(ShrunkMismatches(menu, "menu_help", where), 0u) << "first at " << where;

    display.X().RequestClose(window);
    const std::optional<int> status = display.Game().WaitExit(10s);
    EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << display.Game().Stderr();
    EXPECT_EQ(display.Game().Stderr(), "");
}

TEST(OddDisplayTest, ADisplayOf256ColoursGivesOneTrueLineAndStatusOne)
{
    OddDisplay display("640x480x8");
    ASSERT_TRUE(display.X().Ok()) << display.X().Error();
    display.Game().Start(display.X().Name());
    const std::optional<int> status = display.Game().WaitExit(30s);
    EXPECT_EQ(status, std::optional<int>(1)) << Describe(status);
    const std::string err = display.Game().Stderr();
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
    EXPECT_EQ(err.find("drawing through"), std::string::npos) << "claims a fallback it did not take: " << err;
}

TEST(OddDisplayTest, ASixteenBitDisplayStillPlays)
{
    OddDisplay display("640x480x16");
    ASSERT_TRUE(display.X().Ok()) << display.X().Error();
    const Window window = display.Start();
    ASSERT_NE(window, 0u) << display.Game().Stderr();
    int x = 0, y = 0, width = 0, height = 0;
    display.X().Geometry(window, x, y, width, height);
    EXPECT_EQ(width, kLogicalWidth);
    EXPECT_EQ(height, kLogicalHeight);
    display.X().RequestClose(window);
    const std::optional<int> status = display.Game().WaitExit(10s);
    EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << display.Game().Stderr();
    EXPECT_EQ(display.Game().Stderr(), "");
}

}  // namespace
}  // namespace e2e
