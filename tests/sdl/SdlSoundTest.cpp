// Sound on SDL's own audio (dummy driver): one voice, each WAVE converted once to the device's
// format and queued, a new sound replacing the old, the device closed once quiet and opened
// again, lost devices and unreadable files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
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
    EXPECT_FALSE(sound.TimeUntilClose().has_value());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlSoundTest, ANewSoundReplacesTheOneStillPlaying)
{
    SdlSound sound;
    const std::vector<unsigned char> tone = MakeWave(22050);  // one second
    const std::vector<unsigned char> click = MakeWave(2205);
    sound.Play(tone);
    ASSERT_TRUE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sound.DeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_GT(sound.QueuedBytes(), 2205u * 2) << "most of the second is still to play";

    sound.Play(click);
    EXPECT_LE(sound.QueuedBytes(), 2205u * 2) << "only the click is queued";
    sound.Play(tone);
    EXPECT_EQ(sound.CachedCount(), 2u) << "each buffer is decoded once";
}

TEST_F(SdlSoundTest, SoundsAreConvertedToTheDevicesFormat)
{
    SdlSound sound;
    // Opened for the sounds' own 22.05 kHz mono; a 44.1 kHz stereo file is turned into it.
    const std::vector<unsigned char> stereo = MakeWave(44100, 44100, 2);  // one second
    sound.Play(stereo);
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
        EXPECT_FALSE(sound.IsDeviceOpen()) << "nothing to play opens nothing";
    }
    SdlSound sound;
    const std::vector<unsigned char> tone = MakeWave(22050);
    sound.Play(tone);
    const std::uint32_t queued = sound.QueuedBytes();
    ASSERT_GT(queued, 0u);
    for (const auto* wave : bad) sound.Play(*wave);
    EXPECT_GE(sound.QueuedBytes() + 4096, queued) << "the tone plays on";
    EXPECT_EQ(sound.CachedCount(), 1u + bad.size()) << "the bad ones are remembered too, not read again";
}

TEST_F(SdlSoundTest, TheDeviceClosesWhenQuietAndOpensAgainForTheNextSound)
{
    SdlSound sound;
    const std::vector<unsigned char> click = MakeWave(2205);  // 100 ms
    const auto start = SdlSound::Clock::now();
    sound.Play(click, start);
    ASSERT_TRUE(sound.IsDeviceOpen());
    const auto left = sound.TimeUntilClose(start);
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(*left, SdlSound::kQuietBeforeClose + std::chrono::milliseconds(99));
    EXPECT_LE(*left, SdlSound::kQuietBeforeClose + std::chrono::milliseconds(101));

    sound.CloseIfQuiet(start + *left - std::chrono::milliseconds(1));
    EXPECT_TRUE(sound.IsDeviceOpen()) << "not yet";
    sound.CloseIfQuiet(start + *left);
    EXPECT_FALSE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the driver's threads go with it";
    EXPECT_FALSE(sound.TimeUntilClose().has_value());

    sound.Play(click);
    EXPECT_TRUE(sound.IsDeviceOpen());
    EXPECT_GT(sound.QueuedBytes() + 2048, 2205u * 2);
}

TEST_F(SdlSoundTest, ALostDeviceIsOpenedAgainForTheNextSound)
{
    SdlSound sound;
    const std::vector<unsigned char> click = MakeWave(2205);
    sound.Play(click);
    ASSERT_TRUE(sound.IsDeviceOpen());
    // Gone behind the game's back, as when unplugged: SDL reports it stopped.
    SDL_CloseAudioDevice(sound.DeviceId());
    EXPECT_EQ(sound.TimeUntilClose(), SdlSound::Clock::duration::zero());

    sound.Play(click);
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
    sound.Play(click, start + std::chrono::milliseconds(10));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sound.IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A device appears (a sound server started): soon after, sound comes back, unannounced.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    sound.Play(click, start + std::chrono::milliseconds(20));
    EXPECT_FALSE(sound.IsDeviceOpen()) << "not at every click";
    sound.Play(click, start + SdlSound::kRetryAfterFailure);
    EXPECT_TRUE(sound.IsDeviceOpen());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
