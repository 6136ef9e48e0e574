// Test helpers for the board: boards written as text, a host that records what the board
// asks of the window and runs the headless clock one frame per RenderFrame, and seeds
// whose next random shapes are known.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "gfx/CGapiSurface.h"
#include "platform/headless/HeadlessBackend.h"

// The game's board rectangle: 26-pixel cells from (16, 28).
inline constexpr Rect kGameBoardRect{16, 28, 224, 236};

// The kind each value of rand() % 18 stands for.
inline constexpr ShapeKind kKindOfDraw[18] = {Bar,      Bar,      Bar,    Bar,    Cross,  Triangle,
                                              Triangle, Triangle, Triangle, Square, Square, Square,
                                              Arrow,    Arrow,    Arrow,  Arrow,  Cross,  Cross};

// One character for each kind (B T S X A) and '.' for an empty cell.
char KindLetter(ShapeKind kind);
std::unique_ptr<Shape> MakeShape(char letter);  // null for '.'

// Puts the shapes of `text` on the board: up to 8 lines of up to 8 characters, row 0
// first, each '\n' ending a row (an empty line is an empty row); spaces are ignored and
// missing cells are empty. Lays the cells out again so that every shape stands on its cell.
void SetBoard(Board& board, std::string_view text);
// The board as 8 lines of 8 characters, each ended by '\n'.
std::string BoardText(const Board& board);

inline int Index(int row, int column) { return row * 8 + column; }
Cell* At(const Board& board, int row, int column);

// True when some shape on the board finds a pattern.
bool HoldsPattern(const Board& board);
// Cell indexes of a pattern list, in list order.
std::vector<int> Indexes(const std::vector<Cell*>& cells);

// A seed after which rand() % 18 gives kinds `kinds` in order (searched from `from`).
unsigned SeedForKinds(const std::vector<ShapeKind>& kinds, unsigned from = 1);
// The next `count` values of rand() % 18 after srand(seed).
std::vector<int> DrawsAfter(unsigned seed, int count);

class RecordingHost : public BoardHost {
public:
    struct Sound {
        int slot;
        std::uint32_t time;
    };

    RecordingHost(Board& board, platform::headless::HeadlessBackend& clock);

    void StartMove() override;
    void AddClear(std::uint32_t cells) override;
    bool SoundOn() const override { return soundOn; }
    void PlaySlotSound(int slot) override;
    void RenderFrame(bool noHighlights) override;
    CGapiSurface& BackBuffer() override { return backBuffer; }

    std::vector<int> Slots() const;
    int CountSlot(int slot) const;

    Board& board;
    platform::headless::HeadlessBackend& clock;
    bool soundOn = true;
    std::uint32_t frameMs = platform::headless::HeadlessBackend::kFrameMs;
    bool drawFrames = false;  // draw the board and its explosions at every frame
    std::function<void()> onFrame;  // runs inside every frame, before the clock moves on
    std::function<void(std::uint32_t)> onClear;  // runs inside AddClear

    std::vector<std::string> events;  // "start", "clear N", "sound N", in order
    std::vector<std::uint32_t> clears;
    std::vector<Sound> sounds;
    std::vector<std::uint32_t> frameTimes;
    int startMoves = 0;
    bool highlightsAsked = false;  // some frame was asked for with highlights
    CGapiSurface backBuffer;
};

// Points of one move from its clearings, as the score counter counts them: the first
// clearing 10 for three cells and 20 for each further one, every later clearing 20 a cell.
std::uint32_t MovePoints(const std::vector<std::uint32_t>& clears);

#include <gtest/gtest.h>

// A board on the game's rectangle, with a recording host, on a fresh virtual clock.
class BoardFixture : public ::testing::Test {
protected:
    BoardFixture() : host(board, *headless)
    {
        board.SetRect(kGameBoardRect);
        board.SetHost(&host);
    }

    platform::headless::ScopedHeadless headless;
    Board board;
    RecordingHost host;
};

// Full boards of four kinds (no cross) that hold no pattern: rows of alternating kinds,
// each row of triangles or bars between rows of squares and arrows.
inline constexpr const char* kFiller =
    "BTBTBTBT\n"
    "SASASASA\n"
    "TBTBTBTB\n"
    "ASASASAS\n"
    "BTBTBTBT\n"
    "SASASASA\n"
    "TBTBTBTB\n"
    "ASASASAS\n";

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

// 64 letters in index order, as one line, to the 8-line form SetBoard reads.
std::string Rows(std::string_view letters);
