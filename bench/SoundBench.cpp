// The sound as the game's loop sees it. What handing a sound over costs the main thread
// while the device is closed (the sound's thread opens it) and while it is open; and the
// delay a quiet spell adds to the next sound: the device (closed after the spell) opens
// again, the sound is queued and the device takes its first samples. SDL's dummy audio driver
// unless SDL_AUDIODRIVER names another; a real device adds its own buffer latency.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

#include <SDL.h>

#include "platform/Resources.h"
#include "platform/sdl/SdlSound.h"
#include "res/EmbeddedResources.h"
#include "res/SoundSlots.h"

namespace {

using platform::sdl::SdlSound;

// Short, so that each iteration finds the device closed again soon.
constexpr std::chrono::milliseconds kShortQuiet{20};

std::span<const unsigned char> Click()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::InstallResources(EmbeddedResources());
    return platform::FindResource("WAVE", kClickWaveResource);
}

void WaitClosed(const SdlSound& sound)
{
    while (sound.IsDeviceOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_FirstSoundAfterQuietSpell(benchmark::State& state)
{
    const auto click = Click();
    SdlSound sound{kShortQuiet};
    sound.Play(click);  // decoded and converted once, as in the game after its first click
    sound.WaitUntilHandled();
    // The click's length as queued: its own samples, as the device plays its format.
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    const SDL_AudioSpec device = sound.DeviceSpec();
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(click.data(), static_cast<int>(click.size())), 1, &format, &samples, &length) ==
            nullptr ||
        !sound.IsDeviceOpen() || device.freq != format.freq || device.format != format.format ||
        device.channels != format.channels) {
        SDL_FreeWAV(samples);
        state.SkipWithError("no device, or one that plays another format than the click's");
        return;
    }
    SDL_FreeWAV(samples);
    for (auto _ : state) {
        WaitClosed(sound);  // the spell is over
        const auto start = SdlSound::Clock::now();
        sound.Play(click);
        sound.WaitUntilHandled();
        // Until the device has taken its first buffer of the click.
        while (sound.IsDeviceOpen() && sound.QueuedBytes() >= length &&
               SdlSound::Clock::now() - start < std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        state.SetIterationTime(std::chrono::duration<double>(SdlSound::Clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstSoundAfterQuietSpell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The main thread's part only: the call that hands the click over.
void BM_PlayCallOnTheMainThread(benchmark::State& state)
{
    const bool closed = state.range(0) == 0;
    const auto click = Click();
    SdlSound sound{closed ? kShortQuiet : SdlSound::kQuietBeforeClose};
    sound.Play(click);
    sound.WaitUntilHandled();
    for (auto _ : state) {
        if (closed) WaitClosed(sound);
        // The thread back in its wait, as it is in the game: a device closes two seconds
        // after the last sound, not in the moment before the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = SdlSound::Clock::now();
        sound.Play(click);
        state.SetIterationTime(std::chrono::duration<double>(SdlSound::Clock::now() - start).count());
        sound.WaitUntilHandled();
    }
    state.SetLabel(closed ? "device closed" : "device open");
}
BENCHMARK(BM_PlayCallOnTheMainThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
