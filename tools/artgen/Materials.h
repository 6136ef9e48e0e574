// The look shared by all pictures: palette, gold, stone, glossy shapes, outlines and
// lettering placed into boxes.
#pragma once

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "TextRenderer.h"

namespace palette {
constexpr Rgb kStone = Hex(0x8a8378);
constexpr Rgb kStoneDark = Hex(0x38342e);
constexpr Rgb kJoint = Hex(0x24211d);
constexpr Rgb kGoldDeep = Hex(0x6b4309);
constexpr Rgb kOutlineGold = Hex(0x3a2405);
constexpr Rgb kOlive = Hex(0x76812f);
constexpr Rgb kTextWhite = Hex(0xf6f3ea);
constexpr Rgb kTextYellow = Hex(0xffd530);
constexpr Rgb kPlate = Hex(0x2b2823);
constexpr Rgb kShadow = Hex(0x141210);
constexpr Rgb kCloseBlue = Hex(0x2f6fe0);
constexpr Rgb kRed = Hex(0xe5352b);
constexpr Rgb kBlue = Hex(0x2f78ea);
constexpr Rgb kYellow = Hex(0xf5c518);
constexpr Rgb kPink = Hex(0xff5cb4);
constexpr Rgb kGreen = Hex(0x38c440);
}  // namespace palette

namespace fonts {
inline const std::string kSans = "DejaVuSans.ttf";
inline const std::string kSansBold = "DejaVuSans-Bold.ttf";
inline const std::string kCondensedBold = "DejaVuSansCondensed-Bold.ttf";
inline const std::string kSerifBold = "DejaVuSerif-Bold.ttf";
inline const std::string kSerifCondensedBold = "DejaVuSerifCondensed-Bold.ttf";
}  // namespace fonts

// Polished gold: `v` is the vertical place in the lettering (0 top, 1 bottom) for the
// reflected horizon that makes flat faces read as metal.
Rgb Gold(const Relief::Light& light, float v);
// Rough stone, grain from `seed`, lit by the relief.
Rgb Stone(Vec2 p, const Relief::Light& light, std::uint32_t seed, Rgb base = palette::kStone);

void PaintGold(Canvas& canvas, const Mask& mask, float bevel, float top, float bottom);
void PaintStone(Canvas& canvas, const Mask& mask, float bevel, std::uint32_t seed, Rgb base = palette::kStone);
// A glossy coloured figure: bevelled edge, a soft top light and a highlight.
void PaintGem(Canvas& canvas, const Mask& mask, Rgb base, float bevel);
// Fills the mask grown by `radius`, the outline that the figure is then painted over.
void PaintOutline(Canvas& canvas, const Mask& mask, float radius, Rgb colour);

enum class Align { Left, Centre, Right };
// How text ink is fitted into a box: as large as fits with the aspect kept; or exactly as
// tall as the box, narrowed where it would be too wide (ink bottom on the box bottom).
enum class Fit { Contain, Height };

// The text's ink fitted into the box (x, y, w, h), aligned horizontally, centred vertically.
Mask FittedText(const Canvas& canvas, TextRenderer& text, const std::string& font, const std::string& utf8, float x,
                float y, float w, float h, Align align = Align::Centre, Fit fit = Fit::Contain);

// Small crisp lettering rendered at picture resolution with hinting. The text is centred
// on `cx` (or starts or ends there) with its baseline at `baseline`.
Mask CrispText(const Canvas& canvas, TextRenderer& text, const std::string& font, const std::string& utf8,
               float pixelSize, int cx, int baseline, Align align = Align::Centre, int tracking = 0);
// The baseline that centres capitals of that font and size vertically on `cy`.
int CentredBaseline(TextRenderer& text, const std::string& font, float pixelSize, float cy);

// Lettering of buttons: a dark drop shadow and outline, then the letters in `colour`.
void PaintLabel(Canvas& canvas, const Mask& letters, Rgb colour, Rgb shadow = palette::kShadow);
