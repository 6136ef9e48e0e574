// The About panel and the high score screen over a running game, in the real window: while
// either is shown the time bar stands still and no timer wakes the game, and neither leaves a
// hint behind, under it or after it has closed. After a game's end no timer wakes it either.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Timers.h"

#include "tests/app/GameHarness.h"

namespace {

using harness::Frame;
using harness::Game;

using namespace harness::at;

struct Panel {
    const char* name;
    Point tab;
    Point button;
    Point close;
    bool (*shown)(GameDialog&);
};

const Panel kPanels[] = {
    {"About panel", kHelpTab, kAbout, kAboutClose, [](GameDialog& w) { return w.About().m_visible; }},
    {"high score screen", kHighscoreTab, kHighscoreButtons[0], kHighscoreClose,
     [](GameDialog& w) { return w.HighScoreScreen().m_visible; }},
};

void Open(Game& g, const Panel& panel)
{
    g.Click(panel.tab);
    g.Click(panel.button);
}

// When the time bar's running timer ticks next.
std::uint32_t TickDue(Game& g)
{
    const CallbackTimer<TimeBar>& timer = g.Flow().Bar().m_tickTimer;
    const std::optional<std::uint32_t> due = platform::TimerDue(timer.m_window, timer.m_id);
    EXPECT_TRUE(due.has_value()) << "the bar's timer does not run";
    return due.value_or(0);
}

// Whether the frame shown last is the one drawn without any highlight: no hint, no selection.
void ExpectNoHighlightShown(Game& g, const std::string& when)
{
    const Frame shown = g.Backend().LastFrame();
    g.Window().RenderFrame(true);
    EXPECT_TRUE(shown.pixels == g.Backend().LastFrame().pixels) << when << ": the frame shows a highlight";
}

TEST(WindowPanelsTest, AHintShownBeforeAPanelOpensIsGoneUnderItAndAfterItCloses)
{
    for (const Panel& panel : kPanels) {
        SCOPED_TRACE(panel.name);
        Game game;
        game.Wait(1);
        // A new game starts the hint timer; once it has fired, a frame shows the hint.
        game.Click(kGameTab);
        game.Click(kNew);
        game.Wait(GameFlow::kHintPeriod + 100);
        game.Then([&] {
            ASSERT_TRUE(game.Flow().HintShown());
            game.Window().RenderFrame(false);
            const Frame withHint = game.Backend().LastFrame();
            game.Window().RenderFrame(true);
            ASSERT_FALSE(withHint.pixels == game.Backend().LastFrame().pixels) << "the hint is not drawn";
            game.Window().RenderFrame(false);
        });
        Open(game, panel);
        game.Then([&] {
            ASSERT_TRUE(panel.shown(game.Window()));
            EXPECT_FALSE(game.Flow().HintShown());
            ExpectNoHighlightShown(game, "under the panel");
        });
        game.Click(panel.close);
        // Longer than the hint period: the timer that the panel stopped stays stopped.
        game.Wait(GameFlow::kHintPeriod + 100);
        game.Then([&] {
            ASSERT_FALSE(panel.shown(game.Window()));
            EXPECT_FALSE(game.Flow().HintShown());
            game.Window().RenderFrame(false);
            ExpectNoHighlightShown(game, "after the close");
        });
        game.Run();
        EXPECT_TRUE(game.Backend().ScriptDone());
    }
}

TEST(WindowPanelsTest, EitherPanelHoldsTheTimeBarOnLevelsTwoAndThree)
{
    struct Level {
        std::uint32_t level;
        std::uint32_t step;
    };
    for (const Panel& panel : kPanels) {
        for (const Level level : {Level{2, 3}, Level{3, 5}}) {
            SCOPED_TRACE(std::string(panel.name) + ", level " + std::to_string(level.level));
            Game game;
            std::uint32_t atOpen = 0;
            std::uint32_t beat = 0;  // a tick count at which the bar ticked before the open
            std::size_t frames = 0;
            game.Wait(1);
            game.Click(kLevelTab);
            game.Click(kLevelButtons[level.level - 1]);
            // One tick drains the bar before the panel opens.
            game.Wait(1500);
            game.Then([&] { beat = TickDue(game) - 1500; });
            Open(game, panel);
            game.Then([&] {
                ASSERT_TRUE(panel.shown(game.Window()));
                EXPECT_FALSE(game.Flow().Bar().m_tickTimer.IsRunning()) << "a tick under the panel could only redraw";
                atOpen = game.Flow().Bar().m_value;
                EXPECT_LT(atOpen, 110u);
                frames = game.Backend().FrameCount();
            });
            game.Wait(4 * 1500 + 700);  // the close falls between two beats
            game.Then([&] {
                EXPECT_EQ(game.Flow().Bar().m_value, atOpen) << "the bar drained under the panel";
                EXPECT_EQ(game.Backend().FrameCount(), frames) << "something woke under the panel";
            });
            game.Click(panel.close);
            game.Then([&] {
                // The next tick comes where it would have come had the panel never opened, as
                // it did while the timer ran on under the panel: opening and closing a panel
                // wins no time.
                const std::uint32_t now = game.Backend().TickCount();
                const std::uint32_t due = TickDue(game);
                EXPECT_EQ((due - beat) % 1500, 0u) << "the tick left the bar's beat";
                EXPECT_LE(now, due);
                EXPECT_LT(due - now, 1500u);
            });
            game.Wait(2 * 1500);
            game.Then([&] {
                const std::uint32_t now = game.Flow().Bar().m_value;
                EXPECT_LT(now, atOpen) << "the bar runs again after the close";
                EXPECT_EQ((atOpen - now) % level.step, 0u) << "it goes on from the value it had at the open";
            });
            game.Run();
            EXPECT_TRUE(game.Backend().ScriptDone());
            EXPECT_FALSE(game.Flow().IsOver());
        }
    }
}

// Nothing a timer could do under a panel or after the end of a game would change the frame:
// no timer runs there at all, so the idle game sleeps until the player does something.
TEST(WindowPanelsTest, NoTimerWakesTheGameUnderEitherPanelOrAfterItsEndOnAnyLevel)
{
    struct Situation {
        const char* name;
        std::function<void(Game&)> enter;
    };
    const Situation situations[] = {
        {"About panel", [](Game& g) { Open(g, kPanels[0]); }},
        {"high score screen", [](Game& g) { Open(g, kPanels[1]); }},
        {"game over, no move left", [](Game& g) { g.Then([&g] { g.Window().GameOver(false); }); }},
        {"game over, time up", [](Game& g) { g.Then([&g] { g.Window().GameOver(true); }); }},
    };
    for (const Situation& situation : situations) {
        for (const std::uint32_t level : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(situation.name) + ", level " + std::to_string(level));
            Game game;
            std::size_t frames = 0;
            bool timerRuns = true;
            game.Wait(1);
            game.Click(kLevelTab);
            game.Click(kLevelButtons[level - 1]);
            game.Wait(100);
            situation.enter(game);
            // The end's pause and its offer of the score are over by then.
            game.Wait(GameFlow::kGameOverPauseMs + 100);
            game.Then([&] { frames = game.Backend().FrameCount(); });
            game.Wait(20000);
            game.Then([&] {
                timerRuns = platform::timers::TimeUntilNext(game.Backend().TickCount()).has_value();
            });
            game.Run();
            EXPECT_TRUE(game.Backend().ScriptDone());
            EXPECT_EQ(game.Backend().FrameCount(), frames) << "frames were drawn in the 20 s";
            EXPECT_FALSE(timerRuns) << "a timer still runs";
        }
    }
}

}  // namespace
