// Board rules: the move search on a board without moves (every swap tried) and on boards
// as the game prepares them, and the clearing test of a settled board.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "board/Board.h"

namespace {

// A full board on which no swap forms a pattern, cells 0 to 63.
constexpr std::string_view kNoMoveBoard = "ASTTBTTBSXSASBSXTTXBXASTAAXBTTAXBXTAXSXTSXXXBSATABTSXABSTBAASTXS";

std::unique_ptr<Board> NoMoveBoard()
{
    auto board = std::make_unique<Board>();
    board->SetRect({16, 28, 224, 236});
    for (int i = 0; i < Board::kCells; ++i) {
        const auto kind = std::string_view("BTSXA").find(kNoMoveBoard[static_cast<std::size_t>(i)]);
        board->CellByIndex(i)->m_shape = MakeShape(static_cast<ShapeKind>(kind));
    }
    board->LayoutCells();
    return board;
}

// Boards prepared as the game prepares a new one, from fixed seeds.
std::vector<std::unique_ptr<Board>> PreparedBoards(int count)
{
    std::vector<std::unique_ptr<Board>> boards;
    for (int i = 0; i < count; ++i) {
        auto board = std::make_unique<Board>();
        board->SetRect({16, 28, 224, 236});
        board->Random().Seed(static_cast<unsigned>(1000 + i));
        board->FillWithoutPatterns();
        board->LayoutCells();
        boards.push_back(std::move(board));
    }
    return boards;
}

void BM_FindMoveNoMove(benchmark::State& state)
{
    auto board = NoMoveBoard();
    Cell* a = nullptr;
    Cell* b = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board->FindMove(&a, &b));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FindMoveNoMove);

void BM_FindMovePlainNoMove(benchmark::State& state)
{
    auto board = NoMoveBoard();
    Cell* a = nullptr;
    Cell* b = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board->FindMovePlain(&a, &b));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FindMovePlainNoMove);

// One search per iteration, over 16 prepared boards in turn (the game has one board, always in the cache).
void BM_FindMoveTypical(benchmark::State& state)
{
    const auto boards = PreparedBoards(16);
    std::size_t next = 0;
    Cell* a = nullptr;
    Cell* b = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boards[next]->FindMove(&a, &b));
        benchmark::DoNotOptimize(a);
        next = (next + 1) % boards.size();
    }
}
BENCHMARK(BM_FindMoveTypical);

void BM_FindMovePlainTypical(benchmark::State& state)
{
    const auto boards = PreparedBoards(16);
    std::size_t next = 0;
    Cell* a = nullptr;
    Cell* b = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boards[next]->FindMovePlain(&a, &b));
        benchmark::DoNotOptimize(a);
        next = (next + 1) % boards.size();
    }
}
BENCHMARK(BM_FindMovePlainTypical);

// A full board without patterns: every shape's test runs and nothing is removed.
void BM_ClearPatternsSettled(benchmark::State& state)
{
    const auto boards = PreparedBoards(16);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boards[next]->ClearPatterns(false));
        next = (next + 1) % boards.size();
    }
}
BENCHMARK(BM_ClearPatternsSettled);

}  // namespace
