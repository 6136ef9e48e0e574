// A level 3 game played from the keyboard alone, as a player without a mouse plays it: the
// arrows walk the board cursor, Space presses the two cells of each move, and the name is
// typed into the name window at the end. (The level is chosen from its menu: no key
// chooses one.)
#include "tests/e2e/TimedGameTest.h"

#include <X11/keysym.h>

#include <thread>

namespace e2e {
namespace {

class KeyboardGameTest : public TimedGameTest {
protected:
    void Tap(unsigned long keysym) const
    {
        X().Key(keysym, true);
        std::this_thread::sleep_for(25ms);
        X().Key(keysym, false);
        std::this_thread::sleep_for(25ms);
    }

    void WalkTo(int cell)
    {
        X().Focus(m_window);
        if (m_cursor < 0) {
            Tap(XK_Down);  // the first arrow only shows the cursor, on its start cell
            m_cursor = kStartCell;
        }
        for (; m_cursor / 8 < cell / 8; m_cursor += 8) Tap(XK_Down);
        for (; m_cursor / 8 > cell / 8; m_cursor -= 8) Tap(XK_Up);
        for (; m_cursor % 8 < cell % 8; ++m_cursor) Tap(XK_Right);
        for (; m_cursor % 8 > cell % 8; --m_cursor) Tap(XK_Left);
    }

    void Swap(int from, int to) override
    {
        WalkTo(from);
        Tap(XK_space);
        WalkTo(to);
        Tap(XK_space);
    }

    // The cursor's marker lies over a corner of its cell's shape.
    BoardKinds ReadBoard(const Image& shot) const override
    {
        return m_reader.Read(Logical(shot), m_cursor, &m_marker);
    }

    // A new game's cursor is hidden until the first arrow.
    void Restarted() override { m_cursor = -1; }

    static constexpr int kStartCell = 3 * 8 + 3;
    int m_cursor = -1;  // hidden
    Image m_marker = Picture("295_target.png");
};

TEST_F(KeyboardGameTest, Level3GamePlayedWithTheKeysToItsNameEntry)
{
    m_clockRate = kPlayingRate;
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    ASSERT_GT(m_marker.width, 0);
    const Window entry = PlayLevel3ToTheNameEntry();
    ASSERT_NE(entry, 0u);
    // Keys typed before the window has drawn itself may reach it before it takes text.
    ASSERT_TRUE(WaitShows(entry, "name_entry", 5s)) << "the name window did not show its picture";
    X().Focus(entry);
    X().Type("Jos\xC3\xA9");
    ASSERT_TRUE(WaitShows(entry, "name_entry_typed", 5s)) << "the name window did not show the typed name";
    Tap(XK_Return);
    ASSERT_TRUE(WaitNameWindowGone()) << "the name window did not close on Enter";

    // Checked with the mouse: the list shows the name once. The list shows the board through
    // its rows, and the screen before it is what they are compared with; the mouse's first
    // press hides the cursor, so it goes first, on the score box, where a press does nothing.
    Click(Spot{46, 271});
    EXPECT_EQ(Level3RowsShowing("name_jose"), 1) << "the new entry is not on the level 3 list";
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
