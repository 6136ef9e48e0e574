// The menu tabs, their open panels and every button on them.
#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Pictures.h"

namespace {

// Each picture is built from signed distance shapes, painted from a dark underlay up to the
// lettering, and filed in the ArtBook under a fixed number. DrawControls runs it all: the button
// functions share PaintPlate and LabelColour, while the panel functions build an outline and hand
// it, with the canvas it was made on, to Panel. Tabs have to exist before panels, since a finished
// tab is stored by itself and also copied into the foot of its panel.
Rgb LabelColour(bool pressed) { return pressed ? palette::kTextYellow : palette::kTextWhite; }

// Gold rim then the stone face: the look of every plate.
void PaintPlate(Canvas& c, const Mask& plate, bool sunken, std::uint32_t seed, Rgb face)
{
    // Shrinking by 1.6 leaves a rim 1.6 wide, the same figure the gold relief is given; change
    // them together.
    Mask inner = plate.Grown(-1.6f);
    Mask rim = plate;
    rim.Subtract(inner);
    // The underlay goes first and reaches 0.6 past the plate, so a thin dark edge of it stays
    // visible around the gold.
    c.Fill(plate.Grown(0.6f), Hex(0x1a1208));
    Relief gold(plate, 1.6f, Relief::Profile::Round, sunken ? -1.0f : 1.0f);
    c.Fill(rim, [&](Vec2 p, int i, int j) { return Gold(gold.At(i, j), 0.15f + 0.7f * p.y / static_cast<float>(c.Height())); });
    Relief stone(inner, 2.0f, Relief::Profile::Chamfer, sunken ? -1.0f : 1.0f);
    c.Fill(inner, [&](Vec2 p, int i, int j) { return Stone(p, stone.At(i, j), seed, face); });
}

// A keyed pill-shaped button with its word; pressed: sunken, word in yellow.
Image8 PillButton(TextRenderer& text, const char* word, int w, int h, bool pressed, float size, std::uint32_t seed)
{
    Canvas c(w, h, 4);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The radius is half the inset height, which makes the ends full half circles: for h = 21 the
    // plate runs from 0.6 to 20.4, 19.8 high, with a radius of 9.9.
    Mask plate = c.FromSdf([=](Vec2 p) { return SdRoundBox(p, 0.6f, 0.6f, fw - 0.6f, fh - 0.6f, fh * 0.5f - 0.6f); });
    PaintPlate(c, plate, pressed, seed, pressed ? Hex(0x3a3630) : Hex(0x4a453d));
    // Despite its name this offset serves both axes, so a pressed word moves one pixel down and
    // one to the right.
    int dy = pressed ? 1 : 0;
    int baseline = CentredBaseline(text, fonts::kSansBold, size, fh * 0.5f) + dy;
    PaintLabel(c, CrispText(c, text, fonts::kSansBold, word, size, w / 2 + dy, baseline), LabelColour(pressed));
    return c.Resolve().Flatten(key::kMagenta);
}

// The Index button: an upright pill, the word reading from top to bottom.
Image8 IndexButton(TextRenderer& text, bool pressed)
{
    const int w = 25, h = 65;
    Canvas c(w, h, 4);
    Mask plate = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.6f, 0.6f, 24.4f, 64.4f, 11.8f); });
    PaintPlate(c, plate, pressed, 281, pressed ? Hex(0x3a3630) : Hex(0x4a453d));
    TextBitmap bm = text.Render(fonts::kSansBold, U"Index", 12.0f, true).Rotated90();
    TextBitmap cap = text.Render(fonts::kSansBold, U"I", 12.0f, true);
    int d = pressed ? 1 : 0;
    // Centre the capitals' height across the button (the rotated baseline is the left side).
    int left = static_cast<int>(std::lround(12.5f + cap.height * 0.5f)) - bm.baseline - cap.height + d;
    int top = (h - bm.height) / 2 + d;
    Mask m = c.NewMask();
    m.DrawCoarse(bm.coverage, bm.width, bm.height, left, top);
    PaintLabel(c, m, LabelColour(pressed));
    return c.Resolve().Flatten(key::kMagenta);
}

// Level buttons are drawn without a key: a full rectangle.
Image8 LevelButton(TextRenderer& text, int level, bool selected)
{
    const int w = 55, h = 26;
    Canvas c(w, h, 4);
    // Covers the whole picture, so the corners outside the rounded plate are dark brown and need
    // no key; DrawControls registers these buttons with nullopt to match.
    c.Fill([](Vec2, int, int) { return Hex(0x1a1208); });
    Mask plate = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 0.5f, 0.5f, 54.5f, 25.5f, 3.0f); });
    PaintPlate(c, plate, selected, 246 + static_cast<std::uint32_t>(level), selected ? Hex(0x3a3630) : Hex(0x4a453d));
    if (selected) {
        // A warm glow in the sunken face marks the chosen level.
        Mask glow = c.FromSdf([](Vec2 p) { return SdRoundBox(p, 4.0f, 4.0f, 51.0f, 22.0f, 2.0f); });
        c.Fill(glow, [](Vec2 p, int, int) {
            // Elliptical distance from the button's centre: 0 there and about 0.9 at the middle of
            // each side of the glow. The corners would come to about 1.27, hence the clamp; at 1
            // the colour equals the sunken face's.
            float r = Length(Vec2{(p.x - 27.5f) / 26.0f, (p.y - 13.0f) / 10.0f});
            return Mix(Hex(0x6a5424), Hex(0x3a3630), std::clamp(r, 0.0f, 1.0f));
        });
    }
    int d = selected ? 1 : 0;
    std::string word = "Level " + std::to_string(level);
    int baseline = CentredBaseline(text, fonts::kSansBold, 11.0f, 13.0f) + d;
    PaintLabel(c, CrispText(c, text, fonts::kSansBold, word, 11.0f, 28 + d, baseline), LabelColour(selected));
    return c.Resolve().Over(Hex(0x1a1208));
}

// A menu tab along the bottom edge: an opaque stone slab with its name in gold.
Image8 Tab(TextRenderer& text, const char* word, int w)
{
    const int h = 25;
    Canvas c(w, h, 4);
    float fw = static_cast<float>(w);
    c.Fill([](Vec2, int, int) { return palette::kJoint; });
    Mask slab = c.FromSdf([=](Vec2 p) { return SdRoundBox(p, 1.0f, 1.0f, fw - 1.0f, 26.0f, 4.0f); });
    Relief relief(slab, 2.2f, Relief::Profile::Chamfer);
    c.Fill(slab, [&](Vec2 p, int i, int j) { return Stone(p, relief.At(i, j), 224 + static_cast<std::uint32_t>(w), palette::kStone); });
    Mask letters = CrispText(c, text, fonts::kSansBold, word, 11.0f, w / 2, CentredBaseline(text, fonts::kSansBold, 11.0f, 12.5f));
    c.Fill(letters.Grown(0.7f).Shifted(0.5f, 0.7f), Hex(0x17120c));
    static const RampStop gold[] = {{0.0f, Hex(0xfff3b0)}, {0.45f, Hex(0xf2c64a)}, {0.55f, Hex(0xc98d1c)}, {1.0f, Hex(0xe8b447)}};
    // The ramp spans rows 8 to 17. Its stops at 0.45 and 0.55 fall near 12 and 13, giving a quick
    // turn from light to dark gold across the middle of the letters.
    c.Fill(letters, [&](Vec2 p, int, int) { return Ramp(gold, (p.y - 8.0f) / 9.0f); });
    return c.Resolve().Over(palette::kJoint);
}

struct Rect {
    float x, y, w, h;
};

// A panel: the stone and gold figure of `shape`, with the tab pasted at its foot.
Image8 Panel(int h, const Mask& shape, const Image8& tab, int tabX, int tabY, std::uint32_t seed, Canvas& c)
{
    c.Fill(shape.Grown(1.0f), Hex(0x1a1208));
    Mask rim = shape;
    Mask face = shape.Grown(-2.2f);
    rim.Subtract(face);
    Relief gold(shape, 2.2f, Relief::Profile::Round);
    c.Fill(rim, [&](Vec2 p, int i, int j) { return Gold(gold.At(i, j), p.y / static_cast<float>(h)); });
    Relief stone(face, 3.0f, Relief::Profile::Chamfer);
    c.Fill(face, [&](Vec2 p, int i, int j) { return Stone(p, stone.At(i, j), seed, Hex(0x6f695f)); });
    Image8 out = c.Resolve().Flatten(key::kMagenta);
    // Pasted after flattening and without a key, so the tab replaces whatever the shape painted
    // there, and the open panel shows the same pixels as the tab on its own.
    out.Blit(tab, tabX, tabY);
    return out;
}

Image8 GamePanel(const Image8& tab)
{
    const int w = 152, h = 228;
    Canvas c(w, h, 4);
    // One bulge behind each button: New, Pause, Sound Effects, Exit (panel coordinates).
    const Rect buttons[] = {{16, 8, 73, 21}, {19, 58, 73, 21}, {14, 107, 126, 25}, {15, 162, 73, 21}};
    Mask shape = c.FromSdf([&](Vec2 p) {
        float d = SdRoundBox(p, 22.0f, 10.0f, 80.0f, 210.0f, 8.0f);  // the spine
        for (const Rect& b : buttons) {
            Vec2 centre{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
            // The margins of 9 and 7.5 let stone show round the button. New, 73 by 21 at (16, 8),
            // gets half axes 45.5 and 18 about (52.5, 18.5), so its bulge spans 7 to 98 across and
            // 0.5 to 36.5 down.
            d = std::min(d, SdEllipse(p, centre, b.w * 0.5f + 9.0f, b.h * 0.5f + 7.5f));
        }
        d = std::min(d, SdRoundBox(p, 1.0f, 200.0f, 54.0f, 228.0f, 3.0f));
        // Taking the larger distance clips the figure half a pixel inside the left, top and right
        // borders. The box ends 10 below the picture, so the clip does not act at the foot.
        return std::max(d, SdRoundBox(p, 0.5f, 0.5f, w - 0.5f, h + 10.0f, 0.0f));
    });
    return Panel(h, shape, tab, 0, 203, 229, c);
}

// Serves both the Level and Highscore panels: buttonX places the frame, with 8 pixels of stone on
// either side of a 55-pixel button, and tabX places the neck and foot.
Image8 LevelPanel(const Image8& tab, float buttonX, int tabX)
{
    const int w = 75, h = 135;
    Canvas c(w, h, 4);
    Mask shape = c.FromSdf([=](Vec2 p) {
        float frame = SdRoundBox(p, buttonX - 8.0f, 3.0f, buttonX + 63.0f, 99.0f, 7.0f);
        float neck = SdRoundBox(p, static_cast<float>(tabX) + 8.0f, 90.0f, static_cast<float>(tabX) + 47.0f, 118.0f, 2.0f);
        float foot = SdRoundBox(p, static_cast<float>(tabX), 107.0f, static_cast<float>(tabX) + static_cast<float>(tab.width), 135.0f, 3.0f);
        float d = std::min({frame, neck, foot});
        return std::max(d, SdRoundBox(p, 0.5f, 0.5f, w - 0.5f, h + 10.0f, 0.0f));
    });
    Image8 out = Panel(h, shape, tab, tabX, 110, 245 + static_cast<std::uint32_t>(tabX), c);
    // Gold studs in the frame's corners, beside the buttons.
    Canvas studs(w, h, 4);
    // Each stud has a radius of 2.2 and is centred 3.5 outside the 55-pixel button column, which
    // leaves 1.3 between them.
    for (Vec2 at : {Vec2{buttonX - 3.5f, 7.0f}, Vec2{buttonX + 58.5f, 7.0f}, Vec2{buttonX - 3.5f, 95.0f},
                    Vec2{buttonX + 58.5f, 95.0f}}) {
        Mask stud = studs.FromSdf([at](Vec2 p) { return SdCircle(p, at, 2.2f); });
        studs.Fill(stud.Grown(0.6f), Hex(0x2a1a06));
        PaintGold(studs, stud, 1.8f, at.y - 2.2f, at.y + 2.2f);
    }
    std::uint32_t none = key::kMagenta;
    // The key keeps the studs picture's empty background from overwriting the finished panel.
    out.Blit(studs.Resolve().Flatten(key::kMagenta), 0, 0, 1, &none);
    return out;
}

Image8 HelpPanel(const Image8& tab)
{
    const int w = 155, h = 216;
    Canvas c(w, h, 4);
    // A large question mark: the hook carries About, the stem carries Index.
    Vec2 centre{92.0f, 58.0f};
    float radius = 38.0f, half = 19.0f;
    // About (115.6, 87.8), where the arc stops and the stem begins. The y axis points down, so a
    // positive angle lies below the centre.
    Vec2 hookEnd = centre + Vec2{std::cos(0.9f), std::sin(0.9f)} * radius;
    Mask shape = c.FromSdf([=](Vec2 p) {
        Vec2 d = p - centre;
        float a = std::atan2(d.y, d.x);  // -pi..pi, 0 to the right, positive downwards
        // The arc runs from the lower left (a = 2.5) over the top to a = 0.9 on the right.
        bool onArc = !(a > 0.9f && a < 2.5f);
        float ring = std::fabs(Length(d) - radius) - half;
        // Inside the gap the ring must not count, and a huge distance loses to the other parts in
        // the min below.
        float arc = onArc ? ring : 1e9f;
        Vec2 e1 = centre + Vec2{std::cos(2.5f), std::sin(2.5f)} * radius;
        // Rounds off the hook's free end; the other end runs into the stem.
        float cap1 = SdCircle(p, e1, half);
        float stem = SdSegment(p, hookEnd, Vec2{117.0f, 127.0f}, 17.0f);
        // The dot spans rows 152.5 to 179.5, while the stem ends at 144 and the foot starts at
        // 188, so a gap of 8.5 on either side makes it an island.
        float dot = SdCircle(p, Vec2{118.0f, 166.0f}, 13.5f);
        float foot = SdRoundBox(p, 100.0f, 188.0f, 155.0f, 216.0f, 3.0f);
        float d2 = std::min({arc, cap1, stem, dot, foot});
        return std::max(d2, SdRoundBox(p, 0.5f, 0.5f, w - 0.5f, h + 10.0f, 0.0f));
    });
    return Panel(h, shape, tab, 100, 191, 252, c);
}

}  // namespace

void DrawControls(ArtBook& book, TextRenderer& text)
{
    struct Pill {
        unsigned normal, pressed;
        const char* name;
        const char* word;
        int w, h;
        float size;
    };
    const Pill pills[] = {
        {232, 239, "sound_effects", "Sound Effects", 126, 25, 12.0f},
        {231, 230, "exit", "Exit", 73, 21, 12.0f},
        {238, 233, "new", "New", 73, 21, 12.0f},
        {234, 235, "pause", "Pause", 73, 21, 12.0f},
        {236, 237, "play", "Play", 73, 21, 12.0f},
        {279, 278, "about", "About", 55, 25, 12.0f},
    };
    for (const Pill& p : pills) {
        book.Add(p.normal, p.name, PillButton(text, p.word, p.w, p.h, false, p.size, p.normal), key::kMagenta);
        // The seed is p.normal here too, so both states are painted with the same stone grain and
        // it does not jump on a press.
        book.Add(p.pressed, std::string(p.name) + "_pressed", PillButton(text, p.word, p.w, p.h, true, p.size, p.normal),
                 key::kMagenta);
    }
    book.Add(281, "index", IndexButton(text, false), key::kMagenta);
    book.Add(280, "index_pressed", IndexButton(text, true), key::kMagenta);
    for (int level = 1; level <= 3; ++level) {
        // Level 1 gets 246 and 247, level 3 gets 250 and 251: even is normal, odd is selected.
        auto normal = static_cast<unsigned>(244 + 2 * level);
        book.Add(normal, "level_" + std::to_string(level), LevelButton(text, level, false), std::nullopt);
        book.Add(normal + 1, "level_" + std::to_string(level) + "_selected", LevelButton(text, level, true), std::nullopt);
    }
    Image8 gameTab = Tab(text, "Game", 55);
    Image8 levelTab = Tab(text, "Level", 55);
    Image8 scoreTab = Tab(text, "Highscore", 75);
    Image8 helpTab = Tab(text, "Help", 55);
    book.Add(228, "game_tab", gameTab, key::kMagenta);
    book.Add(254, "level_tab", levelTab, key::kMagenta);
    book.Add(224, "highscore_tab", scoreTab, key::kMagenta);
    book.Add(255, "help_tab", helpTab, key::kMagenta);
    book.Add(229, "game_panel", GamePanel(gameTab), key::kMagenta);
    book.Add(245, "level_panel", LevelPanel(levelTab, 10.0f, 9), key::kMagenta);
    book.Add(253, "highscore_panel", LevelPanel(scoreTab, 11.0f, 0), key::kMagenta);
    book.Add(252, "help_panel", HelpPanel(helpTab), key::kMagenta);
}
