// A whole scripted game of 1,000 moves through the replay driver: found moves on level 2,
// headless on the virtual clock, a new seed whenever a board runs out of moves.
#include <benchmark/benchmark.h>

#include <sstream>

#include "tools/replay/Replay.h"

namespace {

constexpr int kMoves = 1000;

void BM_ReplayThousandMoves(benchmark::State& state)
{
    std::uint32_t games = 0;
    std::uint32_t bonuses = 0;
    for (auto _ : state) {
        std::uint32_t seed = 1;
        int moves = 0;
        std::ostringstream out;
        while (moves < kMoves) {
            replay::ReplayGame game(seed++, 2);
            ++games;
            out.str("");
            out << "board " << game.BoardDigits() << '\n';
            while (moves < kMoves && game.MoveLeft()) {
                game.PlayFoundMove(out);
                ++moves;
            }
            bonuses += game.Bonuses();
        }
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["games"] = benchmark::Counter(games, benchmark::Counter::kAvgIterations);
    state.counters["bonuses"] = benchmark::Counter(bonuses, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayThousandMoves)->Unit(benchmark::kMillisecond);

}  // namespace
