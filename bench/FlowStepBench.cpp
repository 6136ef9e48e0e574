// One step of the game flow while a move runs (the board's slides, explosions and drops, the
// score and the bar), with a view that draws nothing: what the loop pays for the rules in
// every frame of an animation, apart from drawing the frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameFlow.h"
#include "app/Layout.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

class NullView final : public GameView {
public:
    NullView() { m_backBuffer.CreateSurface(layout::kScreenWidth, layout::kScreenHeight); }
    void RenderFrame(bool /*noHighlights*/) override {}
    std::uint32_t FrameMs() const override { return platform::NativeWindow::kDefaultFrameMs; }
    void PlaySlotSound(int /*slot*/) override {}
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    void OfferHighScore(std::uint32_t /*score*/, std::uint32_t /*level*/) override {}
    bool PanelShown() const override { return false; }

private:
    CGapiSurface m_backBuffer;
    CGapiBitmapFont m_font;
};

void BM_FlowStepDuringAMove(benchmark::State& state)
{
    platform::headless::ScopedHeadless headless;
    NullView view;
    std::srand(1);
    GameFlow flow(view);
    flow.GetBoard().SetRect(layout::kBoardRect);
    flow.SetLevel(1);
    flow.NewGame();
    std::uint64_t steps = 0;
    std::uint64_t moves = 0;
    for (auto _ : state) {
        if (!flow.Moving()) {
            state.PauseTiming();
            if (!flow.MoveFound() || flow.IsOver()) flow.NewGame();
            for (const Cell* cell : {flow.HintCellA(), flow.HintCellB()}) {
                const Point at = layout::CellCentre(cell->m_index);
                flow.BeginPress();
                flow.PressBoard(at.x, at.y);
            }
            ++moves;
            state.ResumeTiming();
        }
        const std::uint32_t due = *flow.StepDue();
        const auto wait = static_cast<std::int32_t>(due - headless->TickCount());
        if (wait > 0) headless->Advance(static_cast<std::uint32_t>(wait));
        flow.Step(headless->TickCount());
        ++steps;
    }
    state.counters["steps_per_move"] = benchmark::Counter(static_cast<double>(steps) / static_cast<double>(moves));
}
BENCHMARK(BM_FlowStepDuringAMove);

}  // namespace
