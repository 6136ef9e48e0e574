// Colours, rectangles, flags, effect records and status codes of the graphics library.
#pragma once

#include <cstdint>

#include "platform/PlainTypes.h"

// Whether (x, y) lies in `rect`, its four edges included: the hit test of every button and
// close box. A board cell's test leaves its edges out instead (Cell::Contains).
constexpr bool HitsRect(const Rect& rect, std::int32_t x, std::int32_t y)
{
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

// BltFast flags: 0 plain copy; 1 skip the source's key colour; 3 tint the keyed-in pixels
// with the record's colour; 5 draw them at the record's opacity.
inline constexpr std::uint32_t GDBLTFAST_KEYSRC = 0x1;
inline constexpr std::uint32_t GDBLTFAST_COLORFILL = 0x2;
inline constexpr std::uint32_t GDBLTFAST_OPACITY = 0x4;

struct GDBLTFASTFX {
    ColorRef colour = 0;         // used with GDBLTFAST_COLORFILL
    std::uint32_t opacity = 255; // 0 to 255, used with GDBLTFAST_OPACITY
};

// FillRect flags: 0 solid; 1 at the record's opacity.
inline constexpr std::uint32_t GDFILLRECT_OPACITY = 0x1;

struct GDFILLRECTFX {
    std::uint32_t opacity = 255; // 0 to 255
};

// DrawTextA flags: where x stands relative to the text.
inline constexpr std::uint32_t GDDRAWTEXT_LEFT = 1;
inline constexpr std::uint32_t GDDRAWTEXT_CENTER = 2;
inline constexpr std::uint32_t GDDRAWTEXT_RIGHT = 3;

// CreateFontA flags and record.
inline constexpr std::uint32_t GDFONT_GLYPHROW = 0x1;  // glyphs marked in the top pixel row

struct GDFONTFX {
    std::uint32_t spacing = 0;  // pixels left between two glyphs
};

// Status values.
inline constexpr std::uint32_t GD_OK = 0;
inline constexpr std::uint32_t GDERR_INVALIDPARAMS = 0xC8660057;
inline constexpr std::uint32_t GDERR_NOTFOUND = 0xC8660002;
inline constexpr std::uint32_t GDERR_BADIMAGE = 0xC8660003;
inline constexpr std::uint32_t GDERR_NOTOPEN = 0xC8660004;      // display not open yet
inline constexpr std::uint32_t GDERR_ALREADYOPEN = 0xC8660005;  // display opened twice
inline constexpr std::uint32_t GDERR_BACKBUFFERLOST = 0xC86600F0;
