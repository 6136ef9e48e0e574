// The BONUS picture's fall, advanced in passes that take a fixed time each.
#include "app/BonusFall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>


namespace {

struct FallRun {
    std::vector<double> y;  // after every pass
    std::uint32_t elapsedMs = 0;
    bool settled = false;
};

// Advances the fall in passes of `passMs` (the first `firstMs`) until it rests, as the
// flow's steps do, giving up after `maxPasses`.
FallRun RunFall(std::uint32_t passMs, std::uint32_t firstMs = 0, std::size_t maxPasses = 100000)
{
    BonusFall fall;
    fall.Start();
    FallRun run;
    while (!fall.Resting()) {
        if (run.y.size() >= maxPasses) return run;
        const std::uint32_t ms = run.y.empty() && firstMs != 0 ? firstMs : passMs;
        fall.Advance(ms);
        run.y.push_back(fall.m_bonusY);
        run.elapsedMs += ms;
    }
    run.settled = true;
    EXPECT_TRUE(fall.m_bonusShown) << "the picture stays up until the flow hides it";
    EXPECT_GT(fall.m_bonusY, BonusFall::kRestY - 1.0);
    return run;
}

TEST(BonusFallTest, SettlesAtTheRestLineWhateverEachFrameTakes)
{
    for (const std::uint32_t passMs : {17u, 37u, 60u, 61u, 100u, 500u}) {
        SCOPED_TRACE(passMs);
        const FallRun run = RunFall(passMs);
        ASSERT_TRUE(run.settled);
        // About 1.5 to 1.8 s at the usual frame times; slow frames may overshoot by a frame.
        EXPECT_GT(run.elapsedMs, 1000u);
        EXPECT_LT(run.elapsedMs, 4000u + passMs);
        // It never leaves the board area on the way.
        for (double y : run.y) {
            EXPECT_GE(y, BonusFall::kStartY);
            EXPECT_LT(y, 200.0);
        }
    }
}

// At a normal frame rate every pass is one step of the bounce rule taken whole: the same
// curve as integrating it by hand.
TEST(BonusFallTest, NormalFramesFollowTheBounceRuleStepByStep)
{
    // The flow's first step comes 1 ms after the start, the others a frame and 1 ms apart.
    const FallRun run = RunFall(17, 1);
    ASSERT_TRUE(run.settled);
    double v = 0.0;
    double y = BonusFall::kStartY;
    bool firstBounce = true;
    for (std::size_t i = 0; i < run.y.size(); ++i) {
        const double dt = i == 0 ? 1 : 17;
        const double next = dt * 0.0004 + v;
        v = next;
        if (firstBounce && y >= 118.0) {
            v = next * -0.9;
            firstBounce = false;
        } else if (y >= 90.0 && next >= 0.0) {
            v = next * -0.5;
        }
        y += dt * v;
        ASSERT_DOUBLE_EQ(run.y[i], y) << "pass " << i;
    }
}

// Taken whole, a pass of 61 ms adds more speed than the rest test allows: the picture would
// bounce for ever. The split keeps the step short.
TEST(BonusFallTest, ASlowFrameIsSplitIntoShortSteps)
{
    BonusFall whole;
    whole.Start();
    BonusFall split = whole;
    for (int i = 0; i < 200; ++i) whole.Step(61);
    for (int i = 0; i < 200; ++i) split.Advance(61);
    EXPECT_FALSE(whole.Resting());
    EXPECT_TRUE(split.Resting());
}

}  // namespace
