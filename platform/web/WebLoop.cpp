#include "platform/web/WebLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace platform::web {
namespace {

// How much one callback does before it gives the page back: a handful of turns, or a few
// milliseconds, so that a long run of ready work still lets the browser draw and take input.
constexpr int kTurnsAtOnce = 64;
constexpr double kBudgetMs = 8.0;

}  // namespace

WebLoop::WebLoop(Dialog& dialog, std::function<void(int result)> onDone)
    : m_dialog(dialog), m_onDone(std::move(onDone))
{
}

WebLoop::~WebLoop() { Cancel(); }

void WebLoop::Cancel()
{
    if (m_frame != 0) emscripten_cancel_animation_frame(m_frame);
    if (m_timeout != 0) emscripten_clear_timeout(m_timeout);
    m_frame = 0;
    m_timeout = 0;
}

void WebLoop::Wake()
{
    if (m_running) {
        // An event that the turn itself set off (a field taking the focus): the turn goes on.
        m_wokenWhileRunning = true;
        return;
    }
    Run();
}

void WebLoop::Hold()
{
    m_held = true;
    Cancel();
}

void WebLoop::LetGo()
{
    if (!m_held) return;
    m_held = false;
    Wake();
}

void WebLoop::OnFrame(void* self)
{
    auto& loop = *static_cast<WebLoop*>(self);
    loop.m_frame = 0;
    loop.Run();
}

void WebLoop::OnTimeout(void* self)
{
    auto& loop = *static_cast<WebLoop*>(self);
    loop.m_timeout = 0;
    loop.Run();
}

void WebLoop::Run()
{
    if (m_done || m_held) return;
    Cancel();
    m_running = true;
    const double start = emscripten_get_now();
    LoopWait wait{};
    for (int turn = 0;; ++turn) {
        m_wokenWhileRunning = false;
        if (m_dialog.ModalDone()) {
            m_running = false;
            m_done = true;
            const int result = m_dialog.FinishModal();
            // Last: the owner may destroy the dialog and this loop.
            if (m_onDone) std::exchange(m_onDone, nullptr)(result);
            return;
        }
        wait = m_dialog.TurnModal();
        if (wait.kind != LoopWait::Kind::Again && !m_wokenWhileRunning) break;
        if (turn + 1 >= kTurnsAtOnce || emscripten_get_now() - start >= kBudgetMs) {
            wait = LoopWait{};  // more is ready: the next frame goes on with it
            break;
        }
    }
    m_running = false;
    Schedule(wait);
}

void WebLoop::RequestFrame()
{
    m_frame = emscripten_request_animation_frame([](double, void* self) -> EM_BOOL {
        OnFrame(self);
        return EM_FALSE;
    }, this);
}

void WebLoop::Schedule(const LoopWait& wait)
{
    switch (wait.kind) {
    case LoopWait::Kind::Again:
        RequestFrame();
        break;
    case LoopWait::Kind::Time:
        if (wait.ms <= NativeWindow::kDefaultFrameMs) {
            RequestFrame();
        } else {
            m_timeout = emscripten_set_timeout([](void* self) { OnTimeout(self); }, wait.ms, this);
        }
        break;
    case LoopWait::Kind::Input:
        break;  // the next event wakes the loop
    }
}

}  // namespace platform::web
