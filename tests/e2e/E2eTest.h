// The fixture of the real-window suite: one private X server per test program, the game
// started as a player starts it, clicks and drags at logical points, screenshots, and golden
// comparisons (CORVALEN_UPDATE_GOLDEN=1 writes the goldens in tests/e2e/data anew).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/BoardReader.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Image.h"
#include "tests/e2e/XServer.h"

namespace e2e {

using namespace std::chrono_literals;

// A point or a rectangle of the 240 x 320 logical screen.
struct Spot {
    int x, y;
};
struct Area {
    int left, top, right, bottom;
};

inline constexpr Area kBoard{16, 28, 224, 236};
inline constexpr Area kTimeBar{33, 10, 189, 19};
// The four tabs along the bottom edge, at their centres.
inline constexpr Spot kGameTab{27, 307}, kLevelTab{82, 307}, kHighscoreTab{147, 307}, kHelpTab{212, 307};
inline constexpr Spot kCornerPause{219, 15};

inline Spot CellCentre(int index)
{
    return {BoardReader::kLeft + BoardReader::kCell * (index % 8) + BoardReader::kCell / 2,
            BoardReader::kTop + BoardReader::kCell * (index / 8) + BoardReader::kCell / 2};
}

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static XServer& X();

    // Starts the game and waits for its window's first frame (Ok() false when none came).
    // The game's clock runs m_clockRate times faster than real time (CORVALEN_CLOCK_RATE).
    void StartGame(const std::map<std::string, std::string>& extra = {});
    bool Ok() const { return m_window != 0; }
    // The game's viewable windows (the main one first, then e.g. the name entry).
    std::vector<Window> Windows() const;
    // Waits until the game shows a second window; 0 when none came within `limit`.
    Window WaitSecondWindow(std::chrono::milliseconds limit);
    // Whether the logical picture shows a number in the Highest box.
    static bool ShowsBestScore(const Image& logical);

    Image Shot() const { return X().Screenshot(m_window); }
    Image Logical(const Image& shot) const { return Shrink(shot, m_scale); }
    // The screenshot once the window has not changed for `still` (outside `ignore`).
    Image WaitStill(std::chrono::milliseconds still = 600ms, const std::vector<Area>& ignore = {},
                    std::chrono::milliseconds limit = 20s) const;
    BoardKinds Board(const Image& shot) const { return m_reader.Read(Logical(shot)); }

    void MoveTo(Spot at) const;
    void Press(Spot at) const;
    void Release() const;
    void Click(Spot at) const;
    // Press on `from`, move through the points between in small steps, release on `to`.
    void Drag(Spot from, Spot to) const;

    // Compares the screenshot with tests/e2e/data/NAME.png; pixels in `variable` may show the
    // reference's colour (the random board behind a menu or a translucent box). Writes the
    // screenshot next to the test program on a mismatch.
    void ExpectGolden(const std::string& name, const Image& shot, const Image& reference,
                      const std::vector<Area>& variable);

    // Asks the game to end as the window's close box does; expects status 0.
    void CloseAndExpectStatusZero();

    GameProcess m_game;
    // For the starts to come: a test that only waits for the game's time (a timed game
    // played out, the half second before the name window) lets it pass faster, at a rate at
    // which what it does in real time (reading the board, dragging) still fits.
    int m_clockRate = 1;
    Window m_window = 0;
    int m_scale = 1;
    int m_x = 0, m_y = 0;  // the window's origin on the screen
    BoardReader m_reader;
};

}  // namespace e2e
