// The game window run headless through its modal loop: golden frames of every state, the
// press flow, the BONUS, the hint, the restart command, ticks, focus and the status texts.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::ExpectGolden;
using harness::Frame;
using harness::Game;
using platform::MessageType;

// The virtual clock starts at 0, so the board's seed and with it every frame are fixed.
TEST(GameDialogTest, StartScreenMatchesTheGoldenFrame)
{
    Game game;
    game.Run();
    ASSERT_EQ(game.Backend().FrameCount(), 1u) << "the first paint draws exactly one frame";
    ExpectGolden(game.Backend().LastFrame(), "first_frame");
}

TEST(GameDialogTest, GoldenFramesOfTheGameStates)
{
    struct Case {
        std::string name;
        std::function<void(Game&)> script;
    };
    const Case cases[] = {
        {"selected_cell", [](Game& g) { g.Press(Centre(g.Flow().HintCellA())); }},
        {"hint_shown",
         [](Game& g) {
             g.Then([&g] { g.Window().NewGame(); });
             g.Wait(GameFlow::kHintPeriod);
             g.Post(MessageType::SetFocus);  // level 1 shows the hint with the next redraw
         }},
        {"paused",
         [](Game& g) {
             g.Then([&g] {
                 g.Window().Pause();
                 g.Window().RenderFrame(false);
             });
         }},
        {"game_over_time_up",
         [](Game& g) {
             g.Then([&g] {
                 g.Flow().SetLevel(3);
                 g.Window().NewGame();
             });
             g.Wait(21 * 1500 + 100);
         }},
        {"game_over_no_moves", [](Game& g) { g.Then([&g] { g.Window().GameOver(false); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.Wait(1);  // the first paint
        c.script(game);
        game.Run();
        ExpectGolden(game.Backend().LastFrame(), c.name);
    }
}

}  // namespace
