#include "platform/Sound.h"

#include "platform/Backend.h"
#include "platform/Resources.h"

namespace platform {

// Empty waves go on to the backend too: the headless record then shows what the game asked
// for, and the desktop backend ignores them.
void PlayWave(std::span<const unsigned char> wave) { CurrentBackend().PlayWave(wave); }

void PlayWaveResource(unsigned id) { PlayWave(FindResource("WAVE", id)); }

}  // namespace platform
