#include "gfx/CGapiBitmapFont.h"

#include <algorithm>
#include <climits>

namespace {
// More than this between glyphs is surely a bad record, not a design.
constexpr std::uint32_t kMaxSpacing = 64;
// Bytes from kFirstChar to 0xFF can have a glyph.
constexpr std::size_t kMaxGlyphs = 256 - CGapiBitmapFont::kFirstChar;
}  // namespace

std::uint32_t CGapiBitmapFont::CreateFontA(std::uint32_t flags, const GDFONTFX* fx)
{
    m_glyphs.clear();
    m_spacing = 0;
    Touched();
    if ((flags & GDFONT_GLYPHROW) == 0) return GDERR_INVALIDPARAMS;
    if (fx != nullptr) m_spacing = static_cast<int>(std::min(fx->spacing, kMaxSpacing));

    m_glyphs = FindGlyphs(*this);
    if (m_glyphs.size() > kMaxGlyphs) m_glyphs.resize(kMaxGlyphs);
    return m_glyphs.empty() ? GDERR_BADIMAGE : GD_OK;
}

const CGapiBitmapFont::Glyph* CGapiBitmapFont::GlyphFor(unsigned char c) const
{
    if (c < kFirstChar) return nullptr;
    const std::size_t index = c - kFirstChar;
    return index < m_glyphs.size() ? &m_glyphs[index] : nullptr;
}

int CGapiBitmapFont::TextHeight() const { return std::max(GetHeight() - 1, 0); }

std::int64_t CGapiBitmapFont::TextLeft(std::int32_t x, const char* text, std::uint32_t flags) const
{
    const std::int64_t width = TextWidth(text);
    if (flags == GDDRAWTEXT_CENTER) return x - width / 2;
    if (flags == GDDRAWTEXT_RIGHT) return x - width;
    return x;
}

int CGapiBitmapFont::TextWidth(const char* text) const
{
    if (text == nullptr) return 0;
    std::int64_t width = 0;
    bool first = true;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph* glyph = GlyphFor(static_cast<unsigned char>(*c));
        if (glyph == nullptr) continue;  // no glyph: no width either
        width += glyph->width + (first ? 0 : m_spacing);
        first = false;
        if (width >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(width);
}

std::vector<CGapiBitmapFont::Glyph> CGapiBitmapFont::FindGlyphs(const CGapiSurface& surface)
{
    std::vector<Glyph> glyphs;
    if (surface.IsEmpty()) return glyphs;
    // Any colour but black in row 0 marks a column of a glyph; each run is one glyph.
    const std::uint32_t* row = surface.Pixels();
    const int width = surface.GetWidth();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] & 0xFFFFFFu) == 0) ++x;
        if (x == width) break;
        const int start = x;
        while (x < width && (row[x] & 0xFFFFFFu) != 0) ++x;
        glyphs.push_back(Glyph{start, x - start});
    }
    return glyphs;
}
