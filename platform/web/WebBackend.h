// The backend of the web page: the clock from performance.now, windows that are canvases
// of the page, pointer and key events of the page as messages, sound through Web Audio,
// documents opened in a new tab. Nothing here waits: the page's loop (WebLoop) turns the
// dialogs from the browser's frames, timeouts and events.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform::web {

class WebBackend : public Backend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The one backend of the page, for the page's event handlers; null when none runs.
    static WebBackend* Instance();

    std::uint32_t TickCount() override;
    // Never reached on the page: nothing below its loop may wait.
    void Sleep(std::uint32_t ms) override;
    std::uint32_t FrameRest(std::uint32_t now) override;
    std::unique_ptr<NativeWindow> CreateWindow(const WindowDesc& desc, Dialog& dialog) override;
    // Only looks at the messages the page's events queued.
    std::optional<Message> WaitMessage(std::optional<std::uint32_t> timeoutMs) override;
    void PlayWave(std::span<const unsigned char> wave) override;
    void OpenDocument(const std::filesystem::path& path) override;

    // The sounds the game may play: `standIn` is what the game plays (its resource, which
    // in the page's build only stands for the sound), `id` names the file the page serves,
    // sounds/ID.wav, fetched after the first frame and decoded once the first press lets the
    // page make sound.
    struct Wave {
        std::span<const unsigned char> standIn;
        unsigned id;
    };
    void SetWaves(std::span<const Wave> waves);
    // The longest text the dialogs that take typing keep, in characters: the page's text
    // field takes no more, so that it always shows what the dialog holds.
    void SetTextLimit(int characters);
    // Called with every message queued by the page's events (the loop turns at once).
    void SetOnInput(std::function<void()> onInput) { m_onInput = std::move(onInput); }

    // From the page's event handlers. `window` is the number the page knows a canvas by;
    // x, y in device pixels of the canvas.
    void PointerEvent(int window, MessageType type, std::int32_t x, std::int32_t y, bool leftHeld);
    // A key of the keyboard by its KeyboardEvent.key; false when the game does not use it.
    bool KeyEvent(const std::string& key, bool down, bool repeat, bool modified);
    // The text field of a dialog that takes typing changed from `before` to `after`.
    void TextFieldChanged(const std::string& before, const std::string& after);

    // Called by the windows.
    void NoteFrameShown();
    void ForgetWindow(int window);

private:
    struct OpenWindow {
        int number;
        Dialog* dialog;
    };
    Dialog* DialogOf(int window) const;
    void Queue(Message message);

    std::vector<OpenWindow> m_windows;  // the main window first
    int m_nextWindow = 0;
    std::deque<Message> m_queue;
    std::uint32_t m_lastFrame = 0;
    bool m_frameShown = false;
    bool m_sleepReported = false;
    std::function<void()> m_onInput;
};

}  // namespace platform::web
