#include "platform/Dialog.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/Timers.h"

namespace platform {
namespace {

// Running dialogs, outermost first; the last one, the innermost, takes the input. The loop that
// turns is the innermost modal one's; dialogs opened beside the loops have none of their own.
std::vector<Dialog*> g_running;
std::deque<Message> g_posted;
bool g_modelessEnded = false;  // a dialog opened beside the loops has ended and waits to go
bool g_quit = false;
bool g_closeSeen = false;  // the backend said a close waits: the loops are ending
int g_exitCode = 0;

bool IsRunningDialog(const Dialog* dialog)
{
    return std::find(g_running.begin(), g_running.end(), dialog) != g_running.end();
}

// Input that a disabled owner must not see while a modal dialog above it runs.
bool IsInput(MessageType type)
{
    switch (type) {
    case MessageType::LButtonDown:
    case MessageType::LButtonUp:
    case MessageType::MouseMove:
    case MessageType::KeyEnter:
    case MessageType::KeyEscape:
    case MessageType::KeyBackspace:
    case MessageType::TextInput:
    case MessageType::KeyDown:
    case MessageType::KeyUp:
        return true;
    default:
        return false;
    }
}

void Deliver(const Message& message)
{
    if (g_running.empty()) return;
    Dialog* target = message.target != nullptr ? message.target : g_running.back();
    // A message for a window that is gone (or not yet made) has nobody to go to.
    if (!IsRunningDialog(target)) return;
    if (IsInput(message.type) && target != g_running.back()) return;
    if (message.type == MessageType::Close && target != g_running.back()) {
        // A window that closes takes the dialogs above it along, innermost first, each as
        // its own close box would: a quit must never wait on a dialog the player may not
        // even see, and what they hold (a typed name) is kept.
        const std::vector<Dialog*> above(std::find(g_running.begin(), g_running.end(), target) + 1, g_running.end());
        for (auto it = above.rbegin(); it != above.rend(); ++it) {
            if (IsRunningDialog(*it)) (*it)->Dispatch(Message{.type = MessageType::Close, .target = *it});
        }
    }
    target->Dispatch(message);
}

Dialog* FirstInvalid()
{
    for (auto it = g_running.rbegin(); it != g_running.rend(); ++it) {
        if ((*it)->IsInvalid()) return *it;
    }
    return nullptr;
}

// The dialog whose animation runs, outermost first; null when nothing moves.
Dialog* FirstStepping()
{
    for (Dialog* dialog : g_running) {
        if (dialog->StepDue()) return dialog;
    }
    return nullptr;
}

// Milliseconds from `now` until `due`; 0 when it has come.
std::uint32_t Until(std::uint32_t due, std::uint32_t now)
{
    const auto ahead = static_cast<std::int32_t>(due - now);
    return ahead > 0 ? static_cast<std::uint32_t>(ahead) : 0;
}

// Waits out the rest of the frame last shown, so that what comes next may draw. A loop that
// may not wait has waited it out before it took the message (RestFirst), or takes outside
// input at once: a page's canvas shows the last picture put at its next refresh.
void Rest(Backend& backend, bool mayWait)
{
    if (!mayWait) return;
    if (const std::uint32_t rest = backend.FrameRest(backend.TickCount()); rest != 0) backend.Sleep(rest);
}

LoopWait WaitFor(std::uint32_t ms) { return LoopWait{.kind = LoopWait::Kind::Time, .ms = ms}; }

// For a loop that may not wait: the rest of the frame to wait out before what may draw.
std::optional<LoopWait> RestFirst(Backend& backend, bool mayWait)
{
    if (mayWait) return std::nullopt;
    const std::uint32_t rest = backend.FrameRest(backend.TickCount());
    return rest != 0 ? std::optional(WaitFor(rest)) : std::nullopt;
}

// Runs the step of what moves once its deadline and the frame's rest have passed. A program
// or loop that is ending runs each step at its deadline at once, so that what moves (and the
// end of a game it may bring) is over within a moment, its frames unshown.
LoopWait StepOne(Backend& backend, Dialog& stepping, bool loopEnded, bool mayWait)
{
    const std::uint32_t due = *stepping.StepDue();
    const std::uint32_t now = backend.TickCount();
    if (!g_quit && !loopEnded && !g_closeSeen) {
        const std::uint32_t wait = std::max(Until(due, now), backend.FrameRest(now));
        if (wait != 0) {
            if (!mayWait) return WaitFor(wait);
            backend.Sleep(wait);
            return {};
        }
        // Asked once a step, when it is due: looking costs a pass over the waiting events.
        g_closeSeen = backend.CloseWaiting();
    }
    const bool ending = g_quit || loopEnded || g_closeSeen;
    stepping.OnStep(ending && Until(due, now) != 0 ? due : now);
    return {};
}

// One turn of a modal loop: what moves first, then in the order Windows gives messages:
// posted, outside input, paint, timers; with nothing to do it blocks until input comes or
// the next timer is due. A loop that may not wait (`mayWait` false) says instead what it
// would have waited for.
LoopWait PumpOne(const bool& loopEnded, bool mayWait)
{
    Backend& backend = CurrentBackend();
    if (Dialog* stepping = FirstStepping()) return StepOne(backend, *stepping, loopEnded, mayWait);
    if (!g_posted.empty()) {
        if (const std::optional<LoopWait> rest = RestFirst(backend, mayWait)) return *rest;
        Message message = std::move(g_posted.front());
        g_posted.pop_front();
        Rest(backend, mayWait);
        Deliver(message);
        return {};
    }
    if (std::optional<Message> input = backend.WaitMessage(0)) {
        Rest(backend, mayWait);
        Deliver(*input);
        return {};
    }
    // Looking at the input may have run scripted code that posted, ended or quit.
    if (!g_posted.empty() || g_quit || loopEnded || g_modelessEnded || FirstStepping() != nullptr) return {};
    if (Dialog* invalid = FirstInvalid()) {
        if (const std::optional<LoopWait> rest = RestFirst(backend, mayWait)) return *rest;
        Rest(backend, mayWait);
        invalid->Dispatch(Message{.type = MessageType::Paint, .target = invalid});
        return {};
    }
    const std::uint32_t now = backend.TickCount();
    const std::optional<std::uint32_t> next = timers::TimeUntilNext(now);
    const std::uint32_t rest = backend.FrameRest(now);
    if (next && *next <= rest) {
        // A timer falls due within the frame's rest: it fires once the rest is over.
        if (rest != 0) {
            if (!mayWait) return WaitFor(rest);
            backend.Sleep(rest);
        }
        timers::DispatchOne(backend.TickCount());
        return {};
    }
    if (!mayWait) {
        // The input was looked at above: only a timer or new input can bring work.
        return next ? WaitFor(*next) : LoopWait{.kind = LoopWait::Kind::Input};
    }
    if (std::optional<Message> input = backend.WaitMessage(next)) {
        Rest(backend, mayWait);
        Deliver(*input);
    }
    return {};
}

}  // namespace

Dialog::Dialog(WindowDesc desc) : m_desc(std::move(desc)) {}

Dialog::~Dialog()
{
    // A dialog is normally gone from the loops long before; this only keeps the globals from
    // pointing at a destroyed object.
    std::erase(g_running, this);
    std::erase_if(g_posted, [this](const Message& m) { return m.target == this; });
    timers::KillWindowTimers(this);
}

int Dialog::DoModal()
{
    if (!BeginModal()) return -1;
    while (!ModalDone()) {
        PumpOne(m_ended, true);
        // Between two messages, so that a window that ended in a handler is gone before the
        // next message is delivered, and its owner hears of the end outside that handler.
        FinishEndedModeless();
    }
    return FinishModal();
}

bool Dialog::BeginModal()
{
    if (!CreateNativeWindow(false)) return false;
    OnInitDialog();
    Invalidate();
    return true;
}

LoopWait Dialog::TurnModal()
{
    if (ModalDone()) return {};
    const LoopWait wait = PumpOne(m_ended, false);
    FinishEndedModeless();
    return wait;
}

// What still moves runs to its end even after the loop was ended (a quit during the last
// cascade still ends the game and offers its score).
bool Dialog::ModalDone() const { return (m_ended || g_quit) && FirstStepping() == nullptr; }

int Dialog::FinishModal()
{
    const int result = m_ended ? m_result : kIdCancel;
    EndDialogsAbove();
    DestroyNativeWindow();
    return result;
}

bool Dialog::Open(std::function<void(int result)> onEnd)
{
    if (!CreateNativeWindow(true)) return false;
    m_onEnd = std::move(onEnd);
    OnInitDialog();
    Invalidate();
    return true;
}

bool Dialog::CreateNativeWindow(bool modeless)
{
    if (m_window != nullptr) return false;  // already running
    if (g_running.empty()) {
        g_quit = false;
        g_closeSeen = false;
        g_exitCode = 0;
    }

    WindowDesc desc = m_desc;
    if (desc.owner == nullptr) desc.owner = ActiveDialog();
    m_window = CurrentBackend().CreateWindow(desc, *this);
    if (m_window == nullptr) return false;

    m_modeless = modeless;
    m_ended = false;
    m_result = kIdCancel;
    m_iconic = false;
    g_running.push_back(this);
    return true;
}

void Dialog::DestroyNativeWindow()
{
    OnDestroy();
    std::erase(g_running, this);
    std::erase_if(g_posted, [this](const Message& m) { return m.target == this; });
    timers::KillWindowTimers(this);
    m_window.reset();
    m_invalid = false;
    m_iconic = false;
    m_modeless = false;
}

void Dialog::FinishModeless()
{
    const int result = m_result;
    std::function<void(int)> onEnd = std::exchange(m_onEnd, nullptr);
    DestroyNativeWindow();
    // Last, and from a copy: the owner may open this dialog again, or destroy it.
    if (onEnd) onEnd(result);
}

void Dialog::FinishEndedModeless()
{
    for (;;) {
        const auto ended = std::find_if(g_running.rbegin(), g_running.rend(),
                                        [](const Dialog* d) { return d->m_modeless && d->m_ended; });
        if (ended == g_running.rend()) break;
        (*ended)->FinishModeless();
    }
    g_modelessEnded = false;
}

// The dialogs opened beside this loop go with it, innermost first: after a quit as they
// stand, otherwise each as its own close box would, so that what it holds (a typed name) is
// kept rather than left open over a window that is gone.
void Dialog::EndDialogsAbove()
{
    for (;;) {
        const auto self = std::find(g_running.begin(), g_running.end(), this);
        if (self == g_running.end() || self + 1 == g_running.end()) break;
        Dialog* top = g_running.back();
        // A modal loop above this one would still be turning; only dialogs opened beside it remain.
        if (!top->m_modeless) break;
        if (!top->m_ended && !g_quit) top->Dispatch(Message{.type = MessageType::Close, .target = top});
        if (!top->m_ended) top->EndDialog(kIdCancel);
        top->FinishModeless();
    }
    FinishEndedModeless();
}

// Also works from OnInitDialog: a modal loop then never starts, and a dialog opened beside
// the loops goes at the loop's next turn.
void Dialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_modeless) g_modelessEnded = true;
}

void Dialog::Dispatch(const Message& message)
{
    switch (message.type) {
    case MessageType::Paint:
        m_invalid = false;
        OnPaint();
        break;
    case MessageType::LButtonDown:
        OnLButtonDown(message.keyFlags, message.x, message.y);
        break;
    case MessageType::LButtonUp:
        OnLButtonUp(message.keyFlags, message.x, message.y);
        break;
    case MessageType::MouseMove:
        OnMouseMove(message.keyFlags, message.x, message.y);
        break;
    case MessageType::SetFocus:
        OnSetFocus();
        break;
    case MessageType::KillFocus:
        OnKillFocus();
        break;
    case MessageType::Command:
        OnCommand(message.id);
        break;
    case MessageType::Minimize:
        m_iconic = true;
        break;
    case MessageType::Restore:
        m_iconic = false;
        Invalidate();
        break;
    case MessageType::Close:
        OnClose();
        break;
    case MessageType::KeyEnter:
        OnOK();
        break;
    case MessageType::KeyEscape:
        OnCancel();
        break;
    case MessageType::KeyBackspace:
        OnBackspace();
        break;
    case MessageType::TextInput:
        OnTextInput(message.text);
        break;
    case MessageType::KeyDown:
        OnKeyDown(static_cast<GameKey>(message.id), (message.keyFlags & kKeyRepeat) != 0);
        break;
    case MessageType::KeyUp:
        OnKeyUp(static_cast<GameKey>(message.id));
        break;
    }
}

void PostQuitMessage(int exitCode)
{
    g_quit = true;
    g_exitCode = exitCode;
}

bool QuitPosted() { return g_quit; }

int QuitExitCode() { return g_exitCode; }

void PostMessage(Message message) { g_posted.push_back(std::move(message)); }

Dialog* ActiveDialog() { return g_running.empty() ? nullptr : g_running.back(); }

void ResetMessageQueue()
{
    g_posted.clear();
    g_quit = false;
    g_closeSeen = false;
    g_exitCode = 0;
}

}  // namespace platform
