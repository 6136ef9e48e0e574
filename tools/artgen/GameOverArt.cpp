// The gold letters of "Game Over", the BONUS word and the two pictures that say why a game ended.
#include <algorithm>
#include <cmath>

#include "Pictures.h"

namespace {

// Lettering is rendered as masks and painted in layers from the back: a surround grown from the
// mask, then the lit face. DrawGameOver calls one function per kind of picture and files the
// results in the ArtBook. GameOverLetter fits a single letter to its picture and leaves the gold
// to PaintGoldLetters; Bonus bends five letters into an arch and layers its own gold; ReasonText
// shades coloured words. The first two flatten onto magenta and the last onto white, and the key
// given to the ArtBook has to match.
void PaintGoldLetters(Canvas& c, const Mask& letters, float top, float bottom, float bevel)
{
    c.Fill(letters.Grown(1.2f).Shifted(1.4f, 1.6f), Hex(0x140d04));
    c.Fill(letters.Grown(1.1f), palette::kOutlineGold);
    PaintGold(c, letters, bevel, top, bottom);
}

// A four-pointed sparkle.
Mask Sparkle(const Canvas& c, Vec2 at, float r)
{
    return c.FromSdf([=](Vec2 p) {
        Vec2 d = p - at;
        float ax = std::fabs(d.x), ay = std::fabs(d.y);
        // Two thin diamonds crossed.
        float a = (ax / r + ay / (r * 0.22f)) - 1.0f;
        float b = (ay / r + ax / (r * 0.22f)) - 1.0f;
        // The smaller value joins the two diamonds, and the factor turns it back into roughly
        // pixels: with r = 10 each arm is 10 long and reaches 2.2 to either side at the centre.
        return std::min(a, b) * r * 0.22f;
    });
}

Image8 GameOverLetter(TextRenderer& text, const char* letter, int w, int h)
{
    Canvas c(w, h, 4);
    // All letters stand on the picture's bottom edge, so on screen they share one baseline.
    float top = 2.0f, bottom = static_cast<float>(h) - 3.0f;
    // The box leaves 3 pixels on the right and below, just enough for the shadow, which reaches
    // 1.2 + 1.4 = 2.6 and 1.2 + 1.6 = 2.8.
    Mask m = FittedText(c, text, fonts::kSerifBold, letter, 2.0f, top, static_cast<float>(w) - 5.0f, bottom - top,
                        Align::Centre, Fit::Height);
    PaintGoldLetters(c, m, top, bottom, 2.6f);
    return c.Resolve().Flatten(key::kMagenta);
}

Image8 Bonus(TextRenderer& text)
{
    const int w = 173, h = 103;
    Canvas c(w, h, 4);
    Mask word = c.NewMask();
    const char* letters[5] = {"B", "O", "N", "U", "S"};
    // The word arches upwards; each letter leans with the arch.
    for (int k = 0; k < 5; ++k) {
        TextBitmap bm = text.Render(fonts::kSansBold, U32(letters[k]), 56.0f * c.Scale(), false);
        float x = 21.0f + 32.75f * k;
        float u = (x - 86.5f) / 66.0f;
        float y = 58.0f - 14.0f * (1.0f - u * u);
        // The lean is the slope of the arch, the derivative of y by x. The S at x = 152 has u =
        // 0.99, y = 57.8 and leans about 0.4 radians; the N at 86.5 has u = 0, y = 44 and stands
        // upright.
        float angle = std::atan(2.0f * 14.0f * u / 66.0f) * 1.0f;
        float lw = 29.0f, lh = 50.0f;
        Mask letter = c.NewMask();
        letter.DrawBitmapRotated(bm.coverage, bm.width, bm.height, {x, y}, lw, lh, angle);
        // Joined before painting, so no letter's outline can cover its neighbour.
        word.Union(letter);
    }
    c.Fill(word.Grown(2.4f).Shifted(1.8f, 2.2f), Hex(0x140d04));
    c.Fill(word.Grown(2.2f), Hex(0x5a3406));
    c.Fill(word.Grown(1.1f), Hex(0xfff0b0));
    PaintGold(c, word, 4.0f, 18.0f, 86.0f);
    const Vec2 spots[] = {{10, 14}, {160, 12}, {86, 96}, {150, 90}, {22, 92}};
    const float sizes[] = {8.0f, 10.0f, 5.0f, 6.0f, 7.0f};
    for (int k = 0; k < 5; ++k) {
        Mask s = Sparkle(c, spots[k], sizes[k]);
        c.Fill(s.Grown(0.8f), Hex(0x6a4a08));
        c.Fill(s, [&](Vec2 p, int, int) {
            float r = Length(p - spots[k]) / sizes[k];
            return Mix(Hex(0xfffdf0), Hex(0xffcf40), std::clamp(r * 1.3f, 0.0f, 1.0f));
        });
    }
    return c.Resolve().Flatten(key::kMagenta);
}

// Coloured words on a white key: a dark outline keeps the edge clear of any white halo.
Image8 ReasonText(TextRenderer& text, const char* words, int w, int h, Rgb light, Rgb deep, Rgb outline)
{
    Canvas c(w, h, 4);
    Mask m = FittedText(c, text, fonts::kCondensedBold, words, 1.3f, 1.3f, static_cast<float>(w) - 2.6f,
                        static_cast<float>(h) - 2.8f);
    c.Fill(m.Grown(1.2f), outline);
    Relief relief(m, 1.6f, Relief::Profile::Round);
    c.Fill(m, [&](Vec2 p, int i, int j) {
        Relief::Light l = relief.At(i, j);
        float v = p.y / static_cast<float>(h);
        Rgb base = Mix(light, deep, Smoothstep(0.2f, 0.85f, v));
        float lit = std::clamp((l.diffuse + 0.3f) / 1.3f, 0.0f, 1.0f);
        // Where height is 1 the base colour is kept; where it is 0 the light scales it by 0.55 to
        // 1.25, one reason the result is clamped.
        float k = l.height + (1.0f - l.height) * (0.55f + 0.7f * lit);
        return Clamped(Shade(base, k) + Hex(0xffffff) * (l.specular * 0.5f));
    });
    return c.Resolve().Flatten(key::kWhite);
}

}  // namespace

void DrawGameOver(ArtBook& book, TextRenderer& text)
{
    struct Letter {
        unsigned id;
        const char* name;
        const char* glyph;
        int w, h;
    };
    // Seven pictures serve eight letters, as e occurs twice. The capitals are 48 high, the others
    // 28.
    const Letter letters[] = {
        {266, "letter_g", "G", 38, 48}, {270, "letter_a", "a", 37, 28}, {267, "letter_m", "m", 57, 28},
        {265, "letter_e", "e", 38, 28}, {268, "letter_o", "O", 38, 48}, {264, "letter_v", "v", 38, 28},
        {269, "letter_r", "r", 37, 28},
    };
    for (const Letter& l : letters) book.Add(l.id, l.name, GameOverLetter(text, l.glyph, l.w, l.h), key::kMagenta);
    book.Add(188, "bonus", Bonus(text), key::kMagenta);
    book.Add(191, "time_is_up", ReasonText(text, "TIME IS UP", 161, 22, Hex(0x8cc8ff), Hex(0x1f5fd8), Hex(0x0a1a40)),
             key::kWhite);
    book.Add(287, "no_more_moves",
             ReasonText(text, "No more moves", 198, 16, Hex(0xa8f090), Hex(0x22a030), Hex(0x0a2a0c)), key::kWhite);
}
