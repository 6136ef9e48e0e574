// The delay a quiet spell adds to the next sound: the audio device (closed after the spell)
// opens again, the sound is queued and the device takes its first samples. SDL's dummy audio
// driver unless SDL_AUDIODRIVER names another; a real device adds its own buffer latency.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/Resources.h"
#include "platform/SoundSlots.h"
#include "platform/sdl/SdlSound.h"
#include "res/EmbeddedResources.h"

namespace {

using platform::sdl::SdlSound;

void BM_FirstSoundAfterQuietSpell(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::InstallResources(EmbeddedResources());
    const auto click = platform::FindResource("WAVE", kClickWaveResource);
    SdlSound sound;
    sound.Play(click);  // decoded and converted once, as in the game after its first click
    for (auto _ : state) {
        sound.CloseIfQuiet(SdlSound::Clock::now() + std::chrono::hours(1));  // the spell is over
        const auto start = SdlSound::Clock::now();
        sound.Play(click);
        const std::uint32_t queued = sound.QueuedBytes();
        // Until the device has taken its first buffer of the click.
        while (sound.IsDeviceOpen() && sound.QueuedBytes() >= queued &&
               SdlSound::Clock::now() - start < std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        state.SetIterationTime(std::chrono::duration<double>(SdlSound::Clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstSoundAfterQuietSpell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
