#include "platform/sdl/SdlSound.h"

#include <climits>
#include <cstdio>

#include "platform/sdl/QuietStderr.h"

namespace platform::sdl {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;  // about 23 ms: short enough for a click to feel immediate

void ReportSilence()
{
    std::fprintf(stderr, "corvalen: no audio device (%s); playing without sound\n", SDL_GetError());
}

}  // namespace

SdlSound::SdlSound()
{
    {
        // Sound libraries complain at length when there is no card; one line says it all.
        QuietStderr quiet;
        m_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        m_open = m_subsystem && Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkSize) == 0;
    }
    if (!m_open) {
        ReportSilence();
        return;
    }
    Mix_AllocateChannels(1);
}

SdlSound::~SdlSound()
{
    if (m_open) {
        Mix_HaltChannel(-1);
        m_chunks.clear();
        Mix_CloseAudio();
    }
    m_chunks.clear();
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Play(std::span<const unsigned char> wave)
{
    if (!m_open || wave.empty() || wave.size() > static_cast<std::size_t>(INT_MAX)) return;
    const auto key = std::make_pair(wave.data(), wave.size());
    auto found = m_chunks.find(key);
    if (found == m_chunks.end()) {
        SDL_RWops* stream = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        ChunkPtr chunk(stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr);
        found = m_chunks.emplace(key, std::move(chunk)).first;
    }
    if (found->second == nullptr) return;
    Mix_HaltChannel(0);
    Mix_PlayChannel(0, found->second.get(), 0);
}

}  // namespace platform::sdl
