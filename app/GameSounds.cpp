/*
 * Keeps views of embedded WAVE data in a slot table that LoadSound fills and PlaySlotSound plays
 * from; both ignore any slot outside 1 to 6.
 */
#include "app/GameSounds.h"

#include "platform/Resources.h"
#include "platform/Sound.h"

std::array<std::span<const unsigned char>, 7> g_sounds{};

void LoadSound(unsigned id, int slot)
{
    if (slot <= 0 || static_cast<std::size_t>(slot) >= g_sounds.size()) return;
    g_sounds[static_cast<std::size_t>(slot)] = platform::FindResource("WAVE", id);
}

void PlaySlotSound(int slot)
{
    if (slot <= 0 || static_cast<std::size_t>(slot) >= g_sounds.size()) return;
    const auto wave = g_sounds[static_cast<std::size_t>(slot)];
    if (!wave.empty()) platform::PlayWave(wave);
}
