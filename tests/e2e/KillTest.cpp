// The process killed outright (SIGKILL) during a game, during the name entry and during the
// store's write, then started again: every high score list reads back whole.
#include "tests/e2e/TimedGameTest.h"

#include <signal.h>

namespace e2e {
namespace {

class KillTest : public TimedGameTest {
protected:
    void KillAndRestart()
    {
        m_game.Signal(SIGKILL);
        ASSERT_EQ(m_game.WaitExit(10s), std::optional<int>(-SIGKILL));
        // The lists are read at the pace of the screen: the restarted game keeps real time.
        m_clockRate = 1;
        StartGame();
        ASSERT_TRUE(Ok()) << m_game.Stderr();
    }

    // The three lists on the screen: the first-run lists, except that level 3 may also hold
    // the one entry whose write the kill may or may not have let finish.
    void ExpectListsIntact(bool level3MayHoldTheName)
    {
        struct List {
            const char* golden;
            Spot button;
        };
        for (const List& l : {List{"highscores_level1", kHighScores1}, List{"highscores_level2", kHighScores2},
                              List{"highscores_level3", kHighScores3}}) {
            SCOPED_TRACE(l.golden);
            Image before;
            const Image list = OpenHighScores(l.button, before);
            if (!level3MayHoldTheName || l.button.y != kHighScores3.y || RowsShowing("name_jose", list, before) != 1) {
                ExpectGolden(l.golden, list, before, {kBoard});
            }
            Click(Spot{222, 294});  // the close mark
            WaitStill();
        }
        EXPECT_EQ(m_game.Stderr(), "") << "the store was not read as it was left";
    }
};

TEST_F(KillTest, KilledDuringAGame)
{
    m_clockRate = kPlayingRate;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    StartLevel(kLevel3Button);
    ASSERT_EQ(PlayMoves(2), Played::kAll);
    KillAndRestart();
    ExpectListsIntact(false);
    CloseAndExpectStatusZero();
}

TEST_F(KillTest, KilledDuringTheNameEntry)
{
    m_clockRate = kPlayingRate;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Window entry = PlayLevel3ToTheNameEntry();
    ASSERT_NE(entry, 0u);
    X().Focus(entry);
    X().Type("Jos\xC3\xA9");
    KillAndRestart();
    ExpectListsIntact(false);
    CloseAndExpectStatusZero();
}

TEST_F(KillTest, KilledAsEnterStoresTheName)
{
    m_clockRate = kPlayingRate;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Window entry = PlayLevel3ToTheNameEntry();
    ASSERT_NE(entry, 0u);
    X().Focus(entry);
    X().Type("Jos\xC3\xA9");
    std::this_thread::sleep_for(200ms);
    // Enter starts the write; the kill follows it at once, into the write or just after.
    X().Key(0xFF0D /* Return */, true);
    m_game.Signal(SIGKILL);
    // A key left held would reach the next game's window as a fresh Enter, which ends it.
    X().Key(0xFF0D, false);
    KillAndRestart();
    ExpectListsIntact(true);
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
