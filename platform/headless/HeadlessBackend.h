// The backend of the tests: a virtual clock, input posted by the test, sounds and
// documents recorded instead of played or opened, frames kept instead of shown.
// The clock moves only when a loop waits (a Sleep, or a scripted wait), from deadline to
// deadline, so a game's animations run deterministically and at once; a shown frame makes
// the loop rest one frame (kFrameMs) before it takes anything that may draw.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/Backend.h"
#include "platform/Store.h"
#include "platform/headless/MemoryStore.h"

namespace platform::headless {

class HeadlessBackend : public Backend {
public:
    static constexpr std::uint32_t kFrameMs = 16;

    // Clock.
    std::uint32_t TickCount() override { return m_now; }
    void Sleep(std::uint32_t ms) override { m_now += ms; }
    void SetTime(std::uint32_t now) { m_now = now; }
    void Advance(std::uint32_t ms) { m_now += ms; }
    // The tick count, as the game once seeded itself: a test deals the same boards every run,
    // chosen by the time it sets.
    std::uint32_t RandomSeed() override { return m_now; }
    std::uint32_t FrameRest(std::uint32_t now) override;

    // Script, consumed in order by the message loops. When it runs out, the loops end
    // (a quit message is posted), so a scripted run always returns.
    void PostInput(Message message);
    // Lets virtual time pass; timers fire. The step after it comes once the loop has done
    // all that fell due by the end of the wait.
    void ScriptWait(std::uint32_t ms);
    void ScriptCall(std::function<void()> call);   // runs when the loop reaches it
    bool ScriptDone() const { return m_script.empty(); }

    // Records.
    struct SoundRecord {
        std::uint32_t time;
        const unsigned char* data;
        std::size_t size;
    };
    const std::vector<SoundRecord>& Sounds() const { return m_sounds; }
    void ClearSounds() { m_sounds.clear(); }
    const std::vector<std::filesystem::path>& Documents() const { return m_documents; }

    struct Frame {
        std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, width * height
        int width = 0;
        int height = 0;
    };
    // Frames, each a refresh: those put and those that kept the picture shown before.
    std::size_t FrameCount() const { return m_frameCount; }
    // Of those, the frames that put nothing, being identical to the one shown.
    std::size_t UnchangedCount() const { return m_unchangedCount; }
    const Frame& LastFrame() const { return m_lastFrame; }
    // Called with every frame as it is shown, so a test can look at each frame of an
    // animation.
    void SetFrameObserver(std::function<void(const Frame&)> observer) { m_frameObserver = std::move(observer); }

    // Every open window loses what it shows (black from now on), as a window that the
    // desktop keeps no copy of does when it is mapped or uncovered; the paint that follows is
    // the test's to post.
    void LosePictures();

    // Whether CreateWindow succeeds (tests of a missing display turn it off).
    void SetWindowsAvailable(bool available) { m_windowsAvailable = available; }

    // Backend.
    std::unique_ptr<NativeWindow> CreateWindow(const WindowDesc& desc, Dialog& dialog) override;
    std::optional<Message> WaitMessage(std::optional<std::uint32_t> timeoutMs) override;
    void PlayWave(std::span<const unsigned char> wave) override;
    void OpenDocument(const std::filesystem::path& path) override;

    // Called by the headless windows.
    // Each window keeps the picture it shows and records all of it with every frame, put
    // in part or not at all: LastFrame is what the screen shows in that window.
    void RecordFrame(const Frame& shown);
    // The frame about to be recorded put nothing.
    void RecordUnchanged();
    // A window's picture, for LosePictures, from its making to its end.
    void Track(Frame* picture);
    void Untrack(Frame* picture);

private:
    struct Wait {
        std::uint32_t remaining;
    };
    using Step = std::variant<Message, Wait, std::function<void()>>;

    std::uint32_t m_now = 0;
    std::uint32_t m_restEnd = 0;  // when the last frame's refresh is over
    std::deque<Step> m_script;
    std::vector<SoundRecord> m_sounds;
    std::vector<std::filesystem::path> m_documents;
    std::size_t m_frameCount = 0;
    std::size_t m_unchangedCount = 0;
    Frame m_lastFrame;
    std::vector<Frame*> m_pictures;  // what each open window shows
    std::function<void(const Frame&)> m_frameObserver;
    bool m_windowsAvailable = true;
};

// Installs a fresh headless backend (and an empty timer table and store) for the lifetime
// of the object, and puts the previous backend and store back afterwards.
class ScopedHeadless {
public:
    ScopedHeadless();
    ~ScopedHeadless();
    ScopedHeadless(const ScopedHeadless&) = delete;
    ScopedHeadless& operator=(const ScopedHeadless&) = delete;

    HeadlessBackend& operator*() { return m_backend; }
    HeadlessBackend* operator->() { return &m_backend; }
    // The empty store in memory that the run's high score lists go to.
    MemoryStore& Store() { return m_store; }

private:
    HeadlessBackend m_backend;
    Backend* m_previous = nullptr;  // may be none
    MemoryStore m_store;
    ScopedStore m_storeScope{m_store};
};

}  // namespace platform::headless
