// Sound effects through SDL_mixer on one channel: a new sound cuts off the one still playing.
// Without an audio device the game runs silent and says so once on stderr.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <utility>

#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class SdlSound {
public:
    SdlSound();
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool IsOpen() const { return m_open; }

    // Plays a whole WAVE file held in memory, asynchronously. Each distinct buffer is decoded
    // once and kept, so its bytes must stay unchanged while the program runs (the embedded
    // resources do). A buffer that is not a readable WAVE plays nothing.
    void Play(std::span<const unsigned char> wave);

    // How many distinct buffers have been decoded (or found unreadable) so far.
    std::size_t CachedCount() const { return m_chunks.size(); }

private:
    bool m_subsystem = false;
    bool m_open = false;
    std::map<std::pair<const unsigned char*, std::size_t>, ChunkPtr> m_chunks;
};

}  // namespace platform::sdl
