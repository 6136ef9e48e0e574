// Every way a player ends the game ends the process with status 0 (and, under the
// sanitizers, a clean leak check at exit).
#include "tests/e2e/E2eTest.h"

#include <functional>

namespace e2e {
namespace {

struct WayOut {
    const char* name;
    std::function<void(E2eTest&)> leave;
};

// The lambdas below hold a reference to the fixture, through which E2eTest's protected members
// cannot be called, so these public methods pass the calls on.
class ExitTest : public E2eTest {
public:
    void ClickAt(Spot at) { Click(at); }
    void WaitAtRest() { WaitStill(); }
    void PressEscape()
    {
        // X sends key events to the window that has the focus, so this comes before the key.
        X().Focus(m_window);
        X().Key(0xFF1B /* Escape */, true);
        X().Key(0xFF1B, false);
    }
    void CloseBox() { X().RequestClose(m_window); }
};

TEST_F(ExitTest, ExitButtonEscapeAndTheCloseBoxEndWithStatusZero)
{
    const WayOut ways[] = {
        {"Exit in the Game menu",
         [](E2eTest& t) {
             auto& test = static_cast<ExitTest&>(t);
             test.ClickAt(kGameTab);
             // The button can be clicked only once the menu is open and drawn.
             test.WaitAtRest();
             test.ClickAt(Spot{51, 264});
         }},
        {"Escape", [](E2eTest& t) { static_cast<ExitTest&>(t).PressEscape(); }},
        {"the window's close box", [](E2eTest& t) { static_cast<ExitTest&>(t).CloseBox(); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        StartGame();
        ASSERT_TRUE(Ok()) << m_game.Stderr();
        way.leave(*this);
        const std::optional<int> status = m_game.WaitExit(10s);
        EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << m_game.Stderr();
        // Every start writes a new stderr file, so output of an earlier way out is not counted
        // here.
        EXPECT_EQ(m_game.Stderr(), "");
    }
}

}  // namespace
}  // namespace e2e
