// Small pictures and fonts built in code for the graphics tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"

namespace gfxtest {

// A surface of the given size filled with one colour.
inline CGapiSurface Solid(int width, int height, ColorRef colour)
{
    CGapiSurface s;
    EXPECT_EQ(s.CreateSurface(width, height), GD_OK);
    s.FillRect(nullptr, colour, 0, nullptr);
    return s;
}

// A surface whose every pixel is different (and never black), so tests can tell which
// source pixel landed where.
inline CGapiSurface Numbered(int width, int height)
{
    CGapiSurface s;
    EXPECT_EQ(s.CreateSurface(width, height), GD_OK);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) s.SetPixel(x, y, static_cast<ColorRef>(0x010000 + (y << 8) + x + 1));
    }
    return s;
}

struct FontLayout {
    std::vector<int> widths;  // glyph widths
    std::vector<int> gaps;    // black columns before each glyph
    int height = 6;           // picture height, marker row included
};

inline constexpr ColorRef kMarker = 0xFFFFFF;
// Glyph bodies: each glyph in its own colour, so a test can tell which glyph was drawn.
inline ColorRef GlyphColour(std::size_t index) { return 0x40A000 + static_cast<ColorRef>(index + 1); }

// A font picture in the game's format: marker row 0 white over each glyph's columns,
// glyph bodies below on black. `hole` leaves the body's top-left pixel black (keyed out).
inline CGapiSurface FontPicture(const FontLayout& layout, bool hole = false)
{
    int width = 0;
    for (std::size_t i = 0; i < layout.widths.size(); ++i) width += layout.gaps[i] + layout.widths[i];
    CGapiSurface s;
    EXPECT_EQ(s.CreateSurface(width + 1, layout.height), GD_OK);  // one black column after the last
    int x = 0;
    for (std::size_t i = 0; i < layout.widths.size(); ++i) {
        x += layout.gaps[i];
        for (int c = 0; c < layout.widths[i]; ++c) {
            s.SetPixel(x + c, 0, kMarker);
            for (int y = 1; y < layout.height; ++y) {
                const bool keyed = hole && c == 0 && y == 1;
                s.SetPixel(x + c, y, keyed ? 0x000000 : GlyphColour(i));
            }
        }
        x += layout.widths[i];
    }
    return s;
}

// The font as the game makes it: key black, flags 1, spacing 1.
inline CGapiBitmapFont MakeFont(const FontLayout& layout, bool hole = false)
{
    CGapiBitmapFont font;
    static_cast<CGapiSurface&>(font) = FontPicture(layout, hole);
    font.SetColorKey(0x000000);
    GDFONTFX fx;
    fx.spacing = 1;
    EXPECT_EQ(font.CreateFontA(GDFONT_GLYPHROW, &fx), GD_OK);
    return font;
}

}  // namespace gfxtest
