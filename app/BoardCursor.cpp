/*
 * Keeps the cursor's column and row on the 8 by 8 board by clamping steps and refusing bad
 * indexes.
 */
#include "app/BoardCursor.h"

#include <algorithm>

#include "app/Layout.h"

bool BoardCursor::Move(int columns, int rows)
{
    const int column = std::clamp(m_column + columns, 0, kColumns - 1);
    const int row = std::clamp(m_row + rows, 0, kRows - 1);
    const bool moved = column != m_column || row != m_row;
    m_column = column;
    m_row = row;
    return moved;
}

void BoardCursor::MoveTo(int index)
{
    // A bad index leaves the cursor in place; 27 gives column 3, row 3.
    if (index < 0 || index >= kColumns * kRows) return;
    m_column = index % kColumns;
    m_row = index / kColumns;
}

Point BoardCursor::Centre() const { return layout::CellCentre(Index()); }
