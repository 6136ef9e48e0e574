// What a frame costs in a real window at the scale the desktop gives it (run under an X
// server: scripts/figures.sh starts one): the comparison with the picture shown, the scale
// of what changed into the framebuffer and its put to the X server (SDL waits for the server
// to take it). Scene 0 changes the whole picture every frame, as before only changed parts
// were put; scene 1 changes what a cascade changes: three squares of a column and the score.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/DesktopBackend.h"
#include "gfx/FrameDamage.h"
#include "platform/Dialog.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlWindow.h"

namespace {

constexpr int kW = 240;
constexpr int kH = 320;

void Fill(std::vector<std::uint32_t>& frame, int x, int y, int w, int h, std::uint32_t colour)
{
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) frame[static_cast<std::size_t>(row) * kW + col] = colour;
    }
}

void BM_WindowFrame(benchmark::State& state)
{
    static std::string error;
    platform::sdl::SdlBackend* const backend = bench::DesktopBackend(error);
    if (backend == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::WindowDesc desc;
    desc.title = "Corvalen bench";
    platform::Dialog dialog(desc);
    std::unique_ptr<platform::NativeWindow> window = backend->CreateWindow(desc, dialog);
    auto* sdlWindow = dynamic_cast<platform::sdl::SdlWindow*>(window.get());
    if (sdlWindow == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW) * kH, 0x00405060u);
    FrameDamage damage;
    window->Present(frame.data(), kW, kH, kW);
    damage.Compare(frame.data(), kW, kH, kW);
    const bool whole = state.range(0) == 0;
    std::uint32_t colour = 0;
    for (auto _ : state) {
        colour = (colour + 0x00030507u) & 0x00FFFFFFu;
        if (whole) {
            Fill(frame, 0, 0, kW, kH, colour);
        } else {
            Fill(frame, 16 + 26 * 3, 28 + 26 * 2, 26, 3 * 26, colour);  // three squares of a column
            Fill(frame, 30, 260, 32, 14, colour ^ 0x00FFFFFFu);          // the score's digits
        }
        const auto& changed = damage.Compare(frame.data(), kW, kH, kW);
        if (damage.WasWhole()) {
            window->Present(frame.data(), kW, kH, kW);
        } else {
            window->PresentChanged(frame.data(), kW, kH, kW, changed);
        }
    }
    state.counters["scale"] = sdlWindow->Zoom().num;
    window.reset();
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->ArgName("scene")->UseRealTime();

}  // namespace
