// Games against the clock: the bar draining on level 3 and the hint after 30 seconds, in
// real time; the game's clock made faster for a test (and a rate it cannot take); a level 3
// game played to its end with a name typed into the second window.
#include "tests/e2e/TimedGameTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace e2e {
namespace {

// The green columns of the time bar on its middle row.
int BarLength(const Image& logical)
{
    int length = 0;
    if (logical.width < 240) return 0;
    for (int x = kTimeBar.left; x < kTimeBar.right; ++x) {
        const std::uint32_t p = logical.At(x, 14);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (g > 2 * r + 40 && g > 2 * b + 40) ++length;
    }
    return length;
}


TEST_F(E2eTest, Level3StartsATimedGameWhoseBarDrainsOnScreen)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image level1 = WaitStill();
    EXPECT_EQ(BarLength(Logical(level1)), 0) << "level 1 starts with an empty bar";
    Click(kLevelTab);
    WaitStill();
    Click(kLevel3Button);
    const Image started = WaitStill(300ms, {kTimeBar});
    ExpectGolden("level3_started", started, started, {kBoard, kTimeBar});
    // Half full at the start (75 of 154 columns), less with every tick of 1.5 s.
    const int first = BarLength(Logical(started));
    EXPECT_GE(first, 60);
    EXPECT_LE(first, 75);
    std::this_thread::sleep_for(3200ms);
    const int later = BarLength(Logical(Shot()));
    EXPECT_LT(later, first) << "the bar did not drain";
    EXPECT_GT(later, 0);
    CloseAndExpectStatusZero();
}


TEST_F(TimedGameTest, AtEightTimesTheClockRateLevel3RunsOutInAnEighthOfItsTime)
{
    m_clockRate = 8;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    Click(kLevelTab);
    WaitStill();
    const auto asked = std::chrono::steady_clock::now();
    Click(kLevel3Button);
    bool timeUp = false;
    ASSERT_FALSE(WaitGameOver(60s, timeUp, 20ms).pixels.empty()) << "the game did not end";
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_TRUE(timeUp);
    // Without a point the half-full bar lasts 21 ticks of 1.5 s: 31.5 s of the game's time,
    // 3.9 s of real time at this rate.
    EXPECT_GE(took, 3800ms) << "the game ended sooner than its time at this rate";
    EXPECT_LE(took, 12s) << "the game's clock did not run faster";
    EXPECT_EQ(m_game.Stderr(), "");
    CloseAndExpectStatusZero();
}

TEST_F(TimedGameTest, AClockRateItCannotTakeIsSaidInOneLineAndTheClockKeepsRealTime)
{
    StartGame({{"CORVALEN_CLOCK_RATE", "17"}});
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const std::string err = m_game.Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("CORVALEN_CLOCK_RATE=\"17\""), std::string::npos) << err;
    StartLevel(kLevel3Button);
    WaitStill(300ms, {kTimeBar});
    // From one tick of the bar to the next: 1.5 s of real time; 750 ms at any faster rate.
    auto nextTick = [this] {
        const int length = BarLength(Logical(Shot()));
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (BarLength(Logical(Shot())) != length) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    ASSERT_TRUE(nextTick()) << "the bar did not drain";
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(nextTick()) << "the bar did not drain";
    EXPECT_GE(std::chrono::steady_clock::now() - first, 1200ms) << "the bar drained faster than in real time";
    CloseAndExpectStatusZero();
}

TEST_F(TimedGameTest, HintShowsTheSearchedMoveAfterThirtySecondsOfRealTime)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    // Level 2: a new game starts the hint timer, and the bar's ticks redraw every 1.5 s.
    StartLevel(kLevel2Button);
    const auto started = std::chrono::steady_clock::now();
    const BoardKinds kinds = Board(WaitStill(500ms, {kTimeBar}));
    const auto move = BoardReader::FindMove(kinds);
    ASSERT_TRUE(move) << "the board has no move";
    std::this_thread::sleep_until(started + 28s);
    EXPECT_EQ(Board(Shot()), kinds) << "something changed on the board before 30 s";
    BoardKinds shown = kinds;
    while (shown == kinds && std::chrono::steady_clock::now() < started + 35s) {
        std::this_thread::sleep_for(100ms);
        shown = Board(Shot());
    }
    const auto after = std::chrono::steady_clock::now() - started;
    EXPECT_GE(after, 29s);
    EXPECT_LE(after, 33s) << "the hint came late";
    // The two cells of the move are highlighted, nothing else changed.
    for (int i = 0; i < 64; ++i) {
        const bool hinted = i == move->first || i == move->second;
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], hinted ? -1 : kinds[static_cast<std::size_t>(i)]) << "cell " << i;
    }
    CloseAndExpectStatusZero();
}

TEST_F(TimedGameTest, Level3GamePlayedToItsEndTakesANameWithAnAccentIntoTheList)
{
    m_clockRate = kPlayingRate;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Window entry = PlayLevel3ToTheNameEntry();
    ASSERT_NE(entry, 0u);
    // A window of its own, at the main window's scale, holding the 210 x 169 picture.
    int x = 0, y = 0, width = 0, height = 0;
    X().Geometry(entry, x, y, width, height);
    EXPECT_EQ(width, 210 * m_scale);
    EXPECT_GE(height, 169 * m_scale);
    // The window is listed once it is mapped, which may be before its first frame is put (a
    // loaded machine, the sanitizers): the picture is waited for, then compared (a picture
    // that never comes leaves its screenshot beside the test).
    WaitShows(entry, "name_entry", 20s);
    ExpectGolden("name_entry", X().Screenshot(entry), X().Screenshot(entry), {});
    X().Focus(entry);
    X().Type("Jos\xC3\xA9");
    WaitShows(entry, "name_entry_typed", 20s);
    ExpectGolden("name_entry_typed", X().Screenshot(entry), X().Screenshot(entry), {});
    X().Key(0xFF0D /* Return */, true);
    X().Key(0xFF0D, false);
    ASSERT_TRUE(WaitNameWindowGone()) << "the name window did not close on Enter";

    EXPECT_EQ(Level3RowsShowing("name_jose"), 1) << "the new entry is not on the level 3 list";

    struct stat info{};
    ASSERT_EQ(stat(m_game.StorePath().c_str(), &info), 0) << "no store file at " << m_game.StorePath();
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
