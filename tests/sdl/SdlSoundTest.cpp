// Sound on SDL's own audio (dummy driver): one voice, each WAVE converted once to the device's
// format and queued, a new sound replacing the old, the device closed once quiet and opened
// again, lost devices and unreadable files; all of it on the sound's own thread, which the
// tests wait for after handing a sound over.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlSound.h"
#include "tests/sdl/WaveFixture.h"

namespace {

using platform::sdl::SdlSound;
using sdltest::MakeWave;

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlSoundTest, NothingOpensBeforeTheFirstSound)
{
    SdlSound sound;
    EXPECT_FALSE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlSoundTest, ANewSoundReplacesTheOneStillPlaying)
{
    SdlSound sound;
    const std::vector<unsigned char> tone = MakeWave(22050);  // one second
    const std::vector<unsigned char> click = MakeWave(2205);
    sound.Play(tone);
    sound.WaitUntilHandled();
    ASSERT_TRUE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.DeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_GT(sound.QueuedBytes(), 2205u * 2) << "most of the second is still to play";

    sound.Play(click);
    sound.WaitUntilHandled();
    EXPECT_LE(sound.QueuedBytes(), 2205u * 2) << "only the click is queued";
    sound.Play(tone);
    sound.WaitUntilHandled();
    EXPECT_EQ(sound.CachedCount(), 2u) << "each buffer is decoded once";
}

TEST_F(SdlSoundTest, SoundsAreConvertedToTheDevicesFormat)
{
    SdlSound sound;
    // Opened for the sounds' own 22.05 kHz mono; a 44.1 kHz stereo file is turned into it.
    const std::vector<unsigned char> stereo = MakeWave(44100, 44100, 2);  // one second
    sound.Play(stereo);
    sound.WaitUntilHandled();
    ASSERT_TRUE(sound.IsDeviceOpen());
    const SDL_AudioSpec& device = sound.DeviceSpec();
    const std::uint32_t second = static_cast<std::uint32_t>(device.freq) * device.channels * SDL_AUDIO_BITSIZE(device.format) / 8;
    EXPECT_LE(sound.QueuedBytes(), second);
    EXPECT_GT(sound.QueuedBytes(), second * 8 / 10);
    if (device.freq == 22050 && device.channels == 1) {
        EXPECT_LE(sound.QueuedBytes(), 44100u);
    }
}

TEST_F(SdlSoundTest, UnreadableOrEmptyWavesStaySilentAndLeaveThePlayingSoundAlone)
{
    std::vector<unsigned char> truncatedHeader = MakeWave(100);
    truncatedHeader.resize(30);
    std::vector<unsigned char> noSamples = MakeWave(0);
    std::vector<unsigned char> badFormat = MakeWave(100);
    badFormat[20] = 0x55;  // format tag 0x55 (MP3), which SDL does not read
    badFormat[21] = 0x00;
    const std::vector<unsigned char> garbage = {'R', 'I', 'F', 'F', 1, 2, 3};
    const std::vector<unsigned char> none;
    const std::vector<const std::vector<unsigned char>*> bad = {&truncatedHeader, &noSamples, &badFormat, &garbage,
                                                                &none};

    {
        SdlSound sound;
        for (const auto* wave : bad) sound.Play(*wave);
    sound.WaitUntilHandled();
        EXPECT_FALSE(sound.IsDeviceOpen()) << "nothing to play opens nothing";
    }
    SdlSound sound;
    const std::vector<unsigned char> tone = MakeWave(22050);
    sound.Play(tone);
    sound.WaitUntilHandled();
    const std::uint32_t queued = sound.QueuedBytes();
    ASSERT_GT(queued, 0u);
    for (const auto* wave : bad) sound.Play(*wave);
    sound.WaitUntilHandled();
    EXPECT_GE(sound.QueuedBytes() + 4096, queued) << "the tone plays on";
    EXPECT_EQ(sound.CachedCount(), 1u + bad.size()) << "the bad ones are remembered too, not read again";
}

// Waits up to `limit` for the device to be closed; how long it took from `since`.
std::optional<SdlSound::Clock::duration> UntilClosed(const SdlSound& sound, SdlSound::Clock::time_point since,
                                                     std::chrono::seconds limit = std::chrono::seconds(10))
{
    while (sound.IsDeviceOpen()) {
        if (SdlSound::Clock::now() - since > limit) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return SdlSound::Clock::now() - since;
}

TEST_F(SdlSoundTest, TheDeviceClosesOnItsOwnOnceQuietAndOpensAgainForTheNextSound)
{
    constexpr std::chrono::milliseconds kQuiet{1000};
    SdlSound sound{kQuiet};
    const std::vector<unsigned char> click = MakeWave(2205);  // 100 ms
    const auto start = SdlSound::Clock::now();
    sound.Play(click, start);
    sound.WaitUntilHandled();
    ASSERT_TRUE(sound.IsDeviceOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sound.IsDeviceOpen()) << "closed before the click and the quiet spell were over";

    const auto closedAfter = UntilClosed(sound, start);
    ASSERT_TRUE(closedAfter.has_value()) << "still open 10 s after a 100 ms click";
    EXPECT_GE(*closedAfter, kQuiet + std::chrono::milliseconds(100)) << "the spell counts from the click's end";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the driver's threads go with it";

    sound.Play(click);
    sound.WaitUntilHandled();
    EXPECT_TRUE(sound.IsDeviceOpen());
    EXPECT_GT(sound.QueuedBytes() + 2048, 2205u * 2);
}

// A sound handed over while the one before is still being opened for is not dropped, and
// one handed over as the game ends neither holds the end up nor leaves a device behind.
TEST_F(SdlSoundTest, EverySoundHandedOverIsTakenInOrderAndTheEndClosesTheDevice)
{
    const std::vector<unsigned char> tone = MakeWave(22050);  // one second
    const std::vector<unsigned char> click = MakeWave(2205);
    {
        SdlSound sound;
        sound.Play(click);  // the device opens for it
        sound.Play(tone);   // handed over meanwhile: it plays after the click, replacing it
        sound.WaitUntilHandled();
        ASSERT_TRUE(sound.IsDeviceOpen());
        EXPECT_GT(sound.QueuedBytes(), 2205u * 2) << "the tone, handed over last, is the one queued";
        EXPECT_EQ(sound.CachedCount(), 2u) << "both were taken";
        sound.Play(click);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the thread closed the device before it was joined";
}

TEST_F(SdlSoundTest, ALostDeviceIsOpenedAgainForTheNextSound)
{
    SdlSound sound;
    const std::vector<unsigned char> click = MakeWave(2205);
    sound.Play(click);
    sound.WaitUntilHandled();
    ASSERT_TRUE(sound.IsDeviceOpen());
    // Gone behind the game's back, as when unplugged: SDL reports it stopped.
    SDL_CloseAudioDevice(sound.DeviceId());

    sound.Play(click);
    sound.WaitUntilHandled();
    ASSERT_TRUE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.DeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_GT(sound.QueuedBytes(), 0u);
}

TEST_F(SdlSoundTest, WithoutADeviceSilentWithOneLineAndTriesAgainLater)
{
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SdlSound sound;
    const std::vector<unsigned char> click = MakeWave(220);
    const auto start = SdlSound::Clock::now();
    ::testing::internal::CaptureStderr();
    sound.Play(click, start);
    sound.WaitUntilHandled();
    sound.Play(click, start + std::chrono::milliseconds(10));
    sound.WaitUntilHandled();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A device appears (a sound server started): soon after, sound comes back, unannounced.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    sound.Play(click, start + std::chrono::milliseconds(20));
    sound.WaitUntilHandled();
    EXPECT_FALSE(sound.IsDeviceOpen()) << "not at every click";
    sound.Play(click, start + SdlSound::kRetryAfterFailure);
    sound.WaitUntilHandled();
    EXPECT_TRUE(sound.IsDeviceOpen());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
