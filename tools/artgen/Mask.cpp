// Coverage masks: construction from distance functions, set operations, distance fields.
#include "Mask.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Holds coverage values on a fine grid and does the geometry on them. Masks start from a distance
// function or from drawn bitmaps, and are combined pixel by pixel through minimum and maximum.
// Growing and shrinking go through a distance field: InsideDistance and OutsideDistance mark the
// pixels to measure to, DistanceTo runs Transform1D over the columns and then the rows, and Grown
// turns the distances back into soft coverage. Distances are computed in fine pixels and divided
// by the scale at the end.
constexpr float kInf = 1e20f;

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void Transform1D(const std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z)
{
    // Keeps the lower envelope of parabolas, one rooted at each position q with height f[q]. v
    // lists the roots on the envelope and z the borders between them, so v needs n entries and z
    // needs n + 1.
    int n = static_cast<int>(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        // The place where the parabolas of q and v[k] cross. Roots 0 and 4 with equal heights
        // cross at 16 / 8 = 2, midway.
        float s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * q - 2.0f * v[k]);
        // If the new parabola takes over before the last one's stretch begins, the last one is
        // nowhere lowest and is dropped. This stops at k = 0, because the divisor is at least 2
        // and s therefore stays above -kInf.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0f * q - 2.0f * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    // The borders ascend, so k only moves forward while q sweeps the line, and the kInf at the end
    // stops it.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        d[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// Euclidean distance (in fine pixels) of every pixel to the nearest pixel where `site` holds.
std::vector<float> DistanceTo(int w, int h, const std::vector<bool>& site)
{
    std::vector<float> grid(static_cast<std::size_t>(w) * h);
    // A large finite number rather than infinity, since subtracting two infinities in Transform1D
    // would give NaN. If there is no site at all, every distance comes out near 1e10.
    for (std::size_t k = 0; k < grid.size(); ++k) grid[k] = site[k] ? 0.0f : kInf;
    int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    // Transform1D takes the line length from f, so f and d are cut to the exact length, while v
    // and z may stay at the longer side's size.
    f.resize(h);
    d.resize(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<std::size_t>(y) * w + x];
        Transform1D(f, d, v, z);
        for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y) * w + x] = d[y];
    }
    // The column pass left squared distances, and the row pass adds the horizontal part. A site 3
    // columns and 4 rows away gives 16, then 9 + 16 = 25, and the root 5.
    f.resize(w);
    d.resize(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[static_cast<std::size_t>(y) * w + x];
        Transform1D(f, d, v, z);
        for (int x = 0; x < w; ++x) grid[static_cast<std::size_t>(y) * w + x] = std::sqrt(d[x]);
    }
    return grid;
}

}  // namespace

Mask::Mask(int width, int height, int scale)
    : m_width(width), m_height(height), m_scale(scale),
      m_value(static_cast<std::size_t>(width) * scale * height * scale, 0.0f)
{
}

Mask Mask::FromSdf(int width, int height, int scale, const std::function<float(Vec2)>& sdf)
{
    Mask m(width, height, scale);
    float fine = static_cast<float>(scale);
    for (int j = 0; j < m.FineHeight(); ++j) {
        for (int i = 0; i < m.FineWidth(); ++i) {
            // Half a fine pixel of soft edge keeps curves smooth after averaging.
            float d = sdf(m.Point(i, j)) * fine;
            // Coverage is one half on the outline and reaches 0 or 1 half a fine pixel to either
            // side. At scale 4, a point 0.1 picture pixels outside gives 0.5 - 0.4 = 0.1.
            m.Ref(i, j) = std::clamp(0.5f - d, 0.0f, 1.0f);
        }
    }
    return m;
}

float Mask::At(int i, int j) const
{
    if (i < 0 || j < 0 || i >= FineWidth() || j >= FineHeight()) return 0.0f;
    return m_value[static_cast<std::size_t>(j) * FineWidth() + i];
}

Vec2 Mask::Point(int i, int j) const
{
    // At scale 4 the first fine pixel has its centre at 0.125, not 0.
    return {(static_cast<float>(i) + 0.5f) / static_cast<float>(m_scale),
            (static_cast<float>(j) + 0.5f) / static_cast<float>(m_scale)};
}

// Values are paired by index, so both masks must have the same size and scale; the same holds for
// Subtract and Intersect.
Mask& Mask::Union(const Mask& other)
{
    for (std::size_t k = 0; k < m_value.size(); ++k) m_value[k] = std::max(m_value[k], other.m_value[k]);
    return *this;
}

Mask& Mask::Subtract(const Mask& other)
{
    // Intersects with the complement: 0.8 less 0.3 leaves min(0.8, 0.7) = 0.7.
    for (std::size_t k = 0; k < m_value.size(); ++k) m_value[k] = std::min(m_value[k], 1.0f - other.m_value[k]);
    return *this;
}

Mask& Mask::Intersect(const Mask& other)
{
    for (std::size_t k = 0; k < m_value.size(); ++k) m_value[k] = std::min(m_value[k], other.m_value[k]);
    return *this;
}

// Nothing is clamped, so a factor above 1 can push coverage past 1.
Mask& Mask::Multiply(float k)
{
    for (float& v : m_value) v *= k;
    return *this;
}

Mask Mask::Shifted(float dx, float dy) const
{
    Mask m(m_width, m_height, m_scale);
    // Shifts go by whole fine pixels: 0.6 at scale 4 is 2.4, rounded to 2, a real shift of 0.5.
    // Pixels uncovered by the shift read 0 through At.
    int di = static_cast<int>(std::lround(dx * m_scale));
    int dj = static_cast<int>(std::lround(dy * m_scale));
    for (int j = 0; j < FineHeight(); ++j)
        for (int i = 0; i < FineWidth(); ++i) m.Ref(i, j) = At(i - di, j - dj);
    return m;
}

std::vector<float> Mask::InsideDistance() const
{
    std::vector<bool> site(m_value.size());
    // Uncovered pixels are the sites and get distance 0. The area beyond the grid is no site, so a
    // figure touching the border is not measured to that border.
    for (std::size_t k = 0; k < m_value.size(); ++k) site[k] = m_value[k] < 0.5f;
    auto d = DistanceTo(FineWidth(), FineHeight(), site);
    for (float& v : d) v /= static_cast<float>(m_scale);
    return d;
}

std::vector<float> Mask::OutsideDistance() const
{
    std::vector<bool> site(m_value.size());
    for (std::size_t k = 0; k < m_value.size(); ++k) site[k] = m_value[k] >= 0.5f;
    auto d = DistanceTo(FineWidth(), FineHeight(), site);
    for (float& v : d) v /= static_cast<float>(m_scale);
    return d;
}

Mask Mask::Grown(float radius) const
{
    Mask m(m_width, m_height, m_scale);
    float fine = static_cast<float>(m_scale);
    if (radius >= 0.0f) {
        auto d = OutsideDistance();
        // At scale 4 and radius 1, distance 0.75 gives 1, distance 1 gives 0.5 and distance 1.25
        // gives 0. The maximum with the old value means growing takes no coverage away.
        for (std::size_t k = 0; k < d.size(); ++k)
            m.m_value[k] = std::max(m_value[k], std::clamp((radius - d[k]) * fine + 0.5f, 0.0f, 1.0f));
    } else {
        // The radius is negative here, so coverage drops to one half at a depth of -radius, and
        // the minimum keeps shrinking from adding any.
        auto d = InsideDistance();
        for (std::size_t k = 0; k < d.size(); ++k)
            m.m_value[k] = std::min(m_value[k], std::clamp((d[k] + radius) * fine + 0.5f, 0.0f, 1.0f));
    }
    return m;
}

namespace {

// The bitmap at (u, v) in its own pixel coordinates, interpolated; 0 outside.
float Bilinear(const std::vector<float>& bitmap, int bw, int bh, float u, float v)
{
    auto sample = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= bw || y >= bh) return 0.0f;
        return bitmap[static_cast<std::size_t>(y) * bw + x];
    };
    // floor rather than a plain cast, which would round -0.3 to 0 instead of -1 and spoil the fade
    // at the left and top edges.
    int u0 = static_cast<int>(std::floor(u));
    int v0 = static_cast<int>(std::floor(v));
    float fu = u - u0;
    float fv = v - v0;
    return (sample(u0, v0) * (1 - fu) + sample(u0 + 1, v0) * fu) * (1 - fv) +
           (sample(u0, v0 + 1) * (1 - fu) + sample(u0 + 1, v0 + 1) * fu) * fv;
}

}  // namespace

void Mask::VerticalExtent(float& top, float& bottom) const
{
    // With no pixel more than half covered these values remain, leaving bottom below top; callers
    // must allow for that.
    top = 1e9f;
    bottom = -1e9f;
    for (int j = 0; j < FineHeight(); ++j)
        for (int i = 0; i < FineWidth(); ++i)
            if (At(i, j) > 0.5f) {
                top = std::min(top, Point(i, j).y);
                bottom = std::max(bottom, Point(i, j).y);
            }
}

void Mask::DrawBitmap(const std::vector<float>& bitmap, int bw, int bh, float x, float y, float w, float h)
{
    if (bw <= 0 || bh <= 0) return;
    for (int j = 0; j < FineHeight(); ++j) {
        for (int i = 0; i < FineWidth(); ++i) {
            Vec2 p = Point(i, j);
            // Subtracting 0.5 puts whole numbers on the centres of bitmap pixels. With 10 columns
            // across a width of 20, a point 1 pixel from the left edge lands on column 0 exactly.
            float u = (p.x - x) / w * static_cast<float>(bw) - 0.5f;
            float v = (p.y - y) / h * static_cast<float>(bh) - 0.5f;
            if (u < -1.0f || v < -1.0f || u > bw || v > bh) continue;
            Ref(i, j) = std::max(Ref(i, j), Bilinear(bitmap, bw, bh, u, v));
        }
    }
}

void Mask::DrawCoarse(const std::vector<float>& bitmap, int bw, int bh, int x, int y)
{
    for (int v = 0; v < bh; ++v) {
        for (int u = 0; u < bw; ++u) {
            float c = bitmap[static_cast<std::size_t>(v) * bw + u];
            if (c <= 0.0f) continue;
            for (int dj = 0; dj < m_scale; ++dj) {
                for (int di = 0; di < m_scale; ++di) {
                    int i = (x + u) * m_scale + di;
                    int j = (y + v) * m_scale + dj;
                    // Clipping is done for each fine pixel, so a bitmap may hang over any side of
                    // the mask.
                    if (i < 0 || j < 0 || i >= FineWidth() || j >= FineHeight()) continue;
                    Ref(i, j) = std::max(Ref(i, j), c);
                }
            }
        }
    }
}

void Mask::DrawBitmapRotated(const std::vector<float>& bitmap, int bw, int bh, Vec2 centre, float w, float h,
                             float angle)
{
    if (bw <= 0 || bh <= 0) return;
    float cs = std::cos(angle), sn = std::sin(angle);
    for (int j = 0; j < FineHeight(); ++j) {
        for (int i = 0; i < FineWidth(); ++i) {
            Vec2 d = Point(i, j) - centre;
            // Back into the unturned rectangle.
            float rx = d.x * cs + d.y * sn;
            float ry = -d.x * sn + d.y * cs;
            // The offset is measured from the centre, hence the added half before scaling to
            // bitmap columns.
            float u = (rx / w + 0.5f) * static_cast<float>(bw) - 0.5f;
            float v = (ry / h + 0.5f) * static_cast<float>(bh) - 0.5f;
            if (u < -1.0f || v < -1.0f || u > bw || v > bh) continue;
            Ref(i, j) = std::max(Ref(i, j), Bilinear(bitmap, bw, bh, u, v));
        }
    }
}
