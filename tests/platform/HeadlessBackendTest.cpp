// The headless backend: the virtual clock and its wrap, recorded frames, sounds and
// documents, the default backend, and how the script feeds WaitMessage.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Document.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/Store.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/MemoryStore.h"

namespace {

using platform::Message;
using platform::MessageType;
using platform::headless::HeadlessBackend;
using platform::headless::ScopedHeadless;

// The test programs' main installs it: code that sets up nothing runs on a virtual clock.
TEST(HeadlessDefault, TestProgramsRunOnAHeadlessBackendAndAStoreInMemory)
{
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(&platform::CurrentBackend()), nullptr);
    EXPECT_NE(dynamic_cast<platform::headless::MemoryStore*>(&platform::CurrentStore()), nullptr);
    const std::uint32_t before = platform::GetTickCount();
    platform::Sleep(40);
    EXPECT_EQ(platform::GetTickCount() - before, 40u);
}

// The platform library has no backend or store of its own (the game does not carry the
// headless ones): a program that forgot to set one hears so, in one line, and stops.
TEST(NoBackendDeathTest, ACallWithoutABackendOrStoreSaysSoInOneLineAndStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            platform::SetBackend(nullptr);
            platform::GetTickCount();
        },
        "^corvalen: no platform backend is set\n$");
    EXPECT_DEATH(
        {
            platform::SetStore(nullptr);
            platform::CurrentStore();
        },
        "^corvalen: no high score store is set\n$");
}

TEST(HeadlessScope, SetBackendGivesBackTheOneItReplaces)
{
    platform::Backend* outer = &platform::CurrentBackend();
    HeadlessBackend other;
    EXPECT_EQ(platform::SetBackend(&other), outer);
    EXPECT_EQ(platform::SetBackend(outer), &other);
}

TEST(HeadlessScope, InstallsAFreshBackendAndPutsThePreviousBack)
{
    platform::Backend* outer = &platform::CurrentBackend();
    {
        ScopedHeadless headless;
        EXPECT_EQ(&platform::CurrentBackend(), &*headless);
        EXPECT_EQ(platform::GetTickCount(), 0u);
        {
            ScopedHeadless inner;
            EXPECT_EQ(&platform::CurrentBackend(), &*inner);
        }
        EXPECT_EQ(&platform::CurrentBackend(), &*headless);
    }
    EXPECT_EQ(&platform::CurrentBackend(), outer);
}

TEST(HeadlessClock, SleepAdvancesByItsLengthAndAPresentAsksForAFramesRest)
{
    ScopedHeadless headless;
    platform::Dialog dialog{platform::WindowDesc{}};
    auto window = headless->CreateWindow(platform::WindowDesc{}, dialog);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(headless->FrameRest(0), 0u) << "no frame shown yet";
    platform::Sleep(30);
    EXPECT_EQ(platform::GetTickCount(), 30u);
    const std::uint32_t pixel = 0x123456;
    window->Present(&pixel, 1, 1, 1);
    // Only a loop's wait moves the clock; the frame asks it to rest one refresh.
    EXPECT_EQ(platform::GetTickCount(), 30u);
    EXPECT_EQ(HeadlessBackend::kFrameMs, 16u);
    EXPECT_EQ(headless->FrameRest(30), 16u);
    EXPECT_EQ(headless->FrameRest(40), 6u);
    EXPECT_EQ(headless->FrameRest(46), 0u);
    EXPECT_EQ(headless->FrameRest(1000), 0u);
    platform::Sleep(0);
    EXPECT_EQ(platform::GetTickCount(), 30u);
}

TEST(HeadlessClock, DifferenceAcrossTheWrapIsSmallAndPositive)
{
    ScopedHeadless headless;
    headless->SetTime(0xFFFFFFF0u);
    const std::uint32_t start = platform::GetTickCount();
    platform::Sleep(0x30);
    const std::uint32_t now = platform::GetTickCount();
    EXPECT_LT(now, start);  // it did wrap
    EXPECT_EQ(static_cast<std::uint32_t>(now - start), 0x30u);
}

TEST(HeadlessFrames, PresentKeepsACopyOfExactlyTheVisiblePixels)
{
    ScopedHeadless headless;
    platform::Dialog dialog{platform::WindowDesc{}};
    auto window = headless->CreateWindow(platform::WindowDesc{}, dialog);
    // 3 x 2 picture in rows of 4 pixels; the fourth of each row is padding.
    std::array<std::uint32_t, 8> pixels = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
    window->Present(pixels.data(), 3, 2, 4);
    pixels.fill(0);  // the record is a copy
    EXPECT_EQ(headless->FrameCount(), 1u);
    EXPECT_EQ(headless->LastFrame().width, 3);
    EXPECT_EQ(headless->LastFrame().height, 2);
    EXPECT_EQ(headless->LastFrame().pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

    std::int32_t x = 17;
    std::int32_t y = -3;
    window->DeviceToLogical(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, -3);
}

TEST(HeadlessWindows, CreateWindowFailsWhenTurnedOff)
{
    ScopedHeadless headless;
    platform::Dialog dialog{platform::WindowDesc{}};
    headless->SetWindowsAvailable(false);
    EXPECT_EQ(headless->CreateWindow(platform::WindowDesc{}, dialog), nullptr);
}

TEST(HeadlessRecords, SoundsAreRecordedWithTimeAndBytes)
{
    ScopedHeadless headless;
    static const unsigned char kClick[] = {'R', 'I', 'F', 'F'};
    static const unsigned char kBoom[] = {'R', 'I', 'F', 'F', 0};
    const platform::ResourceEntry table[] = {{"WAVE", 209, kClick, sizeof kClick}};
    platform::ScopedResources resources(table);

    headless->SetTime(500);
    platform::PlayWaveResource(209);
    platform::Sleep(20);
    platform::PlayWave(kBoom);
    platform::PlayWaveResource(999);  // no such sound: an empty one is asked for

    const auto& sounds = headless->Sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].time, 500u);
    EXPECT_EQ(sounds[0].data, kClick);
    EXPECT_EQ(sounds[0].size, sizeof kClick);
    EXPECT_EQ(sounds[1].time, 520u);
    EXPECT_EQ(sounds[1].data, kBoom);
    EXPECT_EQ(sounds[2].size, 0u);
    headless->ClearSounds();
    EXPECT_TRUE(headless->Sounds().empty());
}

TEST(HeadlessRecords, DocumentsAreRecordedNotOpened)
{
    ScopedHeadless headless;
    platform::OpenDocument("Corvalenhelp.htm");
    ASSERT_EQ(headless->Documents().size(), 1u);
    EXPECT_EQ(headless->Documents()[0], std::filesystem::path("Corvalenhelp.htm"));
}

// WaitMessage as the loops call it: 0 only looks, a timeout lets that much time pass.
TEST(HeadlessScript, WaitsMessagesAndCallsAreConsumedInOrder)
{
    ScopedHeadless headless;
    int calls = 0;
    headless->ScriptWait(100);
    headless->PostInput(Message{.type = MessageType::KeyEnter});
    headless->ScriptCall([&] { ++calls; });

    EXPECT_FALSE(headless->WaitMessage(0).has_value());
    EXPECT_EQ(platform::GetTickCount(), 0u) << "looking must not let time pass";
    EXPECT_FALSE(headless->WaitMessage(30).has_value());
    EXPECT_EQ(platform::GetTickCount(), 30u);
    EXPECT_FALSE(headless->WaitMessage(std::nullopt).has_value());
    EXPECT_EQ(platform::GetTickCount(), 100u);
    // The wait has run out, but the next step waits until the loop blocks once more.
    EXPECT_FALSE(headless->WaitMessage(0).has_value());
    EXPECT_FALSE(headless->WaitMessage(1500).has_value());
    EXPECT_EQ(platform::GetTickCount(), 100u);

    std::optional<Message> enter = headless->WaitMessage(0);
    ASSERT_TRUE(enter.has_value());
    EXPECT_EQ(enter->type, MessageType::KeyEnter);

    EXPECT_FALSE(headless->ScriptDone());
    EXPECT_FALSE(headless->WaitMessage(0).has_value());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(headless->ScriptDone());
    EXPECT_FALSE(platform::QuitPosted());
}

TEST(HeadlessScript, EmptyScriptPostsQuitOnlyWhenTheLoopWouldBlock)
{
    ScopedHeadless headless;
    EXPECT_FALSE(headless->WaitMessage(0).has_value());
    EXPECT_FALSE(platform::QuitPosted());
    EXPECT_FALSE(headless->WaitMessage(1500).has_value());
    EXPECT_TRUE(platform::QuitPosted());
    EXPECT_EQ(platform::GetTickCount(), 0u);
}

}  // namespace
