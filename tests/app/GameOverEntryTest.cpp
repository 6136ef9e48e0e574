// The end of a game for want of moves, with a score that takes a place, run through the
// real window: the name window opens from the press or the drag that made the last swap and
// lives in the game window's loop; every way it ends, and a close, quit or restart that
// comes meanwhile.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::Game;
using platform::Message;
using platform::MessageType;

Message Text(std::string utf8) { return Message{.type = MessageType::TextInput, .text = std::move(utf8)}; }

// A board without a move: kind (column + 2 * row) mod 5 never puts two shapes of a kind side
// by side, nor two of them where one swap could make a pattern.
ShapeKind FinalKind(int row, int column) { return static_cast<ShapeKind>((column + 2 * row) % kShapeKinds); }

constexpr int kTop = 2;     // cell (0, 2): swapped with the cell below it, it completes
constexpr int kBelow = 10;  // a line of three bars along the top row, whose refill ends the game

// The final board, except that the top row starts Bar Bar Arrow and the cell below the Arrow
// holds a Bar: the swap makes Bar Bar Bar on the top row and puts the final Arrow below.
void SetLastMoveBoard(Board& board)
{
    for (int i = 0; i < Board::kCells; ++i) board.CellByIndex(i)->m_shape = MakeShape(FinalKind(i / 8, i % 8));
    Cell* a = nullptr;
    Cell* b = nullptr;
    EXPECT_FALSE(board.FindMove(&a, &b)) << "the final board has a move";
    board.CellByIndex(1)->m_shape = MakeShape(Bar);
    board.CellByIndex(kTop)->m_shape = MakeShape(FinalKind(1, 2));
    board.CellByIndex(kBelow)->m_shape = MakeShape(Bar);
    board.LayoutCells();
}

// A seed after which the three shapes that drop into the cleared top row are the final
// board's, so that the board the swap leaves has no move.
unsigned SeedForTheFinalTopRow()
{
    Board scratch;
    for (unsigned seed = 1; seed < 100000; ++seed) {
        scratch.Random().Seed(seed);
        bool fits = true;
        for (int column = 0; column < 3 && fits; ++column) fits = scratch.NewRandomShape()->Kind() == FinalKind(0, column);
        if (fits) return seed;
    }
    ADD_FAILURE() << "no seed deals the final top row";
    return 0;
}

enum class LastSwap { Press, Drag };

// Sets the board and the score, then makes the last swap by a click and a press, or by a
// press and a drag; the name window opens at the end of that press or drag.
void ScriptLastSwap(Game& game, LastSwap how, std::uint32_t score)
{
    game.Wait(1);
    game.Then([&game, score] {
        SetLastMoveBoard(game.Flow().GetBoard());
        game.Flow().Score().m_points = score;
        game.Flow().GetBoard().Random().Seed(SeedForTheFinalTopRow());
    });
    const Point top = layout::CellCentre(kTop);
    const Point below = layout::CellCentre(kBelow);
    if (how == LastSwap::Press) {
        game.Click(top);
        game.Press(below);
    } else {
        game.Press(top);
        game.Drag(below);
    }
}

struct StoredList {
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
};

StoredList Level1(Game& game)
{
    StoredList list;
    game.Window().HighScores().ReadList(list.names, list.scores, 1);
    return list;
}

TEST(GameOverEntryTest, NoMovesLeftByAPressOrADragAsksForTheNameAndStoresIt)
{
    for (const LastSwap how : {LastSwap::Press, LastSwap::Drag}) {
        SCOPED_TRACE(how == LastSwap::Press ? "press" : "drag");
        Game game;
        ScriptLastSwap(game, how, 5000);
        game.Then([&] {
            EXPECT_TRUE(game.Flow().NoMoreMoves());
            EXPECT_NE(platform::ActiveDialog(), &game.Window()) << "the name entry is open";
        });
        game.Backend().PostInput(Text("Dee"));
        game.Post(MessageType::KeyEnter);
        game.Then([&] { EXPECT_EQ(platform::ActiveDialog(), &game.Window()) << "back in the game's loop"; });
        game.Release(layout::CellCentre(kBelow));
        EXPECT_EQ(game.Run(), platform::kIdCancel) << "the game ran on until the script ended";

        EXPECT_TRUE(game.Flow().NoMoreMoves());
        EXPECT_FALSE(game.Flow().TimeUp());
        const StoredList list = Level1(game);
        EXPECT_EQ(list.scores[0], 5010u) << "the swap's three bars scored 10";
        EXPECT_EQ(list.names[0], "Dee");
        EXPECT_EQ(game.Window().BestScore(), 5010u);
    }
}

// A close or a quit (the session's, a signal's) that comes while the last cascade runs waits
// in the queue until the name window is open: the entry closes with the empty name, as when
// its window cannot open; one that comes while the player types keeps the typed name.
TEST(GameOverEntryTest, AQuitDuringTheEndingOrTheEntryEndsBothWindowsAndStoresTheScore)
{
    struct Case {
        const char* when;
        std::vector<Message> typed;
        const char* stored;
    };
    const Case cases[] = {
        {"during the last cascade", {}, ""},
        {"while the name is typed", {Text("Ana")}, "Ana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Game game;
        ScriptLastSwap(game, LastSwap::Drag, 5000);
        for (const Message& m : c.typed) game.Backend().PostInput(m);
        game.Backend().PostInput(Message{.type = MessageType::Close, .target = &game.Window()});
        game.Backend().PostInput(Text("late"));  // what a name window left open would take
        game.Post(MessageType::KeyEnter);
        EXPECT_EQ(game.Run(), platform::kIdCancel);

        EXPECT_FALSE(platform::QuitPosted()) << "the game ended by the close, not by the script running out";
        EXPECT_FALSE(game.Backend().ScriptDone()) << "nothing after the close is handled";
        const StoredList list = Level1(game);
        EXPECT_EQ(list.scores[0], 5010u);
        EXPECT_EQ(list.names[0], c.stored);
    }
}

// The outside restart (SIGUSR1) asked for during the name entry: the ended game stays as it
// is behind the entry, and one new game starts once the entry is stored.
TEST(GameOverEntryTest, ARestartAskedForDuringTheEntryWaitsUntilItIsStored)
{
    Game game;
    game.Wait(1);
    game.Then([&] {
        game.Flow().SetLevel(2);
        game.Window().NewGame();
        game.Flow().Score().m_points = 5000;
    });
    game.Wait(35 * 1500 + 100);  // the bar runs out; the name window opens from the tick
    const Message restart{.type = MessageType::Command, .target = &game.Window(), .id = platform::kRestartCommand};
    for (int i = 0; i < 3; ++i) game.Backend().PostInput(restart);
    game.Wait(3 * 1500);
    game.Then([&] {
        EXPECT_NE(platform::ActiveDialog(), &game.Window()) << "the name entry is still open";
        EXPECT_TRUE(game.Flow().TimeUp()) << "a new game started behind the name entry";
        EXPECT_EQ(game.Flow().Score().m_points, 5000u);
    });
    game.Backend().PostInput(Text("Eve"));
    game.Post(MessageType::KeyEnter);
    game.Wait(1);
    game.Run();

    EXPECT_FALSE(game.Flow().IsOver()) << "the restart ran once the entry was stored";
    EXPECT_EQ(game.Flow().Score().m_points, 0u);
    EXPECT_EQ(game.Flow().Bar().m_step, 2u) << "the restart's slower drain";
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
    game.Window().HighScores().ReadList(names, scores, 2);
    EXPECT_EQ(scores[0], 5000u);
    EXPECT_EQ(names[0], "Eve");
}

// Every way the name window ends, and what comes meanwhile: the entry is stored once, with
// the name the window gives back; the game window goes only when it is closed or the run
// quits; a restart asked for meanwhile runs once the entry is stored, unless the game window
// goes with it.
TEST(GameOverEntryTest, EveryWayTheNameWindowEnds)
{
    enum class Then { GoesOn, GameClosed, Quit };
    struct Case {
        const char* how;
        std::function<void(Game&)> during;  // scripts what comes while the window is open
        const char* stored;
        Then then;
        bool restarted;
    };
    const auto type = [](Game& game) { game.Backend().PostInput(Text("Dee")); };
    const auto toEntry = [](Game& game, MessageType type) {
        game.Backend().PostInput(Message{.type = type, .target = &game.Window().NameEntry().NameWindow()});
    };
    const auto toGame = [](Game& game, MessageType type) {
        game.Backend().PostInput(Message{.type = type, .target = &game.Window()});
    };
    const auto restart = [](Game& game) {
        game.Backend().PostInput(
            Message{.type = MessageType::Command, .target = &game.Window(), .id = platform::kRestartCommand});
    };
    const auto quit = [](Game& game) { game.Then([] { platform::PostQuitMessage(0); }); };
    const Case cases[] = {
        {"Enter", [&](Game& g) { type(g); toEntry(g, MessageType::KeyEnter); }, "Dee", Then::GoesOn, false},
        // The key's own repeats the desktop drops; one that arrives for the window once it
        // is gone must not end the game window either.
        {"Enter, and Enter again for the gone window",
         [&](Game& g) {
             type(g);
             toEntry(g, MessageType::KeyEnter);
             toEntry(g, MessageType::KeyEnter);
         },
         "Dee", Then::GoesOn, false},
        {"Escape", [&](Game& g) { type(g); toEntry(g, MessageType::KeyEscape); }, "", Then::GoesOn, false},
        {"its close box", [&](Game& g) { type(g); toEntry(g, MessageType::Close); }, "Dee", Then::GoesOn, false},
        {"keys and presses for the game window meanwhile",
         [&](Game& g) {
             g.Backend().PostInput(Message{.type = MessageType::LButtonDown, .target = &g.Window(), .x = 27,
                                           .y = 307, .keyFlags = platform::kLeftButton});
             toGame(g, MessageType::KeyEscape);
             toGame(g, MessageType::KeyEnter);
             g.Backend().PostInput(Message{.type = MessageType::TextInput, .target = &g.Window(), .text = "x"});
             type(g);
             toEntry(g, MessageType::KeyEnter);
         },
         "Dee", Then::GoesOn, false},
        // The keys of the board go to the name window, which has no use for them: its text
        // keys still type, and no new game starts behind it.
        {"the board's keys meanwhile",
         [&](Game& g) {
             for (const platform::GameKey key : {platform::GameKey::Down, platform::GameKey::Press,
                                                 platform::GameKey::Press, platform::GameKey::Pause,
                                                 platform::GameKey::NewGame, platform::GameKey::Sound}) {
                 g.Backend().PostInput(Message{.type = MessageType::KeyDown, .id = static_cast<std::uint32_t>(key)});
                 g.Backend().PostInput(Message{.type = MessageType::KeyUp, .id = static_cast<std::uint32_t>(key)});
             }
             type(g);
             toEntry(g, MessageType::KeyEnter);
             g.Then([&g] {
                 EXPECT_FALSE(g.Window().Cursor().Visible());
                 EXPECT_TRUE(g.Flow().SoundOn());
             });
         },
         "Dee", Then::GoesOn, false},
        {"the game window's close box", [&](Game& g) { type(g); toGame(g, MessageType::Close); }, "Dee",
         Then::GameClosed, false},
        {"a quit", [&](Game& g) { type(g); quit(g); }, "", Then::Quit, false},
        {"restarts, then Enter",
         [&](Game& g) {
             restart(g);
             type(g);
             restart(g);
             toEntry(g, MessageType::KeyEnter);
         },
         "Dee", Then::GoesOn, true},
        {"a restart, then the game window's close box",
         [&](Game& g) {
             type(g);
             restart(g);
             toGame(g, MessageType::Close);
         },
         "Dee", Then::GameClosed, false},
        {"a restart, then a quit", [&](Game& g) { type(g); restart(g); quit(g); }, "", Then::Quit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Game game;
        ScriptLastSwap(game, LastSwap::Drag, 5000);
        game.Then([&] { ASSERT_TRUE(game.Window().NameEntry().IsOpen()); });
        c.during(game);
        game.Then([&] { EXPECT_FALSE(game.Window().NameEntry().IsOpen()) << "the window is gone"; });
        game.Wait(1);  // a restart runs before this ends
        EXPECT_EQ(game.Run(), platform::kIdCancel);

        EXPECT_EQ(game.Backend().ScriptDone(), c.then == Then::GoesOn) << "the game window went on to the end";
        EXPECT_EQ(platform::QuitPosted(), c.then != Then::GameClosed);
        EXPECT_FALSE(game.Window().NameEntry().IsOpen());
        EXPECT_EQ(platform::ActiveDialog(), nullptr);
        const StoredList list = Level1(game);
        EXPECT_EQ(list.scores[0], 5010u);
        EXPECT_EQ(list.names[0], c.stored);
        EXPECT_EQ(std::count(list.scores.begin(), list.scores.end(), 5010u), 1) << "stored once";
        EXPECT_EQ(game.Window().BestScore(), 5010u);
        EXPECT_EQ(game.Flow().IsOver(), !c.restarted);
        EXPECT_EQ(game.Flow().Score().m_points, c.restarted ? 0u : 5010u);
    }
}

}  // namespace
