// The animations on the virtual clock: slides, falls, explosion frames and their pace,
// and where explosions are drawn at the screen's side edges.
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
    host.frameMs = c.frameMs;
    SetBoard(board, kFiller);
    Shape* bar = At(board, 0, 0)->m_shape.get();
    Shape* below = At(board, 1, 0)->m_shape.get();
    std::vector<std::uint32_t> times;
    std::vector<Point> barAt, belowAt;
    host.onFrame = [&] {
        times.push_back(headless->TickCount());
        barAt.push_back({bar->X(), bar->Y()});
        belowAt.push_back({below->X(), below->Y()});
    };
    const std::uint32_t start = headless->TickCount();
    EXPECT_FALSE(board.TrySwap(At(board, 0, 0), At(board, 1, 0)));  // a vertical slide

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
    host.onFrame = [&] { x.push_back(bar->X()); };
    EXPECT_FALSE(board.TrySwap(At(board, 0, 0), At(board, 0, 1)));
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
    host.frameMs = c.frameMs;
    SetBoard(board, "BBB");
    std::vector<std::uint32_t> frames, times;
    host.onFrame = [&] {
        ASSERT_EQ(board.Explosions().size(), 3u);
        frames.push_back(board.Explosions()[0]->m_frame);
        times.push_back(headless->TickCount());
    };
    const std::uint32_t start = headless->TickCount();
    EXPECT_EQ(board.ClearPatterns(true), 3u);
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], c.pace) << i;
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].slot, kSoundExplosion);
    EXPECT_EQ(host.sounds[0].time, start);
    EXPECT_TRUE(board.Explosions().empty());
}

const ExplosionCase kExplosionCases[] = {
    {"InstantFrames", 0, 30},
    {"SixteenMsFrames", 16, 30},
    {"SlowFrames", 45, 45},
};

INSTANTIATE_TEST_SUITE_P(Pace, ExplosionPaceTest, ::testing::ValuesIn(kExplosionCases),
                         [](const ::testing::TestParamInfo<ExplosionCase>& info) { return info.param.name; });

TEST_F(AnimationTest, NoExplosionsPlaysNoSoundAndDrawsOneFrame)
{
    board.AnimateExplosions();
    EXPECT_EQ(host.frameTimes.size(), 1u);
    EXPECT_TRUE(host.sounds.empty());
    board.AnimateMoves();  // nothing moving: returns at once, draws nothing
    EXPECT_EQ(host.frameTimes.size(), 1u);
}

// Frames whose pixels tell their own x (red = x + 1), on a back buffer wider than the
// screen, so that what is cut at x 240 shows.
class ExplosionDrawTest : public BoardFixture {
protected:
    ExplosionDrawTest()
    {
        m_saved = g_explosionFrames;
        for (CGapiSurface& frame : g_explosionFrames) {
            frame.CreateSurface(64, 64);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) frame.SetPixel(x, y, static_cast<ColorRef>(x + 1));
            }
            frame.SetColorKey(0);
        }
        host.backBuffer.CreateSurface(300, 320);
    }
    ~ExplosionDrawTest() override { g_explosionFrames = m_saved; }

    // Draws the explosions of clearing `text` into a cleared back buffer.
    void DrawClearing(const char* text)
    {
        SetBoard(board, text);
        bool drawn = false;
        host.onFrame = [&] {
            if (drawn) return;
            drawn = true;
            host.backBuffer.FillRect(nullptr, kUntouched, 0, nullptr);
            board.DrawExplosions();
        };
        ASSERT_GT(board.ClearPatterns(true), 0u);
        ASSERT_TRUE(drawn);
    }

    static constexpr ColorRef kUntouched = 0x00FF0000;
    ColorRef Pixel(int x, int y) const { return host.backBuffer.GetPixel(x, y); }

private:
    std::vector<CGapiSurface> m_saved;
};

TEST_F(ExplosionDrawTest, LeftColumnLosesItsThreeLeftmostPixels)
{
    DrawClearing("B\nB\nB");  // centres x 29, y 41, 67, 93
    EXPECT_EQ(Pixel(0, 41), 4u);    // source x 3 at x 0
    EXPECT_EQ(Pixel(60, 41), 64u);  // source x 63
    EXPECT_EQ(Pixel(61, 41), kUntouched);
    EXPECT_EQ(Pixel(0, 9), 4u);  // top: centre y minus 32
    EXPECT_EQ(Pixel(0, 8), kUntouched);
}

TEST_F(ExplosionDrawTest, RightColumnIsCutToItsLeft61Pixels)
{
    DrawClearing(".......B\n.......B\n.......B");  // centre x 211
    EXPECT_EQ(Pixel(179, 41), 1u);   // source x 0 at x 179
    EXPECT_EQ(Pixel(239, 41), 61u);  // source x 60
    EXPECT_EQ(Pixel(240, 41), kUntouched);
    EXPECT_EQ(Pixel(178, 41), kUntouched);
}

TEST_F(ExplosionDrawTest, InnerColumnsAreDrawnWhole)
{
    DrawClearing("...B\n...B\n...B");  // centre x 107
    EXPECT_EQ(Pixel(75, 41), 1u);
    EXPECT_EQ(Pixel(138, 41), 64u);
    EXPECT_EQ(Pixel(74, 41), kUntouched);
    EXPECT_EQ(Pixel(139, 41), kUntouched);
}

TEST_F(ExplosionDrawTest, EmptyFramesDrawNothing)
{
    for (CGapiSurface& frame : g_explosionFrames) frame = CGapiSurface();
    DrawClearing("B\nB\nB");
    EXPECT_EQ(Pixel(0, 41), kUntouched);
    EXPECT_EQ(Pixel(20, 41), kUntouched);
}

}  // namespace
