// Many random moves, legal and not, on many seeds: after every move the board is full,
// settled and without travelling shapes or explosions. Split into parts that run apart.
#include <gtest/gtest.h>

#include <random>

#include "BoardTestSupport.h"

namespace {

// Plays the moves as the flow does and counts what they report; each frame only lets the
// virtual clock run on.
class CountingDriver {
public:
    // Keeps references to both, so the board and the clock must outlive the driver.
    CountingDriver(Board& board, platform::headless::HeadlessBackend& clock) : m_board(board), m_clock(clock) {}

    bool TrySwap(Cell* a, Cell* b)
    {
        // Counted before the board answers, so a swap that StartSwap refuses still counts as one
        // start.
        ++startMoves;
        if (!m_board.StartSwap(a, b)) return false;
        Run();
        return m_board.SwapStood();
    }
    void DropAndRefill()
    {
        m_board.StartDropAndRefill();
        Run();
    }

    long startMoves = 0, clears = 0, clearedCells = 0, frames = 0;
    // Indexed by the value of BoardSound, so its values must stay below 4.
    std::array<long, 4> sounds{};

private:
    void Run()
    {
        RunMove(
            m_board, m_clock, platform::headless::HeadlessBackend::kFrameMs,
            [this](const BoardEvent& event) {
                if (event.kind == BoardEvent::Kind::Cleared) {
                    ++clears;
                    clearedCells += event.cells;
                } else {
                    ++sounds[static_cast<std::size_t>(event.sound)];
                }
            },
            [this] { ++frames; });
    }

    Board& m_board;
    platform::headless::HeadlessBackend& m_clock;
};

void Prepare(Board& board)
{
    // Clearing can open gaps and refilling can form new patterns, so the two alternate until a
    // pass clears nothing. The board is then full and without patterns, and the layout comes last
    // because it has to place the final shapes.
    board.Clear();
    board.FillEmptyCells();
    while (board.ClearPatterns(false) != 0) board.FillEmptyCells();
    board.LayoutCells();
}

class SoakTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SoakTest, EveryMoveLeavesAFullSettledBoard)
{
    constexpr long kMoves = 25'000;
    platform::headless::ScopedHeadless headless;
    // This start lies 65,536 ticks before the 32-bit count returns to zero.
    headless->SetTime(0xFFFF0000u);  // the tick count wraps during the run
    Board board;
    board.SetRect(kGameBoardRect);
    CountingDriver driver(board, *headless);
    std::mt19937 rng(GetParam());

    long games = 0, accepted = 0, legal = 0, failures = 0;
    long movesInGame = 0;
    bool newGame = true;
    // Three failures end the part early, and the exact totals at the end can then fail as well.
    for (long move = 0; move < kMoves && failures < 3; ++move) {
        if (newGame || movesInGame == 300) {
            // Seeded from the test's own generator, so the whole run follows from the one
            // parameter.
            board.Random().Seed(static_cast<unsigned>(rng()));
            Prepare(board);
            ++games;
            movesInGame = 0;
            newGame = false;
        }
        ++movesInGame;

        // Half the moves are the move search's, the others any two direct neighbours.
        Cell* a = nullptr;
        Cell* b = nullptr;
        const bool hasMove = board.FindMove(&a, &b);
        const bool playLegal = hasMove && rng() % 2 == 0;
        if (!playLegal) {
            static constexpr Cell* Cell::*kLinks[] = {&Cell::m_right, &Cell::m_down, &Cell::m_left, &Cell::m_up};
            do {
                a = board.CellByIndex(static_cast<int>(rng() % 64));
                // An edge cell has no neighbour on that side; the null link makes the loop draw
                // both again.
                b = a->*kLinks[rng() % 4];
            } while (b == nullptr);
        }
        const long clearsBefore = driver.clears;
        const long startsBefore = driver.startMoves;
        const bool swapped = driver.TrySwap(a, b);
        driver.DropAndRefill();
        accepted += swapped ? 1 : 0;
        legal += playLegal ? 1 : 0;

        // A swap must stand exactly when something was cleared during the move, and one that the
        // search offered must stand. A random pair may happen to be legal, so nothing is asked of
        // it beyond that.
        bool ok = driver.startMoves == startsBefore + 1 && swapped == (driver.clears > clearsBefore) &&
                  (!playLegal || swapped) && board.MovingShapes().empty() && board.Explosions().empty() &&
                  !HoldsPattern(board);
        for (int i = 0; i < 64 && ok; ++i) {
            const Cell* cell = board.CellByIndex(i);
            ok = cell->m_shape && cell->m_shape->X() == cell->m_rect.left && cell->m_shape->Y() == cell->m_rect.top;
        }
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "move " << move << " " << a->m_index << "-" << b->m_index << (swapped ? " accepted" : " rejected")
                          << (playLegal ? " (found by the search)" : "") << "\n"
                          << BoardText(board);
        }
        // Asks only whether a move is left; null pointers are passed because the cells are not
        // needed.
        newGame = !board.FindMove(nullptr, nullptr);
    }
    std::printf("%ld moves, %ld games, %ld accepted (%ld found by the search), %ld clearings, %ld frames\n", kMoves,
                games, accepted, legal, driver.clears, driver.frames);
    EXPECT_GT(accepted, kMoves / 3);
    EXPECT_GT(kMoves - accepted, kMoves / 4);
    // An accepted move brings at least one clearing, so a larger total needs moves that cleared
    // more than once.
    EXPECT_GT(driver.clears, accepted);  // chains happened
    EXPECT_GT(driver.sounds[static_cast<std::size_t>(BoardSound::Landing)], 0);
    // One click for each attempt and one swap-back for each rejected one, exact because every
    // sound event is counted.
    EXPECT_EQ(driver.sounds[static_cast<std::size_t>(BoardSound::Click)], kMoves);
    EXPECT_EQ(driver.sounds[static_cast<std::size_t>(BoardSound::SwapBack)], kMoves - accepted);
}

// Four parts of 25,000 moves: 100,000 in all.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
