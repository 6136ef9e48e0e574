// The first look of the game, as a player sees it on a first run.
#include "tests/e2e/E2eTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace e2e {
namespace {

TEST_F(E2eTest, StartScreenShowsScoreLevelAndDefaultBestInExactPixels)
{
    StartGame();
    ASSERT_TRUE(Ok()) << "no game window\n" << m_game.Stderr();
    // The best score fills the Highest box once the lists are read, after the first frame and
    // its loading in parts; on a loaded machine (the sanitizers) the picture may rest a while
    // before that. A picture that never comes still fails below.
    Image golden;
    ASSERT_TRUE(LoadPng(std::filesystem::path(CORVALEN_TEST_DATA) / "start_screen.png", golden));
    Image shot = Shot();
    std::string where;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (CountMismatches(golden, shot, shot, where) != 0 && std::chrono::steady_clock::now() < deadline) {
        shot = WaitStill(std::chrono::milliseconds(300));
    }
    // Under Xvfb's 1024 x 768 screen the largest whole scale that fits is 2.
    EXPECT_EQ(shot.width, 480);
    EXPECT_EQ(shot.height, 640);
    EXPECT_TRUE(BlocksUniform(shot, m_scale)) << "the picture is not scaled by whole pixels";
    // A full board of the five shapes, none highlighted, nothing selected.
    const BoardKinds kinds = Board(shot);
    for (int i = 0; i < 64; ++i) EXPECT_GE(kinds[static_cast<std::size_t>(i)], 0) << "cell " << i;
    // Everything but the random board: frame, time bar, status 0 / 1 / 1000, the four tabs.
    ExpectGolden("start_screen", shot, shot, {kBoard});
    // The README's picture of the game is this screenshot: CORVALEN_SCREENSHOT=docs/screenshot.png.
    if (const char* path = std::getenv("CORVALEN_SCREENSHOT")) {
        EXPECT_TRUE(SavePng(shot, path)) << path;
    }
    CloseAndExpectStatusZero();
}

TEST_F(E2eTest, EveryLaunchDealsAnotherFirstBoard)
{
    constexpr int kLaunches = 6;
    std::set<BoardKinds> boards;
    for (int i = 0; i < kLaunches; ++i) {
        SCOPED_TRACE("launch " + std::to_string(i + 1));
        StartGame();
        ASSERT_TRUE(Ok()) << "no game window\n" << m_game.Stderr();
        boards.insert(Board(Shot()));
        CloseAndExpectStatusZero();
    }
    EXPECT_EQ(boards.size(), static_cast<std::size_t>(kLaunches)) << "some launches dealt the same board";
}

}  // namespace
}  // namespace e2e
