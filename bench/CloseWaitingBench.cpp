// What the loop's question "does a close wait?" costs once a step while input piles up in
// SDL's queue behind an animation (a flood of mouse motion): it must not grow with the queue.
// SDL's dummy video driver unless SDL_VIDEODRIVER names another.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/sdl/SdlBackend.h"

namespace {

using platform::sdl::SdlBackend;

void BM_CloseWaitingBehindQueuedInput(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(error);
    if (backend == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::Backend* previous = platform::SetBackend(backend.get());
    {
        platform::WindowDesc desc;
        desc.title = "Corvalen";
        platform::Dialog dialog{desc};
        std::unique_ptr<platform::NativeWindow> window = backend->CreateWindow(desc, dialog);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = 1;
        for (std::int64_t i = 0; i < state.range(0); ++i) SDL_PushEvent(&motion);
        for (auto _ : state) benchmark::DoNotOptimize(backend->CloseWaiting());
        state.counters["queued"] = static_cast<double>(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                                                      SDL_LASTEVENT));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    platform::SetBackend(previous);
}
BENCHMARK(BM_CloseWaitingBehindQueuedInput)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
