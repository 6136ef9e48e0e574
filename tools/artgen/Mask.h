// Coverage masks of the art generator, held at `scale` times the picture size so that the
// final averaging gives smooth edges. Figures are filled from signed distance functions.
#pragma once

#include <functional>
#include <vector>

#include "Sdf.h"

class Mask {
public:
    Mask() = default;
    // A mask for a picture of width x height pixels, stored `scale` times finer.
    Mask(int width, int height, int scale);

    static Mask FromSdf(int width, int height, int scale, const std::function<float(Vec2)>& sdf);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Scale() const { return m_scale; }
    int FineWidth() const { return m_width * m_scale; }
    int FineHeight() const { return m_height * m_scale; }

    float At(int i, int j) const;  // fine pixel; 0 outside
    float& Ref(int i, int j) { return m_value[static_cast<std::size_t>(j) * FineWidth() + i]; }
    // Picture coordinates of the centre of fine pixel (i, j).
    Vec2 Point(int i, int j) const;

    Mask& Union(const Mask& other);
    Mask& Subtract(const Mask& other);
    Mask& Intersect(const Mask& other);
    Mask& Multiply(float k);

    Mask Shifted(float dx, float dy) const;
    // Grown outward (radius > 0) or shrunk inward (radius < 0) by `radius` picture pixels.
    Mask Grown(float radius) const;
    // Distance of every fine pixel inside the mask to the nearest pixel outside, in picture pixels.
    std::vector<float> InsideDistance() const;
    // Distance of every fine pixel outside the mask to the nearest pixel inside, in picture pixels.
    std::vector<float> OutsideDistance() const;

    // Draws a coverage bitmap (row-major, values 0..1) into the rectangle (x, y, w, h) given in
    // picture pixels, resampled bilinearly; combined with what is there by maximum.
    void DrawBitmap(const std::vector<float>& bitmap, int bw, int bh, float x, float y, float w, float h);
    // The same, the bitmap's rectangle of size w x h centred on `centre` and turned by
    // `angle` radians (clockwise on the screen).
    void DrawBitmapRotated(const std::vector<float>& bitmap, int bw, int bh, Vec2 centre, float w, float h, float angle);
    // Draws a picture-resolution coverage bitmap at picture pixel (x, y), each pixel as one block.
    void DrawCoarse(const std::vector<float>& bitmap, int bw, int bh, int x, int y);

    bool Empty() const { return m_value.empty(); }

    // The topmost and bottommost picture y of the covered fine pixels (more than half
    // covered), for lighting that runs from a figure's top to its bottom.
    void VerticalExtent(float& top, float& bottom) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_scale = 1;
    std::vector<float> m_value;
};
