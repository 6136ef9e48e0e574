// The animations on the virtual clock: slides, falls, explosion frames and their pace, as
// the steps of a move give them.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace {

class AnimationTest : public BoardFixture {};

struct SlideCase {
    const char* name;
    std::uint32_t frameMs;  // how long a frame takes to draw
    std::uint32_t arrival;  // ms after the start at which the step lands the shapes
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideTest : public BoardFixture, public ::testing::WithParamInterface<SlideCase> {};

// 26 pixels at 0.08 pixels a millisecond: 325 ms, landed by the first step at or after it,
// and never drawn past the target.
TEST_P(SlideTest, ASlideLandsExactlyOnItsTargetAfterAbout325Ms)
{
    const SlideCase& c = GetParam();
    driver.frameMs = c.frameMs;
    SetBoard(board, kFiller);
    Shape* bar = At(board, 0, 0)->m_shape.get();
    Shape* below = At(board, 1, 0)->m_shape.get();
    std::vector<std::uint32_t> times;
    std::vector<Point> barAt, belowAt;
    driver.onFrame = [&] {
        times.push_back(headless->TickCount());
        barAt.push_back({bar->X(), bar->Y()});
        belowAt.push_back({below->X(), below->Y()});
    };
    const std::uint32_t start = headless->TickCount();
    EXPECT_FALSE(driver.TrySwap(At(board, 0, 0), At(board, 1, 0)));  // a vertical slide

    // The first step finds no time passed: the shapes stand still, and a frame is drawn.
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times[0], start);
    EXPECT_EQ(barAt[0].y, 28);
    EXPECT_EQ(belowAt[0].y, 54);
    // The step that lands them draws them exactly on their targets.
    std::size_t landed = 0;
    while (landed < barAt.size() && barAt[landed].y != 54) ++landed;
    ASSERT_LT(landed, times.size());
    EXPECT_EQ(times[landed] - start, c.arrival);
    EXPECT_EQ(belowAt[landed].y, 28);
    for (std::size_t i = 0; i <= landed; ++i) {
        EXPECT_GE(barAt[i].y, 28);
        EXPECT_LE(barAt[i].y, 54);
        EXPECT_EQ(barAt[i].x, 16);
    }
    EXPECT_EQ(bar->Y(), 28);  // and back again
    EXPECT_EQ(below->Y(), 54);
}

const SlideCase kSlideCases[] = {
    {"OneMsFrames", 1, 326},  // 325 steps of 0.08 add up to a hair under 26
    {"SixteenMsFrames", 16, 336},
    {"FiftyMsFrames", 50, 350},
    {"OneSecondFrameOvershoots", 1000, 1000},
};

INSTANTIATE_TEST_SUITE_P(Frames, SlideTest, ::testing::ValuesIn(kSlideCases),
                         [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

TEST_F(AnimationTest, TickWrapDuringASlideGivesSmallSteps)
{
    headless->SetTime(0xFFFFFFFFu - 100);
    SetBoard(board, kFiller);
    Shape* bar = At(board, 0, 0)->m_shape.get();
    std::vector<std::int32_t> x;
    driver.onFrame = [&] { x.push_back(bar->X()); };
    EXPECT_FALSE(driver.TrySwap(At(board, 0, 0), At(board, 0, 1)));
    // 22 steps there, one frame of the clearing, 22 steps back, as without a wrap.
    ASSERT_EQ(x.size(), 45u);
    for (std::size_t i = 1; i < 22; ++i) {
        EXPECT_GE(x[i], x[i - 1]) << i;
        EXPECT_LE(x[i] - x[i - 1], 2) << i;
    }
    EXPECT_EQ(x[21], 42);
    EXPECT_EQ(x.back(), 16);
}

struct ExplosionCase {
    const char* name;
    std::uint32_t frameMs;
    std::uint32_t pace;  // ms between two frames of the explosion
};

void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }

class ExplosionPaceTest : public BoardFixture, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionPaceTest, FramesOneToTenAtLeast30MsEachThenTheLastOnceMore)
{
    const ExplosionCase& c = GetParam();
    driver.frameMs = c.frameMs;
    SetBoard(board, "BBB");
    std::vector<std::uint32_t> frames, times;
    driver.onFrame = [&] {
        ASSERT_EQ(board.Explosions().size(), 3u);
        frames.push_back(board.Explosions()[0]->m_frame);
        times.push_back(headless->TickCount());
    };
    const std::uint32_t start = headless->TickCount();
    EXPECT_EQ(driver.ClearPatterns(), 3u);
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], c.pace) << i;
    ASSERT_EQ(driver.sounds.size(), 1u);
    EXPECT_EQ(driver.sounds[0].sound, BoardSound::Explosion);
    EXPECT_EQ(driver.sounds[0].time, start);
    EXPECT_TRUE(board.Explosions().empty());
}

const ExplosionCase kExplosionCases[] = {
    {"InstantFrames", 0, 30},
    {"SixteenMsFrames", 16, 30},
    {"SlowFrames", 45, 45},
};

INSTANTIATE_TEST_SUITE_P(Pace, ExplosionPaceTest, ::testing::ValuesIn(kExplosionCases),
                         [](const ::testing::TestParamInfo<ExplosionCase>& info) { return info.param.name; });

TEST_F(AnimationTest, NoExplosionsPlaysNoSoundAndShowsOneFrame)
{
    SetBoard(board, kFiller);
    EXPECT_EQ(driver.ClearPatterns(), 0u);
    EXPECT_EQ(driver.frameTimes.size(), 1u);
    EXPECT_TRUE(driver.sounds.empty());
    // With no move running a step shows nothing.
    EXPECT_EQ(board.Step(headless->TickCount()), StepResult::Over);
    EXPECT_TRUE(board.Events().empty());
    // A full board has nothing to fall: the refill is its clearing's one frame.
    driver.DropAndRefill();
    EXPECT_EQ(driver.frameTimes.size(), 2u);
    EXPECT_TRUE(driver.sounds.empty());
}

// The explosions' pace is a wait that the step leaves behind: 30 ms from the start of a pass
// that moved one on, less the time its frame took; none once they have played out.
TEST_F(AnimationTest, ExplosionsWaitOutTheirPaceBetweenSteps)
{
    SetBoard(board, "BBB");
    board.StartClearing();
    EXPECT_EQ(board.Step(1000), StepResult::Reported);
    EXPECT_EQ(board.WaitBeforeStep(1000), 0u) << "nothing has been shown yet";
    EXPECT_EQ(board.Step(1000), StepResult::Frame);
    EXPECT_EQ(board.WaitBeforeStep(1000), 30u);
    EXPECT_EQ(board.WaitBeforeStep(1016), 14u);
    EXPECT_EQ(board.WaitBeforeStep(1030), 0u);
    EXPECT_EQ(board.WaitBeforeStep(1045), 0u);
    std::uint32_t now = 1030;
    int frames = 1;
    while (board.Step(now) == StepResult::Frame) {
        ++frames;
        now += 30;
    }
    EXPECT_EQ(frames, 11) << "frames 1 to 10, then the last once more";
    EXPECT_EQ(board.WaitBeforeStep(now), 0u);
    EXPECT_FALSE(board.IsMoving());
}

// The board owns no clock: a move given made-up times plays to its end without any backend
// that could tell the time.
TEST(MoveWithoutClock, AMoveRunsOnTheTimesItIsGiven)
{
    Board board;
    board.SetRect(kGameBoardRect);
    SetBoard(board, "BBTB");
    ASSERT_TRUE(board.StartSwap(board.CellByIndex(2), board.CellByIndex(3)));
    std::uint32_t now = 7;
    int frames = 0;
    std::vector<BoardEvent> events;
    for (StepResult result; (result = board.Step(now)) != StepResult::Over;) {
        events.insert(events.end(), board.Events().begin(), board.Events().end());
        if (result == StepResult::Frame) {
            ++frames;
            now += 16 + board.WaitBeforeStep(now + 16);
        }
    }
    EXPECT_TRUE(board.SwapStood());
    // 21 steps of the slide, the one that lands it, and 11 of the explosions.
    EXPECT_EQ(frames, 22 + 11);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].sound, BoardSound::Click);
    EXPECT_EQ(events[1].kind, BoardEvent::Kind::Cleared);
    EXPECT_EQ(events[1].cells, 3u);
    EXPECT_EQ(events[2].sound, BoardSound::Explosion);
    EXPECT_EQ(BoardText(board).substr(0, 9), "...T....\n");
}

}  // namespace
