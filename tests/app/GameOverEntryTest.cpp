// The end of a game for want of moves, with a score that takes a place, run through the
// real window: the name entry nests inside the press or the drag that made the last swap;
// a quit or a restart that comes meanwhile.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        std::srand(seed);
        bool fits = true;
        for (int column = 0; column < 3 && fits; ++column) fits = scratch.NewRandomShape()->Kind() == FinalKind(0, column);
        if (fits) return seed;
    }
    ADD_FAILURE() << "no seed deals the final top row";
    return 0;
}

enum class LastSwap { Press, Drag };

// Sets the board and the score, then makes the last swap by a click and a press, or by a
// press and a drag; the name entry runs inside that press or drag.
void ScriptLastSwap(Game& game, LastSwap how, std::uint32_t score)
{
    game.Wait(1);
    game.Then([&game, score] {
        SetLastMoveBoard(game.Flow().GetBoard());
        game.Flow().Score().m_points = score;
        std::srand(SeedForTheFinalTopRow());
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

TEST(GameOverEntryTest, NoMovesLeftByAPressOrADragAsksForTheNameInsideItAndStoresIt)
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
// in the queue until the name entry's loop takes it: the entry closes with the empty name,
// as when its window cannot open; one that comes while the player types keeps the typed name.
TEST(GameOverEntryTest, AQuitDuringTheEndingOrTheEntryEndsBothLoopsAndStoresTheScore)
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
        game.Backend().PostInput(Text("late"));  // what the hung entry would take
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
    game.Wait(35 * 1500 + 100);  // the bar runs out; the entry opens inside the tick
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

}  // namespace
