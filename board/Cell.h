// One square of the board: its eight neighbour links, its rectangle, colour and shape,
// and the walk along a link that every pattern test is built from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/Shape.h"
#include "platform/PlainTypes.h"

class Cell {
public:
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

// A link of a cell, e.g. &Cell::m_right.
using CellLink = Cell* Cell::*;

// The cells of one straight run, nearest first. A run never holds the cell it starts
// beside, so seven is the longest; a fixed array keeps the pattern tests free of
// allocations.
struct CellRun {
    std::array<Cell*, 8> cells;  // the first `size` are set
    int size = 0;

    Cell* operator[](int i) const { return cells[static_cast<std::size_t>(i)]; }
    bool Empty() const { return size == 0; }
};

// Appends `start` and the cells after it along `link` for as long as each holds a shape of
// `kind`; stops at an empty cell, another kind or the board edge. A null start is an empty run.
void CollectRun(Cell* start, ShapeKind kind, CellLink link, CellRun& run);
