// The game's own frames in a real window at the scale the desktop gives it (run under an X
// server): all that a frame costs the player's machine, the frame drawn, composed where it
// changed, compared with what the window shows, scaled and put. Scene 0 plays the moves the
// board offers, one step of the game and its frame an iteration (swaps, clears, falls, the
// score counting, and the few frames at rest between moves); scene 1 redraws with the About
// panel open, where nothing moves.
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameDialog.h"
#include "bench/DesktopBackend.h"
#include "bench/PlayedGame.h"
#include "platform/Resources.h"
#include "platform/Timers.h"
#include "platform/sdl/SdlWindow.h"
#include "res/EmbeddedResources.h"

namespace {

// The run under way, for the timer that starts it from inside the window's loop.
benchmark::State* g_state = nullptr;
GameDialog* g_window = nullptr;

void RunScene(platform::WindowHandle, std::uint32_t, std::uint32_t id, std::uint32_t)
{
    platform::KillTimer(nullptr, id);
    benchmark::State& state = *g_state;
    GameDialog& window = *g_window;
    if (state.range(0) == 0) {
        for (auto _ : state) bench::StepPlayedGame(window);
    } else {
        window.About().Show();
        for (auto _ : state) window.RenderFrame(false);
    }
    if (const auto* sdl = dynamic_cast<const platform::sdl::SdlWindow*>(window.Window())) {
        state.counters["scale"] = sdl->Zoom().num;
    }
    window.EndDialog(platform::kIdCancel);
}

void BM_GameWindowFrame(benchmark::State& state)
{
    std::string error;
    platform::sdl::SdlBackend* const backend = bench::DesktopBackend(error);
    if (backend == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::Backend* const previous = platform::SetBackend(backend);
    {
        platform::ScopedResources resources{EmbeddedResources()};
        GameDialog window;
        g_state = &state;
        g_window = &window;
        // Once the first frame is shown and the rest loaded, as a player's first press finds it.
        platform::SetTimer(nullptr, 0, 300, &RunScene);
        window.DoModal();
        g_window = nullptr;
    }
    platform::SetBackend(previous);
}
BENCHMARK(BM_GameWindowFrame)->Arg(0)->Arg(1)->ArgName("scene")->UseRealTime()->Iterations(3000);

}  // namespace
