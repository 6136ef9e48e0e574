// Sound effects on SDL's own audio, one voice: each WAVE is decoded once, converted once to
// the device's format and queued; a new sound replaces the one still playing. The device is
// open only while sounds play (and a short while after), so an idle game wakes no thread.
// Opening and closing a device can take tens of milliseconds (a sound server's handshake,
// the device thread's last period), so the device lives on a thread of its own: the game
// hands a sound over and goes on drawing, and the thread, idle, waits without waking.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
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

    // Starts the sound thread, which opens nothing yet: the device opens for the first sound.
    explicit SdlSound(std::chrono::milliseconds quietBeforeClose = kQuietBeforeClose);
    // The thread closes a device still open, plays nothing handed over but not yet queued,
    // and is joined.
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Hands a whole WAVE file held in memory to the sound thread and returns at once; `now`
    // is when it was asked for. Each distinct buffer is decoded once and kept, so its bytes
    // must stay unchanged while the program runs (the embedded resources do). A buffer that is
    // not a readable WAVE, or holds no samples, plays nothing and leaves the sound that is
    // playing alone. The thread takes the sounds in the order they came, each as soon as it can.
    // Without a device: silent, and the first failure says so in one line on stderr.
    void Play(std::span<const unsigned char> wave, Clock::time_point now = Clock::now());

    // Blocks until the thread has done what was handed over so far (the last sound queued,
    // or found silent). For tests and benchmarks; the game never waits for its sound.
    void WaitUntilHandled();

    bool IsDeviceOpen() const;
    SDL_AudioDeviceID DeviceId() const;
    // The format sounds are converted to; meaningful while the device is open.
    SDL_AudioSpec DeviceSpec() const;
    // Bytes still waiting to be played.
    std::uint32_t QueuedBytes() const;
    // How many distinct buffers have been decoded (or found unreadable) so far.
    std::size_t CachedCount() const;

private:
    // One buffer as decoded (16-bit samples as the file has them) and as last converted.
    struct Decoded {
        bool playable = false;
        SDL_AudioSpec format{};
        std::vector<Uint8> samples;
        std::vector<Uint8> converted;  // for convertedFor
        SDL_AudioSpec convertedFor{};
    };
    struct Request {
        std::span<const unsigned char> wave;
        Clock::time_point at;
    };

    void Run();
    // What the thread does, holding m_deviceMutex.
    void PlayNow(const Request& request);
    bool EnsureDevice(Clock::time_point now);
    void CloseDevice();
    // When the open device should close; nothing while it is closed.
    std::optional<Clock::time_point> CloseDue() const;
    Decoded& Decode(std::span<const unsigned char> wave);

    const std::chrono::milliseconds m_quietBeforeClose;

    // What the game hands over and the thread takes.
    std::mutex m_mailMutex;
    std::condition_variable m_mail;
    std::condition_variable m_handled;
    std::deque<Request> m_next;
    std::uint64_t m_asked = 0;  // sounds handed over so far
    std::uint64_t m_done = 0;   // of those, how many the thread has done
    bool m_stopping = false;

    // The thread's own state; the queries above read it under the lock.
    mutable std::mutex m_deviceMutex;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    SDL_AudioSpec m_spec{};
    Clock::time_point m_quietSince{};  // when the last queued sound ends
    std::optional<Clock::time_point> m_lastFailure;
    bool m_reportedSilence = false;
    std::map<std::pair<const unsigned char*, std::size_t>, Decoded> m_sounds;

    std::thread m_thread;  // last: starts once everything above is built
};

}  // namespace platform::sdl
