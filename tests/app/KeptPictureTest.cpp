// The window gets only the parts of a frame that changed, and nothing for a frame identical
// to the one it shows: after every frame of a long scripted game what it shows must be the
// whole frame composed.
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
    game.Backend().SetFrameObserver([&](const Frame& frame) {
        // The name window of an ended game draws a picture of its own.
        if (window.NameEntry().IsOpen()) return;
        ++checked;
        if (!SameAsComposed(frame, window.ComposedFrame()) && wrong++ == 0) firstWrong = checked;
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
    EXPECT_EQ(wrong, 0u) << "first at frame " << firstWrong << " of " << checked;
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
