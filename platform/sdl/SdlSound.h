// Sound effects on SDL's own audio, one voice: each WAVE is decoded once, converted once to
// the device's format and queued; a new sound replaces the one still playing. The device is
// open only while sounds play (and a short while after), so an idle game wakes no thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <SDL.h>

namespace platform::sdl {

class SdlSound {
public:
    using Clock = std::chrono::steady_clock;

    // How long the device stays open after the last sound has ended.
    static constexpr std::chrono::milliseconds kQuietBeforeClose{2000};
    // After a failed open, the next sound tries again only this much later, so that a
    // machine without sound does not probe the drivers at every click.
    static constexpr std::chrono::milliseconds kRetryAfterFailure{3000};

    // Opens nothing yet: the device opens for the first sound.
    SdlSound() = default;
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Plays a whole WAVE file held in memory, asynchronously. Each distinct buffer is decoded
    // once and kept, so its bytes must stay unchanged while the program runs (the embedded
    // resources do). A buffer that is not a readable WAVE, or holds no samples, plays nothing
    // and leaves the sound that is playing alone. Without a device: silent, and the first
    // failure says so in one line on stderr.
    void Play(std::span<const unsigned char> wave, Clock::time_point now = Clock::now());

    // Time until the open device should close (zero when due); nothing while it is closed.
    std::optional<Clock::duration> TimeUntilClose(Clock::time_point now = Clock::now()) const;
    // Closes the device when it has been quiet for kQuietBeforeClose (or was lost).
    void CloseIfQuiet(Clock::time_point now = Clock::now());

    bool IsDeviceOpen() const { return m_device != 0; }
    SDL_AudioDeviceID DeviceId() const { return m_device; }
    // The format sounds are converted to; meaningful while the device is open.
    const SDL_AudioSpec& DeviceSpec() const { return m_spec; }
    // Bytes still waiting to be played.
    std::uint32_t QueuedBytes() const;

    // How many distinct buffers have been decoded (or found unreadable) so far.
    std::size_t CachedCount() const { return m_sounds.size(); }

private:
    // One buffer as decoded (16-bit samples as the file has them) and as last converted.
    struct Decoded {
        bool playable = false;
        SDL_AudioSpec format{};
        std::vector<Uint8> samples;
        std::vector<Uint8> converted;  // for m_convertedFor
        SDL_AudioSpec convertedFor{};
    };

    bool EnsureDevice(Clock::time_point now);
    void CloseDevice();
    Decoded& Decode(std::span<const unsigned char> wave);
    const std::vector<Uint8>& ConvertedForDevice(Decoded& sound);

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    SDL_AudioSpec m_spec{};
    Clock::time_point m_quietSince{};  // when the last queued sound ends
    std::optional<Clock::time_point> m_lastFailure;
    bool m_reportedSilence = false;
    std::map<std::pair<const unsigned char*, std::size_t>, Decoded> m_sounds;
};

}  // namespace platform::sdl
