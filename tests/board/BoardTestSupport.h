// Test helpers for the board: boards written as text, a driver that plays the board's moves
// as the game flow does on the headless clock and records what they report, and seeds
// whose next random shapes are known.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/BoardText.h"

// The game's board rectangle: 26-pixel cells from (16, 28).
inline constexpr Rect kGameBoardRect{16, 28, 224, 236};

// The kind each value of GameRandom::Next() % 18 stands for.
inline constexpr ShapeKind kKindOfDraw[18] = {Bar,      Bar,      Bar,    Bar,    Cross,  Triangle,
                                              Triangle, Triangle, Triangle, Square, Square, Square,
                                              Arrow,    Arrow,    Arrow,  Arrow,  Cross,  Cross};

using support::BoardText;
using support::kFiller;
using support::KindLetter;
using support::MakeShape;
using support::Rows;
using support::SetBoard;

inline int Index(int row, int column) { return row * 8 + column; }
Cell* At(const Board& board, int row, int column);

// True when some shape on the board finds a pattern.
bool HoldsPattern(const Board& board);
// Cell indexes of a pattern list, in list order.
std::vector<int> Indexes(const std::vector<Cell*>& cells);

// A seed after which Next() % 18 gives kinds `kinds` in order (searched from `from`).
unsigned SeedForKinds(const std::vector<ShapeKind>& kinds, unsigned from = 1);
// The first `count` values of Next() % 18 from a generator seeded with `seed`.
std::vector<int> DrawsAfter(unsigned seed, int count);

// Plays the board's moves to their end as the game flow does: a step at the clock's time,
// the events it reports, a frame after every step that moved something (each lets
// `frameMs` of the clock pass) and the explosions' pace slept out on the clock.
void RunMove(Board& board, platform::headless::HeadlessBackend& clock, std::uint32_t frameMs,
             const std::function<void(const BoardEvent&)>& onEvent, const std::function<void()>& onFrame);

// The driver of the board tests: plays moves with RunMove and records what they report,
// in the words of the old host ("start" for the score counter's start of a move).
class MoveDriver {
public:
    struct Sound {
        BoardSound sound;
        std::uint32_t time;
    };

    MoveDriver(Board& board, platform::headless::HeadlessBackend& clock);

    // The score counter's start of a move, then the swap played to its end; whether it stood.
    bool TrySwap(Cell* a, Cell* b);
    void DropAndRefill();
    // An animated clearing of the patterns standing now; the cells it emptied.
    std::uint32_t ClearPatterns();
    // Plays the move that the board runs to its end.
    void Run();

    int Count(BoardSound sound) const;

    Board& board;
    platform::headless::HeadlessBackend& clock;
    std::uint32_t frameMs = platform::headless::HeadlessBackend::kFrameMs;
    std::function<void()> onFrame;  // runs at every frame, before the clock moves on
    std::function<void(std::uint32_t)> onClear;  // runs as a clearing is reported

    // "start", "clear N", "click", "swap back", "landing", "explosion", in order.
    std::vector<std::string> events;
    std::vector<std::uint32_t> clears;
    std::vector<Sound> sounds;
    std::vector<std::uint32_t> frameTimes;
    int startMoves = 0;
};

// Points of one move from its clearings, as the score counter counts them: the first
// clearing 10 for three cells and 20 for each further one, every later clearing 20 a cell.
std::uint32_t MovePoints(const std::vector<std::uint32_t>& clears);

#include <gtest/gtest.h>

// A board on the game's rectangle, with a recording host, on a fresh virtual clock.
class BoardFixture : public ::testing::Test {
protected:
    BoardFixture() : driver(board, *headless) { board.SetRect(kGameBoardRect); }

    platform::headless::ScopedHeadless headless;
    Board board;
    MoveDriver driver;
};

// Full boards on which no swap forms a pattern (found among prepared boards).
inline constexpr const char* kNoMoveBoards[] = {
    "ASTTBTTBSXSASBSXTTXBXASTAAXBTTAXBXTAXSXTSXXXBSATABTSXABSTBAASTXS",
    "XXXTXASXATXXTATBXASBSSBSSSTSXXXTXSABSBXABXTSAXXSXTSXTSTXSASTAXAS",
    "STXABXABBTSSXTSXATXABSTBSSSBSXAAXSXXASXTBSXSATSSBSTXXBSTSATBXBXA",
    "XXSBSAXBAXSABXXABXSSXTBATSSXXSXXSTXXBXSXSXSSSSBAXXBBASXSXSTSXXTS",
    "TSBBXXXSAXATAXBASBTBXSBBXSSSSSAXXXXBSAXTASXTSXBXBSBXBABXBSTATTST",
    "TABTSXXTSASTSXSXTXBBAXAABXAXXTBTSBSTBSXSSTXSXXTAASXSASBTSATSXXAS",
    "SSTASXATXXXSXTAXTSXBSXBBXSSAXXSTTBXAXXBTAXTSTBSSSSSBSSATBTXXBAST",
    "BASXTSBBBSXXSXASATSBSXXTSXSBXASXTXTASTBXAXSTBSXBBSBSAXTTXTTXBBAS",
    "TBXBTXBXTBXTASSBSSTBATSTBSSSTBBXXBXTXXXSXAXBXTSSXBASTBBTTTXASSTA",
    "ABTSBASAAXTASXTBBXSSBXSXXSXXSSSXTBAASTXTSXXTBBAXXXBSBXAXATSTASTT",
    "XTSASASASSSTXSBBSBTXBASTTXAABXBTTXBTXSSXBXBXXTXXTXATXASBSXXSBBAT",
    "XTBABTXXASXTAXXTXASTXSAXBXSSXXSATXBTABTBATBBXXTBSXXXABSXSSSXTXST",
};
