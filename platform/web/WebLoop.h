// The page's loop: turns a modal dialog (Dialog::TurnModal) from the browser's callbacks and
// never blocks. What is ready runs at once (a few turns in a row, then the next frame); a
// wait of up to a frame is the next animation frame, a longer one a timeout; a wait for
// input asks for nothing, so an idle page has no frame and no timer pending. Input that
// the page's events queue turns the loop at once, inside the event's handler (so that
// sound may start and a tab open, as the browser allows only there).
#pragma once

#include <functional>

#include "platform/Dialog.h"

namespace platform::web {

class WebLoop {
public:
    // `dialog` has begun (BeginModal); `onDone` runs once it is done, after FinishModal,
    // with its result.
    WebLoop(Dialog& dialog, std::function<void(int result)> onDone);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Turns now (from an event handler, or to start).
    void Wake();

    // While held the loop does not turn: input queues, timers come due, and the loop takes
    // them up when let go (the page holds it until what the game loads after its first
    // frame has arrived). Letting go turns it at once.
    void Hold();
    void LetGo();

    // Whether a frame or a timeout is pending (nothing is while the page is idle).
    bool Scheduled() const { return m_frame != 0 || m_timeout != 0; }

private:
    static void OnFrame(void* self);
    static void OnTimeout(void* self);
    void Run();
    void Schedule(const LoopWait& wait);
    void RequestFrame();
    void Cancel();

    Dialog& m_dialog;
    std::function<void(int)> m_onDone;
    long m_frame = 0;
    long m_timeout = 0;
    bool m_running = false;
    bool m_wokenWhileRunning = false;
    bool m_done = false;
    bool m_held = false;
};

}  // namespace platform::web
