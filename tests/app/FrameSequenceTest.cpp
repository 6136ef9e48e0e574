// Whole moves through the window, frame by frame on the virtual clock: a cascade, a BONUS
// and the end of a game. The frame count, a checksum of every frame shown, the sounds with
// their times and the score pin the sequence the game shows, so that a change in how the
// animations are driven cannot change what a player sees or hears. A shown frame makes the
// loop rest one refresh before it takes the next input or step; frames that one handler
// draws one after another share that rest. A press on the board draws no frame of the tabs
// it missed, so the second press's move starts (and clicks) as the press is taken, one
// refresh sooner than when each press first drew four unchanged frames; every later sound
// and the end of each script came one refresh (16 ms) sooner with it, the time bar's tick
// (fixed by its timer, not by the press) stays where it was. Once a game is over its bar's
// timer stops, so the tick that only drew the ended game again (at 3000 ms, while the name
// was asked for) is gone from the time-up sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "res/SoundSlots.h"
#include "tests/app/GameHarness.h"

namespace {

using harness::Frame;
using harness::Game;

// The kinds of `letters` (B T S X A, one a cell in index order) on the flow's board.
void SetBoard(GameFlow& flow, std::string_view letters)
{
    Board& board = flow.GetBoard();
    for (int i = 0; i < Board::kCells; ++i) {
        const auto kind = std::string_view("BTSXA").find(letters[static_cast<std::size_t>(i)]);
        board.CellByIndex(i)->m_shape = MakeShape(static_cast<ShapeKind>(kind));
    }
    board.LayoutCells();
}

// The first seed from which Next() % 18 deals `count` crosses in a row.
unsigned SeedForCrosses(int count)
{
    for (unsigned seed = 1;; ++seed) {
        GameRandom random(seed);
        int crosses = 0;
        while (crosses < count) {
            const int draw = random.Next() % 18;
            if (draw != 4 && draw != 16 && draw != 17) break;
            ++crosses;
        }
        if (crosses == count) return seed;
    }
}

struct Sound {
    int slot;
    std::uint32_t at;  // ms after the first press
    bool operator==(const Sound&) const = default;
};

void PrintTo(const Sound& s, std::ostream* os) { *os << "{" << s.slot << ", " << s.at << "}"; }

struct Sequence {
    std::size_t frames = 0;
    std::uint64_t checksum = 0;  // FNV-1a over the pixels of every frame, in order
    std::vector<Sound> sounds;
    std::uint32_t score = 0;
    std::uint32_t bar = 0;
    std::uint32_t took = 0;  // ms from the first press to the end of the script
    std::string firstName;   // the name at the top of the level's list at the end
    bool operator==(const Sequence&) const = default;
};

struct Case {
    const char* name;
    std::uint32_t level;
    // Sets the game up before the presses; returns the two cells to swap.
    std::function<std::pair<int, int>(Game&)> setUp;
    Sequence expected;
    // Scripted after the two presses (the time that passes, what is typed).
    std::function<void(Game&)> then = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The swap of the cascade: three bars in the bottom row, then a V of arrows that the fall
// forms; the new shapes are crosses, which form nothing more.
constexpr std::string_view kCascadeBoard =
    "BTSTBTBTSASASASATBTBTBTBASASASASBTBTBTBTSAAASASATBTBTBTBBBSBASAS";
// A full board on which no swap forms a pattern.
constexpr std::string_view kNoMoveBoard = "ASTTBTTBSXSASBSXTTXBXASTAAXBTTAXBXTAXSXTSXXXBSATABTSXABSTBAASTXS";

Sequence Play(const Case& c)
{
    Game game;
    GameFlow& flow = game.Flow();
    auto& backend = game.Backend();
    Sequence seen;
    std::uint32_t start = 0;
    bool recording = false;
    backend.SetFrameObserver([&](const Frame& frame) {
        if (!recording) return;
        ++seen.frames;
        for (std::uint32_t pixel : frame.pixels) {
            for (int shift = 0; shift < 32; shift += 8) {
                seen.checksum ^= (pixel >> shift) & 0xFFu;
                seen.checksum *= 0x100000001B3ull;
            }
        }
    });
    game.Wait(1);  // the first paint lays the board out
    game.Then([&] {
        flow.GetBoard().Random().Seed(1);
        flow.SetLevel(c.level);
        game.Window().NewGame();
        const auto [a, b] = c.setUp(game);
        backend.ClearSounds();
        start = backend.TickCount();
        seen.checksum = 0xCBF29CE484222325ull;
        recording = true;
        game.Click(harness::Centre(flow.GetBoard().CellByIndex(a)));
        game.Click(harness::Centre(flow.GetBoard().CellByIndex(b)));
        if (c.then) c.then(game);
    });
    game.Run();

    for (const auto& sound : backend.Sounds()) {
        int slot = 0;
        for (int s = 1; s <= 6; ++s) {
            if (g_sounds[static_cast<std::size_t>(s)].data() == sound.data) slot = s;
        }
        seen.sounds.push_back({slot, sound.time - start});
    }
    seen.score = flow.Score().m_points;
    seen.bar = flow.Bar().m_value;
    seen.took = backend.TickCount() - start;
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
    game.Window().HighScores().ReadList(names, scores, static_cast<int>(c.level));
    seen.firstName = names.empty() ? "" : names.front();
    return seen;
}

class FrameSequenceTest : public ::testing::TestWithParam<Case> {};

TEST_P(FrameSequenceTest, FramesSoundsAndScoreAsTheGameHasAlwaysShownThem)
{
    const Case& c = GetParam();
    const Sequence seen = Play(c);
    EXPECT_EQ(seen.frames, c.expected.frames);
    EXPECT_EQ(seen.checksum, c.expected.checksum);
    EXPECT_EQ(seen.sounds, c.expected.sounds);
    EXPECT_EQ(seen.score, c.expected.score);
    EXPECT_EQ(seen.bar, c.expected.bar);
    EXPECT_EQ(seen.took, c.expected.took);
    EXPECT_EQ(seen.firstName, c.expected.firstName);
}

const Case kCases[] = {
    {"CascadeOfTwoClearings", 1,
     [](Game& game) {
         SetBoard(game.Flow(), kCascadeBoard);
         game.Flow().GetBoard().Random().Seed(SeedForCrosses(6));
         return std::pair{58, 59};
     },
     {106, 9004085054684343744ull, {{1, 16}, {1, 48}, {5, 400}, {4, 1084}, {5, 1100}, {4, 1784}, {4, 1928}}, 70, 19, 1976, "Tib"}},
    {"BonusFromTheFirstClearing", 2,
     [](Game& game) {
         game.Flow().Score().m_points = 400;
         game.Flow().Bar().m_value = 219;
         return std::pair{game.Flow().HintCellA()->m_index, game.Flow().HintCellB()->m_index};
     },
     {128, 4180430102769314754ull, {{1, 16}, {1, 48}, {2, 400}}, 451, 112, 2144, "Tib"}},
    {"RejectedSwapThatEndsTheGame", 1,
     [](Game& game) {
         SetBoard(game.Flow(), kNoMoveBoard);
         return std::pair{0, 1};
     },
     {51, 1371837205028594569ull, {{1, 16}, {1, 48}, {6, 416}, {3, 800}}, 0, 5, 1316, "Tib"}},
    {"TimeUpWithTheBestScoreAndANameTyped", 2,
     [](Game& game) {
         // A swap that slides back, then the first tick empties the bar: the score tops the list.
         game.Flow().Score().m_points = 2000;
         game.Flow().Bar().m_value = 8;
         const auto [a, b] = harness::RejectedSwap(game.Flow().GetBoard());
         return std::pair{a->m_index, b->m_index};
     },
     {53, 5752858020293071084ull, {{1, 16}, {1, 48}, {6, 416}, {3, 1500}}, 2000, 5, 4016, "Ana"},
     [](Game& game) {
         game.Wait(2500);
         game.Backend().PostInput(platform::Message{.type = platform::MessageType::TextInput, .text = "Ana"});
         game.Wait(100);
         game.Post(platform::MessageType::KeyEnter);
         game.Wait(100);
     }},
};

INSTANTIATE_TEST_SUITE_P(Moves, FrameSequenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
