// The five shapes, the selection markers, the explosion frames, the emblem and the icon.
#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "PngWriter.h"
#include "Pictures.h"

namespace {

constexpr float kPi = 3.14159265f;

// Turns a finished canvas into an opaque picture with `k` as the background colour; callers pass
// the same key on to the book.
Image8 Keyed(const Canvas& c, std::uint32_t k) { return c.Resolve().Flatten(k); }

}  // namespace

Rgb ShapeColour(int kind)
{
    switch (kind) {
    case 0: return palette::kRed;
    case 1: return palette::kBlue;
    case 2: return palette::kYellow;
    case 3: return palette::kPink;
    // Kind 4 and any other value end here, matching the default branch of ShapeMask.
    default: return palette::kGreen;
    }
}

// Builds a figure from coordinates on the design square, scaled by k and moved to (x, y).
// PaintShape uses it for the game pieces as well as for the small copies in the emblem and icons.
Mask ShapeMask(const Canvas& canvas, int kind, float x, float y, float size)
{
    // Designed on a 26-pixel square; every silhouette differs from the others in outline.
    float k = size / 26.0f;
    auto at = [=](float u, float v) { return Vec2{x + u * k, y + v * k}; };
    switch (kind) {
    case 0:  // upright bar
        return canvas.FromSdf([=](Vec2 p) { return SdRoundBox(p, x + 8.0f * k, y + 2.0f * k, x + 18.0f * k, y + 24.0f * k, 2.6f * k); });
    case 1: {  // right triangle, the right angle at the lower left
        // Subtracting 1.6 from the distance grows the triangle and rounds its corners. The points
        // are set in by that much: the left edge at 4.6 ends up at 3.0 and the lower edge at 21.4
        // at 23.0.
        std::vector<Vec2> v{at(4.6f, 4.0f), at(4.6f, 21.4f), at(22.0f, 21.4f)};
        return canvas.FromSdf([=](Vec2 p) { return SdPolygon(p, v) - 1.6f * k; });
    }
    case 2:  // square
        return canvas.FromSdf([=](Vec2 p) { return SdRoundBox(p, x + 4.0f * k, y + 4.0f * k, x + 22.0f * k, y + 22.0f * k, 2.4f * k); });
    case 3: {  // diagonal cross
        // With a stroke radius of 3.3 the two diagonals reach from 2.9 to 23.1 of the 26 units.
        Vec2 a = at(6.2f, 6.2f), b = at(19.8f, 19.8f), c = at(19.8f, 6.2f), d = at(6.2f, 19.8f);
        return canvas.FromSdf([=](Vec2 p) { return std::min(SdSegment(p, a, b, 3.3f * k), SdSegment(p, c, d, 3.3f * k)); });
    }
    default: {  // chevron pointing up
        // Tip, right shoulder, right foot, notch, left foot, left shoulder. SdPolygon needs the
        // points in order around the outline.
        std::vector<Vec2> v{at(13.0f, 3.6f), at(22.6f, 13.6f), at(22.6f, 21.0f), at(13.0f, 11.6f),
                            at(3.4f, 21.0f), at(3.4f, 13.6f)};
        return canvas.FromSdf([=](Vec2 p) { return SdPolygon(p, v) - 1.1f * k; });
    }
    }
}

void PaintShape(Canvas& canvas, int kind, float x, float y, float size)
{
    Mask m = ShapeMask(canvas, kind, x, y, size);
    Rgb base = ShapeColour(kind);
    float k = size / 26.0f;
    // The outline stays at 1 pixel up to a size of 32.5 and grows only after that; size 65 gives k
    // = 2.5 and a width of 2. It is painted before the body, which goes on top.
    PaintOutline(canvas, m, 1.0f * std::max(1.0f, k * 0.8f), Shade(base, 0.28f));
    PaintGem(canvas, m, base, 3.2f * k);
}

void DrawShapes(ArtBook& book)
{
    // Ids and names are indexed by shape kind and must stay in the same order as ShapeColour and
    // ShapeMask.
    const unsigned ids[kShapeKinds] = {177, 183, 181, 167, 180};
    const char* names[kShapeKinds] = {"bar", "triangle", "square", "cross", "arrow"};
    for (int kind = 0; kind < kShapeKinds; ++kind) {
        Canvas c(26, 26, 8);
        PaintShape(c, kind, 0.0f, 0.0f, 26.0f);
        book.Add(ids[kind], names[kind], Keyed(c, key::kBlack), key::kBlack);
    }
}

void DrawMarkers(ArtBook& book)
{
    // Selection bracket: four orange corners.
    {
        Canvas c(26, 26, 8);
        // One corner of the bracket: two strokes of length 6 from (cx, cy), with sx and sy as the
        // signs that point them towards the middle. The corner at 2.6 less the stroke radius 1.6
        // leaves exactly 1 pixel at the border for the outline.
        auto corner = [&](float cx, float cy, float sx, float sy) {
            Vec2 o{cx, cy};
            Vec2 h{cx + sx * 6.0f, cy};
            Vec2 v{cx, cy + sy * 6.0f};
            return c.FromSdf([=](Vec2 p) { return std::min(SdSegment(p, o, h, 1.6f), SdSegment(p, o, v, 1.6f)); });
        };
        Mask m = corner(2.6f, 2.6f, 1, 1);
        // Union changes `m` in place and returns it, which is what lets the calls be chained.
        m.Union(corner(23.4f, 2.6f, -1, 1)).Union(corner(2.6f, 23.4f, 1, -1)).Union(corner(23.4f, 23.4f, -1, -1));
        PaintOutline(c, m, 1.0f, Hex(0x3a1a02));
        PaintGem(c, m, Hex(0xff8a1c), 1.2f);
        book.Add(179, "bracket", Keyed(c, key::kWhite), key::kWhite);
    }
    // Swap target: a small yellow square.
    {
        Canvas c(10, 10, 8);
        Mask m = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 2.0f, 2.0f, 8.0f, 8.0f, 1.0f); });
        PaintOutline(c, m, 1.0f, Hex(0x3a2a02));
        PaintGem(c, m, Hex(0xffe040), 1.2f);
        book.Add(295, "target", Keyed(c, key::kWhite), key::kWhite);
    }
}

// Paints eleven frames, each from its own time t, on a fresh canvas. The flame is computed cell by
// cell into a mask and a heat map, sparks and flash are separate masks, and all are then filled
// from the back to the front.
void DrawExplosions(ArtBook& book)
{
    // Indexed by frame. The ids do not rise with the frame number, so the order of this table is
    // what sets the sequence.
    const unsigned ids[11] = {219, 216, 217, 218, 223, 220, 221, 222, 213, 214, 215};
    static const RampStop fire[] = {
        {0.00f, Hex(0xfffbe8)}, {0.18f, Hex(0xfff0a0)}, {0.38f, Hex(0xffc13a)},
        {0.58f, Hex(0xff7a12)}, {0.78f, Hex(0xd63a0a)}, {1.00f, Hex(0x5a1406)},
    };
    for (int f = 0; f < 11; ++f) {
        float t = static_cast<float>(f) / 10.0f;
        Canvas c(64, 64, 4);
        Vec2 centre{32.0f, 32.0f};
        // The fireball grows from 12 to 30.5 pixels, quickly at first: at t = 0.5 it is already
        // about 24.8.
        float radius = 12.0f + 18.5f * (1.0f - std::pow(1.0f - t, 1.7f));
        // Full heat through frame 2, then a straight fall to 0.08 in the last frame. At t = 0.2
        // the formula gives 1, so there is no jump between the two parts.
        float heat = f <= 2 ? 1.0f : std::max(0.0f, 1.0f - (t - 0.2f) * 1.15f);
        // The hollow centre opens after t = 0.35 and ends at 0.78 of the radius.
        float hole = radius * 0.78f * Smoothstep(0.35f, 1.0f, t);
        // The upper limit lies beyond t = 1, so the value reaches only about 0.86 in the last
        // frame and some embers can remain.
        float dissolve = Smoothstep(0.5f, 1.15f, t);
        Mask fireMask = c.NewMask();
        // Holds the ramp position of each fine cell, 0 at the flame's inner edge and 1 at its
        // outer edge. Cells outside the flame keep 2.
        std::vector<float> q(static_cast<std::size_t>(fireMask.FineWidth()) * fireMask.FineHeight(), 2.0f);
        for (int j = 0; j < fireMask.FineHeight(); ++j) {
            for (int i = 0; i < fireMask.FineWidth(); ++i) {
                Vec2 p = fireMask.Point(i, j);
                Vec2 d = p - centre;
                float r = Length(d);
                float a = std::atan2(d.y, d.x);
                // Flame tongues: the edge radius wanders with the angle.
                float tongue = Fbm(std::cos(a) * 2.2f + 10.0f, std::sin(a) * 2.2f + t * 1.5f, 216, 3);
                float edge = radius * (0.72f + 0.42f * tongue);
                float inner = hole * (0.8f + 0.4f * Fbm(std::cos(a) * 3.0f, std::sin(a) * 3.0f + 5.0f, 217, 2));
                if (r > edge || r < inner) continue;
                // Late frames break up into drifting embers.
                float breakup = Fbm(p.x * 0.16f + t * 2.0f, p.y * 0.16f, 218, 4);
                if (breakup < dissolve * 0.95f) continue;
                fireMask.Ref(i, j) = 1.0f;
                // Where the ring gets thin the span is held at 1 or more, so the division below
                // cannot blow up.
                float span = std::max(1.0f, edge - inner);
                // Turbulence keeps the flame from looking like a smooth disc.
                float turbulence = Fbm(p.x * 0.22f, p.y * 0.22f + t * 3.0f, 219, 3) - 0.5f;
                q[static_cast<std::size_t>(j) * fireMask.FineWidth() + i] = std::clamp((r - inner) / span + turbulence * 0.45f, 0.0f, 1.0f);
            }
        }
        int fw = fireMask.FineWidth();
        // Sparks thrown outwards.
        Mask sparks = c.NewMask();
        if (f >= 1) {
            for (int s = 0; s < 13; ++s) {
                // The random values depend on the spark's number and not on the frame, so each
                // spark keeps its direction and speed through all frames and reads as one moving
                // thing.
                float a = 2.0f * kPi * (static_cast<float>(s) + Hash01(s, 1, 219) * 0.9f) / 13.0f;
                float speed = 0.7f + 0.6f * Hash01(s, 2, 219);
                // The cap of 30 keeps the spark's tip inside the 64-pixel canvas, whose edge is 32
                // from the centre.
                float dist = std::min(30.0f, 10.0f + (radius - 10.0f) * 1.25f * speed + 3.0f * t);
                Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * dist;
                // The tail points back to the centre and shrinks to 40 percent of its length by
                // the last frame.
                Vec2 tail = centre + Vec2{std::cos(a), std::sin(a)} * (dist - (2.0f + 4.0f * speed) * (1.0f - 0.6f * t));
                float w = (0.8f + 0.5f * Hash01(s, 3, 219)) * (1.0f - 0.45f * t);
                sparks.Union(c.FromSdf([=](Vec2 x) { return SdSegment(x, p, tail, w); }));
            }
        }
        // Frame 0: the shape's own flash, a star as large as a cell.
        Mask flash = c.NewMask();
        if (f <= 1) {
            float size = f == 0 ? 13.0f : 18.0f;
            flash = c.FromSdf([=](Vec2 p) {
                Vec2 d = p - centre;
                float r = Length(d);
                float a = std::atan2(d.y, d.x);
                // The power of cos(2a) peaks in four directions, giving a four-pointed star. In
                // frame 0 the points reach 13 pixels and the hollows between them 7.15.
                float star = size * (0.55f + 0.45f * std::pow(std::fabs(std::cos(a * 2.0f)), 6.0f));
                return r - star;
            });
        }
        Rgb edgeColour = Mix(Hex(0x4a1206), Hex(0x2a1410), 1.0f - heat);
        c.Fill(fireMask.Grown(0.8f), edgeColour);
        c.Fill(fireMask, [&](Vec2, int i, int j) {
            // At full heat x is at most 0.75, so the darkest end of the ramp is not used. In the
            // last frame even the inner edge starts near 0.51, in the orange part.
            float v = q[static_cast<std::size_t>(j) * fw + i];
            // Cooling shifts every part towards the red end of the ramp.
            float x = std::clamp(v * (0.75f + 0.25f * (1.0f - heat)) + (1.0f - heat) * 0.55f, 0.0f, 1.0f);
            return Ramp(fire, x);
        });
        // Frame 0 has no sparks, so its mask is empty and the fill is skipped.
        if (!sparks.Empty()) {
            Rgb spark = Mix(Hex(0xff8a20), Hex(0xfff2b0), heat);
            c.Fill(sparks, spark);
        }
        if (f <= 1) {
            c.Fill(flash.Grown(0.7f), Hex(0xff9a20));
            c.Fill(flash, [&](Vec2 p, int, int) {
                float r = Length(p - centre);
                return Mix(Hex(0xfffff0), Hex(0xffd040), std::clamp(r / 14.0f, 0.0f, 1.0f));
            });
        }
        book.Add(ids[f], "explosion_" + std::to_string(f), Keyed(c, key::kBlack), key::kBlack);
    }
}

namespace {

// The five shapes in a ring, the arrow on top pointing up.
void PaintFiveShapes(Canvas& c, float x, float y, float size)
{
    const int order[5] = {4, 2, 1, 3, 0};  // arrow, square, triangle, cross, bar, clockwise
    float s = size * 0.375f;
    float ring = size * 0.315f;
    // A ring of five reaches about 0.50 of the size above its centre but only 0.44 below. The
    // shift of 0.02 evens this out and keeps the top shape's square inside.
    Vec2 centre{x + size * 0.5f, y + size * 0.5f + size * 0.02f};
    for (int k = 0; k < 5; ++k) {
        // Starts at -pi/2, which is straight up because y grows downwards; larger angles then go
        // clockwise.
        float a = -kPi / 2 + 2 * kPi * static_cast<float>(k) / 5.0f;
        Vec2 at = centre + Vec2{std::cos(a), std::sin(a)} * ring;
        PaintShape(c, order[k], at.x - s * 0.5f, at.y - s * 0.5f, s);
    }
}

// The application icon: a rounded tile with transparent corners, so that it sits on any
// desktop's background.
Picture Icon(int size)
{
    int scale = size <= 64 ? 8 : 4;
    Canvas c(size, size, scale);
    // Sizes are designed for 256 pixels and scaled down, with minimums where they would vanish: at
    // 16 pixels the rim would be 0.875 wide and is held at 1.5.
    float k = static_cast<float>(size) / 256.0f;
    float rim = std::max(1.5f, 14.0f * k);
    // At least 3.5 pixels, so that even the 16-pixel icon's corner pixels stay clear.
    float corner = std::max(3.5f, 40.0f * k);
    Mask tile = c.FromSdf([=](Vec2 p) { return SdRoundBox(p, 0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size), corner); });
    // The inner corner is rounded less than the outer one so that the rim keeps an even look: 40 -
    // 9.8 = 30.2 at 256 pixels, 3.5 - 1.05 = 2.45 at 16.
    Mask inner = c.FromSdf([=](Vec2 p) {
        return SdRoundBox(p, rim, rim, static_cast<float>(size) - rim, static_cast<float>(size) - rim, corner - rim * 0.7f);
    });
    Mask ring = tile;
    ring.Subtract(inner);
    Relief gold(ring, rim * 0.5f, Relief::Profile::Round);
    c.Fill(ring, [&](Vec2, int i, int j) { return Gold(gold.At(i, j), 0.45f); });
    PaintStone(c, inner, std::max(1.0f, 5.0f * k), 128, Hex(0x4a4640));
    // At 256 pixels this leaves 20 on each side and 216 for the shapes; at 16 it leaves 2 and 12.
    float pad = rim + std::max(0.5f, 6.0f * k);
    float inside = static_cast<float>(size) - 2.0f * pad;
    // A gold boss in the middle of the ring.
    Vec2 mid{size * 0.5f, size * 0.5f + inside * 0.02f};
    Mask boss = c.FromSdf([=](Vec2 p) { return SdCircle(p, mid, inside * 0.085f); });
    c.Fill(boss.Grown(std::max(0.6f, 2.0f * k)), Hex(0x2a1a06));
    PaintGold(c, boss, inside * 0.06f, mid.y - inside * 0.085f, mid.y + inside * 0.085f);
    PaintFiveShapes(c, pad, pad, inside);
    // Returned without flattening, unlike the keyed pictures, so the corners stay transparent.
    return c.Resolve();
}

constexpr Rgb kIconSheetBackground = Hex(0x1c1a17);

}  // namespace

void DrawEmblemAndIcon(ArtBook& book)
{
    {
        Canvas c(32, 32, 8);
        PaintFiveShapes(c, 0.0f, 0.0f, 32.0f);
        book.Add(283, "emblem", Keyed(c, key::kTeal), key::kTeal);
    }
    book.AddTranslucent(128, "corvalen", Icon(256), kIconSheetBackground, "icon");
    // Each size is drawn anew instead of shrunk from the large one, so that the minimum rim and
    // corner widths in Icon take effect.
    for (int size : {16, 24, 32, 48, 64, 128})
        book.AddTranslucent(128, "corvalen_" + std::to_string(size), Icon(size), kIconSheetBackground, "icon/sizes", false);
}
