// The About panel and the high score screen over a running game, in the real window: while
// either is shown the time bar stands still, and neither leaves a hint behind, under it or
// after it has closed.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <string>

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
            game.Wait(1);
            game.Click(kLevelTab);
            game.Click(kLevelButtons[level.level - 1]);
            // One tick drains the bar before the panel opens.
            game.Wait(1500);
            Open(game, panel);
            game.Then([&] {
                ASSERT_TRUE(panel.shown(game.Window()));
                ASSERT_TRUE(game.Flow().Bar().m_tickTimer.IsRunning());
                atOpen = game.Flow().Bar().m_value;
                EXPECT_LT(atOpen, 110u);
            });
            game.Wait(4 * 1500);
            game.Then([&] { EXPECT_EQ(game.Flow().Bar().m_value, atOpen) << "the bar drained under the panel"; });
            game.Click(panel.close);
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

}  // namespace
