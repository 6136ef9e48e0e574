// Signed distance functions of simple figures, in picture pixels: negative inside,
// positive outside. Masks are filled from them (Mask::FromSdf).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

inline float SdCircle(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }

// Axis-aligned box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
inline float SdRoundBox(Vec2 p, float x0, float y0, float x1, float y1, float radius)
{
    Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    Vec2 half{(x1 - x0) * 0.5f - radius, (y1 - y0) * 0.5f - radius};
    Vec2 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Capsule around the segment a-b.
inline float SdSegment(Vec2 p, Vec2 a, Vec2 b, float radius)
{
    Vec2 pa = p - a;
    Vec2 ba = b - a;
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - radius;
}

// Ellipse, approximately (exact on the axes, good enough for edges a pixel wide).
inline float SdEllipse(Vec2 p, Vec2 centre, float rx, float ry)
{
    Vec2 q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
    float k = Length(q);
    return (k - 1.0f) * std::min(rx, ry);
}

// Any simple polygon, vertices in order.
inline float SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
