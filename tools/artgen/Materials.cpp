// Gold, stone, glossy figures and lettering.
#include "Materials.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

// Turns masks into shaded pictures: gold, stone, glossy figures and lettering. The paint functions
// build a Relief from the mask and have Canvas::Fill ask for a colour at each point, mixing the
// relief's diffuse, specular and height values. FittedText and CrispText produce masks from
// rendered text, which the paint functions can then colour. Outlines and shadows have to be filled
// before the figure that lies over them.
Rgb Gold(const Relief::Light& light, float v)
{
    static const RampStop ramp[] = {
        {0.00f, Hex(0x3a2204)}, {0.25f, Hex(0x7a4b0b)}, {0.50f, Hex(0xc08a1e)},
        {0.70f, Hex(0xe6b93e)}, {0.86f, Hex(0xfbe07a)}, {1.00f, Hex(0xfff6d0)},
    };
    // Flat faces reflect a horizon: bright sky above, a dark band, warm ground below.
    static const RampStop horizon[] = {
        {0.00f, {0.92f, 0, 0}}, {0.40f, {0.78f, 0, 0}}, {0.52f, {0.52f, 0, 0}},
        {0.62f, {0.66f, 0, 0}}, {1.00f, {0.80f, 0, 0}},
    };
    // The horizon stops hold a brightness in their red part only; the other two are unused zeros.
    float flat = Ramp(horizon, std::clamp(v, 0.0f, 1.0f)).r;
    float lit = std::clamp((light.diffuse + 0.25f) / 1.25f, 0.0f, 1.0f);
    float onBevel = 1.0f - light.height;
    // Height 1 takes the horizon alone, height 0 the bevel light alone. At height 0.5, with flat
    // 0.8 and lit 0.4, t is 0.6.
    float t = flat * (1.0f - onBevel) + lit * onBevel;
    Rgb c = Ramp(ramp, t);
    return Clamped(c + Hex(0xfff8e0) * (light.specular * 0.9f));
}

Rgb Stone(Vec2 p, const Relief::Light& light, std::uint32_t seed, Rgb base)
{
    float grain = Fbm(p.x * 0.18f, p.y * 0.18f, seed, 4);
    float fine = ValueNoise(p.x * 1.3f, p.y * 1.3f, seed + 7);
    // Specks are cells half a picture pixel wide, and floor keeps the cells around zero the same
    // size as the others.
    float speck = Hash01(static_cast<int>(std::floor(p.x * 2)), static_cast<int>(std::floor(p.y * 2)), seed + 3);
    // With both noises in 0..1 the factor runs from 0.73 to 1.25, so the base colour is roughly
    // the middle tone.
    Rgb c = base * (0.78f + 0.42f * grain + 0.10f * (fine - 0.5f));
    if (speck > 0.93f) c = c * 0.82f;
    if (speck < 0.04f) c = c * 1.12f;
    float lit = std::clamp((light.diffuse + 0.2f) / 1.1f, 0.0f, 1.2f);
    return Clamped(c * (0.42f + 0.72f * lit) + Hex(0xfff4e0) * (light.specular * 0.12f));
}

// Gold gets the place between top and bottom, which the caller chooses and which must differ. Gold
// clamps it, so parts of the mask outside that span take the end values.
void PaintGold(Canvas& canvas, const Mask& mask, float bevel, float top, float bottom)
{
    Relief relief(mask, bevel, Relief::Profile::Round);
    canvas.Fill(mask, [&](Vec2 p, int i, int j) { return Gold(relief.At(i, j), (p.y - top) / (bottom - top)); });
}

void PaintStone(Canvas& canvas, const Mask& mask, float bevel, std::uint32_t seed, Rgb base)
{
    Relief relief(mask, bevel, Relief::Profile::Chamfer);
    canvas.Fill(mask, [&](Vec2 p, int i, int j) { return Stone(p, relief.At(i, j), seed, base); });
}

void PaintGem(Canvas& canvas, const Mask& mask, Rgb base, float bevel)
{
    Relief relief(mask, bevel, Relief::Profile::Round);
    // The figure's own extent, for the top-to-bottom light.
    float top, bottom;
    mask.VerticalExtent(top, bottom);
    canvas.Fill(mask, [&](Vec2 p, int i, int j) {
        Relief::Light l = relief.At(i, j);
        // The floor of 1 avoids dividing by a tiny or negative extent, which VerticalExtent gives
        // for very flat or empty masks.
        float v = std::clamp((p.y - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
        float lit = std::clamp((l.diffuse + 0.3f) / 1.3f, 0.0f, 1.0f);
        float face = 1.08f - 0.32f * v;  // light from above over the flat face
        // The bevel follows the light, from 0.35 to 1.3, while the flat face fades from 1.08 at
        // the top to 0.76 at the bottom; height blends the two.
        float k = (1.0f - l.height) * (0.35f + 0.95f * lit) + l.height * face;
        Rgb c = Shade(base, k);
        // Warm white highlight on the lit bevel and a soft sheen across the upper face.
        float sheen = l.height * Smoothstep(0.45f, 0.0f, v) * 0.18f;
        return Clamped(c + Hex(0xffffff) * (l.specular * 0.85f + sheen));
    });
}

void PaintOutline(Canvas& canvas, const Mask& mask, float radius, Rgb colour)
{
    canvas.Fill(mask.Grown(radius), colour);
}

Mask FittedText(const Canvas& canvas, TextRenderer& text, const std::string& font, const std::string& utf8, float x,
                float y, float w, float h, Align align, Fit fit)
{
    std::u32string s = U32(utf8);
    // Render once to measure, then at the size that fits so resampling stays close to 1:1.
    TextBitmap probe = text.Render(font, s, 100.0f, false);
    float k0 = fit == Fit::Height ? h / probe.height : std::min(w / probe.width, h / probe.height);
    // The canvas scale is included because the mask is stored that much finer than the picture.
    float size = 100.0f * k0 * canvas.Scale();
    TextBitmap bm = text.Render(font, s, size, false);
    // Measured again from the final rendering, whose size need not match the scaled probe exactly.
    float sx = w / bm.width;
    float sy = h / bm.height;
    float dw = bm.width * std::min(sx, sy);
    float dh = bm.height * std::min(sx, sy);
    // A 200 x 50 bitmap in a 100 x 30 box becomes 100 x 25 with Contain, but 100 x 30 with Height,
    // squeezed sideways from 120.
    if (fit == Fit::Height) {
        dh = h;
        dw = std::min(w, bm.width * sy);
    }
    float dx = align == Align::Left ? x : align == Align::Right ? x + w - dw : x + (w - dw) * 0.5f;
    float dy = y + (h - dh) * 0.5f;
    Mask m = canvas.NewMask();
    std::vector<float> cov = bm.coverage;
    m.DrawBitmap(cov, bm.width, bm.height, dx, dy, dw, dh);
    return m;
}

Mask CrispText(const Canvas& canvas, TextRenderer& text, const std::string& font, const std::string& utf8,
               float pixelSize, int cx, int baseline, Align align, int tracking)
{
    TextBitmap bm = text.Render(font, U32(utf8), pixelSize, true, tracking);
    // Whole pixels keep the hinted letters sharp; a centred text 15 wide starts 7 left of cx.
    int left = align == Align::Left ? cx : align == Align::Right ? cx - bm.width : cx - bm.width / 2;
    Mask m = canvas.NewMask();
    m.DrawCoarse(bm.coverage, bm.width, bm.height, left, baseline - bm.baseline);
    return m;
}

int CentredBaseline(TextRenderer& text, const std::string& font, float pixelSize, float cy)
{
    TextBitmap h = text.Render(font, U"H", pixelSize, true);
    // H stands on the baseline with no descender, so half its height below cy is the baseline.
    // Height 9 at cy 20 gives 24.5, rounded to 25.
    return static_cast<int>(std::lround(cy + h.height * 0.5f));
}

void PaintLabel(Canvas& canvas, const Mask& letters, Rgb colour, Rgb shadow)
{
    // Painted back to front: the widened, shifted shadow, a thin dark rim, then the letters, each
    // partly covering the one before.
    canvas.Fill(letters.Grown(0.6f).Shifted(0.6f, 0.8f), shadow);
    canvas.Fill(letters.Grown(0.35f), Mix(shadow, colour, 0.15f));
    // Letters a touch lighter at the top, like engraved metal catching the light.
    float top, bottom;
    letters.VerticalExtent(top, bottom);
    canvas.Fill(letters, [&](Vec2 p, int, int) {
        float v = std::clamp((p.y - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
        return Shade(colour, 1.06f - 0.16f * v);
    });
}
