// A window stand-in for the control tests: the game state the controls read, a log of the
// operations they call, and a plain frame with the controls and About panel drawn on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/AboutPanel.h"
#include "controls/ControlsHost.h"
#include "controls/ControlSet.h"
#include "platform/Clock.h"
#include "gfx/CGapiSurface.h"

class FakeControlsHost : public ControlsHost {
public:
    static constexpr ColorRef kBackground = 0x00403020;

    FakeControlsHost() { m_backBuffer.CreateSurface(240, 320); }

    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    void RenderFrame(bool noHighlights) override
    {
        ++frames;
        lastNoHighlights = noHighlights;
        m_backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
        if (controls != nullptr) controls->DrawControls();
        if (about != nullptr) about->Draw();
    }

    bool SoundOn() const override { return soundOn; }
    void SetSoundOn(bool on) override
    {
        soundOn = on;
        Log(on ? "SetSoundOn on" : "SetSoundOn off");
    }
    void PlaySlotSound(int slot) override { slotSounds.push_back(slot); }

    bool IsPaused() const override { return paused; }
    bool IsGameOver() const override { return gameOver; }
    bool IsUntimed() const override { return untimed; }

    void Pause() override
    {
        paused = true;
        Log("Pause");
    }
    void Resume() override
    {
        paused = false;
        Log("Resume");
    }
    void NewGame() override { Log("NewGame"); }
    void SelectLevel(std::uint32_t level) override { Log("SelectLevel " + std::to_string(level)); }
    void StartTimeBar() override { Log("StartTimeBar"); }
    void StopHintTimer() override { Log("StopHintTimer"); }
    void ShowAbout() override
    {
        Log("ShowAbout");
        if (about != nullptr) about->Show();
    }
    void ShowHighScores(std::uint32_t level) override { Log("ShowHighScores " + std::to_string(level)); }
    // As the window's loop does: the virtual clock passes the wait, then what follows runs
    // (here before the press returns).
    void Hold(std::uint32_t ms, std::function<void()> then) override
    {
        platform::Sleep(ms);
        then();
    }

    // Every operation the controls call, in order; `onCall` sees each as it happens.
    void Log(std::string call)
    {
        if (onCall) onCall(call);
        calls.push_back(std::move(call));
    }

    bool soundOn = true;
    bool paused = false;
    bool gameOver = false;
    bool untimed = true;
    ControlSet* controls = nullptr;  // drawn by RenderFrame when set
    AboutPanel* about = nullptr;

    int frames = 0;
    bool lastNoHighlights = true;
    std::vector<int> slotSounds;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onCall;

private:
    CGapiSurface m_backBuffer;
};
