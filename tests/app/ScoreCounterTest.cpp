/*
 * Checks how cleared cells become points and how those points reach the time bar. The counter and
 * a real TimeBar share one fake host: AddClear scores, passes the points on, and the bar gains a
 * fifth of them. A bar that fills asks the host for the bonus, which a test can answer by calling
 * ApplyBonus on the same counter. StartMove has to open each move, because the first clearing of a
 * move scores differently from later ones. Drawing is checked by reading the host's back buffer.
 */
#include "app/ScoreCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "FakeGameHost.h"
#include "app/TimeBar.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

class ScoreCounterTest : public ::testing::Test {
protected:
    ScoreCounterTest()
    {
        m_bar.SetHost(&m_host);
        m_score.SetHost(&m_host);
        m_score.SetTimeBar(&m_bar);
        m_bar.m_untimed = false;
        m_bar.m_value = 110;
    }

    // Declared first, so it is set up before the host, bar and counter and taken down after them.
    platform::headless::ScopedHeadless m_headless;
    FakeGameHost m_host;
    TimeBar m_bar;
    ScoreCounter m_score;
};

TEST_F(ScoreCounterTest, FirstClearingOfAMoveScoresTenForThreeAndTwentyForEachFurtherCell)
{
    struct Case {
        std::uint32_t cells;
        std::uint32_t points;
    };
    // Fewer than three (k negative) still scores the ten.
    const Case cases[] = {{1, 10}, {2, 10}, {3, 10}, {4, 30}, {5, 50}, {6, 70}, {9, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cells << " cells");
        m_score.Reset();
        m_bar.m_value = 110;
        m_score.StartMove();
        m_score.AddClear(c.cells);
        EXPECT_EQ(m_score.m_points, c.points);
        EXPECT_EQ(m_bar.m_value, 110 + c.points / 5);
    }
}

TEST_F(ScoreCounterTest, LaterClearingsOfTheSameMoveScoreTwentyForEveryCell)
{
    m_score.StartMove();
    m_score.AddClear(3);
    EXPECT_EQ(m_score.m_points, 10u);
    EXPECT_EQ(m_bar.m_value, 112u);

    // A later clearing has no cheap first three: 3 * 20 = 60 points, so 10 becomes 70 and the bar
    // gains 12.
    m_score.AddClear(3);
    EXPECT_EQ(m_score.m_points, 70u);
    EXPECT_EQ(m_bar.m_value, 124u);

    m_score.AddClear(4);
    EXPECT_EQ(m_score.m_points, 150u);

    // The next move's first clearing is a first clearing again.
    m_score.StartMove();
    m_score.AddClear(3);
    EXPECT_EQ(m_score.m_points, 160u);
}

TEST_F(ScoreCounterTest, ClearingOfTwoAfterAShortFirstIsStillALaterClearing)
{
    m_score.StartMove();
    m_score.AddClear(2);  // k = -1: the counter still marks the first clearing as done
    m_score.AddClear(2);
    EXPECT_EQ(m_score.m_points, 10u + 40u);
}

TEST_F(ScoreCounterTest, ResetZeroesScoreAndMove)
{
    m_score.StartMove();
    m_score.AddClear(5);
    m_score.Reset();
    EXPECT_EQ(m_score.m_points, 0u);
    EXPECT_EQ(m_score.m_clearCount, 0u);
    // No StartMove here: Reset alone must make the next clearing a first one, worth 10 and not 60.
    m_score.AddClear(3);
    EXPECT_EQ(m_score.m_points, 10u);
}

TEST_F(ScoreCounterTest, ApplyBonusAddsATenthTruncated)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
    };
    // The tenth is cut to a whole number: 105 gains 10, 9 gains nothing. 4000000000 would become
    // 4400000000, past the 32-bit limit, and is held at the maximum.
    const Case cases[] = {
        {0, 0},
        {105, 115},
        {9, 9},
        {10, 11},
        {1000, 1100},
        // Beyond what the score can hold it stays at the largest value.
        {std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max()},
        {4000000000u, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before);
        m_score.m_points = c.before;
        m_score.ApplyBonus();
        EXPECT_EQ(m_score.m_points, c.after);
    }
}

TEST_F(ScoreCounterTest, ClearingThatFillsTheBarRunsTheBonusOnTheNewScore)
{
    m_bar.m_value = 215;
    m_score.m_points = 1000;
    std::uint32_t scoreAtBonus = 0;
    m_host.onBonus = [&] {
        scoreAtBonus = m_score.m_points;
        m_score.ApplyBonus();
    };
    m_score.StartMove();
    m_score.AddClear(5);  // 50 points, 10 to the bar: 225
    EXPECT_EQ(m_host.bonuses, 1);
    EXPECT_EQ(scoreAtBonus, 1050u);
    // The bonus works on the score with the clearing already in it: 1050 + 105 = 1155. From the
    // old 1000 it would have been 1150.
    EXPECT_EQ(m_score.m_points, 1155u);
    EXPECT_EQ(m_bar.m_value, 225u / 2 + 5);
}

TEST_F(ScoreCounterTest, ScoreIsDrawnCentredInTheScoreBox)
{
    CGapiSurface& buffer = m_host.BackBuffer();
    for (std::uint32_t points : {0u, 110u, 12345u}) {
        SCOPED_TRACE(points);
        buffer.FillRect(nullptr, 0x000000, 0, nullptr);
        m_score.m_points = points;
        m_score.Draw();

        // The bounds start inside out, so the first drawn pixel sets all four; if nothing is
        // drawn, right stays below left.
        int left = 240, right = -1, top = 320, bottom = -1;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (buffer.GetPixel(x, y) == 0x000000) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << "nothing drawn";
        const int digits = static_cast<int>(std::to_string(points).size());
        // Solid glyphs three wide, one column apart.
        EXPECT_EQ(right - left + 1, digits * 4 - 1);
        // Doubled to avoid half pixels. Five digits are 19 wide: columns 37 to 55 give 93 against
        // 92, within the one allowed.
        EXPECT_LE(std::abs((left + right + 1) - 2 * 46), 1) << "left " << left << " right " << right;
        EXPECT_EQ(top, 260);
        EXPECT_EQ(bottom, 260 + FakeGameHost::kFontHeight - 1);
    }
}

}  // namespace
