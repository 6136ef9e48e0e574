// Cost of one typical full frame composed in software, against the yardstick of clearing
// and copying a whole 240 x 320 frame once (the frame's goal is at most twice that).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

constexpr int kScreenW = 240;
constexpr int kScreenH = 320;
constexpr ColorRef kMagenta = 0xFF00FF;
constexpr ColorRef kBlack = 0x000000;

// A stand-in picture of the given size: a shaded body inside a keyed border of `margin`
// pixels, so keyed blits meet both kinds of pixel, as with the real art.
CGapiSurface Synthetic(int width, int height, ColorRef key, int margin)
{
    CGapiSurface s;
    s.CreateSurface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= margin && y >= margin && x < width - margin && y < height - margin;
            const ColorRef shade = 0x202020 + static_cast<ColorRef>(((x * 7 + y * 3) & 0x7F) * 0x010101);
            s.SetPixel(x, y, inside ? shade : key);
        }
    }
    s.SetColorKey(key);
    return s;
}

// The embedded picture when it is there and of the expected size, a stand-in otherwise.
CGapiSurface Picture(unsigned id, int width, int height, ColorRef key, int margin)
{
    CGapiSurface s;
    if (s.CreateSurface(id, "PNG") == GD_OK && s.GetWidth() == width && s.GetHeight() == height) {
        s.SetColorKey(key);
        return s;
    }
    return Synthetic(width, height, key, margin);
}

// A 997 x 20 font picture in the game's format: 134 glyphs of 4 to 6 columns, one or two
// black columns apart, marker row on top.
CGapiBitmapFont Font()
{
    CGapiBitmapFont font;
    if (font.CreateSurface(256, "PNG") != GD_OK || font.GetWidth() != 997 || font.GetHeight() != 20) {
        font.CreateSurface(997, 20);
        int x = 0;
        for (int glyph = 0; glyph < 134 && x < 997; ++glyph) {
            x += 1 + glyph % 2;
            const int width = glyph == 0 ? 3 : 4 + glyph % 3;
            for (int c = 0; c < width && x + c < 997; ++c) {
                font.SetPixel(x + c, 0, 0xFFFFFF);
                for (int y = 3; y < 17; ++y) {
                    if ((c + y) % 3 != 0) font.SetPixel(x + c, y, 0xFFFFFF);
                }
            }
            x += width;
        }
    }
    font.SetColorKey(kBlack);
    GDFONTFX fx;
    fx.spacing = 1;
    font.CreateFontA(GDFONT_GLYPHROW, &fx);
    return font;
}

struct FrameArt {
    std::array<CGapiSurface, 5> shapes;
    CGapiSurface topStrip, leftStrip, rightStrip, statusBar, timeBar;
    std::vector<CGapiSurface> buttons;
    CGapiBitmapFont font;

    FrameArt()
    {
        platform::InstallResources(EmbeddedResources());
        const unsigned shapeIds[5] = {177, 183, 181, 167, 180};
        for (int i = 0; i < 5; ++i) shapes[i] = Picture(shapeIds[i], 26, 26, kBlack, 3);
        topStrip = Picture(244, 240, 28, kMagenta, 0);
        leftStrip = Picture(242, 16, 208, kMagenta, 0);
        rightStrip = Picture(243, 16, 208, kMagenta, 0);
        statusBar = Picture(241, 240, 59, kMagenta, 0);
        timeBar = Picture(240, 156, 9, kBlack, 1);
        for (int i = 0; i < 13; ++i) buttons.push_back(Synthetic(55, 25, kMagenta, 2));
        font = Font();
    }
};

// The layers of one frame as the game draws them, bottom to top.
enum class Layer { Cells, Frame, Texts, TimeBar, Controls, Box };
constexpr Layer kLayers[] = {Layer::Cells, Layer::Frame, Layer::Texts, Layer::TimeBar, Layer::Controls, Layer::Box};

void DrawLayer(const FrameArt& art, CGapiSurface& back, Layer layer)
{
    switch (layer) {
    case Layer::Cells:
        // Each cell fills its square and then draws its shape, cell after cell.
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const Rect cell{16 + col * 26, 28 + row * 26, 42 + col * 26, 54 + row * 26};
                back.FillRect(&cell, (row + col) % 2 ? 0x808080 : 0x909090, 0, nullptr);
                back.BltFast(cell.left, cell.top, &art.shapes[(row * 3 + col) % 5], nullptr, GDBLTFAST_KEYSRC,
                             nullptr);
            }
        }
        break;
    case Layer::Frame:
        back.BltFast(0, 0, &art.topStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
        back.BltFast(0, 28, &art.leftStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
        back.BltFast(224, 28, &art.rightStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
        back.BltFast(0, 236, &art.statusBar, nullptr, GDBLTFAST_KEYSRC, nullptr);
        break;
    case Layer::Texts:
        back.DrawTextA(46, 260, "123450", &art.font, GDDRAWTEXT_CENTER);
        back.DrawTextA(118, 260, "2", &art.font, GDDRAWTEXT_CENTER);
        back.DrawTextA(192, 260, "987650", &art.font, GDDRAWTEXT_CENTER);
        break;
    case Layer::TimeBar: {
        const Rect green{35, 12, 35 + 75, 17};
        back.FillRect(&green, 0x00FF00, 0, nullptr);
        GDBLTFASTFX barFx;
        barFx.opacity = 140;
        back.BltFast(33, 10, &art.timeBar, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_OPACITY, &barFx);
        break;
    }
    case Layer::Controls:
        for (int i = 0; i < 13; ++i) {
            const int x = i < 4 ? i * 55 : (i % 3) * 60;
            const int y = i < 4 ? 295 : 92 + (i - 4) * 22;
            back.BltFast(x, y, &art.buttons[i], nullptr, GDBLTFAST_KEYSRC, nullptr);
        }
        break;
    case Layer::Box: {
        // The see-through box behind the About panel and the high score screen.
        const Rect box{11, 80, 228, 254};
        GDFILLRECTFX boxFx;
        boxFx.opacity = 180;
        back.FillRect(&box, 0x508200, GDFILLRECT_OPACITY, &boxFx);
        break;
    }
    }
}

// One frame as the game draws it: board squares and shapes, the frame pictures, the three
// numbers, the time bar, the controls and a see-through box.
void ComposeFrame(const FrameArt& art, CGapiSurface& back)
{
    for (Layer layer : kLayers) DrawLayer(art, back, layer);
}

void BM_ComposeFullFrame(benchmark::State& state)
{
    const FrameArt art;
    CGapiSurface back;
    back.CreateSurface(kScreenW, kScreenH);
    for (auto _ : state) {
        ComposeFrame(art, back);
        benchmark::DoNotOptimize(back.Pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeFullFrame);

// Each layer alone, to see where a frame's time goes.
void BM_FrameLayer(benchmark::State& state)
{
    const FrameArt art;
    CGapiSurface back;
    back.CreateSurface(kScreenW, kScreenH);
    const Layer layer = kLayers[state.range(0)];
    for (auto _ : state) {
        DrawLayer(art, back, layer);
        benchmark::DoNotOptimize(back.Pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameLayer)->DenseRange(0, 5)->ArgName("layer");

// The yardstick: clear a whole 32-bit frame and copy it once.
void BM_ClearAndCopyFrame(benchmark::State& state)
{
    constexpr std::size_t bytes = std::size_t{kScreenW} * kScreenH * sizeof(std::uint32_t);
    // Both in one block, half a page apart modulo 4 KiB: buffers that the allocator places a
    // few bytes apart modulo a page make every load of the copy wait on the store before it,
    // and the yardstick read anywhere from 11 to 198 us.
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t shownAt = (bytes + kPage - 1) / kPage * kPage + kPage / 2;
    std::vector<std::uint32_t> block((shownAt + bytes + kPage) / sizeof(std::uint32_t));
    const auto base = reinterpret_cast<std::uintptr_t>(block.data());
    auto* frame = reinterpret_cast<std::uint32_t*>((base + kPage - 1) / kPage * kPage);
    auto* shown = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uintptr_t>(frame) + shownAt);
    int value = 0;
    for (auto _ : state) {
        std::memset(frame, value++ & 0xFF, bytes);
        std::memcpy(shown, frame, bytes);
        benchmark::DoNotOptimize(frame);
        benchmark::DoNotOptimize(shown);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearAndCopyFrame);

}  // namespace
