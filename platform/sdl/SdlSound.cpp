#include "platform/sdl/SdlSound.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/sdl/QuietStderr.h"

namespace platform::sdl {
namespace {

// About 12 ms at 22.05 kHz. A sound server takes one device buffer as what it keeps queued,
// and SDL mixes the next one ahead: a sound that comes while the device is open (playing
// silence) waits behind about one and a half buffers, 35 ms with twice this one. The audio
// thread wakes some eighty times a second for it, only while the device is open.
constexpr Uint16 kDeviceSamples = 256;

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b)
{
    return a.format == b.format && a.channels == b.channels && a.freq == b.freq;
}

std::uint64_t BytesPerSecond(const SDL_AudioSpec& audio)
{
    return std::uint64_t{SDL_AUDIO_BITSIZE(audio.format) / 8u} * audio.channels * static_cast<std::uint64_t>(audio.freq);
}

}  // namespace

SdlSound::SdlSound(std::chrono::milliseconds quietBeforeClose)
    : m_quietBeforeClose(quietBeforeClose), m_thread([this] { Run(); })
{
}

SdlSound::~SdlSound()
{
    {
        std::lock_guard mail(m_mailMutex);
        m_stopping = true;
    }
    m_mail.notify_one();
    m_thread.join();
}

void SdlSound::Play(std::span<const unsigned char> wave, Clock::time_point now)
{
    {
        std::lock_guard mail(m_mailMutex);
        m_next.push_back(Request{wave, now});
        ++m_asked;
    }
    m_mail.notify_one();
}

void SdlSound::WaitUntilHandled()
{
    std::unique_lock mail(m_mailMutex);
    const std::uint64_t asked = m_asked;
    m_handled.wait(mail, [&] { return m_done >= asked || m_stopping; });
}

void SdlSound::Run()
{
    std::unique_lock mail(m_mailMutex);
    while (!m_stopping) {
        if (!m_next.empty()) {
            const Request request = m_next.front();
            m_next.pop_front();
            mail.unlock();
            {
                std::lock_guard device(m_deviceMutex);
                PlayNow(request);
            }
            mail.lock();
            ++m_done;
            m_handled.notify_all();
            continue;
        }
        std::optional<Clock::time_point> due;
        {
            std::lock_guard device(m_deviceMutex);
            due = CloseDue();
        }
        if (!due) {
            // Closed: nothing to do until the next sound, and no wake-up meanwhile.
            m_mail.wait(mail);
        } else if (*due > Clock::now()) {
            m_mail.wait_until(mail, *due);
        } else {
            mail.unlock();
            {
                std::lock_guard device(m_deviceMutex);
                CloseDevice();
            }
            mail.lock();
        }
    }
    m_done = m_asked;
    m_handled.notify_all();
    mail.unlock();
    {
        std::lock_guard device(m_deviceMutex);
        CloseDevice();
    }
    // SDL keeps its error text per thread and frees it only for threads of its own making.
    SDL_TLSCleanup();
}

bool SdlSound::IsDeviceOpen() const
{
    std::lock_guard device(m_deviceMutex);
    return m_device != 0;
}

SDL_AudioDeviceID SdlSound::DeviceId() const
{
    std::lock_guard device(m_deviceMutex);
    return m_device;
}

SDL_AudioSpec SdlSound::DeviceSpec() const
{
    std::lock_guard device(m_deviceMutex);
    return m_spec;
}

std::size_t SdlSound::CachedCount() const
{
    std::lock_guard device(m_deviceMutex);
    return m_sounds.size();
}

std::uint32_t SdlSound::QueuedBytes() const
{
    std::lock_guard device(m_deviceMutex);
    return m_device != 0 ? SDL_GetQueuedAudioSize(m_device) : 0;
}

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
        // (The game's own lines are rare and come from the main thread; one that falls into
        // these few milliseconds is lost with the chatter.)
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

void SdlSound::PlayNow(const Request& request)
{
    const Clock::time_point now = request.at;
    Decoded& sound = Decode(request.wave);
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
    // From when it starts: an open that took its time delays the sound's end with it.
    m_quietSince = std::max(now, Clock::now()) + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::microseconds(data.size() * std::uint64_t{1'000'000} / rate));
}

std::optional<SdlSound::Clock::time_point> SdlSound::CloseDue() const
{
    if (m_device == 0) return std::nullopt;
    // A device that went away (unplugged, the sound server restarted) goes at once.
    if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) return Clock::time_point::min();
    return m_quietSince + m_quietBeforeClose;
}

}  // namespace platform::sdl
