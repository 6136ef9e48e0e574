// Test helpers for the board.
#include "BoardTestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

// Reads boards through their cells, searches for seeds that deal wanted shapes, and plays moves on
// a virtual clock while logging them. RunMove owns the step loop; the MoveDriver methods that
// start a move hand over to Run, whose callbacks turn the loop's events and frames into log
// entries. The logs carry on from one move to the next until a test clears them.
Cell* At(const Board& board, int row, int column) { return board.CellByIndex(Index(row, column)); }

bool HoldsPattern(const Board& board)
{
    std::vector<Cell*> found;
    for (int i = 0; i < Board::kCells; ++i) {
        Cell* cell = board.CellByIndex(i);
        if (cell->m_shape) {
            cell->m_shape->FindPattern(cell, found);
        }
    }
    return !found.empty();
}

std::vector<int> Indexes(const std::vector<Cell*>& cells)
{
    std::vector<int> indexes;
    for (const Cell* cell : cells) indexes.push_back(cell->m_index);
    return indexes;
}

std::vector<int> DrawsAfter(unsigned seed, int count)
{
    GameRandom random(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.Next() % 18);
    return draws;
}

// Tries each seed on a fresh generator and drops it at the first wrong kind. Six crosses, each 3
// of the 18 values, match about one seed in 6^6 = 46,656.
unsigned SeedForKinds(const std::vector<ShapeKind>& kinds, unsigned from)
{
    for (unsigned seed = from; seed < from + 10'000'000u; ++seed) {
        GameRandom random(seed);
        bool match = true;
        for (ShapeKind kind : kinds) {
            if (kKindOfDraw[random.Next() % 18] != kind) {
                match = false;
                break;
            }
        }
        if (match) return seed;
    }
    throw std::runtime_error("no seed found");
}

void RunMove(Board& board, platform::headless::HeadlessBackend& clock, std::uint32_t frameMs,
             const std::function<void(const BoardEvent&)>& onEvent, const std::function<void()>& onFrame)
{
    for (;;) {
        const StepResult result = board.Step(clock.TickCount());
        // Events go out before the result is looked at, so those of the last step are not lost.
        for (const BoardEvent& event : board.Events()) onEvent(event);
        if (result == StepResult::Over) return;
        // Without a frame no time passes: the board is stepped again at the same tick.
        if (result != StepResult::Frame) continue;
        if (onFrame) onFrame();
        clock.Advance(frameMs);
        if (const std::uint32_t wait = board.WaitBeforeStep(clock.TickCount()); wait != 0) clock.Sleep(wait);
    }
}

MoveDriver::MoveDriver(Board& b, platform::headless::HeadlessBackend& c) : board(b), clock(c) {}

bool MoveDriver::TrySwap(Cell* a, Cell* b)
{
    ++startMoves;
    events.push_back("start");
    if (!board.StartSwap(a, b)) return false;
    Run();
    // Read only after Run, since a swap may start and still slide back.
    return board.SwapStood();
}

void MoveDriver::DropAndRefill()
{
    board.StartDropAndRefill();
    Run();
}

std::uint32_t MoveDriver::ClearPatterns()
{
    // Older clearings stay in the list, so only growth shows that this run cleared something.
    const std::size_t before = clears.size();
    board.StartClearing();
    Run();
    return clears.size() > before ? clears.back() : 0;
}

void MoveDriver::Run()
{
    // Indexed by the value of BoardSound, so the order must match that enum.
    static constexpr const char* kSoundNames[] = {"click", "swap back", "landing", "explosion"};
    RunMove(
        board, clock, frameMs,
        [this](const BoardEvent& event) {
            if (event.kind == BoardEvent::Kind::Cleared) {
                clears.push_back(event.cells);
                events.push_back("clear " + std::to_string(event.cells));
                if (onClear) onClear(event.cells);
                return;
            }
            sounds.push_back({event.sound, clock.TickCount()});
            events.push_back(kSoundNames[static_cast<int>(event.sound)]);
        },
        [this] {
            frameTimes.push_back(clock.TickCount());
            if (onFrame) onFrame();
        });
}

int MoveDriver::Count(BoardSound sound) const
{
    int count = 0;
    for (const Sound& s : sounds) count += s.sound == sound ? 1 : 0;
    return count;
}

std::uint32_t MovePoints(const std::vector<std::uint32_t>& clears)
{
    std::uint32_t points = 0;
    for (std::size_t i = 0; i < clears.size(); ++i) {
        const std::int64_t n = clears[i];
        // Signed, so a first clearing below three cells cannot wrap. Clearings {5, 3} give 10 + 20
        // * 2 = 50, then 20 * 3 = 60.
        const std::int64_t k = i == 0 ? n - 3 : n;
        points += (i == 0 ? 10 : 0) + static_cast<std::uint32_t>(k > 0 ? 20 * k : 0);
    }
    return points;
}
