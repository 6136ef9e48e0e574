// Where things stand on the 240 x 320 logical screen: the board, the status texts and the
// time bar, named once for the window, the replay driver and the tests.
#pragma once

#include <cstdint>

#include "gfx/CGapiDisplay.h"
#include "gfx/GapiTypes.h"

namespace layout {

inline constexpr int kScreenWidth = CGapiDisplay::kLogicalWidth;
inline constexpr int kScreenHeight = CGapiDisplay::kLogicalHeight;

// The board: 8 x 8 cells of 26 pixels inside the stone frame.
inline constexpr Rect kBoardRect{16, 28, 224, 236};
inline constexpr int kCellSize = 26;

// The centre of the cell with index row * 8 + column.
constexpr Point CellCentre(int index)
{
    return {kBoardRect.left + kCellSize * (index % 8) + kCellSize / 2,
            kBoardRect.top + kCellSize * (index / 8) + kCellSize / 2};
}

// The frame pictures.
inline constexpr Point kTopStrip{0, 0};
inline constexpr std::int32_t kSideStripTop = 28;
inline constexpr std::int32_t kStatusBarBottom = 295;

// The status bar: the score centred in its box, the level and the best score centred on
// their columns, all on one text row.
inline constexpr Rect kScoreBox{15, 260, 77, 283};
inline constexpr std::int32_t kStatusTextY = 260;
inline constexpr std::int32_t kLevelX = 118;
inline constexpr std::int32_t kBestScoreX = 192;

// The time bar in the top strip.
inline constexpr std::uint32_t kTimeBarX = 33;
inline constexpr std::uint32_t kTimeBarY = 10;

// The end of a game: the reason picture under the words Game Over.
inline constexpr Point kGameOverReason{30, 185};

// The BONUS picture's column.
inline constexpr std::int32_t kBonusX = 34;

}  // namespace layout
