// A frame is composed only where it differs from the one before, the window gets only the
// parts of it that changed, and nothing for a frame identical to the one it shows: after every
// frame of a long scripted game what it shows must be the whole frame drawn anew.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tests/app/GameHarness.h"

namespace {

using harness::Frame;
using harness::Game;
using namespace harness::at;

bool SameAsComposed(const Frame& frame, const CGapiSurface& composed)
{
    if (frame.width != composed.GetWidth() || frame.height != composed.GetHeight()) return false;
    for (int y = 0; y < frame.height; ++y) {
        const auto row = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        if (!std::equal(row, row + frame.width, composed.Pixels() + static_cast<std::ptrdiff_t>(y) * composed.Pitch())) {
            return false;
        }
    }
    return true;
}

TEST(KeptPictureTest, EveryFrameOfALongGameShowsTheWholeFrameComposed)
{
    Game game;
    GameDialog& window = game.Window();
    std::size_t checked = 0;
    std::size_t wrong = 0;
    std::size_t firstWrong = 0;
    std::size_t notRedrawn = 0;
    std::size_t firstNotRedrawn = 0;
    std::size_t partlyComposed = 0;
    const std::size_t wholeFrame = static_cast<std::size_t>(layout::kScreenWidth) * layout::kScreenHeight;
    game.Backend().SetFrameObserver([&](const Frame& frame) {
        // The name window of an ended game draws a picture of its own.
        if (window.NameEntry().IsOpen()) return;
        ++checked;
        if (!SameAsComposed(frame, window.ComposedFrame()) && wrong++ == 0) firstWrong = checked;
        if (!SameAsComposed(frame, window.Display().ComposeWhole()) && notRedrawn++ == 0) firstNotRedrawn = checked;
        if (window.Display().ComposedPixels() < wholeFrame) ++partlyComposed;
    });

    // Each round plays a move the board offers, and between moves the player opens the
    // panels, pauses, drags, changes level and starts anew, so that every part of the
    // picture changes while the rest stays.
    constexpr int kRounds = 120;
    std::function<void(int)> round = [&](int n) {
        if (n == kRounds) return;
        GameFlow& flow = game.Flow();
        if (n == 40) {
            game.Click(kLevelTab);
            game.Click(kLevelButtons[1]);  // a timed level: the bar drains between moves
        } else if (n == 80) {
            game.Click(kLevelTab);
            game.Click(kLevelButtons[2]);
        } else if (n % 17 == 5) {
            game.Click(kHelpTab);
            game.Click(kAbout);
            game.Wait(700);
            game.Click(kAboutClose);
        } else if (n % 19 == 7) {
            game.Click(kHighscoreTab);
            game.Click(kHighscoreButtons[n % 3]);
            game.Wait(700);
            game.Click(kHighscoreClose);
        } else if (n % 23 == 11) {
            game.Click(kCornerPause);
            game.Wait(900);
            game.Click(kCornerPause);
        } else if (flow.IsOver()) {
            game.Click(kGameTab);
            game.Click(kNew);
        } else {
            Cell* a = nullptr;
            Cell* b = nullptr;
            if (!flow.GetBoard().IsMoving() && flow.GetBoard().FindMove(&a, &b)) {
                if (n % 3 == 0) {
                    // Pressed and dragged onto its neighbour.
                    game.Press(harness::Centre(a));
                    game.Drag(harness::Centre(b));
                    game.Release(harness::Centre(b));
                } else {
                    game.Click(harness::Centre(a));
                    game.Click(harness::Centre(b));
                }
            }
        }
        game.Wait(n % 5 == 0 ? 2500 : 1200);
        game.Then([&round, n] { round(n + 1); });
    };
    game.Wait(1);
    game.Then([&] { round(0); });
    game.Run();

    EXPECT_TRUE(game.Backend().ScriptDone());
    EXPECT_GT(checked, 1000u) << "the game drew too few frames to tell";
    EXPECT_GT(game.Backend().UnchangedCount(), 0u) << "no frame was identical to the one before";
    EXPECT_GT(partlyComposed, checked / 2) << "most frames were composed whole";
    EXPECT_EQ(wrong, 0u) << "first at frame " << firstWrong << " of " << checked;
    EXPECT_EQ(notRedrawn, 0u) << "the kept picture differs from a full redraw, first at frame " << firstNotRedrawn
                              << " of " << checked;
}

TEST(KeptPictureTest, AFrameIdenticalToTheOneShownPutsNothing)
{
    Game game;
    std::size_t frames = 0;
    std::size_t unchanged = 0;
    game.Wait(200);  // after the start has settled: the stored best score is shown
    game.Then([&] {
        frames = game.Backend().FrameCount();
        unchanged = game.Backend().UnchangedCount();
        game.Window().RenderFrame(false);
        EXPECT_EQ(game.Backend().FrameCount(), frames + 1) << "it still takes its refresh";
        EXPECT_EQ(game.Backend().UnchangedCount(), unchanged + 1);
        // A paint (the window was exposed) puts the whole picture even so.
        game.Window().Invalidate();
    });
    game.Wait(1);
    game.Run();
    EXPECT_EQ(game.Backend().FrameCount(), frames + 2);
    EXPECT_EQ(game.Backend().UnchangedCount(), unchanged + 1);
}

}  // namespace

namespace {

using harness::Game;
using namespace harness::at;

bool SameSurfaces(const CGapiSurface& a, const CGapiSurface& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
        const std::uint32_t* rowA = a.Pixels() + static_cast<std::ptrdiff_t>(y) * a.Pitch();
        if (!std::equal(rowA, rowA + a.GetWidth(), b.Pixels() + static_cast<std::ptrdiff_t>(y) * b.Pitch())) {
            return false;
        }
    }
    return true;
}

// Nothing under an open panel changes: its frames keep the picture composed when it opened,
// which stays that of a full redraw; closing it composes again.
TEST(KeptPictureTest, FramesUnderAnOpenPanelComposeNothing)
{
    struct Case {
        const char* name;
        Point tab;
        Point button;
        Point close;
    };
    const Case cases[] = {
        {"About", kHelpTab, kAbout, kAboutClose},
        {"high scores", kHighscoreTab, kHighscoreButtons[1], kHighscoreClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        GameDialog& window = game.Window();
        game.Wait(200);
        game.Click(c.tab);
        game.Click(c.button);
        game.Wait(700);  // the button's hold is over, the panel shows
        game.Then([&] {
            ASSERT_TRUE(window.About().m_visible || window.HighScoreScreen().m_visible);
            for (int frame = 0; frame < 3; ++frame) {
                const std::size_t unchanged = game.Backend().UnchangedCount();
                window.RenderFrame(false);
                EXPECT_EQ(window.Display().ComposedPixels(), 0u) << "frame " << frame;
                EXPECT_EQ(game.Backend().UnchangedCount(), unchanged + 1) << "frame " << frame;
                EXPECT_TRUE(SameSurfaces(window.ComposedFrame(), window.Display().ComposeWhole()));
            }
        });
        game.Press(c.close);
        game.Then([&] {
            EXPECT_GT(window.Display().ComposedPixels(), 0u) << "the panel's close composed nothing";
            EXPECT_TRUE(SameSurfaces(window.ComposedFrame(), window.Display().ComposeWhole()));
        });
        game.Release(c.close);
        game.Run();
        EXPECT_TRUE(game.Backend().ScriptDone());
    }
}

}  // namespace
