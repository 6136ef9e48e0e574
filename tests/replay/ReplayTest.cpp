/*
 * Drives the replay tool in two ways: as a command line, with its status, output and error text
 * captured, and as a game object whose board, score and bar are read or set directly. Output is
 * cut into lines and each move line into its fields, so tests compare numbers and boards. A run
 * prints the prepared board first, then its moves, and ends with "nomoves" when none is left.
 * Expected points are worked out from the board before a swap is played, because playing changes
 * the board they depend on.
 */
#include "tools/replay/Replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BoardPatterns.h"

namespace {

struct Output {
    int status = 0;
    std::string out;
    std::string err;
};

// The arguments come without a program name, so the first one is the seed. String streams stand in
// for the two output channels, which lets a test demand that one of them stays empty.
Output RunReplay(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    Output result;
    result.status = replay::RunCommandLine(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// A newline at the end adds no empty line, so the number of lines is the number printed. Empty
// text gives no lines at all, and callers must not ask for the first or last then.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One `move A-B accepted|rejected score S bar V board D...` line, taken apart.
struct MoveLine {
    // Cells are numbered from 0, so -1 marks a move that has not been read.
    int a = -1;
    int b = -1;
    bool accepted = false;
    std::uint32_t score = 0;
    std::uint32_t bar = 0;
    std::string board;
};

// Reads the fields by position and then checks the fixed words between them, so that a missing or
// extra field shows up as a wrong word with the whole line in the message.
MoveLine ParseMoveLine(const std::string& line)
{
    std::istringstream in(line);
    std::string word, pair, verdict, scoreWord, barWord, boardWord;
    MoveLine move;
    in >> word >> pair >> verdict >> scoreWord >> move.score >> barWord >> move.bar >> boardWord >> move.board;
    EXPECT_EQ(word, "move") << line;
    EXPECT_TRUE(verdict == "accepted" || verdict == "rejected") << line;
    EXPECT_EQ(scoreWord, "score") << line;
    EXPECT_EQ(barWord, "bar") << line;
    EXPECT_EQ(boardWord, "board") << line;
    move.accepted = verdict == "accepted";
    // The first dash parts the two cells: "12-20" gives 12 and 20. Without a number on either side
    // stoi throws, which fails the test.
    const std::size_t dash = pair.find('-');
    move.a = std::stoi(pair.substr(0, dash));
    move.b = std::stoi(pair.substr(dash + 1));
    return move;
}

bool IsBoard(const std::string& digits)
{
    // One digit for each of the 64 cells, and five kinds of shape, 0 to 4. Settled boards have no
    // gaps, so no other character may appear.
    return digits.size() == 64 && digits.find_first_not_of("01234") == std::string::npos;
}

// The cells that would clear if the board were cleared now, as the board counts them.
std::uint32_t PatternCells(const Board& board) { return static_cast<std::uint32_t>(support::PatternCells(board).size()); }

// Cells of the first clearing of the swap a-b.
std::uint32_t FirstClearingOf(const Board& board, Cell* a, Cell* b)
{
    // Looks ahead at a swap that has not been played, so it has to be called before the move. It
    // counts the first clearing only and leaves out cascades.
    return static_cast<std::uint32_t>(support::CellsClearedBySwap(board, a, b));
}

// Up to three cells give 10 points and each further cell 20 more: 4 cells give 30 and 5 give 50.
// The branch also keeps the unsigned subtraction from going below zero.
std::uint32_t FirstClearingPoints(std::uint32_t cells) { return cells > 3 ? 10 + 20 * (cells - 3) : 10; }

TEST(ReplayArguments, BadArgumentsGiveOneLineAndStatusTwo)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Rows are 8 cells long, so 7-8 differ by one and are still no neighbours, while 0-16 is two
    // rows apart. Seeds must fit into 32 bits. The level option is known only right after the
    // seed; behind a move it is read as a move itself, hence "error bad move --level".
    const Case cases[] = {
        {{}, replay::kUsage},
        {{"abc"}, "error bad seed abc"},
        {{"12x"}, "error bad seed 12x"},
        {{"-1"}, "error bad seed -1"},
        {{""}, "error bad seed "},
        {{"99999999999"}, "error bad seed 99999999999"},
        {{"1", "--level", "4"}, "error bad level 4"},
        {{"1", "--level", "0"}, "error bad level 0"},
        {{"1", "--level"}, "error missing level after --level"},
        {{"1", "0-64"}, "error bad move 0-64"},
        {{"1", "64-63"}, "error bad move 64-63"},
        {{"1", "-1-0"}, "error bad move -1-0"},
        {{"1", "0--1"}, "error bad move 0--1"},
        {{"1", "0-9"}, "error bad move 0-9"},    // diagonal
        {{"1", "7-8"}, "error bad move 7-8"},    // end of a row to the start of the next
        {{"1", "8-7"}, "error bad move 8-7"},
        {{"1", "0-2"}, "error bad move 0-2"},
        {{"1", "5-5"}, "error bad move 5-5"},
        {{"1", "0-16"}, "error bad move 0-16"},
        {{"1", "garbage"}, "error bad move garbage"},
        {{"1", "1-"}, "error bad move 1-"},
        {{"1", "0-1x"}, "error bad move 0-1x"},
        {{"1", " 0-1"}, "error bad move  0-1"},
        {{"1", "auto:"}, "error bad move auto:"},
        {{"1", "auto:x"}, "error bad move auto:x"},
        {{"1", "auto:-1"}, "error bad move auto:-1"},
        // Every argument is checked before anything is played.
        {{"1", "auto:3", "0-1", "oops"}, "error bad move oops"},
        {{"1", "0-1", "--level", "2"}, "error bad move --level"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The brackets make an empty argument or a leading space visible in the trace.
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Output result = RunReplay(c.args);
        EXPECT_EQ(result.status, 2);
        // The whole error text is compared, so a second message or a stray line fails as well.
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST(ReplayArguments, ControlCharactersOfABadArgumentAreEscapedInItsLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A doubled backslash here is one in the output. Control characters with a short name use it,
    // as \a or \n, and the others become \x and two digits. The text with a zero byte is built
    // with its length, since it would otherwise end at the zero. Literals such as "\x9B" "2J" are
    // split because a hex escape takes in every hex digit that follows, here the 2.
    const Case cases[] = {
        // An escape sequence that would clear the terminal and a title change.
        {{"\x1b[2J\x1b]0;owned\x07"}, "error bad seed \\x1b[2J\\x1b]0;owned\\a"},
        {{"1", "0-1\n"}, "error bad move 0-1\\n"},
        {{"1", "a\rb\tc"}, "error bad move a\\rb\\tc"},
        {{"1", std::string("x\0y", 3)}, "error bad move x\\x00y"},
        {{"1", "\x7f"}, "error bad move \\x7f"},
        {{"1", "--level", "2\b"}, "error bad level 2\\b"},
        // The backslash itself, so that an escape in the line is never the argument's own text.
        {{"1", "a\\x41"}, "error bad move a\\\\x41"},
        // UTF-8 text stays as it is; a C1 control (U+009B, CSI) and bytes that are no UTF-8 do not.
        {{"1", "Jos\xC3\xA9"}, "error bad move Jos\xC3\xA9"},
        {{"1", "\xE2\x82\xAC"}, "error bad move \xE2\x82\xAC"},
        {{"1", "\xC2\x9B" "2J"}, "error bad move \\xc2\\x9b2J"},
        {{"1", "\x9B" "2J"}, "error bad move \\x9b2J"},
        {{"1", "\xC3"}, "error bad move \\xc3"},
        {{"1", "\xC0\xAF"}, "error bad move \\xc0\\xaf"},  // overlong '/'
    };
    for (const Case& c : cases) {
        // Traces the expected message and not the arguments, whose raw control characters would
        // otherwise reach the terminal when a case fails.
        SCOPED_TRACE(c.message);
        const Output result = RunReplay(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST(ReplayArguments, HelpPrintsTheUsageAndPlaysNothing)
{
    // Help wins wherever it stands, even after good moves or behind a seed that would be refused
    // on its own.
    const std::vector<std::string> cases[] = {{"--help"}, {"1", "--help"}, {"1", "--level", "2", "0-1", "--help"},
                                              {"x", "--help"}};
    for (const std::vector<std::string>& args : cases) {
        std::string joined;
        for (const std::string& a : args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Output result = RunReplay(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), replay::kUsage);
        // A game prints its board first, so the absence of such a line shows that none was
        // started.
        for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("board ")) << "a game was played";
    }
}

TEST(ReplayArguments, EveryDirectNeighbourIsAMove)
{
    // Neighbours are 1 apart within a row or 8 apart between rows, in both directions. The pairs
    // lie at the corners and edges of the board, where a range check would go wrong first.
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 0}, {0, 8}, {8, 0}, {62, 63}, {63, 62}, {55, 63}, {63, 55}, {6, 7}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(b));
        const auto move = replay::ParseMove(std::to_string(a) + "-" + std::to_string(b));
        ASSERT_TRUE(move.has_value());
        EXPECT_EQ(move->kind, replay::Move::Kind::Swap);
        EXPECT_EQ(move->a, a);
        EXPECT_EQ(move->b, b);
    }
    // A full command line: the moves keep their order, and auto:12 stays one entry with a count of
    // 12 and is not spread into twelve moves.
    const replay::ParseResult parsed = replay::ParseArguments(std::vector<std::string>{"7", "--level", "3", "auto:12", "0-1"});
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_EQ(parsed.arguments.seed, 7u);
    EXPECT_EQ(parsed.arguments.level, 3u);
    ASSERT_EQ(parsed.arguments.moves.size(), 2u);
    EXPECT_EQ(parsed.arguments.moves[0].kind, replay::Move::Kind::Auto);
    EXPECT_EQ(parsed.arguments.moves[0].count, 12u);
}

TEST(Replay, FirstLineIsThePreparedBoard)
{
    const Output result = RunReplay({"5"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    ASSERT_EQ(lines[0].rfind("board ", 0), 0u);
    EXPECT_TRUE(IsBoard(lines[0].substr(6))) << lines[0];

    // The prepared board holds no pattern.
    replay::ReplayGame game(5, 1);
    EXPECT_EQ("board " + game.BoardDigits(), lines[0]);
    EXPECT_EQ(PatternCells(game.GetBoard()), 0u);
}

TEST(Replay, SameSeedGivesTheSameLines)
{
    for (const char* level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        // Mixes found moves with a fixed swap, which may be accepted or rejected; either way it
        // must come out the same twice.
        const std::vector<std::string> args{"1234", "--level", level, "auto:25", "0-1", "auto:5"};
        const Output first = RunReplay(args);
        const Output second = RunReplay(args);
        EXPECT_EQ(first.status, 0);
        // More than the board line was printed, so the comparison below covers played moves too.
        EXPECT_GT(Lines(first.out).size(), 1u);
        EXPECT_EQ(first.out, second.out);
    }
    // Guards against a seed that is ignored, which would also make every run repeat itself.
    EXPECT_NE(Lines(RunReplay({"1"}).out)[0], Lines(RunReplay({"2"}).out)[0]);
}

TEST(Replay, RejectedSwapChangesNothingAndScoresNothing)
{
    replay::ReplayGame game(77, 2);
    Board& board = game.GetBoard();
    // Two neighbours of the same kind: exchanging them can form nothing.
    int a = -1;
    int b = -1;
    for (int i = 0; i < Board::kCells && a < 0; ++i) {
        Cell* cell = board.CellByIndex(i);
        // The last cell of a row has no right neighbour, so a pair never spans two rows and i + 1
        // is the cell to the right.
        if (cell->m_right && cell->m_right->m_shape->Kind() == cell->m_shape->Kind()) {
            a = i;
            b = i + 1;
        }
    }
    // Without such a pair both indices would still be -1 and the swap below would mean nothing.
    ASSERT_GE(a, 0);
    const std::string before = game.BoardDigits();

    std::ostringstream out;
    game.PlaySwap(a, b, out);
    const auto lines = Lines(out.str());
    ASSERT_GE(lines.size(), 1u);
    const MoveLine move = ParseMoveLine(lines[0]);
    EXPECT_FALSE(move.accepted);
    EXPECT_EQ(move.score, 0u);
    // 110 is the value the bar starts with on level 2, so the swap has neither added to it nor
    // taken from it.
    EXPECT_EQ(move.bar, 110u);
    EXPECT_EQ(move.board, before);
    EXPECT_EQ(game.BoardDigits(), before);
    // The exchange and its way back have run to their end when PlaySwap returns, with no shape
    // left under way.
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
}

TEST(Replay, AutoPlaysFoundMovesUntilNoneIsLeft)
{
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const Output result = RunReplay({std::to_string(seed), "auto:40"});
        ASSERT_EQ(result.status, 0);
        const auto lines = Lines(result.out);
        ASSERT_GE(lines.size(), 2u);
        const bool ended = lines.back() == "nomoves";
        // Takes off the board line and, if there is one, the closing "nomoves". What remains are
        // the moves.
        const std::size_t moves = lines.size() - 1 - (ended ? 1 : 0);
        if (!ended) {
            // A run may stop short of the 40 moves only by saying that none is left.
            EXPECT_EQ(moves, 40u);
        }
        // Starts at 1 to step over the board line.
        for (std::size_t i = 1; i <= moves; ++i) {
            const MoveLine move = ParseMoveLine(lines[i]);
            EXPECT_TRUE(move.accepted) << lines[i];
            EXPECT_TRUE(IsBoard(move.board)) << lines[i];
        }
    }
}

TEST(Replay, NothingIsPlayedAfterNoMoves)
{
    // Look for a seed whose game runs out of moves, then give it more to play.
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const Output result = RunReplay({std::to_string(seed), "auto:60"});
        const auto lines = Lines(result.out);
        if (lines.back() != "nomoves") continue;
        // The same count of moves as above: all lines but the first and the last.
        const std::size_t played = lines.size() - 2;

        const Output more = RunReplay({std::to_string(seed), "auto:60", "0-1", "auto:5"});
        // The added arguments leave no trace, not even a rejected line for the fixed swap 0-1.
        EXPECT_EQ(more.out, result.out);
        EXPECT_EQ(more.status, 0);

        // The search after the last move finds nothing indeed.
        replay::ReplayGame game(seed, 1);
        std::ostringstream sink;
        // Plays the same game again by seed and level, up to its last move, to look at the board
        // the command line ended with.
        for (std::size_t i = 0; i < played; ++i) game.PlayFoundMove(sink);
        EXPECT_FALSE(game.MoveLeft());
        Cell* first = nullptr;
        Cell* second = nullptr;
        EXPECT_FALSE(game.GetBoard().FindMove(&first, &second));
        // One such seed is enough. Leaving here also passes by the failure after the loop, which
        // is reached only if no seed qualified.
        return;
    }
    FAIL() << "no seed up to 400 ran out of moves within 60 moves";
}

TEST(Replay, ScoreAndBarFollowThePointsRule)
{
    // Every clearing scores a multiple of ten, so without a BONUS the bar gains exactly a
    // fifth of the points; a move's first clearing is worth what the swap forms, and
    // every cascade clearing 20 a cell.
    for (std::uint32_t level : {1u, 2u}) {
        SCOPED_TRACE(level);
        replay::ReplayGame game(2024, level);
        const std::uint32_t start = level == 1 ? 5 : 110;
        EXPECT_EQ(game.BarValue(), start);
        std::ostringstream out;
        int checked = 0;
        // Stops at the first BONUS, because it changes score and bar in ways the plain rule does
        // not cover.
        for (int i = 0; i < 30 && game.MoveLeft() && game.Bonuses() == 0; ++i) {
            Cell* a = nullptr;
            Cell* b = nullptr;
            ASSERT_TRUE(game.GetBoard().FindMove(&a, &b));
            // Worked out while the board is still unplayed. It relies on PlayFoundMove taking the
            // move FindMove has just given.
            const std::uint32_t first = FirstClearingPoints(FirstClearingOf(game.GetBoard(), a, b));
            const std::uint32_t scoreBefore = game.Score();
            game.PlayFoundMove(out);
            // The move itself may have filled the bar, so its points no longer follow the rule and
            // are not checked.
            if (game.Bonuses() != 0) break;
            const std::uint32_t gained = game.Score() - scoreBefore;
            EXPECT_GE(gained, first);
            // Past the first clearing come only multiples of 20. A swap worth 10 followed by a
            // cascade of 3 cells gains 70, and 70 less 10 leaves 60.
            EXPECT_EQ((gained - first) % 20, 0u);
            // Compares with the whole score and not just this move's gain: on level 1 a score of
            // 70 puts the bar at 5 + 14 = 19.
            EXPECT_EQ(game.BarValue(), start + game.Score() / 5);
            ++checked;
        }
        // Keeps the test from passing with next to nothing checked when a game ends or reaches its
        // BONUS early.
        EXPECT_GE(checked, 10);
    }
}

TEST(Replay, FullBarRunsTheBonusAndEndsTheMove)
{
    struct Case {
        std::uint32_t level;
        std::uint32_t score;
    };
    // The three levels with different scores, since the BONUS multiplies the whole score and not
    // just the move's points.
    for (const Case c : {Case{2, 0}, Case{3, 1000}, Case{1, 105}}) {
        SCOPED_TRACE(c.level);
        replay::ReplayGame game(31, c.level);
        Board& board = game.GetBoard();
        Cell* a = nullptr;
        Cell* b = nullptr;
        ASSERT_TRUE(board.FindMove(&a, &b));
        // Has to come before the swap. The BONUS ends the move after its first clearing, so no
        // cascade adds to these points.
        const std::uint32_t first = FirstClearingPoints(FirstClearingOf(board, a, b));

        // One short of full: any clearing fills it.
        game.Flow().Bar().m_value = 219;
        game.Flow().Score().m_points = c.score;
        std::ostringstream out;
        game.PlaySwap(a->m_index, b->m_index, out);
        const MoveLine move = ParseMoveLine(Lines(out.str())[0]);

        EXPECT_TRUE(move.accepted);
        EXPECT_EQ(game.Bonuses(), 1u);
        // A tenth is added and the fraction cut off: 105 and a first clearing of 10 make 115,
        // times 1.1 is 126.5, stored as 126.
        EXPECT_EQ(move.score, static_cast<std::uint32_t>((c.score + first) * 1.1));
        // Level 1 starts over at 5. The other levels keep half of the overfull bar and add 5: with
        // 10 points, 219 + 2 is 221, halved to 110, which gives 115.
        EXPECT_EQ(move.bar, c.level == 1 ? 5u : (219 + first / 5) / 2 + 5);
        // A whole new board, settled, with nothing left running.
        EXPECT_TRUE(IsBoard(move.board));
        // The new board must not hold a ready pattern, or it would clear and score without a move.
        EXPECT_EQ(PatternCells(board), 0u);
        EXPECT_TRUE(board.MovingShapes().empty());
        EXPECT_TRUE(board.Explosions().empty());
    }
}

}  // namespace
