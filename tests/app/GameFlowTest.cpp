// The game flow as a player meets it through the window: presses, drags and releases, the
// BONUS, the hint, the restart command, ticks, focus, Enter and the status texts.
#include "app/GameFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "res/SoundSlots.h"
#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::Frame;
using harness::Game;
using platform::MessageType;

// Starts a game at `level` as the level buttons do.
void StartLevel(Game& game, std::uint32_t level)
{
    // The level goes in first so that the new game is dealt and its bar set up for it; NewGame()
    // takes no level of its own.
    game.Flow().SetLevel(level);
    game.Window().NewGame();
}

// Every case gets its own Game, so nothing carries over from one to the next. The script queues
// input behind the first paint, Run() plays it to the end, and the check reads the state that is
// left. Whatever must happen between two inputs is queued with Then() instead of being done
// directly in the script.
TEST(GameFlowTest, PressFlow)
{
    struct Case {
        std::string rule;
        std::function<void(Game&)> script;
        std::function<void(Game&)> check;
    };
    const Case cases[] = {
        {"a press on the selected cell leaves it selected and plays nothing",
         [](Game& g) {
             Cell* a = g.Flow().HintCellA();
             g.Click(Centre(a));
             // Queued between the two presses, so the click of the first selection is dropped and
             // the check hears only what the second press plays.
             g.Then([&g] { g.Backend().ClearSounds(); });
             g.Click(Centre(a));
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().SelectedCell(), g.Flow().GetBoard().CellByIndex(g.Flow().HintCellA()->m_index));
             EXPECT_TRUE(g.Backend().Sounds().empty());
         }},
        {"a diagonal press moves the selection there with a click",
         [](Game& g) {
             // The board is eight cells wide, so index 9 is row 1, column 1. One down and one
             // right is 9 + 8 + 1 = 18, the index that the check expects.
             Cell* a = g.Flow().GetBoard().CellByIndex(9);
             g.Click(Centre(a));
             g.Then([&g] { g.Backend().ClearSounds(); });
             g.Click(Centre(a->m_down->m_right));
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().SelectedCell(), g.Flow().GetBoard().CellByIndex(18));
             EXPECT_EQ(g.Sounds(kSoundClick), 1u);
             EXPECT_EQ(g.Flow().Score().m_points, 0u);
         }},
        {"a rejected swap slides back with its sound, leaves no selection and starts no hint timer",
         [](Game& g) {
             const auto [a, b] = harness::RejectedSwap(g.Flow().GetBoard());
             // A failed ASSERT returns from this lambda only: no press is queued, but the run and
             // the check still follow and report their own failures.
             ASSERT_NE(a, nullptr);
             g.Click(Centre(a));
             g.Click(Centre(b));
         },
         [](Game& g) {
             EXPECT_EQ(g.Sounds(kSoundSwapBack), 1u);
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
             EXPECT_FALSE(g.Flow().LastSwapStood());
             EXPECT_FALSE(g.Flow().HintTimer().IsRunning());
             EXPECT_EQ(g.Flow().Score().m_points, 0u);
         }},
        {"a press on a paused board resumes it and selects nothing",
         [](Game& g) {
             g.Then([&g] { g.Window().Pause(); });
             g.Click(Centre(g.Flow().HintCellA()));
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsPaused());
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
             EXPECT_TRUE(g.Flow().HintTimer().IsRunning()) << "a resume starts the hint timer";
         }},
        {"a press after the end starts a new game at the same level and selects nothing",
         [](Game& g) {
             g.Then([&g] {
                 StartLevel(g, 2);
                 // Points and a level other than 1 are set so that the check can tell a new game
                 // (score back to 0) that kept its level (still 2) from a start over at the first
                 // level.
                 g.Flow().Score().m_points = 70;
                 g.Window().GameOver(false);
             });
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(0)));
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsOver());
             EXPECT_EQ(g.Flow().Level(), 2u);
             EXPECT_EQ(g.Flow().Score().m_points, 0u);
             EXPECT_EQ(g.Flow().Bar().m_value, 110u);
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
             EXPECT_TRUE(g.Flow().PressConsumed());
         }},
        {"a selection survives the end of the game by time into the next game",
         [](Game& g) {
             g.Then([&g] { StartLevel(g, 3); });
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(27)));
             // The bar loses a step every 1500 ms. Twenty-one ticks take 31,500 ms, and the extra
             // 100 ms lets the last one be handled before the step below confirms that time ran
             // out.
             g.Wait(21 * 1500 + 100);
             g.Then([&g] { EXPECT_TRUE(g.Flow().TimeUp()); });
             // This press lands on cell 0 but only starts the next game. The selection must
             // therefore still be cell 27, neither empty nor moved to cell 0.
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(0)));
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsOver());
             EXPECT_EQ(g.Flow().SelectedCell(), g.Flow().GetBoard().CellByIndex(27));
         }},
        {"one press and drag swaps once; the drag after the swap selects nothing",
         [](Game& g) {
             const Point pa = Centre(g.Flow().HintCellA());
             const Point pb = Centre(g.Flow().HintCellB());
             g.Press(pa);
             g.Drag(pb);
             // One cell beyond pb in the direction of the swap: with pa at x 100 and pb at x 124
             // this is x 148. The button is still down, so without the rule under test the drag
             // could start a second selection here.
             g.Drag({pb.x + (pb.x - pa.x), pb.y + (pb.y - pa.y)});
             g.Release(pb);
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
             EXPECT_TRUE(g.Flow().LastSwapStood());
             // The smallest clearing, three cells, is worth 10. Larger ones and cascades add to
             // it, hence a lower bound and not an exact score.
             EXPECT_GE(g.Flow().Score().m_points, 10u);
             EXPECT_EQ(g.Sounds(kSoundClick), 2u) << "the selection's click and the swap's";
             EXPECT_TRUE(g.Flow().HintTimer().IsRunning()) << "a swap that stood starts the hint timer";
         }},
        {"a drag with another button held does nothing",
         [](Game& g) {
             const Point pa = Centre(g.Flow().HintCellA());
             g.Press(pa);
             // Posted by hand because the flags matter: the left button comes together with
             // kShiftKey, so they are not kLeftButton alone. The move ends on the cell that would
             // complete a swap, and the selection has to stay where the press put it.
             g.Backend().PostInput(
                 harness::Mouse(MessageType::MouseMove, Centre(g.Flow().HintCellB()), platform::kLeftButton | platform::kShiftKey));
         },
         [](Game& g) { EXPECT_EQ(g.Flow().SelectedCell(), g.Flow().HintCellA()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Game game;
        game.Wait(1);  // the first paint lays the board out
        c.script(game);
        game.Run();
        c.check(game);
    }
}

// The move the search found, with the cells that its first clearing takes.
struct FoundMove {
    Cell* a;
    Cell* b;
    std::uint32_t firstPoints;
};

// Must be called before the move is played, as it reads the hint cells and the board as they
// stand. The cells it returns belong to the board, not to the caller.
FoundMove Found(GameFlow& flow)
{
    const std::size_t cells = harness::CellsClearedBySwap(flow.GetBoard(), flow.HintCellA(), flow.HintCellB());
    // Three cells give 10 points and each further one 20 more, so four give 30 and five give 50.
    // The count is unsigned; the comparison keeps a count below three from wrapping round to a
    // huge score.
    const std::uint32_t points = 10 + 20 * static_cast<std::uint32_t>(cells > 3 ? cells - 3 : 0);
    return {flow.HintCellA(), flow.HintCellB(), points};
}

TEST(GameFlowTest, AFullBarGivesTheBonus)
{
    for (const std::uint32_t level : {1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        Game game;
        GameFlow& flow = game.Flow();
        std::uint32_t expectedScore = 0;
        std::uint32_t expectedBar = 0;
        game.Wait(1);
        game.Then([&] {
            StartLevel(game, level);
            // Set after StartLevel(), which would reset both. At 219 the bar is so nearly full
            // that even the smallest clearing, which adds 10 / 5 = 2, brings the BONUS.
            flow.Score().m_points = 400;
            flow.Bar().m_value = 219;
            const FoundMove move = Found(flow);
            // The BONUS adds a tenth to the score, the clearing's own points included, and the
            // fraction is cut off. With a three-cell clearing: (400 + 10) * 1.1 gives 451.
            expectedScore = static_cast<std::uint32_t>((400 + move.firstPoints) * 1.1);
            // Level 1 drops to a fixed 5. The other levels keep half of the bar plus 5, in whole
            // numbers: 219 + 10 / 5 = 221, halved to 110, then 115.
            expectedBar = level == 1 ? 5 : (219 + move.firstPoints / 5) / 2 + 5;
            game.Backend().ClearSounds();
            // The new game's move, played once it is known.
            game.Click(Centre(move.a));
            game.Click(Centre(move.b));
        });
        // Read while the picture falls: later ticks drain the bar again.
        bool sawFall = false;
        std::uint32_t barDuringFall = 0;
        game.Backend().SetFrameObserver([&](const Frame&) {
            // Only the first frame with the picture counts. Without the sawFall test, each later
            // frame would overwrite the value, and a tick during the fall could change it.
            if (sawFall || !game.Window().Bonus().m_bonusShown) return;
            sawFall = true;
            barDuringFall = flow.Bar().m_value;
        });
        game.Run();

        EXPECT_TRUE(sawFall);
        EXPECT_EQ(barDuringFall, expectedBar);
        EXPECT_FALSE(game.Window().Bonus().m_bonusShown) << "the picture is gone afterwards";
        EXPECT_EQ(game.Sounds(kSoundBonus), 1u);
        EXPECT_EQ(flow.Score().m_points, expectedScore) << "the swap's cascade finds nothing after the new board";
        EXPECT_TRUE(harness::PatternCells(flow.GetBoard()).empty());
        for (int i = 0; i < Board::kCells; ++i) EXPECT_NE(flow.GetBoard().CellByIndex(i)->m_shape, nullptr);
    }
}

// The board reports every sound of a move; whether it is heard is the game's switch.
TEST(GameFlowTest, WithTheSoundOffAMovePlaysNothingAndStillScores)
{
    Game game;
    GameFlow& flow = game.Flow();
    game.Wait(1);
    game.Then([&] {
        flow.SetSoundOn(false);
        const auto [a, b] = harness::RejectedSwap(flow.GetBoard());
        ASSERT_NE(a, nullptr);
        game.Click(Centre(a));
        game.Click(Centre(b));
        // Nested so that the hint cells are looked up after the rejected swap has been played. The
        // test thus covers both the slide back and a swap that stands, each of which has sounds
        // with the switch on.
        game.Then([&game, &flow] {
            game.Click(Centre(flow.HintCellA()));
            game.Click(Centre(flow.HintCellB()));
        });
    });
    game.Run();
    EXPECT_TRUE(flow.LastSwapStood());
    EXPECT_GE(flow.Score().m_points, 10u);
    EXPECT_TRUE(game.Backend().Sounds().empty());
}

// A new game empties the board and shows it empty once; the new board shows with the next
// frame that something else draws.
TEST(GameFlowTest, ANewGameShowsOneFrameOfTheEmptiedBoard)
{
    Game game;
    std::size_t frames = 0;
    game.Wait(1);
    game.Then([&] {
        frames = game.Backend().FrameCount();
        game.Window().NewGame();
        // NewGame() draws its frame before it returns, so the count and the last frame can be
        // checked at once, without another turn of the loop.
        EXPECT_EQ(game.Backend().FrameCount(), frames + 1);
        const Frame& frame = game.Backend().LastFrame();
        for (int i = 0; i < Board::kCells; ++i) {
            const Point centre = layout::CellCentre(i);
            // The squares alternate by row plus column: cell 0 (0 + 0) and cell 9 (1 + 1) are
            // light, cell 8 (1 + 0) is dark. A bare square colour at the centre means that no
            // shape is drawn there.
            const std::uint32_t square = (i / 8 + i % 8) % 2 == 0 ? 0x808080u : 0x404040u;
            EXPECT_EQ(frame.pixels[static_cast<std::size_t>(centre.y * frame.width + centre.x)], square) << i;
        }
    });
    game.Run();
}

TEST(GameFlowTest, TheBonusPictureMidFallMatchesTheGoldenFrame)
{
    Game game;
    GameFlow& flow = game.Flow();
    game.Wait(1);
    // Only the bar is changed and no new game is started: the two presses below are aimed at the
    // present board's hint cells, and a new deal would move them.
    game.Then([&] { flow.Bar().m_value = 219; });
    game.Click(Centre(flow.HintCellA()));
    game.Click(Centre(flow.HintCellB()));
    std::optional<Frame> midFall;
    game.Backend().SetFrameObserver([&](const Frame& frame) {
        // The first frame past 60 is kept. The picture bounces and can pass this height again, so
        // later frames must not replace it.
        if (!midFall && game.Window().Bonus().m_bonusShown && game.Window().Bonus().m_bonusY > 60.0) midFall = frame;
    });
    game.Run();
    ASSERT_TRUE(midFall.has_value());
    harness::ExpectGolden(*midFall, "bonus_mid_fall");
}

TEST(GameFlowTest, TheHintShowsFromTheFrameAfterItsTimerFires)
{
    Game game;
    GameFlow& flow = game.Flow();
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> firing;
    game.Wait(1);
    game.Then([&] { game.Window().NewGame(); });  // level 1: only the hint timer runs
    // Stops 2 ms short of the period; the 3 ms waited further down then carry the clock past it,
    // so the two checks stand on either side of the firing.
    game.Wait(GameFlow::kHintPeriod - 2);
    game.Then([&] {
        EXPECT_FALSE(flow.HintShown()) << "not before 30 s";
        // A frame drawn on purpose for comparison: the last one so far is the new game's, which
        // shows the emptied board and would differ with or without a hint.
        game.Window().RenderFrame(false);
        before = game.Backend().LastFrame().pixels;
    });
    game.Wait(3);
    game.Then([&] {
        EXPECT_TRUE(flow.HintShown());
        firing = game.Backend().LastFrame().pixels;
    });
    // On level 1 no tick redraws the window, so regaining the focus supplies the next frame, the
    // one that shows the hint.
    game.Post(MessageType::SetFocus);
    game.Run();
    EXPECT_EQ(firing, before) << "the frame that the firing draws shows no hint yet";
    EXPECT_NE(game.Backend().LastFrame().pixels, before) << "the next frame shows it";
    EXPECT_TRUE(flow.HintTimer().IsRunning()) << "the hint timer keeps running";
}

TEST(GameFlowTest, TicksDrainOnlyWhilePlaying)
{
    struct Case {
        std::string state;
        std::function<void(Game&)> enter;
        std::uint32_t drained;  // over three ticks
        // The tick timer fires; where a tick could only redraw (paused, over) none does.
        bool ticking = true;
    };
    // On level 2 a tick takes 3, so three take 9. The restart command leaves a step of 2, so three
    // take 6. Losing the focus does not stop the game, hence 9 again.
    const Case cases[] = {
        {"playing on level 2", [](Game&) {}, 9},
        {"after the restart command", [](Game& g) { g.Window().RestartGame(); }, 6},
        {"paused", [](Game& g) { g.Window().Pause(); }, 0, false},
        {"paused, then restarted: the pause holds", [](Game& g) {
             g.Window().Pause();
             g.Window().RestartGame();
         }, 0, false},
        {"over", [](Game& g) { g.Window().GameOver(false); }, 0, false},
        {"focus lost", [](Game& g) { g.Backend().PostInput(platform::Message{.type = MessageType::KillFocus}); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Game game;
        std::uint32_t start = 0;
        std::size_t frames = 0;
        game.Wait(1);
        game.Then([&] {
            StartLevel(game, 2);
            c.enter(game);
        });
        // Gives input posted by enter(), such as the lost focus, and any repaint it causes time to
        // be handled before the bar and the frame count are read as the baseline.
        game.Wait(1);
        game.Then([&] {
            start = game.Flow().Bar().m_value;
            frames = game.Backend().FrameCount();
        });
        // Together with the 1 ms above this reaches 4501 ms after the start: the ticks at 1500,
        // 3000 and 4500 ms are in, the one at 6000 ms is not.
        game.Wait(3 * 1500);
        game.Run();
        EXPECT_EQ(start - game.Flow().Bar().m_value, c.drained);
        if (c.ticking) {
            EXPECT_GE(game.Backend().FrameCount() - frames, 3u) << "every tick redraws";
        } else {
            EXPECT_FALSE(game.Flow().Bar().m_tickTimer.IsRunning());
            EXPECT_EQ(game.Backend().FrameCount(), frames);
        }
    }
}

TEST(GameFlowTest, RestartCommandFromOutside)
{
    Game game;
    game.Wait(1);
    game.Then([&] {
        StartLevel(game, 2);
        game.Flow().Score().m_points = 500;
        game.Window().Pause();
    });
    game.Backend().PostInput(platform::Message{.type = MessageType::Command, .id = platform::kRestartCommand});
    std::size_t frames = 0;
    // Read straight after the command. The repaint comes with a later turn of the loop, and since
    // the paused game has no ticks, the extra frame expected below can be put down to the command.
    game.Then([&] { frames = game.Backend().FrameCount(); });
    game.Wait(1);
    game.Run();
    EXPECT_TRUE(game.Flow().IsPaused());
    // The command sets the step to 2 even though the game was on level 2, whose own step is 3;
    // score and bar start afresh while the pause stays.
    EXPECT_EQ(game.Flow().Bar().m_step, 2u);
    EXPECT_EQ(game.Flow().Bar().m_value, 110u);
    EXPECT_EQ(game.Flow().Score().m_points, 0u);
    EXPECT_GT(game.Backend().FrameCount(), frames) << "the window repaints";
}

TEST(GameFlowTest, KeysAndFocus)
{
    {
        Game game;
        game.Post(MessageType::KeyEnter);
        // Stands in the script behind Enter only to be left over: Enter ends the loop, so
        // ScriptDone() stays false.
        game.Click(Centre(game.Flow().GetBoard().CellByIndex(0)));
        EXPECT_EQ(game.Run(), platform::kIdOk);
        EXPECT_FALSE(game.Backend().ScriptDone()) << "nothing after Enter is handled";
    }
    {
        Game game;
        game.Post(MessageType::KeyEscape);
        EXPECT_EQ(game.Run(), platform::kIdCancel);
    }
    {
        Game game;
        std::size_t frames = 0;
        game.Wait(1);
        game.Then([&] { frames = game.Backend().FrameCount(); });
        game.Post(MessageType::KillFocus);
        game.Then([&] { EXPECT_EQ(game.Backend().FrameCount(), frames) << "losing the focus draws nothing"; });
        game.Post(MessageType::SetFocus);
        game.Run();
        EXPECT_EQ(game.Backend().FrameCount(), frames + 1) << "regaining it redraws";
    }
}

// The columns that bright (text) pixels take in a row band of the frame.
std::pair<int, int> TextColumns(const Frame& frame, int left, int right)
{
    // The bounds start crossed, so a band without text returns first > last: for columns 10 to 50
    // that is {50, 9}. Callers must test for this before they work out a centre.
    int first = right;
    int last = left - 1;
    for (int y = layout::kStatusTextY; y < layout::kStatusTextY + 18; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
            // All three channels must be above 192, which leaves out greys such as 0x808080 and
            // any strong colour, and counts only nearly white pixels.
            if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(GameFlowTest, StatusNumbersStandCentredInTheirBoxes)
{
    struct Case {
        std::uint32_t level;
        std::uint32_t best;
    };
    // The best scores run from one digit to ten, the longest a 32-bit value can have, since
    // centring errors show as the width changes.
    for (const Case c : {Case{2, 0}, Case{3, 1000}, Case{3, 4294967295u}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " best " << c.best);
        Game game;
        game.Wait(1);
        game.Then([&] {
            StartLevel(game, c.level);
            game.Window().SetBestScore(c.best);
            game.Window().RenderFrame(false);
        });
        game.Run();
        const Frame& frame = game.Backend().LastFrame();
        const auto [levelFirst, levelLast] = TextColumns(frame, layout::kLevelX - 20, layout::kLevelX + 20);
        ASSERT_LE(levelFirst, levelLast) << "the level is written";
        // The last column is included, so its right edge is one further: columns 10 to 13 span 10
        // to 14, centre 12. One pixel of tolerance covers widths that cannot be split evenly.
        EXPECT_NEAR((levelFirst + levelLast + 1) / 2.0, layout::kLevelX, 1.0);
        const auto [bestFirst, bestLast] = TextColumns(frame, layout::kBestScoreX - 36, layout::kBestScoreX + 36);
        ASSERT_LE(bestFirst, bestLast) << "the best score is written";
        EXPECT_NEAR((bestFirst + bestLast + 1) / 2.0, layout::kBestScoreX, 1.0);
    }
}

}  // namespace

namespace {

// A move after the window stood for longer than tick counts compare (24 days): it runs at
// once, as the first did, instead of waiting on the first move's old deadline.
TEST(GameFlowTest, AMoveLongAfterTheLastRunsAtOnce)
{
    Game game;
    auto& backend = game.Backend();
    std::uint32_t before = 0;
    game.Wait(1);
    game.Then([&] {
        game.Click(Centre(game.Flow().HintCellA()));
        game.Click(Centre(game.Flow().HintCellB()));
        game.Then([&] {
            ASSERT_TRUE(game.Flow().LastSwapStood());
            // 0x90000000 ms is about 28 days, more than the 2^31 ms a signed difference of tick
            // counts can hold. Compared that way, a deadline left from the first move would seem
            // to lie about 21 days ahead.
            backend.SetTime(backend.TickCount() + 0x90000000u);
            before = backend.TickCount();
            game.Click(Centre(game.Flow().HintCellA()));
            game.Click(Centre(game.Flow().HintCellB()));
            game.Then([&] {
                EXPECT_TRUE(game.Flow().LastSwapStood());
                // A move and its cascade take seconds, not weeks.
                EXPECT_LT(backend.TickCount() - before, 60'000u);
            });
        });
    });
    game.Run();
    // Shows that the nested steps were reached; had they never run, their checks would have been
    // skipped without a failure.
    EXPECT_NE(before, 0u);
}

}  // namespace
