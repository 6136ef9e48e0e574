// The menus, the pause look, the About panel and a high score screen, clicked as a player
// clicks them and checked on the screen.
#include "tests/e2e/E2eTest.h"

namespace e2e {
namespace {

struct TabCase {
    const char* golden;
    Spot tab;
};

TEST_F(E2eTest, EachTabOpensItsMenuAndASecondClickClosesIt)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image closed = WaitStill();
    for (const TabCase& c : {TabCase{"menu_game", kGameTab}, TabCase{"menu_level", kLevelTab},
                             TabCase{"menu_highscore", kHighscoreTab}, TabCase{"menu_help", kHelpTab}}) {
        SCOPED_TRACE(c.golden);
        Click(c.tab);
        ExpectGolden(c.golden, WaitStill(), closed, {kBoard});
        Click(c.tab);
        EXPECT_EQ(WaitStill(), closed) << "the menu did not close";
    }
    CloseAndExpectStatusZero();
}

TEST_F(E2eTest, PauseShowsBarsAndPlayButtonsAndPlayRestoresTheBoard)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image running = WaitStill();
    Click(kCornerPause);
    const Image paused = WaitStill();
    ExpectGolden("paused", paused, running, {kBoard});
    Click(kGameTab);
    ExpectGolden("paused_game_menu", WaitStill(), running, {kBoard});
    Click(Spot{55, 160});  // Play, where Pause stood
    EXPECT_EQ(WaitStill(), running) << "Play did not bring the board back as it was";
    CloseAndExpectStatusZero();
}

TEST_F(E2eTest, AboutPanelTakesPressesUntilItsCloseBox)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image before = WaitStill();
    Click(kHelpTab);
    WaitStill();
    Click(Spot{187, 131});  // About
    const Image about = WaitStill();
    ExpectGolden("about_panel", about, before, {kBoard});
    // A press on the board or a tab does nothing while it is shown.
    Click(CellCentre(27));
    Click(kGameTab);
    EXPECT_EQ(WaitStill(), about);
    Click(Spot{222, 247});  // the close box
    EXPECT_EQ(WaitStill(), before);
    CloseAndExpectStatusZero();
}

TEST_F(E2eTest, Level2HighScoreScreenShowsTheDefaultList)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image before = WaitStill();
    Click(kHighscoreTab);
    WaitStill();
    Click(Spot{148, 235});  // Level 2
    ExpectGolden("highscores_level2", WaitStill(), before, {kBoard});
    Click(Spot{222, 294});  // the close mark
    EXPECT_EQ(WaitStill(), before);
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
