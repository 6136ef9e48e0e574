// The stone frame around the board (top strip, sides, status bar), the time bar and the
// corner pause button.
#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Pictures.h"

namespace {

// Screen layout the frame is drawn for.
constexpr float kBoardLeft = 16, kBoardTop = 28, kBoardRight = 224, kBoardBottom = 236;
constexpr int kFrameHeight = 295;  // top strip, sides and status bar end here; the tabs follow

struct Box {
    float x0, y0, x1, y1;
};
// The status bar's three number boxes, in screen pixels: Score, Level, Highest.
constexpr Box kScoreBox{10, 257, 83, 285};
constexpr Box kLevelBox{92, 257, 145, 285};
constexpr Box kBestBox{154, 257, 231, 285};

Image8 Cut(const Image8& full, int x, int y, int w, int h)
{
    Image8 out(w, h);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) out.Set(u, v, full.Get(x + u, y + v));
    return out;
}

// A sunken box: dark upper and left walls, light lower and right ones, black inside.
void PaintInset(Canvas& c, const Box& b, float wall, Rgb inside, std::uint32_t seed)
{
    Mask hole = c.FromSdf([=](Vec2 p) { return SdRoundBox(p, b.x0, b.y0, b.x1, b.y1, 2.0f); });
    Mask rim = hole.Grown(wall);
    Vec2 centre{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
    float hw = (b.x1 - b.x0) * 0.5f, hh = (b.y1 - b.y0) * 0.5f;
    c.Fill(rim, [=](Vec2 p, int, int) {
        float dx = (p.x - centre.x) / hw;
        float dy = (p.y - centre.y) / hh;
        // Walls facing up-left catch the light from the upper left, as a sunken box does.
        float facing = std::fabs(dx) * hw > std::fabs(dy) * hh * (hw / hh) ? (dx > 0 ? 1.0f : -1.0f) : (dy > 0 ? 1.0f : -1.0f);
        float grain = Fbm(p.x * 0.3f, p.y * 0.3f, seed, 3);
        Rgb base = facing > 0 ? Hex(0xb3ab9c) : Hex(0x2c2824);
        return base * (0.9f + 0.2f * grain);
    });
    c.Fill(hole, [=](Vec2 p, int, int) {
        // A faint inner shadow under the upper wall.
        float shade = Smoothstep(b.y0 + 4.0f, b.y0, p.y) * 0.5f + Smoothstep(b.x0 + 3.0f, b.x0, p.x) * 0.3f;
        return Mix(inside, Hex(0x000000), shade) + Hex(0x060606);
    });
}

// Gold studs that hold the frame together.
void PaintStud(Canvas& c, Vec2 at, float r)
{
    Mask m = c.FromSdf([=](Vec2 p) { return SdCircle(p, at, r); });
    PaintOutline(c, m, 0.8f, Hex(0x2a1a06));
    PaintGold(c, m, r * 0.9f, at.y - r, at.y + r);
}

// Gold capitals of a heading: a vertical gold gradient with a dark edge.
void PaintGoldLabel(Canvas& c, const Mask& letters)
{
    c.Fill(letters.Grown(0.7f).Shifted(0.5f, 0.7f), Hex(0x17120c));
    float top, bottom;
    letters.VerticalExtent(top, bottom);
    static const RampStop gold[] = {{0.0f, Hex(0xfff3b0)}, {0.45f, Hex(0xf2c64a)}, {0.55f, Hex(0xc98d1c)}, {1.0f, Hex(0xe8b447)}};
    c.Fill(letters, [&](Vec2 p, int, int) { return Ramp(gold, (p.y - top) / std::max(1.0f, bottom - top)); });
}

Image8 FullFrame(TextRenderer& text)
{
    Canvas c(240, kFrameHeight, 4);
    // Stone everywhere but the board, parted into slabs by joints; the slabs' outer edges
    // are bevelled too, so the frame reads as carved blocks.
    Mask stone = c.FromSdf([](Vec2 p) {
        float screen = SdRoundBox(p, 0.3f, 0.3f, 239.7f, kFrameHeight - 0.3f, 2.0f);
        return std::max(screen, -SdRoundBox(p, kBoardLeft, kBoardTop, kBoardRight, kBoardBottom, 0.0f));
    });
    std::vector<std::pair<Vec2, Vec2>> joints = {
        {{0, 236}, {kBoardLeft - 3, 236}},  // side slabs stand on the status bar
        {{kBoardRight + 3, 236}, {240, 236}},
        {{0, 98}, {kBoardLeft - 3, 98}},
        {{0, 166}, {kBoardLeft - 3, 166}},
        {{kBoardRight + 3, 98}, {240, 98}},
        {{kBoardRight + 3, 166}, {240, 166}},
        {{0, kBoardTop - 3}, {kBoardLeft - 3, kBoardTop - 3}},  // the lintel lies on the sides
        {{kBoardRight + 3, kBoardTop - 3}, {240, kBoardTop - 3}},
        {{88, 239}, {88, kFrameHeight}},    // between the status boxes
        {{150, 239}, {150, kFrameHeight}},
    };
    Mask joint = c.NewMask();
    for (const auto& [a, b] : joints) joint.Union(c.FromSdf([a, b](Vec2 p) { return SdSegment(p, a, b, 0.5f); }));
    Mask slabs = stone;
    slabs.Subtract(joint);
    c.Fill([](Vec2, int, int) { return palette::kJoint; });
    PaintStone(c, slabs, 2.2f, 244);

    // A gold fillet runs round the board.
    Mask fillet = c.FromSdf([](Vec2 p) {
        float outer = SdRoundBox(p, kBoardLeft - 3, kBoardTop - 3, kBoardRight + 3, kBoardBottom + 3, 1.5f);
        float inner = SdRoundBox(p, kBoardLeft, kBoardTop, kBoardRight, kBoardBottom, 0.0f);
        return std::max(outer, -inner);
    });
    c.Fill(fillet.Grown(0.5f), Hex(0x2a1a06));
    PaintGold(c, fillet, 1.6f, kBoardTop - 3, kBoardTop + 2);

    // The groove the time bar lies in, and the socket of the corner pause button.
    PaintInset(c, {32, 9, 190, 20}, 1.5f, Hex(0x0c0d0b), 240);
    PaintInset(c, {209, 6, 230, 24}, 1.2f, Hex(0x141210), 290);
    PaintStud(c, {12.5f, 14.0f}, 4.0f);
    PaintStud(c, {199.5f, 14.0f}, 4.0f);

    // Status bar: headings and the three black boxes the numbers are written into.
    const Box boxes[3] = {kScoreBox, kLevelBox, kBestBox};
    const char* headings[3] = {"Score", "Level", "Highest"};
    for (int k = 0; k < 3; ++k) {
        const Box& b = boxes[k];
        PaintInset(c, b, 2.0f, Hex(0x050505), 241 + static_cast<std::uint32_t>(k));
        int cx = static_cast<int>(std::lround((b.x0 + b.x1) * 0.5f));
        int baseline = CentredBaseline(text, fonts::kSansBold, 11.0f, 247.0f);
        PaintGoldLabel(c, CrispText(c, text, fonts::kSansBold, headings[k], 11.0f, cx, baseline));
    }
    PaintStud(c, {5.0f, 290.0f}, 2.5f);
    PaintStud(c, {235.0f, 290.0f}, 2.5f);
    PaintStud(c, {5.0f, 241.0f}, 2.5f);
    PaintStud(c, {235.0f, 241.0f}, 2.5f);
    return c.Resolve().Over(palette::kJoint);
}

Image8 TimeBar()
{
    // Drawn half-transparent over its green fill: a gold tube whose inside (black) lets the
    // fill show, with a glass glint along the top.
    Canvas c(156, 9, 8);
    Mask tube = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.0f, 0.0f, 156.0f, 9.0f, 3.5f); });
    Mask inside = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 2.0f, 2.0f, 154.0f, 7.0f, 0.0f); });
    Mask rim = tube;
    rim.Subtract(inside);
    PaintGold(c, rim, 1.4f, 0.0f, 9.0f);
    Mask glint = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 4.0f, 2.0f, 152.0f, 3.0f, 0.0f); });
    c.Fill(glint, [](Vec2 p, int, int) {
        float fade = Smoothstep(0.0f, 30.0f, p.x - 4.0f) * Smoothstep(0.0f, 30.0f, 152.0f - p.x);
        return Mix(Hex(0x3a4a3a), Hex(0xe8ffe8), 0.35f + 0.5f * fade);
    });
    // Quarter marks.
    for (float x : {40.5f, 78.5f, 117.5f}) {
        Mask tick = c.FromSdf([x](Vec2 p) { return SdRoundBox(p, x - 0.5f, 5.0f, x + 0.5f, 7.0f, 0.0f); });
        c.Fill(tick, Hex(0x4a3a1a));
    }
    return c.Resolve().Flatten(key::kBlack);
}

Image8 CornerPause(bool paused, bool pressed)
{
    Canvas c(19, 16, 8);
    Mask body = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.5f, 0.5f, 18.5f, 15.5f, 3.0f); });
    c.Fill(body.Grown(0.5f), Hex(0x1e1a14));
    // Raised: light on the upper edge; sunken: the light falls on the lower edge.
    Relief relief(body, 2.0f, Relief::Profile::Chamfer, pressed ? -1.0f : 1.0f);
    c.Fill(body, [&](Vec2 p, int i, int j) {
        Relief::Light l = relief.At(i, j);
        Rgb base = pressed ? Hex(0x6e675c) : Hex(0x8e877b);
        return Stone(p, l, 290, base);
    });
    float dy = pressed ? 0.6f : 0.0f;
    Mask symbol = c.NewMask();
    if (paused) {
        std::vector<Vec2> tri{{7.0f, 4.0f + dy}, {13.5f, 8.0f + dy}, {7.0f, 12.0f + dy}};
        symbol = c.FromSdf([tri](Vec2 p) { return SdPolygon(p, tri) - 0.3f; });
    } else {
        symbol = c.FromSdf([dy](Vec2 p) {
            return std::min(SdRoundBox(p, 6.0f, 4.0f + dy, 8.5f, 12.0f + dy, 0.5f),
                            SdRoundBox(p, 10.5f, 4.0f + dy, 13.0f, 12.0f + dy, 0.5f));
        });
    }
    c.Fill(symbol.Grown(0.7f), Hex(0x1a140c));
    c.Fill(symbol, pressed ? palette::kTextYellow : Hex(0xfbe7a0));
    return c.Resolve().Flatten(key::kMagenta);
}

}  // namespace

void DrawFrame(ArtBook& book, TextRenderer& text)
{
    Image8 full = FullFrame(text);
    book.Add(244, "top_strip", Cut(full, 0, 0, 240, 28), key::kMagenta);
    book.Add(242, "left_strip", Cut(full, 0, 28, 16, 208), key::kMagenta);
    book.Add(243, "right_strip", Cut(full, 224, 28, 16, 208), key::kMagenta);
    book.Add(241, "status_bar", Cut(full, 0, 236, 240, 59), key::kMagenta);
    book.Add(240, "time_bar", TimeBar(), key::kBlack);
    book.Add(290, "corner_pause", CornerPause(false, false), key::kMagenta);
    book.Add(292, "corner_pause_pressed", CornerPause(false, true), key::kMagenta);
    book.Add(291, "corner_play", CornerPause(true, false), key::kMagenta);
    book.Add(289, "corner_play_pressed", CornerPause(true, true), key::kMagenta);
}
