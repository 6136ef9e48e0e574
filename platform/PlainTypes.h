// The plain value types that the rules and the graphics share, as the Windows ones they
// stand in for (RECT, POINT, COLORREF): the board's geometry needs them without drawing.
#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR (red in the low byte), as every caller of the library writes it.
using ColorRef = std::uint32_t;

// Left, top, right, bottom in pixels. For fills and source rectangles right and bottom
// are exclusive: a cell from 16 to 42 covers 26 pixels.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
