// Dialogs on the headless backend: the message map, how modal loops start, end and nest, how
// a dialog opened beside them lives in the loop that turns, that timers keep firing while a
// dialog runs above its owner, and that the owner gets no input meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::Dialog;
using platform::kIdCancel;
using platform::kIdOk;
using platform::Message;
using platform::MessageType;
using platform::WindowDesc;
using platform::headless::HeadlessBackend;
using platform::headless::ScopedHeadless;

// A dialog that writes down every handler call, prefixed with its name.
class RecordingDialog : public Dialog {
public:
    // The title is copied from name before m_name takes the string over, because the base class is
    // initialised first. The log is held by reference and shared between dialogs, so it shows
    // their calls in one common order; it has to outlive them.
    RecordingDialog(std::string name, std::vector<std::string>& log)
        : Dialog(WindowDesc{.title = name}), m_name(std::move(name)), m_log(log)
    {
    }

    // Optional hooks through which a test acts from inside a handler, such as ending the dialog.
    // Left empty, they are skipped.
    std::function<void()> onInit;
    std::function<void(std::uint32_t)> onCommand;

protected:
    bool OnInitDialog() override
    {
        // Logged ahead of the hook, so that "init" comes before anything the hook causes.
        Log("init");
        if (onInit) onInit();
        return true;
    }
    void OnPaint() override { Log("paint"); }
    void OnLButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y) override { Log("down", flags, x, y); }
    void OnLButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y) override { Log("up", flags, x, y); }
    void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) override { Log("move", flags, x, y); }
    void OnSetFocus() override { Log("setfocus"); }
    void OnKillFocus() override { Log("killfocus"); }
    void OnCommand(std::uint32_t id) override
    {
        Log("command " + std::to_string(id));
        if (onCommand) onCommand(id);
    }
    void OnTextInput(const std::string& text) override { Log("text " + text); }
    void OnBackspace() override { Log("backspace"); }
    void OnKeyDown(platform::GameKey key, bool repeat) override
    {
        // Keys are logged by number, so expected lines read "key 5" or "key 1 repeat".
        Log("key " + std::to_string(static_cast<int>(key)) + (repeat ? " repeat" : ""));
    }
    void OnKeyUp(platform::GameKey key) override { Log("key up " + std::to_string(static_cast<int>(key))); }
    // This override has to pass the call on: the base OnClose is what ends the dialog, with
    // kIdCancel. Logging alone would leave the close box without effect.
    void OnClose() override
    {
        Log("close");
        Dialog::OnClose();
    }
    void OnDestroy() override { Log("destroy"); }

private:
    // Puts the dialog's name before each entry, which lets a test with two dialogs tell from the
    // shared log who received what.
    void Log(const std::string& what) { m_log.push_back(m_name + ": " + what); }
    void Log(const char* what, std::uint32_t flags, std::int32_t x, std::int32_t y)
    {
        Log(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// Makes a message that carries nothing beyond its type. Without a target, the loop gives input to
// the active dialog; with one, it is meant for that dialog alone.
Message Input(MessageType type, Dialog* target = nullptr)
{
    return Message{.type = type, .target = target};
}

// Each test gets a new fixture, hence its own backend with an empty script and an empty log.
// Dialogs declared in tests or derived fixtures are destroyed before these members, so the log
// reference they hold stays valid.
class DialogTest : public ::testing::Test {
protected:
    ScopedHeadless m_headless;
    std::vector<std::string> m_log;
};

// Messages go straight to Dispatch, with no loop and no window, so this checks just the mapping
// from a message to its handler and arguments. Fields a message leaves out arrive as zero, as the
// flags in "up 0 -4,7" show.
TEST_F(DialogTest, MessageMapCallsTheHandlerWithItsArguments)
{
    RecordingDialog dialog("main", m_log);
    struct Case {
        Message message;
        const char* expected;
    };
    // Button and modifier flags share one number: the left button is 1 and shift is 4, so both
    // together are logged as 5.
    const Case cases[] = {
        {{.type = MessageType::Paint}, "main: paint"},
        {{.type = MessageType::LButtonDown, .x = 10, .y = 20, .keyFlags = platform::kLeftButton}, "main: down 1 10,20"},
        {{.type = MessageType::LButtonUp, .x = -4, .y = 7}, "main: up 0 -4,7"},
        {{.type = MessageType::MouseMove, .x = 3, .y = 4, .keyFlags = platform::kLeftButton | platform::kShiftKey},
         "main: move 5 3,4"},
        {{.type = MessageType::SetFocus}, "main: setfocus"},
        {{.type = MessageType::KillFocus}, "main: killfocus"},
        {{.type = MessageType::Command, .id = platform::kRestartCommand}, "main: command 32773"},
        {{.type = MessageType::TextInput, .text = "Zoë"}, "main: text Zoë"},
        {{.type = MessageType::KeyBackspace}, "main: backspace"},
        {{.type = MessageType::KeyDown, .id = static_cast<std::uint32_t>(platform::GameKey::Press)}, "main: key 5"},
        {{.type = MessageType::KeyDown,
          .keyFlags = platform::kKeyRepeat,
          .id = static_cast<std::uint32_t>(platform::GameKey::Up)},
         "main: key 1 repeat"},
        {{.type = MessageType::KeyUp, .id = static_cast<std::uint32_t>(platform::GameKey::Help)}, "main: key up 9"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison with a single line also proves that no second
        // handler was called.
        m_log.clear();
        dialog.Dispatch(c.message);
        EXPECT_EQ(m_log, std::vector<std::string>{c.expected}) << c.expected;
    }
}

// Restore must mark the window invalid, since that is what asks for a repaint, and handling Paint
// must clear the mark again. Otherwise the loop would have a paint pending for ever.
TEST_F(DialogTest, MinimizeMarksIconicAndRestoreRepaints)
{
    RecordingDialog dialog("main", m_log);
    dialog.Dispatch(Input(MessageType::Minimize));
    EXPECT_TRUE(dialog.IsIconic());
    EXPECT_FALSE(dialog.IsInvalid());
    dialog.Dispatch(Input(MessageType::Restore));
    EXPECT_FALSE(dialog.IsIconic());
    EXPECT_TRUE(dialog.IsInvalid());
    dialog.Dispatch(Input(MessageType::Paint));
    EXPECT_FALSE(dialog.IsInvalid());
}

TEST_F(DialogTest, RestoreInTheLoopBringsAPaint)
{
    RecordingDialog dialog("main", m_log);
    m_headless->PostInput(Input(MessageType::Minimize));
    // The check sits between the two inputs because Restore clears the flag again. Script steps
    // run in the order they are queued, so this sees the state Minimize left behind.
    m_headless->ScriptCall([&] { EXPECT_TRUE(dialog.IsIconic()); });
    m_headless->PostInput(Input(MessageType::Restore));
    m_headless->ScriptCall([&] { m_log.push_back("restored"); });
    // Nothing in the script ends the dialog; the loop stops when the steps run out. The log must
    // then show a paint on either side of the "restored" mark.
    dialog.DoModal();
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "main: paint", "restored", "main: paint",
                                               "main: destroy"}));
}

// Every way a dialog ends, and the result DoModal gives for it.
TEST_F(DialogTest, EnterEscapeCloseBoxAndEndDialogEndTheLoop)
{
    struct Case {
        const char* name;
        Message input;
        int result;
    };
    const Case cases[] = {
        {"Enter", Input(MessageType::KeyEnter), kIdOk},
        {"Escape", Input(MessageType::KeyEscape), kIdCancel},
        {"close box", Input(MessageType::Close), kIdCancel},
        {"EndDialog from a handler", Message{.type = MessageType::Command, .id = 42}, 42},
    };
    for (const Case& c : cases) {
        // A new backend for each case. The Backspace queued below is left in the script on
        // purpose, and on a shared backend it would become the first input of the next case.
        ScopedHeadless headless;
        m_log.clear();
        RecordingDialog dialog("main", m_log);
        // Turns a command into an EndDialog with the same number, so command 42 must come back
        // from DoModal as 42.
        dialog.onCommand = [&](std::uint32_t id) { dialog.EndDialog(static_cast<int>(id)); };
        headless->PostInput(c.input);
        headless->PostInput(Input(MessageType::KeyBackspace));  // must never be seen
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        // A script that runs out ends the loop through a quit, also with kIdCancel. Checking that
        // no quit was posted proves that the input itself ended the dialog.
        EXPECT_FALSE(platform::QuitPosted()) << c.name;
        EXPECT_FALSE(headless->ScriptDone()) << c.name << ": the loop ran on after the end";
        EXPECT_FALSE(dialog.IsRunning()) << c.name;
        EXPECT_EQ(dialog.Window(), nullptr) << c.name;
        ASSERT_FALSE(m_log.empty());
        EXPECT_EQ(m_log.back(), "main: destroy") << c.name;
    }
}

// The override's "close" entry shows that the close box reaches the virtual handler instead of
// ending the loop directly. There is no paint in the log because outside input is served first and
// the loop is over before a paint gets its turn.
TEST_F(DialogTest, CloseBoxGoesThroughOnClose)
{
    RecordingDialog dialog("main", m_log);
    m_headless->PostInput(Input(MessageType::Close));
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "main: close", "main: destroy"}));
}

// The state is checked from inside the loop, as the window exists and the dialog is active only
// while DoModal runs. The script call comes before the paint, which waits until the loop has
// nothing more urgent to do.
TEST_F(DialogTest, LoopStartsWithInitThenOnePaintAndRunsWhileTheWindowExists)
{
    RecordingDialog dialog("main", m_log);
    m_headless->ScriptCall([&] {
        EXPECT_TRUE(dialog.IsRunning());
        EXPECT_NE(dialog.Window(), nullptr);
        EXPECT_EQ(platform::ActiveDialog(), &dialog);
        m_log.push_back("script");
    });
    // Gives the loop an idle stretch in which the pending paint is delivered. One paint in the
    // whole log proves that it is not repeated while waiting.
    m_headless->ScriptWait(1000);
    EXPECT_EQ(dialog.DoModal(), kIdCancel);  // the script ran out
    EXPECT_TRUE(platform::QuitPosted());
    EXPECT_EQ(platform::ActiveDialog(), nullptr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "script", "main: paint", "main: destroy"}));
}

// Without a window not even OnInitDialog runs, so a caller that gets -1 can rely on no handler
// having been called.
TEST_F(DialogTest, DoModalGivesMinusOneWhenNoWindowCanBeMade)
{
    RecordingDialog dialog("main", m_log);
    m_headless->SetWindowsAvailable(false);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(DialogTest, EndDialogInOnInitDialogEndsBeforeTheLoop)
{
    RecordingDialog dialog("main", m_log);
    dialog.onInit = [&] { dialog.EndDialog(kIdOk); };
    // This input would be logged as "setfocus" if the loop took a single turn, so its absence
    // shows that the loop was never entered.
    m_headless->PostInput(Input(MessageType::SetFocus));
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "main: destroy"}));
}

// Three sources compete here. Command 1 is posted before the loop exists and must survive until it
// starts; command 3 is posted between inputs 2 and 4 and overtakes 4; the paint comes last
// although it has been pending since the start.
TEST_F(DialogTest, PostedMessagesComeBeforeOutsideInputAndPaint)
{
    RecordingDialog dialog("main", m_log);
    platform::PostMessage(Message{.type = MessageType::Command, .id = 1});
    m_headless->PostInput(Message{.type = MessageType::Command, .id = 2});
    m_headless->ScriptCall([] { platform::PostMessage(Message{.type = MessageType::Command, .id = 3}); });
    m_headless->PostInput(Message{.type = MessageType::Command, .id = 4});
    dialog.DoModal();
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "main: command 1", "main: command 2",
                                               "main: command 3", "main: command 4", "main: paint",
                                               "main: destroy"}));
}

TEST_F(DialogTest, MessagesForADialogThatIsNotRunningAreDropped)
{
    RecordingDialog dialog("main", m_log);
    RecordingDialog other("other", m_log);
    m_headless->PostInput(Message{.type = MessageType::Command, .target = &other, .id = 9});
    m_headless->PostInput(Message{.type = MessageType::Paint, .target = &other});
    dialog.DoModal();
    // rfind with position 0 finds a match just at the start of the line, so this tests for the
    // name prefix. A target that is not running gets nothing, and its messages are not passed to
    // the active dialog's owner in its name.
    for (const std::string& line : m_log) EXPECT_EQ(line.rfind("other", 0), std::string::npos) << line;
}

// How the dialog above the main one runs: in a modal loop nested in the timer procedure, or
// opened beside the main loop, which dispatches it. A player sees no difference.
enum class Shape { Modal, Opened };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Shape.
void PrintTo(Shape shape, std::ostream* out) { *out << (shape == Shape::Modal ? "modal" : "opened"); }

// The state the tests of a dialog above the main one share with their timer procedure.
struct NestedRun {
    // Points to the fixture's dialog without owning it. It is null until StartTicking sets it,
    // which has to happen before a tick opens the dialog.
    RecordingDialog* inner = nullptr;
    Shape shape = Shape::Modal;
    std::vector<std::uint32_t> tickTimes;
    std::vector<int> innerResults;
    // When false, ticks are recorded and nothing opens, for tests that need just the timer.
    bool openInnerOnFirstTick = true;
};
// A timer procedure is a plain function without room for user data, so it reaches the test's state
// through this pointer. TickProc does not check it for null: the timer may fire only between SetUp
// and TearDown.
NestedRun* g_run = nullptr;

void TickProc(platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t time)
{
    // Recorded before anything opens, because a nested loop calls this function again while the
    // first call is still waiting in DoModal. The second tick then finds a size of 2 and returns,
    // instead of trying to open the dialog again.
    g_run->tickTimes.push_back(time);
    if (!g_run->openInnerOnFirstTick || g_run->tickTimes.size() != 1) return;
    // As the game does when time runs out: the name dialog from inside a timer procedure.
    if (g_run->shape == Shape::Modal) {
        // Blocks inside the timer procedure until the inner dialog ends, and the later ticks
        // arrive through the nested loop. The result is stored when that loop returns.
        g_run->innerResults.push_back(g_run->inner->DoModal());
        return;
    }
    // Returns at once, and the main loop goes on to dispatch both dialogs. The callback stores the
    // result in the same vector as the modal branch, so the tests can check either shape alike.
    EXPECT_TRUE(g_run->inner->Open([](int result) { g_run->innerResults.push_back(result); }));
    EXPECT_EQ(platform::ActiveDialog(), g_run->inner);
    EXPECT_TRUE(g_run->innerResults.empty()) << "Open returns before the dialog ends";
}

class TickingDialogTest : public DialogTest {
protected:
    // The pointer is cleared again after the test because m_run dies with the fixture.
    void SetUp() override { g_run = &m_run; }
    void TearDown() override { g_run = nullptr; }

    // The main dialog starts a 1500 ms timer; its first tick opens the name dialog.
    void StartTicking()
    {
        // The null handle ties the timer to no window. It is set as the main dialog initialises,
        // at time 0 on a new backend, so ticks fall on multiples of 1500. StartTicking itself only
        // arranges this; the timer starts once DoModal is called.
        m_outer.onInit = [] { ASSERT_NE(platform::SetTimer(nullptr, 0, 1500, TickProc), 0u); };
        m_run.inner = &m_inner;
    }

    NestedRun m_run;
    RecordingDialog m_outer{"main", m_log};
    RecordingDialog m_inner{"name", m_log};
};

class NestedDialogTest : public TickingDialogTest, public ::testing::WithParamInterface<Shape> {
protected:
    // The base SetUp has to run as well, since it sets the pointer that TickProc uses. The shape
    // is added on top, so each test runs once with a nested loop and once without.
    void SetUp() override
    {
        TickingDialogTest::SetUp();
        m_run.shape = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Inner, NestedDialogTest, ::testing::Values(Shape::Modal, Shape::Opened),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // These become part of the test names, which may hold only letters,
                             // digits and underscores.
                             return info.param == Shape::Modal ? "InANestedLoop" : "OpenedBesideTheLoop";
                         });

TEST_P(NestedDialogTest, TimersKeepFiringWhileTheInnerDialogRunsUntilEnter)
{
    StartTicking();
    // Script steps belong to the backend and not to a loop: the main loop takes this one, and
    // whichever loop is turning after the tick takes the next. That lets one script serve both
    // shapes.
    m_headless->ScriptWait(1500);   // first tick: the name dialog opens
    m_headless->ScriptWait(4500);   // three more ticks while it runs
    m_headless->ScriptCall([&] {
        EXPECT_EQ(platform::ActiveDialog(), &m_inner);
        EXPECT_TRUE(m_outer.IsRunning());
    });
    m_headless->PostInput(Message{.type = MessageType::TextInput, .text = "Ann"});
    // Without a target it goes to the active dialog. The tick at 7500 then proves that the main
    // loop survived it.
    m_headless->PostInput(Input(MessageType::KeyEnter));  // ends the name dialog only
    m_headless->ScriptWait(1500);   // the main loop goes on ticking
    EXPECT_EQ(m_outer.DoModal(), kIdCancel);

    EXPECT_EQ(m_run.innerResults, std::vector<int>{kIdOk});
    // One tick opens the dialog at 1500, three follow during the 4500 ms wait at 3000, 4500 and
    // 6000, and one more comes after the end at 7500. None is lost or delayed by the dialog.
    EXPECT_EQ(m_run.tickTimes, (std::vector<std::uint32_t>{1500, 3000, 4500, 6000, 7500}));
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "name: text Ann"), m_log.end());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "name: destroy"), m_log.end());
    EXPECT_EQ(m_log.back(), "main: destroy");
}

// Messages aimed at the owner are mixed with untargeted ones between two marks in the log. Mouse,
// key and text input for the owner must vanish, while paint and focus messages still reach it.
TEST_P(NestedDialogTest, OwnerGetsNoInputWhileTheInnerDialogRuns)
{
    StartTicking();
    m_headless->ScriptWait(1500);
    m_headless->ScriptCall([&] { m_log.push_back("--- inner running"); });
    m_headless->PostInput(Message{.type = MessageType::LButtonDown, .target = &m_outer, .x = 1, .y = 1,
                                  .keyFlags = platform::kLeftButton});
    m_headless->PostInput(Message{.type = MessageType::MouseMove, .target = &m_outer, .keyFlags = 1});
    // The most telling of the blocked inputs: if it got through, it would end the main dialog
    // underneath the inner one.
    m_headless->PostInput(Input(MessageType::KeyEnter, &m_outer));
    m_headless->PostInput(Message{.type = MessageType::TextInput, .target = &m_outer, .text = "x"});
    m_headless->PostInput(Message{.type = MessageType::KeyDown, .target = &m_outer, .id = 5});
    m_headless->PostInput(Message{.type = MessageType::KeyUp, .target = &m_outer, .id = 5});
    m_headless->PostInput(Input(MessageType::Paint, &m_outer));     // still repaints
    m_headless->PostInput(Input(MessageType::KillFocus, &m_outer)); // and hears of focus
    m_headless->PostInput(Message{.type = MessageType::LButtonDown, .x = 2, .y = 2});  // to the inner
    m_headless->PostInput(Message{.type = MessageType::KeyDown, .id = 6});             // and so are keys
    m_headless->PostInput(Input(MessageType::KeyEscape));
    m_headless->ScriptCall([&] { m_log.push_back("--- inner gone"); });
    m_headless->PostInput(Message{.type = MessageType::LButtonDown, .target = &m_outer, .x = 3, .y = 3});
    m_outer.DoModal();

    auto from = std::find(m_log.begin(), m_log.end(), "--- inner running");
    auto to = std::find(m_log.begin(), m_log.end(), "--- inner gone");
    // Both marks must exist before the range is built, because stepping past the end of the log
    // would be undefined.
    ASSERT_NE(from, m_log.end());
    ASSERT_NE(to, m_log.end());
    const std::vector<std::string> during(from + 1, to);
    EXPECT_EQ(during, (std::vector<std::string>{"main: paint", "main: killfocus", "name: down 0 2,2", "name: key 6",
                                                "name: destroy"}));
    EXPECT_EQ(m_run.innerResults, std::vector<int>{kIdCancel});
    // The search starts at the second mark, so it proves that the owner takes input again once the
    // inner dialog is gone.
    EXPECT_NE(std::find(to, m_log.end(), "main: down 0 3,3"), m_log.end()) << "owner input after the end";
}

// A quit ends each running dialog with kIdCancel. The code 3 is not a dialog result; it is kept
// apart and read through QuitExitCode.
TEST_P(NestedDialogTest, QuitMessageEndsBothDialogsInnermostFirst)
{
    StartTicking();
    m_headless->ScriptWait(1500);
    m_headless->ScriptCall([] { platform::PostQuitMessage(3); });
    m_headless->PostInput(Input(MessageType::KeyEnter));  // never reached
    EXPECT_EQ(m_outer.DoModal(), kIdCancel);

    EXPECT_EQ(m_run.innerResults, std::vector<int>{kIdCancel});
    EXPECT_TRUE(platform::QuitPosted());
    EXPECT_EQ(platform::QuitExitCode(), 3);
    EXPECT_FALSE(m_headless->ScriptDone());
    const std::vector<std::string> tail(m_log.end() - 2, m_log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"name: destroy", "main: destroy"}));

    // The next run starts afresh: the old quit does not end it.
    m_run.openInnerOnFirstTick = false;
    // The Enter left over from the first run is what ends this one, hence kIdOk. A quit still in
    // force would give kIdCancel before the Enter was read.
    EXPECT_EQ(m_outer.DoModal(), kIdOk);
    EXPECT_FALSE(platform::QuitPosted());
}

// A quit from outside reaches the main dialog as its close box; the dialog above it must not
// keep the program waiting, and closes first, as its own close box does.
TEST_P(NestedDialogTest, TheOwnersCloseBoxClosesTheInnerDialogFirstThroughItsOnClose)
{
    // The Close is aimed at the owner, yet the inner dialog's OnClose has to run first, giving it
    // the chance to act on what it holds. The windows then go in the same order, inner before
    // owner.
    StartTicking();
    m_headless->ScriptWait(1500);
    m_headless->ScriptCall([&] { m_log.push_back("--- inner running"); });
    m_headless->PostInput(Input(MessageType::Close, &m_outer));
    m_headless->PostInput(Message{.type = MessageType::TextInput, .text = "late"});  // never reached
    m_headless->PostInput(Input(MessageType::KeyEnter));
    EXPECT_EQ(m_outer.DoModal(), kIdCancel);

    EXPECT_EQ(m_run.innerResults, std::vector<int>{kIdCancel});
    EXPECT_FALSE(platform::QuitPosted()) << "main ended by its close box, not by the script running out";
    EXPECT_FALSE(m_headless->ScriptDone());
    auto from = std::find(m_log.begin(), m_log.end(), "--- inner running");
    ASSERT_NE(from, m_log.end());
    // Compared exactly, so neither the late text nor a second close can slip in between.
    const std::vector<std::string> after(from + 1, m_log.end());
    EXPECT_EQ(after, (std::vector<std::string>{"name: close", "main: close", "name: destroy", "main: destroy"}));
}

// Escape and a script that has run out both give kIdCancel for the main dialog, so the result
// alone cannot show that it outlived the Enter. The check in the script and the missing quit do.
TEST_P(NestedDialogTest, EnterInTheInnerDialogDoesNotEndTheOwner)
{
    StartTicking();
    m_headless->ScriptWait(1500);
    m_headless->PostInput(Input(MessageType::KeyEnter));
    m_headless->ScriptCall([&] {
        EXPECT_EQ(platform::ActiveDialog(), &m_outer);
        m_log.push_back("--- back in main");
    });
    m_headless->PostInput(Input(MessageType::KeyEscape));
    EXPECT_EQ(m_outer.DoModal(), kIdCancel);
    EXPECT_FALSE(platform::QuitPosted()) << "main must end by Escape, not by the script running out";
    EXPECT_EQ(m_run.innerResults, std::vector<int>{kIdOk});
}

// A backend that counts how often the loop blocked, to show that an idle loop sleeps until
// the next timer is due rather than polling.
class CountingBackend : public HeadlessBackend {
public:
    std::optional<Message> WaitMessage(std::optional<std::uint32_t> timeoutMs) override
    {
        // A timeout of zero is a mere look at the queue and is not counted. An empty optional
        // compares unequal to 0, so a wait without any limit counts as blocking.
        if (timeoutMs != 0u) {
            ++blockingWaits;
            timeouts.push_back(timeoutMs);
        }
        return HeadlessBackend::WaitMessage(timeoutMs);
    }
    int blockingWaits = 0;
    // Holds one entry for each counted wait, in order; nullopt stands for a wait that no timer
    // bounds.
    std::vector<std::optional<std::uint32_t>> timeouts;
};

TEST_F(TickingDialogTest, IdleLoopBlocksUntilTheNextTimerIsDue)
{
    CountingBackend counting;
    // Replaces the fixture's backend for this test. It has to be put back before the function
    // ends, because counting is a local and the platform would be left with a pointer to a dead
    // object.
    platform::SetBackend(&counting);
    m_run.openInnerOnFirstTick = false;
    StartTicking();
    counting.ScriptWait(10000);
    m_outer.DoModal();
    platform::SetBackend(&*m_headless);

    // Ticks at 1500, 3000, 4500, 6000, 7500 and 9000 fit into the 10000 ms; the next would come at
    // 10500.
    EXPECT_EQ(m_run.tickTimes.size(), 6u);
    // One wait per tick, one for the rest of the script, one that ends it and one that
    // finds the script empty; a polling loop would need thousands.
    EXPECT_LE(counting.blockingWaits, 9);
    ASSERT_FALSE(counting.timeouts.empty());
    // The first blocking wait lasts exactly until the first tick, which shows that the timeout is
    // taken from the timer and not from a fixed interval.
    EXPECT_EQ(counting.timeouts.front(), 1500u);
}

// With no timer set there is nothing to wake up for, so each wait must be passed on as nullopt
// rather than as zero or some large number. The clock still ends at exactly the scripted 60000.
TEST_F(DialogTest, LoopWithoutTimersWaitsWithoutATimeout)
{
    CountingBackend counting;
    platform::SetBackend(&counting);
    RecordingDialog dialog("main", m_log);
    counting.ScriptWait(60000);
    dialog.DoModal();
    platform::SetBackend(&*m_headless);
    EXPECT_EQ(counting.timeouts,
              (std::vector<std::optional<std::uint32_t>>{std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(counting.TickCount(), 60000u);
}

TEST_F(DialogTest, DialogDoesNotRunTwiceAtOnce)
{
    RecordingDialog dialog("main", m_log);
    int again = 0;
    // Calls DoModal on the dialog whose loop is running this very step. It must return -1 at once,
    // the same value as for a missing window; again starts at 0 so that the change is visible.
    m_headless->ScriptCall([&] { again = dialog.DoModal(); });
    dialog.DoModal();
    EXPECT_EQ(again, -1);
}

// The timer is tied to the dialog's window, unlike the one in StartTicking. With a period of 100
// it fires at 100 and 200 within the 250 ms, and once the window is destroyed no timer may be left
// to wait for.
TEST_F(DialogTest, TimersOfADialogWindowStopWithTheWindow)
{
    RecordingDialog dialog("main", m_log);
    // Static because the lambda can have no captures if it is to convert to a timer procedure. It
    // is set to 0 separately so that repeating the test in the same process starts from zero
    // again.
    static int fired = 0;
    fired = 0;
    dialog.onInit = [&] {
        platform::SetTimer(&dialog, 1, 100, [](platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
            ++fired;
        });
    };
    m_headless->ScriptWait(250);
    dialog.DoModal();
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(platform::timers::TimeUntilNext(platform::GetTickCount()).has_value());
}

// A dialog opened beside the main loop: how it starts, ends and tells its owner.
class OpenedDialogTest : public DialogTest {
protected:
    // Opens the name dialog as the script's next step; its end is logged.
    void ScriptOpen()
    {
        // Only queues the step; the dialog opens when the loop reaches it, with the main dialog
        // already running. "opened" is logged after Open returns, so its place behind "name: init"
        // shows that Open initialises the dialog before returning.
        m_headless->ScriptCall([this] {
            EXPECT_TRUE(m_name.Open([this](int result) { Ended(result); }));
            m_log.push_back("opened");
        });
    }

    // Runs for each end of the opened dialog and checks what an owner may rely on at that moment:
    // the window is gone and the owner is active again. The hook comes last because it may open
    // the dialog once more, which would upset these checks.
    void Ended(int result)
    {
        m_log.push_back("ended " + std::to_string(result));
        EXPECT_FALSE(m_name.IsRunning()) << "the window goes before the owner hears of the end";
        EXPECT_EQ(m_name.Window(), nullptr);
        EXPECT_EQ(platform::ActiveDialog(), &m_main);
        if (onEnded) onEnded(result);
    }

    std::function<void(int)> onEnded;
    RecordingDialog m_main{"main", m_log};
    RecordingDialog m_name{"name", m_log};
};

// The end comes from the loop once the handler that ended it has returned, and the next
// message already finds the dialog gone.
TEST_F(OpenedDialogTest, EndsFromTheLoopBeforeTheNextMessage)
{
    // Neither input names a target, so the active dialog decides: Enter goes to the opened dialog
    // and the click that follows to the main one. "ended 1" is kIdOk, and it has to stand before
    // the click in the log.
    ScriptOpen();
    m_headless->PostInput(Input(MessageType::KeyEnter));
    m_headless->PostInput(Message{.type = MessageType::LButtonDown, .x = 5, .y = 5});
    EXPECT_EQ(m_main.DoModal(), kIdCancel);
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "name: init", "opened", "name: paint", "name: destroy",
                                               "ended 1", "main: down 0 5,5", "main: paint", "main: destroy"}));
}

// Ended by a step that is no message (a script's, a timer's): the input that follows in the
// same turn of the loop goes to the owner, not to the dialog that has ended.
TEST_F(OpenedDialogTest, EndedOutsideAHandlerItTakesNoMoreInput)
{
    ScriptOpen();
    m_headless->ScriptWait(1);  // both paint
    // Ends the dialog from a script step, so no handler of it is returning at that point. The loop
    // must still notice the end before it chooses who gets the next text.
    m_headless->ScriptCall([this] { m_name.EndDialog(7); });
    m_headless->PostInput(Message{.type = MessageType::TextInput, .text = "x"});
    m_main.DoModal();
    auto ended = std::find(m_log.begin(), m_log.end(), "ended 7");
    ASSERT_NE(ended, m_log.end());
    EXPECT_EQ(std::find(m_log.begin(), m_log.end(), "name: text x"), m_log.end());
    // Searching from the "ended" entry shows that the owner received the text after hearing of the
    // end.
    EXPECT_NE(std::find(ended, m_log.end(), "main: text x"), m_log.end());
}

// A failed Open leaves the dialog unused, so the same object can be opened later. A second Open
// while it runs is refused as well and must not replace the first callback, which is why its own
// callback reports a failure if called.
TEST_F(OpenedDialogTest, OpenFailsWithoutAWindowAndWhileItRuns)
{
    m_headless->SetWindowsAvailable(false);
    EXPECT_FALSE(m_name.Open([this](int result) { Ended(result); }));
    EXPECT_FALSE(m_name.IsRunning());
    m_headless->SetWindowsAvailable(true);
    ScriptOpen();
    m_headless->ScriptCall([this] { EXPECT_FALSE(m_name.Open([](int) { ADD_FAILURE() << "second end"; })); });
    m_headless->PostInput(Input(MessageType::KeyEscape));
    m_main.DoModal();
    // One init and one end in total: the two refused calls ran no handler and reported no result.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "name: init"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ended 2"), 1);
}

// Unlike DoModal, which returns the result straight away in this case, Open still succeeds and the
// callback comes later from the loop. The dialog is destroyed without ever being painted, and the
// text that follows goes to the main dialog.
TEST_F(OpenedDialogTest, EndDialogInOnInitDialogEndsAtTheLoopsNextTurn)
{
    m_name.onInit = [this] { m_name.EndDialog(kIdOk); };
    ScriptOpen();
    m_headless->PostInput(Message{.type = MessageType::TextInput, .text = "x"});
    m_main.DoModal();
    EXPECT_EQ(m_log, (std::vector<std::string>{"main: init", "name: init", "opened", "name: destroy", "ended 1",
                                               "main: text x", "main: paint", "main: destroy"}));
}

// The owner's own end (not its close box) closes the dialog above it first, through its
// OnClose, so that nothing it holds is lost.
TEST_F(OpenedDialogTest, TheOwnersEndClosesItFirstThroughItsOnClose)
{
    m_main.onCommand = [this](std::uint32_t id) { m_main.EndDialog(static_cast<int>(id)); };
    ScriptOpen();
    // A command aimed at the owner gets through although a dialog is above it, unlike mouse or key
    // input. Its handler then ends the owner while the other dialog is still open.
    m_headless->PostInput(Message{.type = MessageType::Command, .target = &m_main, .id = 5});
    m_headless->PostInput(Input(MessageType::KeyEnter));  // never reached
    EXPECT_EQ(m_main.DoModal(), 5);
    EXPECT_FALSE(m_headless->ScriptDone());
    const std::vector<std::string> tail(m_log.end() - 5, m_log.end());
    // The opened dialog ends with kIdCancel, logged as "ended 2", and reports that while the
    // owner's window still exists. The owner's own result, 5, is not changed by it.
    EXPECT_EQ(tail, (std::vector<std::string>{"main: command 5", "name: close", "name: destroy", "ended 2",
                                              "main: destroy"}));
}

// The owner may open the dialog again as it hears of its end.
TEST_F(OpenedDialogTest, TheEndMayOpenItAgain)
{
    onEnded = [this](int result) {
        // Opens again only after Enter. The second run ends with Escape, which gives kIdCancel, so
        // the chain stops there.
        if (result == kIdOk) {
            EXPECT_TRUE(m_name.Open([this](int again) { Ended(again); }));
        }
    };
    ScriptOpen();
    m_headless->PostInput(Input(MessageType::KeyEnter));
    // The callback has already opened the dialog again when this step runs, so it is active once
    // more and the Escape below goes to it and not to the main dialog.
    m_headless->ScriptCall([this] { EXPECT_EQ(platform::ActiveDialog(), &m_name) << "open again"; });
    m_headless->PostInput(Input(MessageType::KeyEscape));
    m_headless->ScriptCall([this] { EXPECT_EQ(platform::ActiveDialog(), &m_main); });
    m_main.DoModal();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "name: init"), 2);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "ended 1"), m_log.end());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "ended 2"), m_log.end());
}

}  // namespace
