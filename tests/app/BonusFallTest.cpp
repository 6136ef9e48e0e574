// The BONUS picture's fall on the virtual clock, with frames that take a fixed time each.
#include "app/BonusFall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

namespace {

struct FallRun {
    std::vector<double> y;  // after every pass
    std::uint32_t elapsedMs = 0;
    bool settled = false;
};

// Runs the fall with passes of `passMs` (the 1 ms sleep of a pass included), giving up after
// `maxPasses`.
FallRun RunFall(std::uint32_t passMs, std::size_t maxPasses = 100000)
{
    platform::headless::ScopedHeadless headless;
    headless->SetTime(1000);
    BonusFall fall;
    fall.Start();
    FallRun run;
    struct GiveUp {};
    try {
        fall.Run([&] {
            run.y.push_back(fall.m_bonusY);
            if (run.y.size() > maxPasses) throw GiveUp{};
            headless->Advance(passMs - 1);
        });
        run.settled = true;
    } catch (const GiveUp&) {
    }
    run.elapsedMs = headless->TickCount() - 1000;
    EXPECT_TRUE(fall.m_bonusShown) << "the picture stays up until the flow hides it";
    if (run.settled) {
        EXPECT_EQ(fall.m_bonusY, BonusFall::kRestY);
    }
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
    const FallRun run = RunFall(17);
    ASSERT_TRUE(run.settled);
    double v = 0.0;
    double y = BonusFall::kStartY;
    bool firstBounce = true;
    for (std::size_t i = 0; i + 1 < run.y.size(); ++i) {
        // The first pass has only its own 1 ms sleep behind it.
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
