// The replay driver's logic: parses `SEED [--level 1|2|3] [MOVE ...]` and plays the moves
// on the game's own board, score counter and time bar, headless, writing one line a move.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameHost.h"
#include "app/ScoreCounter.h"
#include "app/TimeBar.h"
#include "board/Board.h"
#include "board/BoardHost.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "platform/headless/HeadlessBackend.h"

namespace replay {

inline constexpr int kExitBadArguments = 2;
inline constexpr const char* kUsage = "usage: corvalen-replay SEED [--level 1|2|3] [MOVE ...]";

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
    bool Ok() const { return error.empty(); }
};

// The arguments after the program name.
ParseResult ParseArguments(std::span<const std::string> args);
// `A-B` or `auto:N`; nothing when the text is neither.
std::optional<Move> ParseMove(std::string_view text);
// Whether b is the right, left, upper or lower neighbour of a (both 0 to 63).
bool AreNeighbours(int a, int b);

// One game: the window's move rules without the window. It is the host of the board, the
// score counter and the time bar, and keeps a headless backend for its whole life.
class ReplayGame final : public BoardHost, public GameHost {
public:
    ReplayGame(std::uint32_t seed, std::uint32_t level);
    ~ReplayGame() override;
    ReplayGame(const ReplayGame&) = delete;
    ReplayGame& operator=(const ReplayGame&) = delete;

    // The ShapeKind digit of every cell, index order.
    std::string BoardDigits() const;

    // A swap as the input handling makes it, then the move search. Writes the move line,
    // and `nomoves` when no move is left. Returns whether a move is left.
    bool PlaySwap(int a, int b, std::ostream& out);
    // The move the last search found; `nomoves` (false) when there was none.
    bool PlayFoundMove(std::ostream& out);

    bool MoveLeft() const { return m_moveLeft; }
    std::uint32_t Score() const { return m_score.m_points; }
    std::uint32_t BarValue() const { return m_timeBar.m_value; }
    std::uint32_t Bonuses() const { return m_bonuses; }
    Board& GetBoard() { return m_board; }
    ScoreCounter& GetScore() { return m_score; }
    TimeBar& GetTimeBar() { return m_timeBar; }

    // BoardHost.
    void StartMove() override { m_score.StartMove(); }
    void AddClear(std::uint32_t cells) override { m_score.AddClear(cells); }
    bool SoundOn() const override { return false; }
    void PlaySlotSound(int /*slot*/) override {}
    void RenderFrame(bool noHighlights) override;
    CGapiSurface& BackBuffer() override { return m_backBuffer; }

    // GameHost (RenderFrame and BackBuffer are shared with BoardHost).
    void RunBonus() override;
    void GameOver(bool timeUp) override;
    bool TickOnlyRedraws() const override { return m_over; }
    const CGapiBitmapFont& Font() const override { return m_font; }

private:
    // First: the board seeds rand() from the clock as it is built.
    platform::headless::ScopedHeadless m_headless;
    Board m_board;
    ScoreCounter m_score;
    TimeBar m_timeBar;
    CGapiSurface m_backBuffer;
    CGapiBitmapFont m_font;  // empty: the score is counted, not drawn
    Cell* m_hintA = nullptr;
    Cell* m_hintB = nullptr;
    bool m_moveLeft = false;
    bool m_over = false;
    std::uint32_t m_bonuses = 0;
};

// Plays the parsed arguments; returns the exit status.
int Run(const Arguments& arguments, std::ostream& out);
// The whole program: parses, reports a bad argument on `err` (status 2), or plays.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace replay
