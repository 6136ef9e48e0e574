// The delay a quiet spell adds to the next sound: the audio device (closed after the spell)
// opens again, the sound is queued and the device takes its first samples. SDL's dummy audio
// driver unless SDL_AUDIODRIVER names another; a real device adds its own buffer latency.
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

void BM_FirstSoundAfterQuietSpell(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::InstallResources(EmbeddedResources());
    const auto click = platform::FindResource("WAVE", kClickWaveResource);
    SdlSound sound;
    sound.Play(click);  // decoded and converted once, as in the game after its first click
    // The click's length as queued: its own samples, as the device plays its format.
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(click.data(), static_cast<int>(click.size())), 1, &format, &samples, &length) ==
            nullptr ||
        !sound.IsDeviceOpen() || sound.DeviceSpec().freq != format.freq || sound.DeviceSpec().format != format.format ||
        sound.DeviceSpec().channels != format.channels) {
        SDL_FreeWAV(samples);
        state.SkipWithError("no device, or one that plays another format than the click's");
        return;
    }
    SDL_FreeWAV(samples);
    for (auto _ : state) {
        sound.CloseIfQuiet(SdlSound::Clock::now() + std::chrono::hours(1));  // the spell is over
        const auto start = SdlSound::Clock::now();
        sound.Play(click);
        // Until the device has taken its first buffer of the click.
        while (sound.IsDeviceOpen() && sound.QueuedBytes() >= length &&
               SdlSound::Clock::now() - start < std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        state.SetIterationTime(std::chrono::duration<double>(SdlSound::Clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstSoundAfterQuietSpell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
