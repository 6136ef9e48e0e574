// The game played from the keyboard (and a gamepad, whose buttons arrive as the same keys)
// in the real window: the board cursor, its press, the keys that press a control, and what
// they do while a menu or a panel is open.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "res/SoundSlots.h"
#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::Game;
using platform::GameKey;
using platform::Message;
using platform::MessageType;

using namespace harness::at;

// Posts the key as a message for the window to take once the game runs. With `repeat` set it
// carries the flag of a key still held, which the window must tell apart from a fresh press: a
// repeated arrow walks on, a repeated Space does nothing.
void Down(Game& g, GameKey key, bool repeat = false)
{
    g.Backend().PostInput(Message{.type = MessageType::KeyDown,
                                  .keyFlags = repeat ? platform::kKeyRepeat : 0u,
                                  .id = static_cast<std::uint32_t>(key)});
}

// The release matters on its own: a control pressed by a key keeps its pressed look until this
// message arrives.
void Up(Game& g, GameKey key)
{
    g.Backend().PostInput(Message{.type = MessageType::KeyUp, .id = static_cast<std::uint32_t>(key)});
}

// A full press and release, so the next Down of the same key counts as a fresh press and not as
// one still held.
void Tap(Game& g, GameKey key)
{
    Down(g, key);
    Up(g, key);
}

// On a hidden cursor the first tap only shows it, so n arrow taps from hidden move it n - 1 cells.
// Zero times posts nothing.
void Taps(Game& g, GameKey key, int times)
{
    for (int i = 0; i < times; ++i) Tap(g, key);
}

// Walks a shown cursor from cell `from` to cell `to`, rows first.
void Walk(Game& g, int from, int to)
{
    // Indices run row by row, eight to a row. From 10 to 17 gives rows 2 - 1 = 1 and columns 1 - 2
    // = -1: one Down, then one Left.
    const int rows = to / 8 - from / 8;
    const int columns = to % 8 - from % 8;
    // The sign picks the key and the size the number of taps; a difference of zero taps nothing.
    // The cursor must already be shown, or the first tap would be spent on showing it and the walk
    // would end one cell short.
    Taps(g, rows < 0 ? GameKey::Up : GameKey::Down, rows < 0 ? -rows : rows);
    Taps(g, columns < 0 ? GameKey::Left : GameKey::Right, columns < 0 ? -columns : columns);
}

// The cell where a cursor that has not yet moved appears. The expected indices are written
// relative to it: + 1 is one cell to the right, + 8 one row down.
constexpr int kStart = BoardCursor::kStartIndex;

// Each case queues its keys and clicks, lets the game play them, then compares the cursor's
// visibility, its index and the selected cell. The index is checked for a hidden cursor too,
// because it must keep its place while out of sight.
TEST(KeyboardTest, Cursor)
{
    struct Case {
        std::string rule;
        std::function<void(Game&)> script;
        bool visible;
        int index;
        int selected;  // the selected cell's index, -1 for none
    };
    const Case cases[] = {
        {"hidden until a key asks for it", [](Game&) {}, false, kStart, -1},
        {"the first arrow only shows it", [](Game& g) { Tap(g, GameKey::Right); }, true, kStart, -1},
        {"each arrow moves it one cell",
         [](Game& g) {
             // This Up only shows the cursor. The other five move it: right 1, down 16, left 2,
             // which makes + 15, written below as + 16 - 1.
             Tap(g, GameKey::Up);
             Tap(g, GameKey::Right);
             Tap(g, GameKey::Down);
             Tap(g, GameKey::Down);
             Tap(g, GameKey::Left);
             Tap(g, GameKey::Left);
         },
         true, kStart + 16 - 1, -1},
        {"it stops at the top and left edges",
         [](Game& g) {
             // The first Up is used up by showing the cursor; five more each way are enough to
             // reach the edge from the start cell. Any extra taps must leave it at cell 0 and not
             // wrap round.
             Tap(g, GameKey::Up);
             Taps(g, GameKey::Up, 5);
             Taps(g, GameKey::Left, 5);
         },
         true, 0, -1},
        {"it stops at the bottom and right edges",
         [](Game& g) {
             // As above for the far corner: one Down to show it, then six down and six right,
             // ending on cell 63, the last of the 64.
             Tap(g, GameKey::Down);
             Taps(g, GameKey::Down, 6);
             Taps(g, GameKey::Right, 6);
         },
         true, 63, -1},
        {"a held arrow's repeats walk on",
         [](Game& g) {
             // The fresh press shows the cursor and the two repeats move it, hence + 2. Repeats
             // count for arrows although they do not for Space.
             Down(g, GameKey::Right);
             Down(g, GameKey::Right, true);
             Down(g, GameKey::Right, true);
             Up(g, GameKey::Right);
         },
         true, kStart + 2, -1},
        {"a mouse press hides it and selects as ever",
         [](Game& g) {
             // Shown by the first tap and moved by the second, the cursor stands at + 1. The click
             // then selects cell 0 without dragging the cursor there.
             Taps(g, GameKey::Right, 2);
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(0)));
         },
         false, kStart + 1, 0},
        {"after a mouse press the next arrow shows it where it was",
         [](Game& g) {
             Taps(g, GameKey::Right, 2);
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(0)));
             // This arrow brings the cursor back at + 1 without moving it down, and the mouse's
             // selection of cell 0 stays.
             Tap(g, GameKey::Down);
         },
         true, kStart + 1, 0},
        {"Space on a hidden cursor only shows it", [](Game& g) { Tap(g, GameKey::Press); }, true, kStart, -1},
        {"Space presses the cell under it",
         [](Game& g) {
             Tap(g, GameKey::Up);
             Tap(g, GameKey::Press);
         },
         true, kStart, kStart},
        {"a held Space presses once: its repeats on a neighbour swap nothing",
         [](Game& g) {
             Tap(g, GameKey::Up);
             Down(g, GameKey::Press);
             // The cursor moves while Space is still held, so the repeats that follow arrive over
             // the neighbour. Taken as presses they would act on that cell; the selection must
             // stay on the start cell.
             Tap(g, GameKey::Right);
             Down(g, GameKey::Press, true);
             Down(g, GameKey::Press, true);
             Up(g, GameKey::Press);
         },
         true, kStart + 1, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A new game for each case, so no cursor place, selection or pause carries over from the
        // one before.
        Game game;
        game.Wait(1);
        c.script(game);
        game.Wait(1000);
        // The script has only queued its input until now; Run plays it, so the window's state is
        // read after this call.
        game.Run();
        const BoardCursor& cursor = game.Window().Cursor();
        EXPECT_EQ(cursor.Visible(), c.visible);
        EXPECT_EQ(cursor.Index(), c.index);
        // No selection is a null cell, turned into the -1 that the table uses.
        const Cell* selected = game.Flow().SelectedCell();
        EXPECT_EQ(selected != nullptr ? selected->m_index : -1, c.selected);
    }
}

// Two presses on neighbours swap them, from the keyboard exactly as from the mouse: the same
// board, score, sounds and end.
TEST(KeyboardTest, SpacesSwapAsClicksDo)
{
    // What one played game leaves behind, kept by value because the game itself ends with the call
    // that played it.
    struct Result {
        std::vector<int> kinds;
        std::uint32_t points = 0;
        std::size_t clicks = 0;
        std::size_t explosions = 0;
        bool stood = false;
    };
    // Plays one swap in a game of its own and returns the outcome. Comparing two such games works
    // only while every new Game deals the same board.
    const auto play = [](bool keys, bool goodSwap) {
        Game game;
        Board& board = game.Flow().GetBoard();
        Cell* a = game.Flow().HintCellA();
        Cell* b = game.Flow().HintCellB();
        // The hinted pair is a swap that stands; for the other kind both cells are replaced by a
        // pair whose swap is turned down.
        if (!goodSwap) std::tie(a, b) = harness::RejectedSwap(board);
        // An EXPECT, since an ASSERT holds a bare return, which does not compile in a lambda that
        // returns a Result.
        EXPECT_NE(a, nullptr);
        game.Wait(1);
        if (keys) {
            Tap(game, GameKey::Press);  // shows the cursor
            Walk(game, kStart, a->m_index);
            Tap(game, GameKey::Press);
            // The press leaves the cursor on the first cell, so the second walk starts there and
            // is a single step to the neighbour.
            Walk(game, a->m_index, b->m_index);
            Tap(game, GameKey::Press);
        } else {
            game.Click(Centre(a));
            game.Click(Centre(b));
        }
        // Five seconds let the swap and whatever it sets off come to rest before the board is
        // read.
        game.Wait(5000);
        game.Run();
        Result result;
        for (int i = 0; i < Board::kCells; ++i) {
            const Cell* cell = board.CellByIndex(i);
            // A cell without a shape is recorded as -1, so a gap in one game cannot match a shape
            // in the other.
            result.kinds.push_back(cell->m_shape ? static_cast<int>(cell->m_shape->Kind()) : -1);
        }
        result.points = game.Flow().Score().m_points;
        result.clicks = game.Sounds(kSoundClick);
        result.explosions = game.Sounds(kSoundExplosion);
        result.stood = game.Flow().LastSwapStood();
        return result;
    };
    for (const bool goodSwap : {true, false}) {
        SCOPED_TRACE(goodSwap ? "a swap that stands" : "a swap that slides back");
        const Result mouse = play(false, goodSwap);
        const Result keys = play(true, goodSwap);
        // Makes sure the pair chosen really is of the kind wanted. Without it two games that both
        // turned the swap down would agree and pass as a swap that stands.
        EXPECT_EQ(mouse.stood, goodSwap);
        EXPECT_EQ(keys.kinds, mouse.kinds);
        EXPECT_EQ(keys.points, mouse.points);
        EXPECT_EQ(keys.clicks, mouse.clicks);
        EXPECT_EQ(keys.explosions, mouse.explosions);
        EXPECT_EQ(keys.stood, mouse.stood);
    }
}

TEST(KeyboardTest, KeysThatPressAControl)
{
    // `script` queues input before the game runs and `check` looks at the window afterwards.
    // Anything to be seen midway has to go into the script through Then.
    struct Case {
        std::string rule;
        std::function<void(Game&)> script;
        std::function<void(Game&)> check;
    };
    // Gives the game a score no new game starts with: 0 afterwards proves that one was started,
    // 700 that none was. Then sets it at its turn in the script, after any clicks queued earlier.
    const auto scored = [](Game& g) { g.Then([&g] { g.Flow().Score().m_points = 700; }); };
    const Case cases[] = {
        {"P pauses as the pause button does",
         [](Game& g) { Tap(g, GameKey::Pause); },
         [](Game& g) {
             EXPECT_TRUE(g.Flow().IsPaused());
             EXPECT_FALSE(g.Window().Controls().m_cornerPauseToggle->m_pressed) << "released";
         }},
        {"P again resumes", [](Game& g) { Taps(g, GameKey::Pause, 2); },
         [](Game& g) { EXPECT_FALSE(g.Flow().IsPaused()); }},
        {"a held P pauses once",
         [](Game& g) {
             Down(g, GameKey::Pause);
             Down(g, GameKey::Pause, true);
             Down(g, GameKey::Pause, true);
             Up(g, GameKey::Pause);
         },
         [](Game& g) { EXPECT_TRUE(g.Flow().IsPaused()); }},
        {"the pressed look lasts until the key is released",
         [](Game& g) {
             Down(g, GameKey::Pause);
             g.Wait(200);
             // Looked at from within the script, while the key is down; by the time `check` runs
             // the key is up again and the look gone.
             g.Then([&g] { EXPECT_TRUE(g.Window().Controls().m_cornerPauseToggle->m_pressed); });
             Up(g, GameKey::Pause);
         },
         [](Game& g) { EXPECT_FALSE(g.Window().Controls().m_cornerPauseToggle->m_pressed); }},
        {"Space on a paused game resumes it, as a press on the board does",
         [](Game& g) {
             Tap(g, GameKey::Pause);
             Tap(g, GameKey::Press);  // shows the cursor: no press yet
             Tap(g, GameKey::Press);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsPaused());
             // The press that resumes is spent on resuming and does not also select the cell under
             // the cursor.
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
         }},
        {"M switches the sound off, and its switch with it",
         [](Game& g) { Tap(g, GameKey::Sound); },
         [](Game& g) {
             EXPECT_FALSE(g.Window().Flow().SoundOn());
             // The switch counts as pressed while the sound is on, so switching it off must
             // release it.
             EXPECT_FALSE(g.Window().Controls().m_soundToggle->m_pressed);
         }},
        {"M again switches it on", [](Game& g) { Taps(g, GameKey::Sound, 2); },
         [](Game& g) { EXPECT_TRUE(g.Window().Flow().SoundOn()); }},
        {"N starts a new game",
         [&](Game& g) {
             scored(g);
             Tap(g, GameKey::NewGame);
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().Score().m_points, 0u);
             EXPECT_FALSE(g.Window().Controls().m_newGameButton->m_pressed) << "released";
         }},
        {"N after the end starts a new game",
         [](Game& g) {
             // Ends the game from within the script, then allows two seconds before the key
             // arrives, so the key meets a finished game.
             g.Then([&g] { g.Window().GameOver(false); });
             g.Wait(2000);
             Tap(g, GameKey::NewGame);
         },
         [](Game& g) { EXPECT_FALSE(g.Flow().IsOver()); }},
        {"P after the end neither pauses nor resumes",
         [](Game& g) {
             g.Then([&g] { g.Window().GameOver(false); });
             g.Wait(2000);
             Tap(g, GameKey::Pause);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsPaused());
             EXPECT_TRUE(g.Flow().IsOver());
         }},
        {"F1 opens the help document",
         [](Game& g) {
             // Set straight away, before the game runs, so the button finds the document in the
             // source tree whether or not the game is installed.
             g.Window().Controls().m_helpButton->m_installedFolders =
                 std::vector<std::filesystem::path>{CORVALEN_SOURCE_DIR "/res/help"};
             Tap(g, GameKey::Help);
         },
         [](Game& g) {
             // An ASSERT, as the next line reads the first entry and there must be one.
             ASSERT_EQ(g.Backend().Documents().size(), 1u);
             EXPECT_EQ(g.Backend().Documents()[0].filename(), "Corvalenhelp.htm");
         }},
        {"N with the Game menu open starts a new game and closes the menu",
         [&](Game& g) {
             scored(g);
             g.Click(kGameTab);
             Tap(g, GameKey::NewGame);
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().Score().m_points, 0u);
             EXPECT_FALSE(g.Window().Controls().m_gameMenuButton->m_pressed);
             // The button belongs to the menu and is hidden with it, though the key has just
             // pressed it.
             EXPECT_FALSE(g.Window().Controls().m_newGameButton->m_visible);
         }},
        // The sound switch stands where Level 1 does on the open Level menu: the key presses
        // the switch alone.
        {"M with the Level menu open flips the sound, closes the menu and starts no game",
         [&](Game& g) {
             g.Click(kLevelTab);
             // Picks level 2 first. If the key acted as a click at the switch's place it would
             // choose Level 1, and the level checked below would show it.
             g.Click(kLevelButtons[1]);
             // Comes after the level is picked, so that 700 still standing at the end speaks for
             // the M key alone.
             scored(g);
             g.Click(kLevelTab);
             Tap(g, GameKey::Sound);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().SoundOn());
             EXPECT_EQ(g.Flow().Level(), 2u);
             EXPECT_EQ(g.Flow().Score().m_points, 700u);
             EXPECT_FALSE(g.Window().Controls().m_levelMenuButton->m_pressed);
         }},
        {"P with a menu open pauses and closes the menu",
         [](Game& g) {
             g.Click(kHelpTab);
             Tap(g, GameKey::Pause);
         },
         [](Game& g) {
             EXPECT_TRUE(g.Flow().IsPaused());
             EXPECT_FALSE(g.Window().Controls().m_helpMenuButton->m_pressed);
         }},
        {"Space with a menu open only closes the menu, as a press on the board does",
         [](Game& g) {
             g.Click(kGameTab);
             Tap(g, GameKey::Press);  // shows the cursor, which the click had hidden
             Tap(g, GameKey::Press);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Window().Controls().m_gameMenuButton->m_pressed);
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
         }},
        {"keys with the About panel shown press nothing behind it",
         [&](Game& g) {
             scored(g);
             g.Click(kHelpTab);
             g.Click(kAbout);
             Tap(g, GameKey::Pause);
             Tap(g, GameKey::Sound);
             Tap(g, GameKey::NewGame);
             // Two presses, because on a hidden cursor the first would only show it; the second is
             // the one that could select a cell behind the panel.
             Tap(g, GameKey::Press);
             Tap(g, GameKey::Press);
         },
         [](Game& g) {
             EXPECT_TRUE(g.Window().About().m_visible);
             EXPECT_FALSE(g.Flow().IsPaused());
             EXPECT_TRUE(g.Flow().SoundOn());
             EXPECT_EQ(g.Flow().Score().m_points, 700u);
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
         }},
        {"keys with the high score list shown press nothing behind it",
         [](Game& g) {
             g.Click(kHighscoreTab);
             g.Click(kHighscoreButtons[0]);
             Tap(g, GameKey::Pause);
             Tap(g, GameKey::Sound);
         },
         [](Game& g) {
             EXPECT_TRUE(g.Window().HighScoreScreen().m_visible);
             EXPECT_FALSE(g.Flow().IsPaused());
             EXPECT_TRUE(g.Flow().SoundOn());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Game game;
        game.Wait(1);
        c.script(game);
        game.Wait(1000);
        game.Run();
        c.check(game);
    }
}

// The cursor is drawn with the swap target marker on its cell, and only once a key has
// asked for it; a mouse press takes it off again.
TEST(KeyboardTest, CursorFrames)
{
    // Plays a short game and returns the last frame shown. All variants wait equally long at the
    // end, so their pictures can be compared pixel by pixel.
    const auto lastFrame = [](bool key, bool mouseAfter) {
        Game game;
        game.Wait(1);
        // The first arrow shows the cursor without moving it, so it is drawn on the start cell.
        if (key) Tap(game, GameKey::Down);
        if (mouseAfter) {
            // Two presses off the board: the first pauses and the second resumes, so the game goes
            // on as before and just the cursor should be affected.
            game.Click(kCornerPause);
            game.Click(kCornerPause);
        }
        game.Wait(1000);
        game.Run();
        return game.Backend().LastFrame();
    };
    const auto plain = lastFrame(false, false);
    const auto cursor = lastFrame(true, false);
    // Column from the remainder, row from the quotient. The comparison reads left and top alone
    // and adds the cell size itself, so the other two stay zero.
    const Rect cell{layout::kBoardRect.left + layout::kCellSize * (kStart % 8),
                    layout::kBoardRect.top + layout::kCellSize * (kStart / 8), 0, 0};
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            // Pixels lie row by row, so the index is y times the width plus x.
            const std::size_t i = static_cast<std::size_t>(y * plain.width + x);
            if (plain.pixels[i] == cursor.pixels[i]) continue;
            ++changed;
            const bool inCell = x >= cell.left && x < cell.left + layout::kCellSize && y >= cell.top &&
                                y < cell.top + layout::kCellSize;
            if (!inCell) ++outside;
        }
    }
    EXPECT_GT(changed, 0) << "the cursor shows";
    EXPECT_EQ(outside, 0) << "on its cell alone";
    // Compared with a game that had the same two clicks and no key, not with `plain`, so that
    // whatever the clicks themselves change on screen cancels out.
    EXPECT_EQ(lastFrame(true, true).pixels, lastFrame(false, true).pixels) << "hidden by the mouse";
}

}  // namespace
