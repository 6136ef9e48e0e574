// One step of the game flow while a move runs (the board's slides, explosions and drops, the
// score and the bar), through the replay driver's view, which draws nothing: what the loop
// pays for the rules in every frame of an animation, apart from drawing the frame.
#include <benchmark/benchmark.h>

#include "app/Layout.h"
#include "tools/replay/Replay.h"

namespace {

void BM_FlowStepDuringAMove(benchmark::State& state)
{
    replay::ReplayGame game(1, 1);
    GameFlow& flow = game.Flow();
    std::uint64_t steps = 0;
    std::uint64_t moves = 0;
    for (auto _ : state) {
        if (!flow.Moving()) {
            state.PauseTiming();
            if (!game.MoveLeft()) flow.NewGame();
            for (const Cell* cell : {flow.HintCellA(), flow.HintCellB()}) {
                const Point at = layout::CellCentre(cell->m_index);
                flow.BeginPress();
                flow.PressBoard(at.x, at.y);
            }
            ++moves;
            state.ResumeTiming();
        }
        game.StepOnce();
        ++steps;
    }
    state.counters["steps_per_move"] = benchmark::Counter(static_cast<double>(steps) / static_cast<double>(moves));
}
BENCHMARK(BM_FlowStepDuringAMove);

}  // namespace
