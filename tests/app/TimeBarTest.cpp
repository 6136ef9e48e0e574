/*
 * Checks the bar that drains with time and fills with points. Ticks are either called directly or
 * sent through the timer queue on a clock the test sets, and a fake host records the frames,
 * bonuses and game ends the bar asks for. The value lies between 5, which is empty, and 220, which
 * is full: draining below 6 ends a timed game, and reaching full runs the bonus. The picture tests
 * add an image made on the spot and measure the fill in the host's back buffer.
 */
#include "app/TimeBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "FakeGameHost.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Red sits in the lowest byte of a ColorRef and green in the next, which the mixing test relies on
// when it takes a pixel apart.
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kWhite = 0xFFFFFF;
// The fixture picture: black (keyed out) but for its top row and one column at x 83.
constexpr int kWhiteColumn = 50;

// Builds the picture in memory and sends it through a temporary PNG file to get the encoded bytes
// that a resource would hold. The file is deleted once read.
std::vector<unsigned char> MakeBarPicture()
{
    CGapiSurface picture;
    picture.CreateSurface(156, 9);
    for (int x = 0; x < 156; ++x) picture.SetPixel(x, 0, kWhite);
    for (int y = 0; y < 9; ++y) picture.SetPixel(kWhiteColumn, y, kWhite);
    const auto path = std::filesystem::temp_directory_path() /
                      ("corvalen_timebar_" + std::to_string(::getpid()) + ".png");  // one per test process
    EXPECT_TRUE(SavePng(picture, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

class TimeBarTest : public ::testing::Test {
protected:
    TimeBarTest()
    {
        m_bar.SetHost(&m_host);
        // A known start for the clock; the timer test counts its period from here.
        m_headless->SetTime(1000);
    }

    void Timed(std::uint32_t step, std::uint32_t value)
    {
        m_bar.m_untimed = false;
        m_bar.m_step = step;
        m_bar.m_value = value;
    }

    // Calls the handler as the timer would, without a clock or a running timer, so each call is
    // exactly one tick.
    void Tick() { m_bar.OnTick(nullptr, platform::kTimerMessage, 0, 0); }

    platform::headless::ScopedHeadless m_headless;
    FakeGameHost m_host;
    TimeBar m_bar;
};

TEST_F(TimeBarTest, TimedTickDrainsByTheStep)
{
    Timed(3, 110);
    Tick();
    EXPECT_EQ(m_bar.m_value, 107u);
    EXPECT_EQ(m_host.frames, 1);
    EXPECT_FALSE(m_host.lastNoHighlights);
    EXPECT_TRUE(m_host.gameOvers.empty());
}

TEST_F(TimeBarTest, TickLeavingLessThanSixEndsTheGameWithTimeUp)
{
    struct Case {
        std::uint32_t step;
        std::uint32_t value;
        std::uint32_t after;
        bool over;
    };
    // The end leaves 5 in the bar whatever the subtraction gives. With step 5 and value 3 the
    // unsigned difference would wrap to a huge number, so that case shows it is caught.
    const Case cases[] = {
        {3, 9, 6, false},  // leaves 6: goes on
        {3, 8, 5, true},           // leaves 5
        {5, 10, 5, true},          // leaves exactly 5
        {5, 11, 6, false},
        {5, 5, 5, true},           // drains to 0
        {5, 3, 5, true},           // would go below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " value " << c.value);
        // The host serves all the cases, so its records are emptied before each.
        m_host.gameOvers.clear();
        m_host.frames = 0;
        Timed(c.step, c.value);
        Tick();
        EXPECT_EQ(m_bar.m_value, c.after);
        if (c.over) {
            EXPECT_EQ(m_host.gameOvers, std::vector<bool>{true});
            // The tick that ends the game asks for no frame of its own.
            EXPECT_EQ(m_host.frames, 0);
        } else {
            EXPECT_TRUE(m_host.gameOvers.empty());
            EXPECT_EQ(m_host.frames, 1);
        }
    }
}

TEST_F(TimeBarTest, TickThatMustOnlyRedrawChangesNothingButTheFrame)
{
    // Untimed: the bar's own flag.
    m_bar.m_value = 50;
    // `m_untimed` is left alone here, so this part rests on a new bar being untimed.
    m_bar.m_step = 5;
    Tick();
    EXPECT_EQ(m_bar.m_value, 50u);
    EXPECT_EQ(m_host.frames, 1);

    // Paused, over or a panel shown: the window says so. Even a value that would end the game.
    Timed(5, 8);
    // 8 less the step of 5 leaves 3, which would end a running game; the host's answer has to be
    // heeded before any draining.
    m_host.onlyRedraw = true;
    Tick();
    Tick();
    EXPECT_EQ(m_bar.m_value, 8u);
    // One frame from the untimed tick and two from these.
    EXPECT_EQ(m_host.frames, 3);
    EXPECT_FALSE(m_host.lastNoHighlights);
    EXPECT_TRUE(m_host.gameOvers.empty());
    EXPECT_EQ(m_host.bonuses, 0);
}

TEST_F(TimeBarTest, TickTimerDrainsEveryPeriodOnceRestarted)
{
    Timed(3, 5);
    m_bar.Restart();
    // A timed bar restarts half full, whatever it held before.
    EXPECT_EQ(m_bar.m_value, 110u);
    ASSERT_TRUE(m_bar.m_tickTimer.IsRunning());

    // Started at 1000 with a period of 1500, the first tick is due at 2500 and not a millisecond
    // sooner.
    m_headless->SetTime(2499);
    EXPECT_FALSE(platform::timers::DispatchOne(2499));
    m_headless->SetTime(2500);
    EXPECT_TRUE(platform::timers::DispatchOne(2500));
    EXPECT_EQ(m_bar.m_value, 107u);

    m_bar.Stop();
    m_headless->SetTime(10000);
    // Several periods have gone by, yet a stopped timer has nothing to deliver.
    EXPECT_FALSE(platform::timers::DispatchOne(10000));
    EXPECT_EQ(m_bar.m_value, 107u);
}

TEST_F(TimeBarTest, RestartEmptiesAnUntimedBarAndStillStartsTheTimer)
{
    m_bar.m_value = 200;
    m_bar.Restart();
    // An untimed bar starts empty, as it only ever fills. Its timer runs all the same, because its
    // ticks still ask for frames.
    EXPECT_EQ(m_bar.m_value, 5u);
    EXPECT_TRUE(m_bar.m_tickTimer.IsRunning());
}

TEST_F(TimeBarTest, AddFillsByAFifthOfThePoints)
{
    Timed(3, 110);
    m_bar.Add(0);
    EXPECT_EQ(m_bar.m_value, 110u);
    m_bar.Add(14);
    // 14 / 5 is cut to 2; the remainder is lost and not saved for the next call.
    EXPECT_EQ(m_bar.m_value, 112u);
    m_bar.Add(535);  // 107: reaches 219, one short of full
    EXPECT_EQ(m_bar.m_value, 219u);
    EXPECT_EQ(m_host.bonuses, 0);
}

TEST_F(TimeBarTest, AddReachingFullRunsTheBonusWithTheValueAlreadySet)
{
    struct Case {
        bool untimed;
        std::uint32_t value;
        std::uint32_t points;
        std::uint32_t after;
    };
    // A timed bar keeps half of what it reached plus 5: 210 + 10 = 220 gives 115, and 200 + 50 =
    // 250 gives 130, so the overshoot counts. An untimed bar goes back to 5 however far it
    // overshot.
    const Case cases[] = {
        {false, 210, 50, 115},  // exactly 220
        {true, 210, 50, 5},
        {false, 200, 250, 130},  // 250 halved plus 5
        {true, 219, 1000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "untimed " << c.untimed << " value " << c.value << " points " << c.points);
        m_host.bonuses = 0;
        m_bar.m_untimed = c.untimed;
        m_bar.m_value = c.value;
        std::uint32_t seenByBonus = 0;
        // Notes the bar's value at the moment of the bonus, which must already be the lowered one,
        // not the full one.
        m_host.onBonus = [&] { seenByBonus = m_bar.m_value; };
        m_bar.Add(c.points);
        EXPECT_EQ(m_host.bonuses, 1);
        EXPECT_EQ(seenByBonus, c.after);
        EXPECT_EQ(m_bar.m_value, c.after);
    }
}

// Adds a registered picture to the fixture. Load comes in the constructor's body, when the
// resources are already in place.
class TimeBarPictureTest : public TimeBarTest {
protected:
    TimeBarPictureTest()
        : m_png(MakeBarPicture()),
          m_table{platform::ResourceEntry{"PNG", TimeBar::kImageId, m_png.data(), m_png.size()}},
          m_resources(m_table)
    {
        m_bar.Load();
    }

    CGapiSurface& Buffer() { return m_host.BackBuffer(); }
    void ClearBuffer() { Buffer().FillRect(nullptr, 0x000000, 0, nullptr); }

    // The green pixels of the fill's middle row, x from 0 to 239.
    int GreenEnd(int y = 14)
    {
        int end = 0;
        for (int x = 0; x < 240; ++x) {
            if (Buffer().GetPixel(x, y) == kGreen) end = x + 1;
        }
        return end;
    }

    // The order of these three matters: the table points into these bytes and the resources are
    // made from the table, so the bytes are built first and destroyed last.
    std::vector<unsigned char> m_png;
    std::vector<platform::ResourceEntry> m_table;
    platform::ScopedResources m_resources;
};

TEST_F(TimeBarPictureTest, LoadTakesTheSizeFromThePicture)
{
    // The picture's corner is at 33, 10, so its size puts the right edge at 33 + 156 = 189 and the
    // bottom at 10 + 9 = 19.
    EXPECT_EQ(m_bar.m_image.GetWidth(), 156);
    EXPECT_EQ(m_bar.m_right, 189u);
    EXPECT_EQ(m_bar.m_bottom, 19u);
}

TEST_F(TimeBarPictureTest, FillSpansItsShareOfTheInnerPart)
{
    struct Case {
        std::uint32_t value;
        int width;  // green pixels from x 35
    };
    // The 215 steps from 5 to 220 share 154 pixels, rounded to the nearest: 110 gives 105 * 154 /
    // 215 = 75.2, so 75, and 115 gives 78.8, so 79.
    const Case cases[] = {{5, 0}, {6, 1}, {110, 75}, {115, 79}, {219, 153}, {220, 154}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        ClearBuffer();
        m_bar.m_value = c.value;
        m_bar.Draw();
        for (int y = 12; y < 17; ++y) {
            for (int x = 30; x < 200; ++x) {
                if (x == 33 + kWhiteColumn) continue;  // under the picture's opaque column
                const bool inside = x >= 35 && x < 35 + c.width;
                ASSERT_EQ(Buffer().GetPixel(x, y) == kGreen, inside) << "x " << x << " y " << y;
            }
        }
        // Nothing above or below the fill's rows.
        EXPECT_EQ(Buffer().GetPixel(40, 11), 0x000000u);
        EXPECT_EQ(Buffer().GetPixel(40, 17), 0x000000u);
    }
}

TEST_F(TimeBarPictureTest, PictureIsTranslucentOverTheFill)
{
    ClearBuffer();
    m_bar.m_value = 220;
    m_bar.Draw();
    // The picture's white column over the green fill: the green shows through, the
    // white shows too.
    const ColorRef mixed = Buffer().GetPixel(33 + kWhiteColumn, 14);
    const std::uint32_t red = mixed & 0xFF;
    const std::uint32_t green = (mixed >> 8) & 0xFF;
    EXPECT_GT(red, 0u);
    EXPECT_LT(red, 255u);
    // Green is full in both the fill and the white column, while red comes from the white alone,
    // so a part-strength mix has more green than red.
    EXPECT_GT(green, red);
    // The top row over the black background: drawn, but not at full strength.
    const ColorRef top = Buffer().GetPixel(60, 10);
    EXPECT_NE(top, 0x000000u);
    EXPECT_NE(top, kWhite);
}

TEST_F(TimeBarPictureTest, AddWithNoPointsStillRedrawsTheBar)
{
    m_bar.m_untimed = false;
    m_bar.m_value = 110;
    ClearBuffer();
    m_bar.Add(0);
    // The fill starts at x 35 and a value of 110 is 75 wide. The buffer was cleared just before,
    // so the green can only come from this call.
    EXPECT_EQ(GreenEnd(), 35 + 75);
    EXPECT_EQ(m_host.bonuses, 0);
}

TEST_F(TimeBarPictureTest, BarIsDrawnAfterTheBonusWithItsNewValue)
{
    m_bar.m_untimed = false;
    m_bar.m_value = 210;
    // A bar drawn before the bonus would be wiped here and leave no green. The 79 pixels expected
    // belong to 115, the value after halving.
    m_host.onBonus = [&] { ClearBuffer(); };  // the bonus redraws everything
    m_bar.Add(50);
    EXPECT_EQ(GreenEnd(), 35 + 79);
}

TEST(TimeBarWithoutPicture, DrawsNoFill)
{
    platform::headless::ScopedHeadless headless;
    FakeGameHost host;
    TimeBar bar;
    bar.SetHost(&host);
    bar.Load();  // no picture among the resources
    // Full, so with a picture the fill would be at its widest; row 14 is the middle of the rows it
    // would cover.
    bar.m_value = 220;
    bar.Draw();
    for (int x = 0; x < 240; ++x) ASSERT_EQ(host.BackBuffer().GetPixel(x, 14), 0x000000u) << x;
}

}  // namespace
