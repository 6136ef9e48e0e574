// Lettering for the art generator: lines of text rendered with FreeType into coverage
// bitmaps. Only the generator reads font files; the game gets finished pictures.
#pragma once

#include <map>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A rendered line, cropped to its ink.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int baseline = 0;  // row of the baseline, counted from the top of the bitmap
    int originX = 0;   // column of the pen's start, counted from the left of the bitmap
    int advance = 0;   // pen advance of the whole line
    std::vector<float> coverage;

    float At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return coverage[static_cast<std::size_t>(y) * width + x];
    }
    TextBitmap Rotated90() const;  // clockwise: the line then reads top to bottom
};

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `font` is a file name of /usr/share/fonts/truetype/dejavu/. Hinted rendering snaps to
    // the pixel grid for small crisp text; unhinted keeps the designed outlines. `stretchY`
    // makes the letters taller than their width would have them.
    TextBitmap Render(const std::string& font, const std::u32string& text, float pixelSize, bool hinted,
                      int tracking = 0, float stretchY = 1.0f);
    bool HasGlyph(const std::string& font, char32_t c);

private:
    FT_FaceRec_* Face(const std::string& font);

    FT_LibraryRec_* m_library = nullptr;
    std::map<std::string, FT_FaceRec_*> m_faces;
};

std::u32string U32(const std::string& utf8);
