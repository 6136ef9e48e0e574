// Sound effects: a WAVE held in memory, played asynchronously on one channel, so a new
// sound cuts off the one still playing. Without an audio device every call is silent.
#pragma once

#include <span>

namespace platform {

void PlayWave(std::span<const unsigned char> wave);

// Plays the WAVE resource `id` straight from the embedded resources.
void PlayWaveResource(unsigned id);

}  // namespace platform
