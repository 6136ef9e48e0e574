// A font surface whose top pixel row marks each glyph's columns; glyphs stand in order
// for the bytes from 0x20 on (code page 437). A byte without a glyph draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/CGapiSurface.h"

class CGapiBitmapFont : public CGapiSurface {
public:
    static constexpr unsigned char kFirstChar = 0x20;

    struct Glyph {
        int x = 0;      // first column in the picture
        int width = 0;  // columns
    };

    // Reads the glyph map from the picture (created and keyed before).
    std::uint32_t CreateFontA(std::uint32_t flags, const GDFONTFX* fx);

    // The glyph of byte `c`, or null when the font has none.
    const Glyph* GlyphFor(unsigned char c) const;
    std::size_t GlyphCount() const { return m_glyphs.size(); }
    int Spacing() const { return m_spacing; }
    // Pixel height of the drawn text (the picture without its marker row).
    int TextHeight() const;
    // Width that DrawTextA gives `text`.
    int TextWidth(const char* text) const;
    // Where DrawTextA's first glyph of `text` lands, for its anchor `x` and its alignment
    // `flags` (GDDRAWTEXT_LEFT, _CENTER or _RIGHT).
    std::int64_t TextLeft(std::int32_t x, const char* text, std::uint32_t flags) const;

    // The runs of marked columns in row 0 of `surface`: each glyph's start and width.
    static std::vector<Glyph> FindGlyphs(const CGapiSurface& surface);

private:
    std::vector<Glyph> m_glyphs;
    int m_spacing = 0;
};
