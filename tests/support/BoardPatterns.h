// What a board would clear: the distinct cells of every pattern standing now, and the cells
// that the first clearing of a swap takes, found by making the exchange by hand.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "board/Board.h"

namespace support {

inline std::set<Cell*> PatternCells(const Board& board)
{
    std::set<Cell*> cells;
    std::vector<Cell*> found;
    for (int i = 0; i < Board::kCells; ++i) {
        Cell* cell = board.CellByIndex(i);
        if (!cell->m_shape) continue;
        found.clear();
        cell->m_shape->FindPattern(cell, found);
        cells.insert(found.begin(), found.end());
    }
    return cells;
}

inline std::size_t CellsClearedBySwap(const Board& board, Cell* a, Cell* b)
{
    std::swap(a->m_shape, b->m_shape);
    const std::size_t cleared = PatternCells(board).size();
    std::swap(a->m_shape, b->m_shape);
    return cleared;
}

}  // namespace support
