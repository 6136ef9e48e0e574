// Drawing surface, averaging and flattening with a colour key; relief lighting.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps each channel before rounding it to the nearest step, so no channel can spill into its
// neighbour: 0.5 gives 127.5, which becomes 128 or 0x80.
std::uint32_t Pack(Rgb c)
{
    auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// A visible pixel that happens to equal the key is moved to its nearest neighbour colour.
std::uint32_t AvoidKey(std::uint32_t c, std::uint32_t key)
{
    if (c != key) return c;
    std::uint32_t g = (c >> 8) & 0xFF;
    // Green moves one step towards the middle, so it cannot wrap out of its byte: 0xFF00FF becomes
    // 0xFF01FF, 0xFFFFFF becomes 0xFFFEFF and 0x008080 becomes 0x007F80.
    g = g >= 0x80 ? g - 1 : g + 1;
    return (c & 0xFF00FF) | (g << 8);
}

}  // namespace

Image8::Image8(int w, int h, std::uint32_t fill) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill);
}

// Unlike Set, this does not check the position, so callers must stay inside the picture.
std::uint32_t Image8::Get(int x, int y) const
{
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

void Image8::Set(int x, int y, std::uint32_t c)
{
    // Points outside are dropped, which lets Blit and the text drawing run past an edge and be
    // clipped.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = static_cast<std::uint8_t>(c >> 16);
    p[1] = static_cast<std::uint8_t>(c >> 8);
    p[2] = static_cast<std::uint8_t>(c);
}

void Image8::Blit(const Image8& src, int x, int y, int scale, const std::uint32_t* key)
{
    for (int v = 0; v < src.height * scale; ++v) {
        for (int u = 0; u < src.width * scale; ++u) {
            // Whole division repeats each source pixel: at scale 2, target columns 4 and 5 both
            // read source column 2.
            std::uint32_t c = src.Get(u / scale, v / scale);
            if (key && c == *key) continue;
            Set(x + u, y + v, c);
        }
    }
}

Image8 Picture::Flatten(std::uint32_t key, float threshold) const
{
    Image8 out(width, height, key);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t k = static_cast<std::size_t>(y) * width + x;
            // A threshold above zero also keeps uncovered pixels away from the division below.
            if (alpha[k] < threshold) continue;
            // Undoes the premultiplication: a channel stored as 0.4 at coverage 0.8 comes back as
            // 0.5.
            Rgb c = colour[k] * (1.0f / alpha[k]);
            out.Set(x, y, AvoidKey(Pack(c), key));
        }
    }
    return out;
}

Image8 Picture::Over(Rgb background) const
{
    Image8 out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t k = static_cast<std::size_t>(y) * width + x;
            // The stored colour already carries its coverage, so only the background is weighted:
            // 0.3 at coverage 0.5 over a background of 0.4 gives 0.3 + 0.2 = 0.5.
            out.Set(x, y, Pack(colour[k] + background * (1.0f - alpha[k])));
        }
    }
    return out;
}

std::vector<std::uint8_t> Picture::Rgba() const
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t k = 0; k < alpha.size(); ++k) {
        const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha[k], 0.0f, 1.0f) * 255.0f));
        // Coverage that rounds to zero is left as four zero bytes, which also avoids dividing by
        // zero below.
        if (a == 0) continue;
        const std::uint32_t c = Pack(colour[k] * (1.0f / alpha[k]));
        out[k * 4 + 0] = static_cast<std::uint8_t>(c >> 16);
        out[k * 4 + 1] = static_cast<std::uint8_t>(c >> 8);
        out[k * 4 + 2] = static_cast<std::uint8_t>(c);
        out[k * 4 + 3] = a;
    }
    return out;
}

// The size of m_alpha is taken from m_colour, so m_colour must stay declared first in the class.
Canvas::Canvas(int width, int height, int scale)
    : m_width(width), m_height(height), m_scale(scale),
      m_colour(static_cast<std::size_t>(width) * scale * height * scale), m_alpha(m_colour.size(), 0.0f)
{
}

void Canvas::Fill(const Mask& mask, Rgb colour)
{
    Fill(mask, [colour](Vec2, int, int) { return colour; });
}

// Lays paint over what is already there, so the order of the calls is the order of the layers. The
// mask must have the canvas's size and scale, because both are addressed with the same fine pixel
// indices.
void Canvas::Fill(const Mask& mask, const std::function<Rgb(Vec2, int, int)>& paint)
{
    int fw = m_width * m_scale;
    int fh = m_height * m_scale;
    for (int j = 0; j < fh; ++j) {
        for (int i = 0; i < fw; ++i) {
            float a = mask.At(i, j);
            if (a <= 0.0f) continue;
            std::size_t k = static_cast<std::size_t>(j) * fw + i;
            // Clamping before the blend keeps each stored channel from exceeding its coverage,
            // which the un-premultiplying in Flatten and Rgba relies on.
            Rgb c = Clamped(paint(mask.Point(i, j), i, j));
            // With a mask value of 0.5 over a fully covered pixel, half of the old colour remains
            // and the coverage stays 0.5 + 1 * 0.5 = 1.
            m_colour[k] = c * a + m_colour[k] * (1.0f - a);
            m_alpha[k] = a + m_alpha[k] * (1.0f - a);
        }
    }
}

// Full coverage leaves nothing of earlier layers, so this belongs before the fills that should
// remain visible.
void Canvas::Fill(const std::function<Rgb(Vec2, int, int)>& paint)
{
    Mask all = NewMask();
    for (int j = 0; j < all.FineHeight(); ++j)
        for (int i = 0; i < all.FineWidth(); ++i) all.Ref(i, j) = 1.0f;
    Fill(all, paint);
}

Picture Canvas::Resolve() const
{
    Picture p;
    p.width = m_width;
    p.height = m_height;
    p.colour.resize(static_cast<std::size_t>(m_width) * m_height);
    p.alpha.resize(p.colour.size());
    int fw = m_width * m_scale;
    float n = static_cast<float>(m_scale * m_scale);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Rgb c;
            float a = 0.0f;
            for (int dj = 0; dj < m_scale; ++dj) {
                for (int di = 0; di < m_scale; ++di) {
                    std::size_t k = static_cast<std::size_t>(y * m_scale + dj) * fw + (x * m_scale + di);
                    // Summing premultiplied colour means that bare fine pixels add no tint. At
                    // scale 4, 8 white pixels of 16 give colour 0.5 and coverage 0.5, from which
                    // Flatten recovers full white.
                    c = c + m_colour[k];
                    a += m_alpha[k];
                }
            }
            std::size_t k = static_cast<std::size_t>(y) * m_width + x;
            p.colour[k] = c * (1.0f / n);
            p.alpha[k] = a / n;
        }
    }
    return p;
}

Relief::Relief(const Mask& mask, float bevel, Profile profile, float lightTilt)
    : m_w(mask.FineWidth()), m_depth(mask.InsideDistance()), m_height(m_depth.size()),
      m_scale(static_cast<float>(mask.Scale())), m_bevel(bevel), m_tilt(lightTilt)
{
    for (std::size_t k = 0; k < m_depth.size(); ++k) {
        // Runs from 0 at the edge to 1 at the bevel's width and stays 1 further in, so the middle
        // is flat. The bevel must be greater than zero.
        float t = std::clamp(m_depth[k] / bevel, 0.0f, 1.0f);
        float h = 0.0f;
        switch (profile) {
        // A quarter circle, steep at the edge and level at the top. Halfway in, at t = 0.5, Round
        // gives about 0.87, Chamfer 0.5 and Dome about 0.69.
        case Profile::Round: h = std::sqrt(std::max(0.0f, 1.0f - (1.0f - t) * (1.0f - t))); break;
        case Profile::Chamfer: h = t; break;
        case Profile::Dome: h = std::sqrt(std::max(0.0f, 1.0f - (1.0f - t) * (1.0f - t))) * (0.6f + 0.4f * t); break;
        }
        m_height[k] = h;
    }
}

Relief::Light Relief::At(int i, int j) const
{
    int fh = static_cast<int>(m_depth.size()) / m_w;
    auto h = [&](int u, int v) {
        // Neighbours beyond the border repeat the border pixel, so the slope there is taken from
        // one side only.
        u = std::clamp(u, 0, m_w - 1);
        v = std::clamp(v, 0, fh - 1);
        return m_height[static_cast<std::size_t>(v) * m_w + u];
    };
    // Height is 0..1 over the bevel width; the slope in picture units gives the normal.
    float gx = (h(i + 1, j) - h(i - 1, j)) * 0.5f * m_scale * m_bevel;
    // Half the difference is the rise per fine pixel; the scale turns it into a rise per picture
    // pixel, and the bevel turns the 0..1 height into picture pixels. A chamfer of bevel 2 at
    // scale 4 rises 1/8 per fine pixel, which gives a slope of 1, or 45 degrees.
    float gy = (h(i, j + 1) - h(i, j - 1)) * 0.5f * m_scale * m_bevel;
    float nx = -gx;
    float ny = -gy;
    float nz = 1.0f;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len;
    ny /= len;
    nz /= len;
    // Rows count downwards, so negative x and y point to the upper left. With a tilt of 1 a flat
    // top gets a diffuse value of about 0.7; with a tilt of 0 the light comes from straight above
    // and gives it 1.
    float lx = -0.55f * m_tilt, ly = -0.75f * m_tilt, lz = 0.9f;
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    float diffuse = nx * lx + ny * ly + nz * lz;
    // The direction halfway between the light and a viewer straight above; the highlight peaks
    // where the surface faces it, and the high power keeps the spot small.
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float shine = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 24.0f);
    std::size_t k = static_cast<std::size_t>(j) * m_w + i;
    return {diffuse, shine, m_depth[k], m_height[k]};
}
