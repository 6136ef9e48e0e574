// The drawing surface of the art generator: premultiplied colour and coverage at `scale`
// times the picture size, averaged down to the picture and flattened to opaque RGB with a
// colour key for the transparent parts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Colour.h"
#include "Mask.h"

// An opaque 8-bit RGB picture, the form in which pictures are written.
struct Image8 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    Image8() = default;
    Image8(int w, int h, std::uint32_t fill = 0);
    std::uint32_t Get(int x, int y) const;  // 0xRRGGBB
    void Set(int x, int y, std::uint32_t rgb);
    void Blit(const Image8& src, int x, int y, int scale = 1, const std::uint32_t* key = nullptr);
};

// A picture after averaging: colour premultiplied by coverage.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colour;
    std::vector<float> alpha;

    // Opaque RGB: pixels of coverage below `threshold` become `key` (0xRRGGBB); the others take
    // their own colour (un-premultiplied), so edges keep the colour of the outermost layer and
    // never fade towards the key. No visible pixel comes out equal to the key.
    Image8 Flatten(std::uint32_t key, float threshold = 0.5f) const;
    // Opaque RGB over a background colour (for pictures without transparency).
    Image8 Over(Rgb background) const;
    // Straight (not premultiplied) 8-bit RGBA, width * height * 4 bytes; a pixel with no
    // coverage at all is 0, 0, 0, 0.
    std::vector<std::uint8_t> Rgba() const;
};

class Canvas {
public:
    Canvas(int width, int height, int scale = 4);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Scale() const { return m_scale; }
    Mask NewMask() const { return Mask(m_width, m_height, m_scale); }
    Mask FromSdf(const std::function<float(Vec2)>& sdf) const { return Mask::FromSdf(m_width, m_height, m_scale, sdf); }

    void Fill(const Mask& mask, Rgb colour);
    // `paint` gets the picture point and the fine pixel index of every covered fine pixel.
    void Fill(const Mask& mask, const std::function<Rgb(Vec2, int, int)>& paint);
    // Fills the whole picture.
    void Fill(const std::function<Rgb(Vec2, int, int)>& paint);

    Picture Resolve() const;

private:
    int m_width;
    int m_height;
    int m_scale;
    std::vector<Rgb> m_colour;  // premultiplied
    std::vector<float> m_alpha;
};

// Light on a bevelled mask: the mask is raised along its edge over `bevel` picture pixels,
// lit from the upper left.
class Relief {
public:
    enum class Profile { Round, Chamfer, Dome };
    Relief(const Mask& mask, float bevel, Profile profile = Profile::Round, float lightTilt = 1.0f);

    struct Light {
        float diffuse;  // -1..1, 0.6 or so for a flat top
        float specular; // 0..1
        float depth;    // distance from the edge, picture pixels
        float height;   // 0..1
    };
    Light At(int i, int j) const;

private:
    int m_w;
    std::vector<float> m_depth;
    std::vector<float> m_height;
    float m_scale;
    float m_bevel;
    float m_tilt;
};
