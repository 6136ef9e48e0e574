// The controls, the About panel, the high score screen and the end-of-game entry as they
// work in the real window: golden frames, the press chain, and the game flow they drive.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/SoundSlots.h"
#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::ExpectGolden;
using harness::Game;
using platform::Message;
using platform::MessageType;

using namespace harness::at;

// Typed text enters as UTF-8 and may hold several letters in one message. The name list keeps one
// byte per accented letter: "Zoë" goes in with two bytes for its last letter and is expected back
// as "Zo\x89".
Message Text(std::string utf8) { return Message{.type = MessageType::TextInput, .text = std::move(utf8)}; }

TEST(WindowControlsTest, GoldenFramesOfMenusAndPanels)
{
    struct Case {
        std::string name;
        // The script only queues input, and Run plays it. A cell looked up directly in a script is
        // therefore the one on the board before the first click, while code inside Then sees the
        // game as it is at that point of the queue.
        std::function<void(Game&)> script;
    };
    const Case cases[] = {
        {"game_menu", [](Game& g) { g.Click(kGameTab); }},
        {"level_menu", [](Game& g) { g.Click(kLevelTab); }},
        {"highscore_menu", [](Game& g) { g.Click(kHighscoreTab); }},
        {"help_menu", [](Game& g) { g.Click(kHelpTab); }},
        {"paused_game_menu",
         [](Game& g) {
             g.Click(kCornerPause);
             g.Click(kGameTab);
         }},
        {"level3_selected",
         [](Game& g) {
             g.Click(kLevelTab);
             g.Click(kLevelButtons[2]);
             // Choosing a level closes the menu, so it is opened a second time to bring the
             // selected button into the frame.
             g.Click(kLevelTab);
         }},
        {"about_panel",
         [](Game& g) {
             g.Click(kHelpTab);
             g.Click(kAbout);
         }},
        {"highscores_level2",
         [](Game& g) {
             g.Click(kHighscoreTab);
             g.Click(kHighscoreButtons[1]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case keeps an open menu, a pause or a chosen level from leaking
        // into the next golden frame.
        Game game;
        game.Wait(1);
        c.script(game);
        game.Run();
        ExpectGolden(game.Backend().LastFrame(), c.name);
    }
}

TEST(WindowControlsTest, PressChain)
{
    struct Case {
        std::string rule;
        std::function<void(Game&)> script;
        // Runs after Run has returned, so it sees the state left once the input was played, not
        // the state between two clicks.
        std::function<void(Game&)> check;
    };
    const Case cases[] = {
        {"with a menu open a press on the board only closes the menu",
         [](Game& g) {
             g.Click(kGameTab);
             g.Click(Centre(g.Flow().HintCellA()));
         },
         [](Game& g) {
             EXPECT_FALSE(g.Window().Controls().m_gameMenuButton->m_pressed);
             // HintCellA would be selected had the press gone through to the board, so a null
             // selection shows that the menu used the press up.
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
         }},
        {"a press taken by a control still lets the drag swap from the cell selected before",
         [](Game& g) {
             g.Click(Centre(g.Flow().HintCellA()));
             // The tab is pressed and held, not clicked: the drag has to arrive while the button
             // is still down, with HintCellA selected by the click before.
             g.Press(kGameTab);
             g.Drag(Centre(g.Flow().HintCellB()));
             g.Release(kGameTab);
         },
         [](Game& g) {
             EXPECT_TRUE(g.Flow().LastSwapStood());
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
         }},
        {"a level button starts a new game at its level with its best score",
         [](Game& g) {
             // The score has to be in the level 2 list before the level button is handled, because
             // the new game takes its best score from there. 1500 beats the 1000 that heads an
             // untouched list, so the two cannot be confused.
             g.Then([&g] { g.Window().HighScores().Insert("Ann", 1500, 2); });
             g.Click(kLevelTab);
             g.Click(kLevelButtons[1]);
         },
         [](Game& g) {
             EXPECT_EQ(g.Flow().Level(), 2u);
             EXPECT_EQ(g.Window().BestScore(), 1500u);
             // 110 is the value a new timed game starts with. The check comes before the first
             // tick, 1500 ms after the start, could lower it.
             EXPECT_EQ(g.Flow().Bar().m_value, 110u);
             EXPECT_TRUE(g.Flow().Bar().m_tickTimer.IsRunning());
             EXPECT_FALSE(g.Window().Controls().m_levelMenuButton->m_pressed) << "the menu closed in the same press";
         }},
        {"the corner pause button pauses, and shows Play until it resumes",
         [](Game& g) { g.Click(kCornerPause); },
         [](Game& g) {
             EXPECT_TRUE(g.Flow().IsPaused());
             EXPECT_FALSE(g.Window().Controls().m_cornerPauseToggle->m_pressed) << "released";
         }},
        {"a pause button after the end clicks but neither pauses nor resumes",
         [](Game& g) {
             g.Then([&g] { g.Window().GameOver(false); });
             g.Click(kGameTab);
             // Cleared after the tab's click and before the pause button's, so that the single
             // click sound counted below belongs to the pause button.
             g.Then([&g] { g.Backend().ClearSounds(); });
             g.Click(kMenuPause);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Flow().IsPaused());
             EXPECT_EQ(g.Sounds(kSoundClick), 1u);
         }},
        {"on level 2 the bar runs again after the About panel closes",
         [](Game& g) {
             g.Click(kLevelTab);
             g.Click(kLevelButtons[1]);
             g.Click(kHelpTab);
             g.Click(kAbout);
             g.Then([&g] {
                 EXPECT_TRUE(g.Window().About().m_visible);
                 g.Flow().Bar().Stop();  // as if it had been stopped meanwhile
             });
             g.Click(Centre(g.Flow().GetBoard().CellByIndex(0)));  // taken, nothing happens
             g.Click(kAboutClose);
         },
         [](Game& g) {
             EXPECT_FALSE(g.Window().About().m_visible);
             // The script stopped this timer by hand under the panel, so finding it running proves
             // that the close starts the bar and does not merely leave it alone.
             EXPECT_TRUE(g.Flow().Bar().m_tickTimer.IsRunning());
             EXPECT_EQ(g.Flow().SelectedCell(), nullptr);
             EXPECT_FALSE(g.Flow().HintTimer().IsRunning()) << "showing the panel stopped the hint timer";
         }},
        {"Exit ends the window through the quit message after its wait",
         [](Game& g) {
             g.Click(kGameTab);
             g.Click(kExit);
             // This click exists to stay unhandled: it keeps the script from being done, which is
             // how the check sees that input ended with Exit.
             g.Click(kGameTab);
         },
         [](Game& g) {
             EXPECT_TRUE(platform::QuitPosted());
             EXPECT_EQ(platform::QuitExitCode(), 0);
             EXPECT_FALSE(g.Backend().ScriptDone()) << "nothing after Exit is handled";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Game game;
        game.Wait(1);
        c.script(game);
        game.Run();
        c.check(game);
    }
}

TEST(WindowControlsTest, TheHighScoreScreenHoldsTheBarAndLetsDragsReachTheBoard)
{
    Game game;
    // Filled in by one queued step and read by a later one. The steps hold it by reference, so it
    // has to live until Run returns.
    std::uint32_t value = 0;
    game.Wait(1);
    game.Click(Centre(game.Flow().HintCellA()));
    game.Then([&] {
        // The level and the bar are set by hand because a level button would start a new game, and
        // the drag below needs the present board with HintCellA still selected.
        game.Flow().SetLevel(2);
        game.Flow().Bar().m_untimed = false;
        game.Flow().Bar().m_value = 150;
        game.Flow().Bar().Start();
    });
    game.Click(kHighscoreTab);
    game.Click(kHighscoreButtons[1]);
    game.Then([&] { value = game.Flow().Bar().m_value; });
    // Three tick periods of 1500 ms: a bar that was still running would have dropped well below
    // the value noted when the screen opened.
    game.Wait(3 * 1500);
    game.Then([&] { EXPECT_EQ(game.Flow().Bar().m_value, value) << "the bar stands still"; });
    // If this press reached the board it would select cell 63, and the drag would then no longer
    // pair HintCellB with HintCellA.
    game.Press(Centre(game.Flow().GetBoard().CellByIndex(63)));  // taken by the screen
    game.Drag(Centre(game.Flow().HintCellB()));
    game.Release(Centre(game.Flow().HintCellB()));
    game.Run();
    EXPECT_TRUE(game.Window().HighScoreScreen().m_visible);
    EXPECT_TRUE(game.Flow().LastSwapStood()) << "the drag swapped with the cell selected before";
}

TEST(WindowControlsTest, EndOfAGameAsksForANameWhenTheScoreTakesAPlace)
{
    struct Case {
        std::string rule;
        std::uint32_t score;
        bool soundOn;
        // Sent to the name window in this order; the last message closes it. Empty where no window
        // is expected.
        std::vector<Message> typed;
        // Counted from 0 in the level 2 list.
        int place;  // -1: none
        std::string stored;
        std::uint32_t best;
    };
    // An untouched list runs 1000, 900, down to 100. A score of 650 goes below 700 at index 3 and
    // so takes place 4; 5000 takes place 0; 100 merely equals the last entry, and a tie takes no
    // place.
    const Case cases[] = {
        {"no place: no dialog, nothing written", 100, true, {}, -1, "", 1000},
        {"Escape stores the empty name", 650, true, {Text("Bo"), Message{.type = MessageType::KeyEscape}}, 4, "", 1000},
        {"the close box stores the typed name", 650, true, {Text("Cy"), Message{.type = MessageType::Close}}, 4, "Cy",
         1000},
        {"place 0 updates the best score; accents are kept", 5000, true,
         {Text("Zoë"), Message{.type = MessageType::KeyEnter}}, 0, "Zo\x89", 5000},
        {"sound off: no game-over sound", 5000, false, {Text("Al"), Message{.type = MessageType::KeyEnter}}, 0, "Al",
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Game game;
        game.Wait(1);
        game.Then([&] {
            game.Flow().SetLevel(2);
            // Starting a game resets the points and the bar, so the level has to be set before it
            // and the score after it.
            game.Window().NewGame();
            game.Flow().SetSoundOn(c.soundOn);
            game.Flow().Score().m_points = c.score;
            game.Backend().ClearSounds();
        });
        game.Wait(35 * 1500 + 100);  // the bar runs out; the name window opens from the tick
        // These are posted before Run, yet are meant for a window that opens during the wait
        // above. They have to stay behind that wait, or they would reach the game window instead.
        for (const Message& m : c.typed) game.Backend().PostInput(m);
        game.Then([&] { EXPECT_EQ(platform::ActiveDialog(), &game.Window()) << "the dialog is closed"; });
        game.Wait(3 * 1500);  // ticks after the end only redraw
        game.Run();

        EXPECT_TRUE(game.Flow().TimeUp());
        // Counted after the extra ticks as well, so a game that ended a second time would show up
        // here as a second sound.
        EXPECT_EQ(game.Sounds(kSoundGameOver), c.soundOn ? 1u : 0u);
        EXPECT_EQ(game.Window().BestScore(), c.best);
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
        game.Window().HighScores().ReadList(names, scores, 2);
        // Guards the indexing below. A failure here leaves the whole test, so the remaining cases
        // do not run.
        ASSERT_EQ(scores.size(), 10u);
        if (c.place < 0) {
            for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(scores[i], 1000u - 100u * i);
        } else {
            EXPECT_EQ(scores[static_cast<std::size_t>(c.place)], c.score);
            EXPECT_EQ(names[static_cast<std::size_t>(c.place)], c.stored);
        }
        std::vector<std::string> level1Names;
        std::vector<std::uint32_t> level1Scores;
        game.Window().HighScores().ReadList(level1Names, level1Scores, 1);
        EXPECT_EQ(level1Scores[0], 1000u) << "the other levels' lists are untouched";
    }
}

}  // namespace

namespace {

// Input that arrives while a swap and its cascade run waits in the queue and is handled
// afterwards, in order.
TEST(WindowControlsTest, AFloodOfPressesDuringACascadeIsHandledAfterwardsInOrder)
{
    Game game;
    game.Wait(1);
    game.Click(Centre(game.Flow().HintCellA()));
    // The press on the second cell starts the swap. What follows is already queued while the
    // cascade plays.
    game.Press(Centre(game.Flow().HintCellB()));
    for (int i = 0; i < 10; ++i) {
        game.Click(kGameTab);
        game.Click(kLevelTab);
        game.Click(kHelpTab);
    }
    game.Click(kGameTab);
    game.Click(kNew);
    game.Then([&] {
        // A new game sets the points to 0. Had New been handled during the cascade, the swap would
        // have scored afterwards and left points standing.
        EXPECT_EQ(game.Flow().Score().m_points, 0u) << "New came after the swap had scored";
        EXPECT_FALSE(game.Window().Controls().m_gameMenuButton->m_pressed);
    });
    game.Click(kGameTab);
    game.Click(kExit);
    game.Click(kHelpTab);
    game.Run();
    EXPECT_TRUE(game.Flow().LastSwapStood());
    EXPECT_TRUE(platform::QuitPosted());
    EXPECT_FALSE(game.Backend().ScriptDone()) << "the press after Exit is never handled";
}

// A button's pressed look stays on the screen for its wait, and the rest of the press (the
// menu that closes, the other tabs) waits with it: in every frame of the press's first moment
// the button looks as in the first (a new game may empty the board meanwhile), and the next
// frame comes only when the wait is over.
TEST(WindowControlsTest, APressedButtonHoldsItsLookAndTheRestOfThePressForItsWait)
{
    struct Case {
        const char* name;
        Point tab;  // the menu to open first; {0, 0} for none
        Point button;
        // The least time between the frame that shows the press and the next frame with a later
        // tick count.
        std::uint32_t waitMs;
    };
    const Case cases[] = {
        {"about", kHelpTab, kAbout, 50},
        {"high scores", kHighscoreTab, kHighscoreButtons[1], 50},
        {"new", kGameTab, kNew, 50},
        {"sound", kGameTab, Point{76, 211}, 100},
        {"menu pause", kGameTab, kMenuPause, 50},
        {"corner pause", Point{0, 0}, kCornerPause, 50},
        {"exit", kGameTab, kExit, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        // One frame as the test sees it: when it was shown, and the patch of pixels around the
        // button's centre.
        struct Shown {
            std::uint32_t at;
            std::vector<std::uint32_t> pixels;
        };
        std::vector<Shown> shown;
        bool recording = false;
        game.Backend().SetFrameObserver([&](const harness::Frame& frame) {
            if (!recording) return;
            Shown button{game.Backend().TickCount(), {}};
            // Copies 11 by 11 pixels, 121 in all, row by row. For the sound button at 76, 211 that
            // is x 71 to 81 and y 206 to 216. A button centre has to lie at least 5 pixels inside
            // the frame, as nothing here clips the patch.
            for (int y = c.button.y - 5; y <= c.button.y + 5; ++y) {
                for (int x = c.button.x - 5; x <= c.button.x + 5; ++x) {
                    button.pixels.push_back(frame.pixels[static_cast<std::size_t>(y * frame.width + x)]);
                }
            }
            shown.push_back(std::move(button));
        });
        game.Wait(1);
        if (c.tab.x != 0) game.Click(c.tab);
        // Longer than the longest wait in the table, so the tab's own press is over before
        // recording begins.
        game.Wait(200);
        game.Then([&] { recording = true; });
        game.Press(c.button);
        game.Wait(300);
        game.Run();
        ASSERT_FALSE(shown.empty());
        const std::uint32_t pressed = shown.front().at;
        std::size_t first = 0;
        // Frames with the same tick count belong to the first moment of the press. On leaving the
        // loop, first is the index of the earliest later frame, or the size if there was none.
        while (first < shown.size() && shown[first].at == pressed) {
            EXPECT_EQ(shown[first].pixels, shown.front().pixels) << "frame " << first << " of the press";
            ++first;
        }
        if (first < shown.size()) {
            EXPECT_GE(shown[first].at - pressed, c.waitMs);
        }
    }
}

}  // namespace
