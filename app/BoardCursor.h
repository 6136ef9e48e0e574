// The board cursor of the keyboard and the gamepad: the cell that their press goes to. It is
// hidden until the first key asks for it and hidden again by the next mouse press, so that a
// player who only uses the mouse never sees it.
#pragma once

#include "platform/PlainTypes.h"

class BoardCursor {
public:
    // Row 3, column 3: near the middle, where the eye starts.
    static constexpr int kStartIndex = 3 * 8 + 3;

    bool Visible() const { return m_visible; }
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }

    // Moves by one cell a step; a move past an edge stays at the edge. False when it stayed.
    bool Move(int columns, int rows);
    // Puts the cursor on the cell with index row * 8 + column.
    void MoveTo(int index);

    // The cell's index, row * 8 + column.
    int Index() const { return m_row * kColumns + m_column; }
    // The centre of its cell on the logical screen: where its press lands.
    Point Centre() const;

private:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    int m_column = kStartIndex % kColumns;
    int m_row = kStartIndex / kColumns;
    bool m_visible = false;
};
