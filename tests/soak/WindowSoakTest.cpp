// A long game through the real window on the headless backend: found moves and random
// swaps, with pauses, new games, level changes, the About panel, the high score screen and
// name entries in between. CI plays a short one; CORVALEN_SOAK_MOVES asks for more (the
// sanitizer build then shows any fault of memory, undefined behaviour or leak).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/app/GameHarness.h"

namespace {

using harness::Centre;
using harness::Game;
using platform::Message;
using platform::MessageType;

using namespace harness::at;

std::uint64_t MovesAsked()
{
    const char* text = std::getenv("CORVALEN_SOAK_MOVES");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : 1000;
}

// Plays one step at a time: each step posts its input and then itself again, so that every
// choice sees the game as the step before left it.
class Player {
public:
    Player(Game& game, std::uint64_t moves) : m_game(game), m_moves(moves) {}

    void Start() { m_game.Then([this] { Step(); }); }

    std::uint64_t moves = 0;
    std::uint64_t accepted = 0;
    std::uint64_t games = 0;
    std::uint64_t names = 0;
    std::uint64_t checks = 0;

private:
    void Step()
    {
        if (moves >= m_moves) return;  // the script runs out and the window closes
        GameFlow& flow = m_game.Flow();
        if (platform::ActiveDialog() != &m_game.Window()) {
            // A score took a place: the name entry waits for a name.
            ++names;
            m_game.Backend().PostInput(Message{.type = MessageType::TextInput, .text = "Soak" + std::to_string(names)});
            m_game.Backend().PostInput(Message{.type = MessageType::KeyEnter});
        } else if (flow.IsOver()) {
            ++games;
            m_game.Click(Centre(flow.GetBoard().CellByIndex(0)));
        } else {
            Act();
        }
        m_game.Then([this] { Step(); });
    }

    void Act()
    {
        GameFlow& flow = m_game.Flow();
        const int roll = static_cast<int>(m_random() % 100);
        if (flow.IsPaused()) {
            m_game.Click(roll < 50 ? kCornerPause : Centre(flow.GetBoard().CellByIndex(roll % 64)));
        } else if (roll < 60 && flow.MoveFound()) {
            Swap(flow.HintCellA(), flow.HintCellB());
        } else if (roll < 85) {
            Cell* a = flow.GetBoard().CellByIndex(static_cast<int>(m_random() % 64));
            Cell* links[] = {a->m_right, a->m_down, a->m_left, a->m_up};
            Cell* b = links[m_random() % 4];
            if (b != nullptr) Swap(a, b);
        } else if (roll < 88) {
            m_game.Click(kCornerPause);
        } else if (roll < 90) {
            m_game.Click(kGameTab);
            m_game.Click(kNew);
        } else if (roll < 92) {
            m_game.Click(kLevelTab);
            m_game.Click(kLevelButtons[m_random() % 3]);
        } else if (roll < 94) {
            m_game.Click(kHelpTab);
            m_game.Click(kAbout);
            m_game.Click(Centre(flow.GetBoard().CellByIndex(roll % 64)));
            m_game.Click(kAboutClose);
        } else if (roll < 96) {
            m_game.Click(kHighscoreTab);
            m_game.Click(kHighscoreButtons[m_random() % 3]);
            m_game.Wait(1600);
            m_game.Click(kHighscoreClose);
            m_game.Then([this] { CheckLists(); });
        } else {
            m_game.Wait(2000);  // the bar drains, the hint may come
        }
    }

    void Swap(Cell* a, Cell* b)
    {
        ++moves;
        m_game.Click(Centre(a));
        const Point pa = Centre(a);
        const Point pb = Centre(b);
        if (moves % 2 == 0) {
            m_game.Click(pb);
        } else {
            m_game.Press(pa);
            m_game.Drag(pb);
            m_game.Release(pb);
        }
        m_game.Then([this] { CheckBoard(); });
    }

    void CheckBoard()
    {
        ++checks;
        const GameFlow& flow = m_game.Flow();
        if (flow.LastSwapStood()) ++accepted;
        const Board& board = flow.GetBoard();
        for (int i = 0; i < Board::kCells; ++i) ASSERT_NE(board.CellByIndex(i)->m_shape, nullptr) << "move " << moves;
        ASSERT_TRUE(harness::PatternCells(board).empty()) << "move " << moves;
        ASSERT_TRUE(board.MovingShapes().empty());
        ASSERT_TRUE(board.Explosions().empty());
        ASSERT_FALSE(m_game.Window().Bonus().m_bonusShown);
    }

    void CheckLists()
    {
        for (int level = 1; level <= 3; ++level) {
            std::vector<std::string> names;
            std::vector<std::uint32_t> scores;
            m_game.Window().HighScores().ReadList(names, scores, level);
            ASSERT_EQ(scores.size(), 10u);
            for (std::size_t i = 1; i < scores.size(); ++i) ASSERT_GE(scores[i - 1], scores[i]);
        }
    }

    Game& m_game;
    std::uint64_t m_moves;
    std::mt19937 m_random{20261218};
};

TEST(WindowSoakTest, ALongGameKeepsEveryRule)
{
    Game game;
    Player player(game, MovesAsked());
    game.Wait(1);
    player.Start();
    game.Run();
    std::printf("soak: %llu moves (%llu accepted), %llu games ended, %llu names entered, %zu frames\n",
                static_cast<unsigned long long>(player.moves), static_cast<unsigned long long>(player.accepted),
                static_cast<unsigned long long>(player.games), static_cast<unsigned long long>(player.names),
                game.Backend().FrameCount());
    EXPECT_EQ(player.moves, MovesAsked());
    EXPECT_EQ(player.checks, player.moves);
    EXPECT_GT(player.accepted, player.moves / 3);
}

}  // namespace
