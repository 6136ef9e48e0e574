// The real window's whole frame, GameDialog::RenderFrame on the headless backend (compose
// and show), measured inside the window's own modal loop; compare with BM_ClearAndCopyFrame.
#include <benchmark/benchmark.h>

#include "app/GameDialog.h"
#include "bench/PlayedGame.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"

namespace {

enum class Scene { Board, AboutPanel, HighScoreScreen };

// Builds a fresh window on a fresh backend, opens it, and times frames from inside its loop,
// where the display is open and the pictures are loaded, as in the game.
void BM_RenderFrame(benchmark::State& state)
{
    platform::headless::ScopedHeadless headless;
    platform::ScopedResources resources{EmbeddedResources()};
    GameDialog window;
    const auto scene = static_cast<Scene>(state.range(0));
    // A moment of virtual time first, so that the first paint has opened the display.
    headless->ScriptWait(1);
    headless->ScriptCall([&] {
        // Level 2: the time bar is drawn, as in a timed game.
        window.Flow().SetLevel(2);
        window.NewGame();
        if (scene == Scene::AboutPanel) window.About().Show();
        if (scene == Scene::HighScoreScreen) window.HighScoreScreen().Open(2, &window.HighScores());
        const std::size_t before = headless->FrameCount();
        for (auto _ : state) {
            window.RenderFrame(false);
        }
        // Every iteration must have reached the screen, or the figure is of nothing.
        if (headless->FrameCount() - before != static_cast<std::size_t>(state.iterations())) {
            state.SkipWithError("frames were not shown");
        }
    });
    window.DoModal();
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("scene");

// The frames of a game that plays the moves its board offers, one after another, each drawn as
// the loop's steps draw them: swaps, clears, falls and the score that counts, with the few
// frames between moves at rest. Each iteration is one step and its frame.
void BM_RenderFrameAnimating(benchmark::State& state)
{
    platform::headless::ScopedHeadless headless;
    platform::ScopedResources resources{EmbeddedResources()};
    GameDialog window;
    headless->ScriptWait(200);  // the first paint and the rest loaded
    headless->ScriptCall([&] {
        std::size_t moves = 0;
        for (auto _ : state) moves += bench::StepPlayedGame(window) ? 1 : 0;
        state.counters["moves"] = static_cast<double>(moves);
    });
    window.DoModal();
}
BENCHMARK(BM_RenderFrameAnimating);

}  // namespace
