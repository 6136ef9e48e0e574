// The bitmap font (PNG 256): 134 white glyphs on black for code page 437 bytes 0x20 to 0xA5,
// the top row marking each glyph's columns.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Pictures.h"

namespace {

constexpr int kWidth = 997;
constexpr int kHeight = 20;
constexpr int kGlyphs = 134;
constexpr int kSpaceWidth = 3;

// Code page 437 from 0x7F on, as Unicode.
constexpr char32_t kHigh[] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC,
    0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1,
};

char32_t Cp437(int byte) { return byte < 0x7F ? static_cast<char32_t>(byte) : kHigh[byte - 0x7F]; }

struct Layout {
    std::vector<TextBitmap> glyphs;
    std::vector<int> widths;
    int baseline = 0;  // picture row of the baseline
    int inkWidth = 0;
};

// Glyph cells are the ink with `pad` blank columns on the right, which keeps text from
// touching when the renderer adds its one column of spacing.
bool TryLayout(TextRenderer& text, const std::string& font, float size, float stretchY, int pad, Layout& out)
{
    Layout l;
    int above = 0, below = 0;
    for (int k = 0; k < kGlyphs; ++k) {
        int byte = 0x20 + k;
        if (byte == 0x20) {
            l.glyphs.emplace_back();
            l.widths.push_back(kSpaceWidth);
            continue;
        }
        if (!text.HasGlyph(font, Cp437(byte))) return false;
        TextBitmap bm = text.Render(font, std::u32string(1, Cp437(byte)), size, true, 0, stretchY);
        above = std::max(above, bm.baseline);
        below = std::max(below, bm.height - bm.baseline);
        l.widths.push_back(std::max(1, bm.width) + pad);
        l.glyphs.push_back(std::move(bm));
    }
    // Rows 1..19 hold the glyphs.
    if (above + below > kHeight - 1) return false;
    l.baseline = 1 + above + (kHeight - 1 - above - below) / 2;
    for (int w : l.widths) l.inkWidth += w;
    int gaps = kWidth - l.inkWidth;
    if (gaps < kGlyphs - 1 || gaps > 2 * (kGlyphs - 1)) return false;
    out = std::move(l);
    return true;
}

}  // namespace

void DrawFont(ArtBook& book, TextRenderer& text)
{
    Layout layout;
    bool found = false;
    std::string used;
    // 134 glyphs in 997 columns leave about six columns a glyph: a condensed bold face,
    // drawn taller than wide, is the largest that reads at a glance.
    const float stretch = 1.5f;
    for (const std::string& font : {fonts::kCondensedBold, fonts::kSansBold}) {
        for (float size = 14.0f; size >= 8.0f && !found; size -= 0.25f)
            if (TryLayout(text, font, size, stretch, 0, layout)) {
                found = true;
                used = font + " " + std::to_string(size);
            }
        if (found) break;
    }
    if (!found) throw std::runtime_error("no font layout fits 997 pixels");
    std::fprintf(stderr, "font 256: %s, glyph columns %d\n", used.c_str(), layout.inkWidth);

    Image8 img(kWidth, kHeight, 0x000000);
    int gaps = kWidth - layout.inkWidth;
    int wide = gaps - (kGlyphs - 1);  // gaps of two columns, spread evenly
    int x = 0;
    for (int k = 0; k < kGlyphs; ++k) {
        int w = layout.widths[k];
        for (int u = 0; u < w; ++u) img.Set(x + u, 0, 0xFFFFFF);
        const TextBitmap& bm = layout.glyphs[k];
        for (int v = 0; v < bm.height; ++v) {
            for (int u = 0; u < bm.width; ++u) {
                float a = bm.At(u, v);
                if (a < 0.3f) continue;
                // Strong pixels white, edge pixels light grey: crisp on black, never black.
                auto g = static_cast<std::uint32_t>(std::lround(std::clamp(110.0f + 200.0f * (a - 0.3f), 110.0f, 255.0f)));
                img.Set(x + u, layout.baseline - bm.baseline + v, (g << 16) | (g << 8) | g);
            }
        }
        x += w;
        if (k + 1 < kGlyphs) x += ((k + 1) * wide / (kGlyphs - 1) != k * wide / (kGlyphs - 1)) ? 2 : 1;
    }
    if (x != kWidth) throw std::runtime_error("font width is " + std::to_string(x));
    book.Add(256, "font", img, key::kBlack);
}
