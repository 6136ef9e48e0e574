#include "platform/sdl/SdlSound.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/sdl/QuietStderr.h"

namespace platform::sdl {
namespace {

// About 23 ms at 22.05 kHz: short enough for a click to feel immediate, long enough that the
// audio thread wakes only some forty times a second while a sound plays.
constexpr Uint16 kDeviceSamples = 512;

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b)
{
    return a.format == b.format && a.channels == b.channels && a.freq == b.freq;
}

std::uint64_t BytesPerSecond(const SDL_AudioSpec& audio)
{
    return std::uint64_t{SDL_AUDIO_BITSIZE(audio.format) / 8u} * audio.channels * static_cast<std::uint64_t>(audio.freq);
}

}  // namespace

SdlSound::~SdlSound() { CloseDevice(); }

std::uint32_t SdlSound::QueuedBytes() const { return m_device != 0 ? SDL_GetQueuedAudioSize(m_device) : 0; }

SdlSound::Decoded& SdlSound::Decode(std::span<const unsigned char> wave)
{
    const auto key = std::make_pair(wave.data(), wave.size());
    auto found = m_sounds.find(key);
    if (found != m_sounds.end()) return found->second;

    Decoded decoded;
    if (!wave.empty() && wave.size() <= static_cast<std::size_t>(INT_MAX)) {
        SDL_RWops* stream = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // SDL_LoadWAV_RW closes the stream (freesrc 1) whatever happens.
        if (stream != nullptr && SDL_LoadWAV_RW(stream, 1, &decoded.format, &buffer, &length) != nullptr) {
            decoded.samples.assign(buffer, buffer + length);
            SDL_FreeWAV(buffer);
        }
        const std::uint64_t frameBytes = std::uint64_t{SDL_AUDIO_BITSIZE(decoded.format.format) / 8u} *
                                         decoded.format.channels;
        decoded.playable = frameBytes > 0 && decoded.format.freq > 0 && decoded.samples.size() >= frameBytes;
    }
    if (!decoded.playable) decoded.samples.clear();
    return m_sounds.emplace(key, std::move(decoded)).first->second;
}

bool SdlSound::EnsureDevice(Clock::time_point now)
{
    // A device that went away (unplugged, the sound server restarted) stops; open anew.
    if (m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) CloseDevice();
    if (m_device != 0) return true;
    if (m_lastFailure && now - *m_lastFailure < kRetryAfterFailure) return false;

    SDL_AudioSpec desired{};
    // The sounds' own format, so that the usual device plays them as they are.
    desired.freq = 22050;
    desired.format = AUDIO_S16SYS;
    desired.channels = 1;
    desired.samples = kDeviceSamples;
    {
        // Sound libraries complain at length when there is no card; one line says it all.
        QuietStderr quiet;
        m_subsystem = m_subsystem || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (m_subsystem) {
            m_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &m_spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
        }
    }
    if (m_device == 0) {
        if (!m_reportedSilence) {
            std::fprintf(stderr, "corvalen: no audio device (%s); playing without sound\n", SDL_GetError());
            m_reportedSilence = true;
        }
        m_lastFailure = now;
        CloseDevice();  // the subsystem too, so no driver thread lingers
        return false;
    }
    // Left paused until the first sound is queued: started empty, the device would take its
    // first buffer of silence and the sound would begin a buffer later.
    m_lastFailure.reset();
    return true;
}

void SdlSound::CloseDevice()
{
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
    m_device = 0;
    // The drivers keep threads of their own (a sound server's main loop) while the
    // subsystem runs; it goes too, and comes back with the next sound.
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
}

void SdlSound::Play(std::span<const unsigned char> wave, Clock::time_point now)
{
    Decoded& sound = Decode(wave);
    if (!sound.playable || !EnsureDevice(now)) return;

    std::span<const Uint8> data = sound.samples;
    if (!SameFormat(sound.format, m_spec)) {
        if (sound.converted.empty() || !SameFormat(sound.convertedFor, m_spec)) {
            sound.converted.clear();
            SDL_AudioCVT cvt;
            const int needed = SDL_BuildAudioCVT(&cvt, sound.format.format, sound.format.channels, sound.format.freq,
                                                 m_spec.format, m_spec.channels, m_spec.freq);
            if (needed < 0 || sound.samples.size() > static_cast<std::size_t>(INT_MAX / std::max(cvt.len_mult, 1))) {
                return;  // a format SDL cannot turn into the device's: this sound stays silent
            }
            cvt.len = static_cast<int>(sound.samples.size());
            sound.converted.resize(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
            std::copy(sound.samples.begin(), sound.samples.end(), sound.converted.begin());
            cvt.buf = sound.converted.data();
            if (SDL_ConvertAudio(&cvt) != 0) {
                sound.converted.clear();
                return;
            }
            sound.converted.resize(static_cast<std::size_t>(cvt.len_cvt));
            sound.converted.shrink_to_fit();
            sound.convertedFor = m_spec;
        }
        data = sound.converted;
    }
    if (data.empty()) return;

    SDL_ClearQueuedAudio(m_device);
    if (SDL_QueueAudio(m_device, data.data(), static_cast<Uint32>(data.size())) != 0) return;
    if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PAUSED) SDL_PauseAudioDevice(m_device, 0);
    const std::uint64_t rate = std::max<std::uint64_t>(BytesPerSecond(m_spec), 1);
    m_quietSince = now + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::microseconds(data.size() * std::uint64_t{1'000'000} / rate));
}

std::optional<SdlSound::Clock::duration> SdlSound::TimeUntilClose(Clock::time_point now) const
{
    if (m_device == 0) return std::nullopt;
    if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) return Clock::duration::zero();
    const Clock::time_point due = m_quietSince + kQuietBeforeClose;
    return due > now ? due - now : Clock::duration::zero();
}

void SdlSound::CloseIfQuiet(Clock::time_point now)
{
    const std::optional<Clock::duration> left = TimeUntilClose(now);
    if (left && *left == Clock::duration::zero()) CloseDevice();
}

}  // namespace platform::sdl
