// The replay driver's logic: parses `SEED [--level 1|2|3] [MOVE ...]` and plays the moves
// through the game's own flow, headless, writing one line a move.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameFlow.h"
#include "app/GameView.h"
#include "board/Board.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "platform/headless/HeadlessBackend.h"

namespace replay {

inline constexpr int kExitBadArguments = 2;
inline constexpr const char* kUsage = "usage: corvalen-replay SEED [--level 1|2|3] [MOVE ...]";
// What --help prints: the usage line and what the arguments and the output lines mean.
inline constexpr const char* kHelp =
    "usage: corvalen-replay SEED [--level 1|2|3] [MOVE ...]\n"
    "Plays a game of Corvalen dealt from SEED (0 to 4294967295) on the given level (1 unless\n"
    "told), without a window, and writes the board after every move.\n"
    "A MOVE is A-B, the swap of cell A with its right, left, upper or lower neighbour B\n"
    "(cells 0 to 63, row by row from the top left), or auto:N, the next N moves the game\n"
    "itself finds.\n"
    "Output: `board D` first, then `move A-B accepted|rejected score S bar V board D` for\n"
    "every move and `nomoves` once none is left; D holds the kind of each cell, 0 to 4.\n"
    "Exit status: 0 after the moves, 2 for a bad argument.\n";

struct Move {
    enum class Kind { Swap, Auto };
    Kind kind = Kind::Swap;
    int a = 0;               // Swap: the cell moved first
    int b = 0;               // Swap: its right, left, upper or lower neighbour
    std::uint32_t count = 0; // Auto: how many found moves to play
};

struct Arguments {
    std::uint32_t seed = 0;
    std::uint32_t level = 1;
    std::vector<Move> moves;
};

struct ParseResult {
    Arguments arguments;
    std::string error;  // one line for stderr; empty when the arguments are good
    bool help = false;  // --help was given: print the help, play nothing
    bool Ok() const { return error.empty(); }
};

// The arguments after the program name.
ParseResult ParseArguments(std::span<const std::string> args);
// An argument as it may stand in a line on a terminal: control characters, bytes that are
// not UTF-8 and the backslash become C escapes (\n, \t, \x1b, \\), the rest stays.
std::string Printable(std::string_view text);
// `A-B` or `auto:N`; nothing when the text is neither.
std::optional<Move> ParseMove(std::string_view text);
// Whether b is the right, left, upper or lower neighbour of a (both 0 to 63).
bool AreNeighbours(int a, int b);

// One game: the game's own flow with a view that draws nothing, on a headless backend for
// its whole life. Swaps are played as two presses, as a player makes them.
class ReplayGame final : private GameView {
public:
    ReplayGame(std::uint32_t seed, std::uint32_t level);
    ~ReplayGame() override;
    ReplayGame(const ReplayGame&) = delete;
    ReplayGame& operator=(const ReplayGame&) = delete;

    // The ShapeKind digit of every cell, index order.
    std::string BoardDigits() const;

    // Presses on cell a, then on its neighbour b. Writes the move line, and `nomoves` when
    // no move is left. Returns whether a move is left.
    bool PlaySwap(int a, int b, std::ostream& out);
    // The move the last search found; `nomoves` (false) when there was none.
    bool PlayFoundMove(std::ostream& out);

    bool MoveLeft() const { return m_flow.MoveFound() && !m_flow.IsOver(); }
    // One turn of the replay's loop: the virtual clock moves on to the flow's next deadline
    // and that step runs. False, doing nothing, when nothing moves.
    bool StepOnce();
    std::uint32_t Score() const { return m_flow.Score().m_points; }
    std::uint32_t BarValue() const { return m_flow.Bar().m_value; }
    std::uint32_t Bonuses() const { return m_bonuses; }
    GameFlow& Flow() { return m_flow; }
    Board& GetBoard() { return m_flow.GetBoard(); }

private:
    // GameView: nothing is shown or heard; a frame only notes a BONUS picture it would show.
    void RenderFrame(bool noHighlights) override;
    std::uint32_t FrameMs() const override { return platform::NativeWindow::kDefaultFrameMs; }
    void PlaySlotSound(int /*slot*/) override {}
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    void OfferHighScore(std::uint32_t /*score*/, std::uint32_t /*level*/) override {}
    bool PanelShown() const override { return false; }

    void Press(int cell);
    // The replay's loop: runs what moves, step by step, until nothing moves.
    void Settle() { while (StepOnce()) {} }

    // First: the board seeds rand() from the clock as it is built.
    platform::headless::ScopedHeadless m_headless;
    CGapiSurface m_backBuffer;
    CGapiBitmapFont m_font;  // empty: the score is counted, not drawn
    GameFlow m_flow;
    std::uint32_t m_bonuses = 0;
    bool m_bonusShown = false;
};

// Plays the parsed arguments; returns the exit status.
int Run(const Arguments& arguments, std::ostream& out);
// The whole program: parses, prints the help on `out` (status 0), reports a bad argument on
// `err` (status 2), or plays.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace replay
