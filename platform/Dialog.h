// A dialog window with a message map, run either by a modal message loop of its own (DoModal,
// which can nest) or beside the loops (Open), dispatched by whichever loop turns; timers keep
// firing in every loop. The loop owns time: it steps what moves at its deadlines, shows at
// most one frame a refresh, and otherwise blocks until input comes or a timer is due. Mouse,
// key and text input goes only to the innermost running dialog
// (its owners are disabled meanwhile); paints, focus, minimise and restore, commands and
// the close box still reach the dialogs below it. A close box of a dialog below closes the
// dialogs above it first, innermost first, each through its own OnClose.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/Message.h"

namespace platform {

// What a loop that may not block (a web page's) must wait for after a turn.
struct LoopWait {
    enum class Kind {
        Again,  // more is ready: turn again (at the latest at the next frame)
        Time,   // nothing is ready for `ms` milliseconds, unless input comes
        Input,  // only new input can bring work: no timer is due and nothing moves
    };
    Kind kind = Kind::Again;
    std::uint32_t ms = 0;
};

class Dialog {
public:
    explicit Dialog(WindowDesc desc);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creates the window, runs the modal loop until EndDialog or a quit message, then
    // destroys the window. Returns the EndDialog result, kIdCancel after a quit, -1 when
    // the window could not be made.
    int DoModal();
    // Creates the window as the innermost running dialog and returns at once; the loop that
    // turns dispatches its messages. It ends by EndDialog, by a close of a dialog below it
    // (through its own OnClose), or by a quit or the end of the loop it was opened in (after
    // a quit as it stands, otherwise through its OnClose). The loop then destroys the window
    // and, last, calls `onEnd` with the EndDialog result (kIdCancel after a quit). Returns
    // false, and never calls `onEnd`, when the window could not be made or the dialog runs.
    bool Open(std::function<void(int result)> onEnd);
    void EndDialog(int result);

    // DoModal in three pieces, for a front end whose loop must never block (a page, which
    // the browser calls back for each event and frame): BeginModal creates the window (false
    // when it could not be made); each TurnModal does what is ready now, never sleeping or
    // waiting, and says what to wait for before the next; once ModalDone, FinishModal
    // destroys the window and gives DoModal's result.
    bool BeginModal();
    LoopWait TurnModal();
    bool ModalDone() const;
    int FinishModal();

    bool IsRunning() const { return m_window != nullptr; }
    bool IsIconic() const { return m_iconic; }
    NativeWindow* Window() const { return m_window.get(); }

    // Asks for a Paint message once nothing else waits.
    void Invalidate() { m_invalid = true; }
    bool IsInvalid() const { return m_invalid; }

    // Calls the handler that the message map gives for `message`.
    void Dispatch(const Message& message);

    // Something of the dialog moves: the tick count its next step is due at; nothing when
    // nothing moves. While a step waits, the loops take no input, paints or timers: those
    // wait, in order, until nothing moves any more.
    virtual std::optional<std::uint32_t> StepDue() const { return std::nullopt; }
    // The step the loop runs once its deadline has come; `now` is the loop's time.
    virtual void OnStep(std::uint32_t /*now*/) {}

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnPaint() {}
    virtual void OnLButtonDown(std::uint32_t /*keyFlags*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void OnLButtonUp(std::uint32_t /*keyFlags*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void OnMouseMove(std::uint32_t /*keyFlags*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnCommand(std::uint32_t /*id*/) {}
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnBackspace() {}
    // `repeat`: sent by the key's repeat while it is held, not a new press.
    virtual void OnKeyDown(GameKey /*key*/, bool /*repeat*/) {}
    virtual void OnKeyUp(GameKey /*key*/) {}
    virtual void OnClose() { OnCancel(); }
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }
    virtual void OnDestroy() {}

private:
    bool CreateNativeWindow(bool modeless);
    void DestroyNativeWindow();
    void FinishModeless();
    void EndDialogsAbove();
    static void FinishEndedModeless();

    WindowDesc m_desc;
    std::unique_ptr<NativeWindow> m_window;
    bool m_modeless = false;  // opened by Open: a loop other than its own ends it
    std::function<void(int)> m_onEnd;
    bool m_ended = false;
    bool m_iconic = false;
    bool m_invalid = false;
    int m_result = kIdCancel;
};

// Ends every running modal loop and every dialog opened beside them, innermost first.
void PostQuitMessage(int exitCode);
bool QuitPosted();
int QuitExitCode();

// Queues a message for the running loops; posted messages come before outside input. A null
// target means the innermost running dialog at the time it is taken from the queue.
void PostMessage(Message message);

// The innermost running dialog, or null.
Dialog* ActiveDialog();

// Drops every posted message and a posted quit (tests start from a clean queue).
void ResetMessageQueue();

}  // namespace platform
