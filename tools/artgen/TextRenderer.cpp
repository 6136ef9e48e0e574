// FreeType rendering of lines of text into coverage bitmaps.
#include "TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

// Decodes UTF-8 by the lead byte, which tells how many bytes follow: C3 A9 gives 3, then 3 * 64 +
// 0x29 = 0xE9. A sequence cut off by the end of the string adds the value gathered so far.
std::u32string U32(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out += cp;
    }
    return out;
}

TextBitmap TextBitmap::Rotated90() const
{
    TextBitmap r;
    r.width = height;
    r.height = width;
    r.coverage.resize(coverage.size());
    // Row y becomes column height - 1 - y and column x becomes row x, so the top edge ends up on
    // the right. The baseline and the pen's start swap roles in the same way: with height 10 and
    // baseline 7, originX becomes 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) r.coverage[static_cast<std::size_t>(x) * r.width + (height - 1 - y)] = At(x, y);
    r.baseline = originX;
    r.originX = height - 1 - baseline;
    r.advance = advance;
    return r;
}

TextRenderer::TextRenderer()
{
    if (FT_Init_FreeType(&m_library) != 0) throw std::runtime_error("FreeType does not start");
}

TextRenderer::~TextRenderer()
{
    // Faces go before the library, since FT_Done_FreeType frees the faces it still owns and their
    // pointers would then dangle.
    for (auto& [name, face] : m_faces) FT_Done_Face(face);
    FT_Done_FreeType(m_library);
}

// Opens each font once and keeps it until the destructor, so callers must not free the face. Its
// size is shared state, which is why Render sets it on every call.
FT_FaceRec_* TextRenderer::Face(const std::string& font)
{
    auto it = m_faces.find(font);
    if (it != m_faces.end()) return it->second;
    FT_Face face = nullptr;
    std::string path = kFontDir + font;
    if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open font " + path);
    m_faces[font] = face;
    return face;
}

bool TextRenderer::HasGlyph(const std::string& font, char32_t c)
{
    // FreeType uses index 0 for a missing glyph. A font that cannot be opened throws from Face.
    return FT_Get_Char_Index(Face(font), c) != 0;
}

TextBitmap TextRenderer::Render(const std::string& font, const std::u32string& text, float pixelSize, bool hinted,
                                int tracking, float stretchY)
{
    FT_Face face = Face(font);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 12.5 pixels are passed as 800.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)),
                     static_cast<FT_F26Dot6>(std::lround(pixelSize * stretchY * 64.0f)), 72, 72);
    FT_Int32 flags = hinted ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) : (FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL);

    struct Placed {
        int x, y, w, h;
        std::vector<unsigned char> pixels;
    };
    std::vector<Placed> placed;
    long pen = 0;  // 26.6
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        previous = index;
        // A glyph that fails to load or render is left out, with neither ink nor advance.
        if (FT_Load_Glyph(face, index, flags) != 0) continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        FT_Bitmap& bm = face->glyph->bitmap;
        // Hinted text goes to the nearest pixel and unhinted text is truncated: a pen at 100 gives
        // 2 or 1.
        long penPixels = hinted ? (pen + 32) / 64 : pen / 64;
        Placed p;
        p.x = static_cast<int>(penPixels) + face->glyph->bitmap_left;
        // FreeType measures bitmap_top upwards from the baseline, while y here grows downwards.
        p.y = -face->glyph->bitmap_top;
        p.w = static_cast<int>(bm.width);
        p.h = static_cast<int>(bm.rows);
        p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
        // Copied now because the next FT_Load_Glyph reuses the glyph slot. Source rows are `pitch`
        // bytes apart, which can differ from the width.
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) p.pixels[static_cast<std::size_t>(y) * p.w + x] = bm.buffer[y * bm.pitch + x];
        // A space has no ink and must not widen the box, but its advance below still counts.
        if (p.w > 0 && p.h > 0) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + p.w);
            maxY = std::max(maxY, p.y + p.h);
        }
        // Both forms end in 26.6: the hinted advance is rounded to whole pixels, and the linear
        // one comes in 16.16, so 8.5 pixels is 557056 / 1024 = 544.
        long advance = hinted ? ((face->glyph->advance.x + 32) & ~63) : face->glyph->linearHoriAdvance / 1024;
        pen += advance + tracking * 64;
        placed.push_back(std::move(p));
    }
    TextBitmap out;
    out.advance = static_cast<int>((pen + 32) / 64);
    // No ink at all: the bitmap stays empty and only the advance is set.
    if (minX == INT_MAX) return out;
    out.width = maxX - minX;
    out.height = maxY - minY;
    out.originX = -minX;
    out.baseline = -minY;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    for (const Placed& p : placed) {
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                float& dst = out.coverage[static_cast<std::size_t>(p.y - minY + y) * out.width + (p.x - minX + x)];
                // Takes the larger value where glyphs overlap, so coverage stays within 0..1.
                dst = std::max(dst, p.pixels[static_cast<std::size_t>(y) * p.w + x] / 255.0f);
            }
        }
    }
    return out;
}
