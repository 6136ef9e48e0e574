// The game window run headless through its modal loop: golden frames of every state, the
// press flow, the BONUS, the hint, the restart command, ticks, focus and the status texts.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/RawPicture.h"
#include "platform/web/WebStore.h"
#include "scores/HighScoreTable.h"
#include "tests/app/GameHarness.h"
#include "tests/support/FakeItemDatabase.h"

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
    std::vector<Frame> frames;
    game.Backend().SetFrameObserver([&](const Frame& frame) { frames.push_back(frame); });
    game.Wait(200);  // the rest loads over the loop's next turns, the lists last
    game.Run();
    // The first paint shows the board before the lists are read; the best score as stored
    // follows in the frame after it, and only its box changes.
    ASSERT_EQ(frames.size(), 2u) << "the first paint, then the stored best score";
    ExpectGolden(frames.back(), "first_frame");
    const Rect box{layout::kBestScoreX - 24, layout::kStatusTextY - 2, layout::kBestScoreX + 24,
                   layout::kStatusTextY + 16};
    int changed = 0;
    for (int y = 0; y < frames.back().height; ++y) {
        for (int x = 0; x < frames.back().width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * frames.back().width + x;
            if (frames.front().pixels[i] == frames.back().pixels[i]) continue;
            ++changed;
            EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                << "pixel " << x << "," << y << " changed outside the Highest box";
        }
    }
    EXPECT_GT(changed, 0) << "the first frame already showed the stored best score";
}

// A store that answers only later (the page's, until the browser's database has answered):
// the Highest box stays empty meanwhile, never 0, and shows the stored best score after.
TEST(GameDialogTest, TheHighestBoxStaysEmptyUntilAStoreThatAnswersLaterHasAnswered)
{
    // The store outlives the game's lists.
    FakeOrigin origin;
    FakeTab tab(origin);
    GameDialog* window = nullptr;
    platform::web::WebStore store(tab, {}, [&] {
        HighScoreTable::RetryAll();
        if (window != nullptr) window->Invalidate();
    });
    Game game;
    window = &game.Window();
    const platform::ScopedStore scoped(store);
    struct Shown {
        Frame frame;
        bool answered;
    };
    std::vector<Shown> frames;
    bool answered = false;
    game.Backend().SetFrameObserver([&](const Frame& frame) { frames.push_back({frame, answered}); });
    game.Wait(400);  // the rest loads over the loop's next turns, the lists last
    game.Then([&] {
        answered = true;
        origin.ServeAll();
    });
    game.Wait(200);
    game.Run();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.back().answered) << "nothing was shown after the store answered";
    ExpectGolden(frames.back().frame, "first_frame");
    for (const Shown& shown : frames) {
        if (!shown.answered) {
            EXPECT_TRUE(shown.frame.pixels == frames.front().frame.pixels) << "the box changed early";
        }
    }
}

// The first frame is drawn from pictures stored decoded: with every picture still stored as
// PNG taken out of the resources, it comes out the same.
TEST(GameDialogTest, TheFirstFrameWaitsForNoPictureToBeDecoded)
{
    const auto firstFrame = [](std::span<const platform::ResourceEntry> table) {
        Game game;
        const platform::ScopedResources resources(table);
        std::vector<Frame> frames;
        game.Backend().SetFrameObserver([&](const Frame& frame) { frames.push_back(frame); });
        game.Wait(1);  // the first paint only
        game.Run();
        return frames.empty() ? Frame{} : frames.front();
    };
    std::vector<platform::ResourceEntry> decodedOnly;
    std::size_t png = 0;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        const bool isPng = std::string_view(entry.type) == "PNG" &&
                           !IsRawPicture(std::span<const unsigned char>(entry.data, entry.size));
        png += isPng ? 1 : 0;
        if (!isPng) decodedOnly.push_back(entry);
    }
    ASSERT_GT(png, 0u) << "no picture is left to decode later";
    const Frame whole = firstFrame(EmbeddedResources());
    const Frame decoded = firstFrame(decodedOnly);
    ASSERT_FALSE(whole.pixels.empty());
    EXPECT_TRUE(decoded.pixels == whole.pixels) << "the first frame needs a picture stored as PNG";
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

namespace {

// Presses that come before the window has loaded what its first frame did not need (the
// About panel's pictures, the hidden buttons', the lists) load it at once: the frames then
// are those of the same presses after the start has settled.
TEST(GameDialogTest, PressesRightAfterTheFirstFrameFindEverythingTheyNeed)
{
    struct Press {
        Point at;
    };
    const Press presses[] = {{harness::at::kHelpTab}, {harness::at::kAbout}};
    const auto play = [&](bool early) {
        Game game;
        std::size_t frames = 0;
        Frame firstWithThePanel;
        game.Backend().SetFrameObserver([&](const Frame& frame) {
            if (game.Window().About().m_visible && firstWithThePanel.pixels.empty()) firstWithThePanel = frame;
            if (++frames != 1 || !early) return;
            // Queued now, during the first frame, these come before the loading that follows it.
            for (const Press& press : presses) {
                for (MessageType type : {MessageType::LButtonDown, MessageType::LButtonUp}) {
                    platform::PostMessage(harness::Mouse(type, press.at, type == MessageType::LButtonDown
                                                                             ? platform::kLeftButton
                                                                             : 0u));
                }
            }
        });
        game.Wait(1);
        if (!early) {
            for (const Press& press : presses) game.Click(press.at);
        }
        game.Wait(100);
        game.Run();
        EXPECT_TRUE(game.Window().About().m_visible) << (early ? "early" : "settled");
        return firstWithThePanel;
    };
    const Frame early = play(true);
    const Frame settled = play(false);
    EXPECT_TRUE(early.pixels == settled.pixels) << "the panel or the best score shows otherwise when pressed early";
}

}  // namespace
