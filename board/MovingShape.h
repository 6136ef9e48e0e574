// A shape on its way from one cell (or from above the board) to another.
#pragma once

#include <cstdint>
#include <memory>

#include "board/Shape.h"

class Cell;

struct MovingShape {
    Cell* from = nullptr;  // null for a new shape dropped in from above
    Cell* to = nullptr;
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;  // pixels a millisecond
    double vy = 0.0;  // positive downwards
    bool falling = false;
    std::uint32_t lastTick = 0;
    std::unique_ptr<Shape> shape;  // owned until it lands
};
