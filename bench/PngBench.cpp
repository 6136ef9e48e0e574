// Start-up cost of decoding pictures: every embedded PNG once (goal: at most 30 ms in all),
// and a stand-in set of the game's picture sizes for when the art is not there yet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

void BM_DecodeEmbeddedPngs(benchmark::State& state)
{
    std::vector<std::span<const unsigned char>> pictures;
    std::size_t bytes = 0;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        if (std::string_view(entry.type) != "PNG") continue;
        pictures.emplace_back(entry.data, entry.size);
        bytes += entry.size;
    }
    if (pictures.empty()) {
        state.SkipWithError("no PNG resources embedded yet");
        return;
    }
    double pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& png : pictures) {
            CGapiSurface s;
            s.CreateSurface(png);
            pixels += static_cast<double>(s.GetWidth()) * s.GetHeight();
            benchmark::DoNotOptimize(s.Pixels());
        }
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["pixels"] = pixels;
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecodeEmbeddedPngs)->Unit(benchmark::kMillisecond);

// The other way to ship them: pixels already decoded in the executable, so that a start only
// copies each picture into its surface. Decoded once here to stand for that table; raw_bytes
// is what it would add to the executable in place of png_bytes.
void BM_CopyPreDecodedPictures(benchmark::State& state)
{
    struct Raw {
        int width;
        int height;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Raw> pictures;
    std::size_t pngBytes = 0;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        if (std::string_view(entry.type) != "PNG") continue;
        CGapiSurface s;
        if (s.CreateSurface(std::span<const unsigned char>(entry.data, entry.size)) != GD_OK) continue;
        Raw raw{s.GetWidth(), s.GetHeight(), {}};
        for (int y = 0; y < raw.height; ++y) {
            raw.pixels.insert(raw.pixels.end(), s.Pixels() + static_cast<std::ptrdiff_t>(y) * s.Pitch(),
                              s.Pixels() + static_cast<std::ptrdiff_t>(y) * s.Pitch() + raw.width);
        }
        pictures.push_back(std::move(raw));
        pngBytes += entry.size;
    }
    if (pictures.empty()) {
        state.SkipWithError("no PNG resources embedded yet");
        return;
    }
    double rawBytes = 0;
    for (const Raw& raw : pictures) rawBytes += static_cast<double>(raw.pixels.size() * sizeof(std::uint32_t));
    for (auto _ : state) {
        for (const Raw& raw : pictures) {
            CGapiSurface s;
            s.CreateSurface(raw.width, raw.height);
            for (int y = 0; y < raw.height; ++y) {
                std::memcpy(s.Pixels() + static_cast<std::ptrdiff_t>(y) * s.Pitch(),
                            raw.pixels.data() + static_cast<std::size_t>(y) * raw.width,
                            static_cast<std::size_t>(raw.width) * sizeof(std::uint32_t));
            }
            benchmark::DoNotOptimize(s.Pixels());
        }
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["raw_bytes"] = rawBytes;
    state.counters["png_bytes"] = static_cast<double>(pngBytes);
}
BENCHMARK(BM_CopyPreDecodedPictures)->Unit(benchmark::kMillisecond);

// Shaded stand-ins in the sizes of the game's pictures (frame, letters, shapes, explosion
// frames, font, controls and panels), encoded once and decoded per iteration.
void BM_DecodeGameSizedStandIns(benchmark::State& state)
{
    std::vector<std::pair<int, int>> sizes{{240, 28}, {16, 208}, {16, 208}, {240, 59},  {38, 48},  {37, 28},
                                           {57, 28},  {38, 28},  {38, 48},  {38, 28},   {37, 28},  {173, 103},
                                           {161, 22}, {198, 16}, {26, 26},  {10, 10},   {156, 9},  {997, 20},
                                           {152, 228}, {75, 135}, {75, 135}, {155, 216}, {152, 228}, {155, 216}};
    for (int i = 0; i < 6; ++i) sizes.emplace_back(26, 26);
    for (int i = 0; i < 11; ++i) sizes.emplace_back(64, 64);
    for (int i = 0; i < 30; ++i) sizes.emplace_back(55, 25);
    for (int i = 0; i < 15; ++i) sizes.emplace_back(100, 40);

    std::vector<std::vector<unsigned char>> pngs;
    for (const auto& [w, h] : sizes) {
        CGapiSurface s;
        s.CreateSurface(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                s.SetPixel(x, y, border ? 0xFF00FF : 0x303030 + static_cast<ColorRef>(((x * 5 + y * 11) & 0x7F) * 0x010203));
            }
        }
        std::vector<unsigned char> png;
        EncodePng(s, png);
        pngs.push_back(std::move(png));
    }
    for (auto _ : state) {
        for (const auto& png : pngs) {
            CGapiSurface s;
            s.CreateSurface(png);
            benchmark::DoNotOptimize(s.Pixels());
        }
    }
    state.counters["pictures"] = static_cast<double>(pngs.size());
}
BENCHMARK(BM_DecodeGameSizedStandIns)->Unit(benchmark::kMillisecond);

}  // namespace
