// How soon a press on the board shows and sounds, on the virtual clock of the real window:
// its first frame is already a changed one (nothing else draws an unchanged frame before
// it), and it and its click come within one refresh of the press being taken.
#include "app/GameDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::Frame;
using harness::Game;

struct Shown {
    std::uint32_t at;
    bool changed;  // differs from the frame shown before it
};

struct Case {
    const char* press;
    // Presses before the one measured (each followed by enough time to settle).
    std::function<void(Game&)> before;
    // Where the measured press goes.
    std::function<Point(Game&)> at;
};

TEST(PressResponseTest, APressOnTheBoardShowsAChangedFrameAndItsSoundWithinOneRefresh)
{
    const Case cases[] = {
        {"the first press selects a shape", [](Game&) {},
         [](Game& g) { return Centre(g.Flow().HintCellA()); }},
        {"a press on another shape moves the selection", [](Game& g) { g.Click(Centre(g.Flow().HintCellA())); },
         [](Game& g) { return Centre(g.Flow().GetBoard().CellByIndex(g.Flow().HintCellA()->m_index == 63 ? 0 : 63)); }},
        {"a press on the neighbour swaps", [](Game& g) { g.Click(Centre(g.Flow().HintCellA())); },
         [](Game& g) { return Centre(g.Flow().HintCellB()); }},
        {"a press on a neighbour that forms nothing slides back",
         [](Game& g) { g.Click(Centre(harness::RejectedSwap(g.Flow().GetBoard()).first)); },
         [](Game& g) { return Centre(harness::RejectedSwap(g.Flow().GetBoard()).second); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        Game game;
        auto& backend = game.Backend();
        std::vector<Shown> shown;
        std::vector<std::uint32_t> previous;
        backend.SetFrameObserver([&](const Frame& frame) {
            shown.push_back({backend.TickCount(), frame.pixels != previous});
            previous = frame.pixels;
        });
        std::uint32_t pressedAt = 0;
        std::size_t framesBefore = 0;
        std::size_t soundsBefore = 0;
        game.Wait(1);
        c.before(game);
        // Long past the last frame's refresh, so the press is taken as it comes.
        game.Wait(200);
        game.Then([&] {
            pressedAt = backend.TickCount();
            framesBefore = shown.size();
            soundsBefore = backend.Sounds().size();
        });
        game.Press(c.at(game));
        game.Wait(300);
        game.Run();

        ASSERT_GT(shown.size(), framesBefore) << "the press drew nothing";
        const Shown& first = shown[framesBefore];
        EXPECT_TRUE(first.changed) << "the first frame after the press shows nothing new";
        EXPECT_LT(first.at - pressedAt, platform::headless::HeadlessBackend::kFrameMs);
        ASSERT_GT(backend.Sounds().size(), soundsBefore) << "the press made no sound";
        EXPECT_LT(backend.Sounds()[soundsBefore].time - pressedAt, platform::headless::HeadlessBackend::kFrameMs);
    }
}

}  // namespace
