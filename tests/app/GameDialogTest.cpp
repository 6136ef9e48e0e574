// The game window run headless through its modal loop: scripted presses and drags, the
// virtual clock driving the timers, recorded sounds, and the first frame against a golden PNG.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/GameSounds.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"

namespace {

using platform::Message;
using platform::MessageType;

Message Mouse(MessageType type, Point at, std::uint32_t keyFlags = 0)
{
    return Message{.type = type, .x = at.x, .y = at.y, .keyFlags = keyFlags};
}

// A cell's centre as the first paint lays the board out; the headless window maps points 1:1.
Point CellCentre(const Cell* cell) { return {29 + 26 * (cell->m_index % 8), 41 + 26 * (cell->m_index / 8)}; }

std::size_t CountSounds(const platform::headless::HeadlessBackend& backend, int slot)
{
    const auto wave = g_sounds[static_cast<std::size_t>(slot)];
    return static_cast<std::size_t>(std::count_if(backend.Sounds().begin(), backend.Sounds().end(),
                                                  [&](const auto& sound) { return sound.data == wave.data(); }));
}

CGapiSurface FrameSurface(const platform::headless::HeadlessBackend::Frame& frame)
{
    CGapiSurface surface;
    surface.CreateSurface(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width,
                    surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Pitch());
    }
    return surface;
}

class GameDialogTest : public ::testing::Test {
protected:
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
};

// The virtual clock starts at 0, so the board's seed and with it the whole first frame are
// fixed. Set CORVALEN_UPDATE_GOLDEN=1 to write the picture anew after a change of the art.
TEST_F(GameDialogTest, FirstFrameMatchesTheGoldenPicture)
{
    GameDialog window;
    window.DoModal();
    ASSERT_EQ(m_headless->FrameCount(), 1u) << "the first paint draws exactly one frame";
    const CGapiSurface actual = FrameSurface(m_headless->LastFrame());
    ASSERT_EQ(actual.GetWidth(), 240);
    ASSERT_EQ(actual.GetHeight(), 320);

    const std::filesystem::path golden = std::filesystem::path(CORVALEN_TEST_DATA) / "first_frame.png";
    if (std::getenv("CORVALEN_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(SavePng(actual, golden));
    }
    std::ifstream in(golden, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CGapiSurface expected;
    ASSERT_EQ(expected.CreateSurface(png), GD_OK) << golden;
    EXPECT_EQ(CountDifferentPixels(actual, expected, 0), 0u);
}

TEST_F(GameDialogTest, OnePressAndDragSwapsOnceAndScores)
{
    GameDialog window;
    Cell* a = window.m_hintCellA;
    Cell* b = window.m_hintCellB;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Press on A, drag onto B and on over B's far side: exactly one swap.
    const Point pa = CellCentre(a);
    const Point pb = CellCentre(b);
    const Point beyond{pb.x + (pb.x - pa.x), pb.y + (pb.y - pa.y)};
    m_headless->ScriptWait(1);  // the first paint lays the board out
    m_headless->PostInput(Mouse(MessageType::LButtonDown, pa, platform::kLeftButton));
    m_headless->PostInput(Mouse(MessageType::MouseMove, pb, platform::kLeftButton));
    m_headless->PostInput(Mouse(MessageType::MouseMove, beyond, platform::kLeftButton));
    m_headless->PostInput(Mouse(MessageType::LButtonUp, beyond));
    window.DoModal();

    EXPECT_EQ(window.m_selectedCell, nullptr) << "the drag after the swap selects nothing";
    EXPECT_GE(window.m_score.m_points, 10u);
    EXPECT_EQ(CountSounds(*m_headless, 1), 2u) << "the click of the selection and of the swap";
    EXPECT_GE(CountSounds(*m_headless, 5), 1u) << "explosions";
    EXPECT_FALSE(window.m_noMoreMoves);
    EXPECT_TRUE(window.m_hintTimer.IsRunning()) << "a successful swap starts the hint timer";
}

TEST_F(GameDialogTest, EscapeEndsTheGame)
{
    GameDialog window;
    m_headless->PostInput(Message{.type = MessageType::KeyEscape});
    m_headless->PostInput(Mouse(MessageType::LButtonDown, {29, 41}, platform::kLeftButton));
    EXPECT_EQ(window.DoModal(), platform::kIdCancel);
    EXPECT_FALSE(m_headless->ScriptDone()) << "nothing after Escape is handled";
    EXPECT_EQ(window.m_selectedCell, nullptr);
}

TEST_F(GameDialogTest, TimeRunsOutOnLevelTwoThroughTheTickTimer)
{
    GameDialog window;
    window.m_level = 2;
    window.NewGame();
    // 110 drains by 3 a tick: the 35th tick, 52.5 s in, leaves 5 and ends the game.
    m_headless->ScriptWait(34 * 1500 + 100);
    m_headless->ScriptCall([&] { EXPECT_FALSE(window.m_timeUp); });
    m_headless->ScriptWait(1500);
    window.DoModal();
    EXPECT_TRUE(window.m_timeUp);
    EXPECT_FALSE(window.m_noMoreMoves);
    EXPECT_EQ(window.m_timeBar.m_value, 5u);
    EXPECT_EQ(CountSounds(*m_headless, 3), 1u) << "the game-over sound, once";
}

TEST_F(GameDialogTest, RestartCommandKeepsThePauseAndDrainsSlower)
{
    GameDialog window;
    window.m_level = 2;
    window.NewGame();
    window.Pause();
    m_headless->PostInput(Message{.type = MessageType::Command, .id = platform::kRestartCommand});
    window.DoModal();
    EXPECT_TRUE(window.m_board.IsPaused());
    EXPECT_EQ(window.m_timeBar.m_step, 2u);
    EXPECT_EQ(window.m_timeBar.m_value, 110u);
    EXPECT_EQ(window.m_score.m_points, 0u);
}

}  // namespace
