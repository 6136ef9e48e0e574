// One square of the board: its eight neighbour links, its rectangle, colour and shape.
#pragma once

#include <cstdint>
#include <memory>

#include "board/Shape.h"
#include "gfx/GapiTypes.h"

class Cell {
public:
    // Fills the square, then draws the shape (highlighted for a hint cell).
    void Draw(CGapiSurface& target, bool highlighted) const;
    // Copies the rectangle and puts the shape on its top-left corner.
    void SetRect(const Rect& rect);
    // Strictly inside: a point on an edge lies in no cell.
    bool Contains(std::int32_t x, std::int32_t y) const;

    std::unique_ptr<Shape> m_shape;  // owned; null when the cell is empty
    Cell* m_up = nullptr;
    Cell* m_upRight = nullptr;
    Cell* m_upLeft = nullptr;
    Cell* m_right = nullptr;
    Cell* m_left = nullptr;
    Cell* m_down = nullptr;
    Cell* m_downRight = nullptr;
    Cell* m_downLeft = nullptr;
    Rect m_rect;
    ColorRef m_colour = 0;
    int m_index = 0;  // row * 8 + column
};
