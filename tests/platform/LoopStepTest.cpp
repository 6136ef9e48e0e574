// The loop as the owner of time, on the headless backend: what moves is stepped at its
// deadlines and holds input and timers back until it is over; a shown frame makes the loop
// rest one refresh; a quit or an end of the loop lets what moves finish at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::Dialog;
using platform::Message;
using platform::MessageType;
using platform::WindowDesc;
using platform::headless::HeadlessBackend;
using platform::headless::ScopedHeadless;

// A dialog whose press starts a run of steps `gap` ms apart; it logs what it handles, with
// the time, and may show a frame at every step.
class SteppingDialog : public Dialog {
public:
    SteppingDialog(HeadlessBackend& backend, std::vector<std::string>& log) : Dialog(WindowDesc{}), m_backend(backend), m_log(log) {}

    std::uint32_t gap = 100;
    int stepsPerPress = 3;
    bool frames = false;
    int quitAtStep = -1;  // posts a quit from this step (counted from 0 over the dialog's life)
    int endAtStep = -1;   // ends the dialog from this step

    std::optional<std::uint32_t> StepDue() const override
    {
        if (m_due.empty()) return std::nullopt;
        return m_due.front();
    }

    void OnStep(std::uint32_t now) override
    {
        Log("step " + std::to_string(m_due.front()) + " at");
        m_seenNow.push_back(now);
        m_due.pop_front();
        if (frames) Show();
        if (m_steps == quitAtStep) platform::PostQuitMessage(0);
        if (m_steps == endAtStep) EndDialog(platform::kIdOk);
        ++m_steps;
    }

    std::vector<std::uint32_t> m_seenNow;

protected:
    void OnLButtonDown(std::uint32_t, std::int32_t, std::int32_t) override
    {
        Log("down");
        for (int i = 1; i <= stepsPerPress; ++i) m_due.push_back(m_backend.TickCount() + gap * static_cast<std::uint32_t>(i));
        if (frames) Show();
    }
    void OnCommand(std::uint32_t id) override { Log("command " + std::to_string(id)); }

private:
    void Show()
    {
        const std::uint32_t pixel = 0;
        Window()->Present(&pixel, 1, 1, 1);
    }
    void Log(const std::string& what) { m_log.push_back(what + " " + std::to_string(m_backend.TickCount())); }

    HeadlessBackend& m_backend;
    std::vector<std::string>& m_log;
    std::deque<std::uint32_t> m_due;
    int m_steps = 0;
};

Message Down() { return Message{.type = MessageType::LButtonDown}; }

class LoopStepTest : public ::testing::Test {
protected:
    // A one-shot timer: logs its time and stops.
    static void Tick(platform::WindowHandle, std::uint32_t, std::uint32_t id, std::uint32_t)
    {
        s_log->push_back("tick " + std::to_string(s_backend->TickCount()));
        platform::KillTimer(nullptr, id);
    }

    void SetUp() override
    {
        s_log = &m_log;
        s_backend = &*m_headless;
    }

    ScopedHeadless m_headless;
    std::vector<std::string> m_log;
    static inline std::vector<std::string>* s_log = nullptr;
    static inline HeadlessBackend* s_backend = nullptr;
};

TEST_F(LoopStepTest, StepsRunAtTheirDeadlinesWhileInputAndTimersWaitInOrder)
{
    SteppingDialog dialog(*m_headless, m_log);
    // A timer due in the middle of the steps, and input sent during them.
    platform::SetTimer(nullptr, 0, 150, &LoopStepTest::Tick);
    m_headless->PostInput(Down());
    m_headless->PostInput(Message{.type = MessageType::Command, .id = 7});
    m_headless->PostInput(Down());
    m_headless->ScriptWait(1);
    dialog.DoModal();
    // What waited comes in its order, input before the timer; the second press moves again
    // before the timer's turn comes.
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 0", "step 100 at 100", "step 200 at 200", "step 300 at 300",
                                               "command 7 300", "down 300", "step 400 at 400", "step 500 at 500",
                                               "step 600 at 600", "tick 600"}));
    EXPECT_EQ(dialog.m_seenNow, (std::vector<std::uint32_t>{100, 200, 300, 400, 500, 600}));
}

TEST_F(LoopStepTest, AShownFrameMakesTheLoopRestOneRefreshBeforeItTakesAnything)
{
    SteppingDialog dialog(*m_headless, m_log);
    dialog.frames = true;
    dialog.gap = 5;  // due before the frame's refresh is over
    dialog.stepsPerPress = 2;
    m_headless->PostInput(Down());
    m_headless->PostInput(Down());
    m_headless->ScriptWait(100);
    dialog.DoModal();
    constexpr auto kFrame = HeadlessBackend::kFrameMs;
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 0", "step 5 at " + std::to_string(kFrame),
                                               "step 10 at " + std::to_string(2 * kFrame),
                                               "down " + std::to_string(3 * kFrame),
                                               "step " + std::to_string(3 * kFrame + 5) + " at " + std::to_string(4 * kFrame),
                                               "step " + std::to_string(3 * kFrame + 10) + " at " + std::to_string(5 * kFrame)}));
}

// A quit, or the end of the dialog, from inside what moves: the rest of it runs at once,
// each step told its own deadline, and the loop ends only after it.
TEST_F(LoopStepTest, AQuitOrAnEndWhileSomethingMovesLetsItFinishAtOnce)
{
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "end");
        ScopedHeadless headless;
        std::vector<std::string> log;
        SteppingDialog dialog(*headless, log);
        dialog.gap = 1000;
        dialog.stepsPerPress = 5;
        (quit ? dialog.quitAtStep : dialog.endAtStep) = 1;
        headless->PostInput(Down());
        headless->PostInput(Down());  // never taken: the loop ends first
        headless->ScriptWait(60000);
        const int result = dialog.DoModal();
        EXPECT_EQ(result, quit ? platform::kIdCancel : platform::kIdOk);
        EXPECT_EQ(dialog.m_seenNow, (std::vector<std::uint32_t>{1000, 2000, 3000, 4000, 5000}));
        EXPECT_EQ(headless->TickCount(), 2000u) << "no time was waited after the quit";
        EXPECT_EQ(log.size(), 6u) << "one press and its five steps";
    }
}

}  // namespace

namespace turned {

// The loop as a page turns it: each turn returns at once, and the front end lets the time
// it asks for pass (here the virtual clock) before the next.
int RunTurned(Dialog& dialog, HeadlessBackend& backend, std::vector<platform::LoopWait>& waits)
{
    if (!dialog.BeginModal()) return -1;
    while (!dialog.ModalDone()) {
        const std::uint32_t before = backend.TickCount();
        const platform::LoopWait wait = dialog.TurnModal();
        EXPECT_EQ(backend.TickCount(), before) << "a turn waited";
        if (wait.kind != platform::LoopWait::Kind::Again) waits.push_back(wait);
        if (wait.kind == platform::LoopWait::Kind::Time) backend.Advance(wait.ms);
        // Nothing more will come: the page closes.
        if (wait.kind == platform::LoopWait::Kind::Input) platform::PostQuitMessage(0);
    }
    return dialog.FinishModal();
}

}  // namespace turned

TEST_F(LoopStepTest, ATurnedLoopRunsWhatDoModalRunsAtTheSameTimesAndNeverWaits)
{
    const auto script = [](HeadlessBackend& backend) {
        platform::SetTimer(nullptr, 0, 150, &LoopStepTest::Tick);
        backend.PostInput(Down());
        backend.PostInput(Message{.type = MessageType::Command, .id = 7});
        backend.PostInput(Down());
    };
    script(*m_headless);
    m_headless->ScriptWait(1);
    SteppingDialog modal(*m_headless, m_log);
    modal.DoModal();
    const std::vector<std::string> modalLog = m_log;
    ASSERT_EQ(modalLog.size(), 10u);

    ScopedHeadless headless;
    s_backend = &*headless;
    std::vector<std::string> log;
    s_log = &log;
    script(*headless);
    SteppingDialog dialog(*headless, log);
    std::vector<platform::LoopWait> waits;
    EXPECT_EQ(turned::RunTurned(dialog, *headless, waits), platform::kIdCancel);
    EXPECT_EQ(log, modalLog);
    EXPECT_EQ(dialog.m_seenNow, modal.m_seenNow);
    // Each step was waited for, 100 ms each; then nothing is due: only input can bring work.
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits.back().kind, platform::LoopWait::Kind::Input);
    EXPECT_EQ(std::count_if(waits.begin(), waits.end(),
                            [](const platform::LoopWait& w) { return w.kind == platform::LoopWait::Kind::Time && w.ms == 100; }),
              6);
}

TEST_F(LoopStepTest, ATurnedLoopAsksForTheNextTimerAndForTheRestOfAShownFrame)
{
    SteppingDialog dialog(*m_headless, m_log);
    dialog.frames = true;
    dialog.gap = 5;
    dialog.stepsPerPress = 1;
    platform::SetTimer(nullptr, 0, 1000, &LoopStepTest::Tick);
    m_headless->PostInput(Down());
    std::vector<platform::LoopWait> waits;
    turned::RunTurned(dialog, *m_headless, waits);
    constexpr auto kFrame = HeadlessBackend::kFrameMs;
    // The press (taken before the first paint, as input comes first) shows a frame: its step,
    // due in 5 ms, waits out the frame's refresh, and so does the paint after the step's own
    // frame; then the wait for the timer, the rest of the second.
    const auto time = [](std::uint32_t ms) { return platform::LoopWait{.kind = platform::LoopWait::Kind::Time, .ms = ms}; };
    const auto same = [](const platform::LoopWait& a, const platform::LoopWait& b) { return a.kind == b.kind && a.ms == b.ms; };
    const std::vector<platform::LoopWait> expected = {time(kFrame), time(kFrame), time(1000 - 2 * kFrame),
                                                      platform::LoopWait{.kind = platform::LoopWait::Kind::Input}};
    ASSERT_EQ(waits.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(waits[i], expected[i])) << "wait " << i << ": " << waits[i].ms;
    EXPECT_EQ(m_log, (std::vector<std::string>{"down 0", "step 5 at " + std::to_string(kFrame), "tick 1000"}));
}
