// The end of a game that takes a place, met by what the session and other clients do: a
// quit in the pause before the name window, signals while it is open, Enter held or sent to
// it, a window destroyed by another client; and a storm of restart signals.
#include "tests/e2e/TimedGameTest.h"

#include <signal.h>

#include <array>
#include <ostream>
#include <thread>

#include "platform/sqlite/SqliteStore.h"
#include "scores/HighScoreTable.h"

namespace e2e {
namespace {

struct StoredList {
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
};

// Level 3 games whose list starts at ten zero scores, so that one move takes place 0 and the
// name window comes as soon as the time runs out; the game's clock runs fast meanwhile.
class QuitTest : public TimedGameTest {
protected:
    void SetUp() override
    {
        TimedGameTest::SetUp();
        FreshStore();
        m_clockRate = kOneMoveRate;
    }

    void FreshStore() override
    {
        std::filesystem::remove_all(m_game.DataHome());
        platform::sqlite::SqliteStore store(m_game.StorePath());
        HighScoreTable table(store);
        const std::array<unsigned char, 4> zero{};
        for (int i = 0; i < HighScoreTable::kEntries; ++i) {
            store.SetValue(table.m_keyLevel3, "Score" + std::to_string(i), platform::REG_DWORD, zero);
        }
    }

    // The level 3 list as the store holds it once the game has ended.
    StoredList Level3() const
    {
        platform::sqlite::SqliteStore store(m_game.StorePath());
        HighScoreTable table(store);
        StoredList list;
        table.ReadList(list.names, list.scores, 3);
        return list;
    }

    // Starts a level 3 game and plays one move; the name window follows the end of its time.
    void StartScoringGame()
    {
        StartGame();
        ASSERT_TRUE(Ok()) << m_game.Stderr();
        StartLevel(kLevel3Button);
        ASSERT_EQ(PlayMoves(1), Played::kAll) << "could not read the board or find a move";
    }

    // Waits for the end of the game and for the window it asks the name in, which gets the
    // keyboard focus unless `focus` is false.
    Window ScoringGameToTheNameEntry(bool focus = true)
    {
        StartScoringGame();
        if (HasFatalFailure()) return 0;
        // The game's last frame shows for half a second of its time, at a fast clock too
        // short to be sure of catching; the name window comes only after it.
        const Window entry = WaitSecondWindow(90s);
        EXPECT_NE(entry, 0u) << "no name window for a score that takes place 0 (the game did not end?)";
        if (entry != 0 && focus) X().Focus(entry);
        return entry;
    }

    // The game ends with status 0 within `limit`; how long it took goes to the log.
    void ExpectEndsWithStatusZero(std::chrono::milliseconds limit = 5s)
    {
        const auto asked = std::chrono::steady_clock::now();
        const std::optional<int> status = m_game.WaitExit(limit);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << m_game.Stderr();
        RecordProperty("took_ms", static_cast<int>(took.count()));
    }

    void ExpectPlaceZeroHolds(const std::string& name)
    {
        const StoredList list = Level3();
        ASSERT_EQ(list.scores.size(), 10u);
        EXPECT_GT(list.scores[0], 0u) << "the game's score is not in the list";
        EXPECT_EQ(list.names[0], name);
    }
};

enum class Quit { Sigterm, Sigint, Sighup, CloseBox };

// One game a case, so that each case has the time limit of one test to itself.
class QuitByTest : public QuitTest, public ::testing::WithParamInterface<Quit> {
protected:
    void SendQuit()
    {
        switch (GetParam()) {
        case Quit::Sigterm: m_game.Signal(SIGTERM); break;
        case Quit::Sigint: m_game.Signal(SIGINT); break;
        case Quit::Sighup: m_game.Signal(SIGHUP); break;
        case Quit::CloseBox: X().RequestClose(m_window); break;
        }
    }
};

const char* NameOf(Quit quit)
{
    switch (quit) {
    case Quit::Sigterm: return "Sigterm";
    case Quit::Sigint: return "Sigint";
    case Quit::Sighup: return "Sighup";
    case Quit::CloseBox: return "MainCloseBox";
    }
    return "Unknown";
}

// The case's name in test lists, instead of its bytes.
void PrintTo(Quit quit, std::ostream* out)
{
    *out << NameOf(quit);
}

std::string QuitName(const ::testing::TestParamInfo<Quit>& info)
{
    return NameOf(info.param);
}

class QuitInThePauseTest : public QuitByTest {
protected:
    void SetUp() override
    {
        QuitByTest::SetUp();
        m_clockRate = kQuitInThePauseRate;
    }
};

TEST_P(QuitInThePauseTest, EndsTheGameAndStoresTheEmptyName)
{
    StartScoringGame();
    bool timeUp = false;
    // Looked for often: the quit must come within the pause.
    ASSERT_FALSE(WaitGameOver(90s, timeUp, 10ms).pixels.empty()) << "the game did not end";
    // The final frame shows for half a second of the game's time before the name window is made.
    ASSERT_EQ(Windows().size(), 1u) << "the name window is open already: the quit would come after the pause";
    SendQuit();
    ExpectEndsWithStatusZero();
    ExpectPlaceZeroHolds("");
}

INSTANTIATE_TEST_SUITE_P(QuitTest, QuitInThePauseTest, ::testing::Values(Quit::Sigterm, Quit::CloseBox), QuitName);

using QuitDuringTheNameEntryTest = QuitByTest;

TEST_P(QuitDuringTheNameEntryTest, EndsTheGameAndStoresTheTypedName)
{
    ASSERT_NE(ScoringGameToTheNameEntry(), 0u);
    X().Type("Ana");
    std::this_thread::sleep_for(300ms);
    SendQuit();
    ExpectEndsWithStatusZero();
    ExpectPlaceZeroHolds("Ana");
}

INSTANTIATE_TEST_SUITE_P(QuitTest, QuitDuringTheNameEntryTest,
                         ::testing::Values(Quit::Sigterm, Quit::Sigint, Quit::Sighup, Quit::CloseBox), QuitName);

struct ClosingKey {
    const char* name;
    bool synthetic;
    bool focused;
    std::chrono::milliseconds held;
};

void PrintTo(const ClosingKey& key, std::ostream* out)
{
    *out << key.name;
}

std::string KeyName(const ::testing::TestParamInfo<ClosingKey>& info)
{
    return info.param.name;
}

class ClosingKeyTest : public QuitTest, public ::testing::WithParamInterface<ClosingKey> {};

TEST_P(ClosingKeyTest, TheKeyThatClosesTheNameWindowNeverReachesTheMainWindow)
{
    const ClosingKey& c = GetParam();
    const Window entry = ScoringGameToTheNameEntry(c.focused);
    ASSERT_NE(entry, 0u);
    if (c.focused) {
        X().Type("Bo");
    } else {
        for (const unsigned long key : {'B', 'o'}) {
            X().SendKey(entry, key, true);
            X().SendKey(entry, key, false);
        }
    }
    std::this_thread::sleep_for(300ms);
    if (c.synthetic) {
        X().SendKey(entry, 0xFF0D /* Return */, true);
        X().SendKey(entry, 0xFF0D, false);
    } else {
        X().Key(0xFF0D, true);
        std::this_thread::sleep_for(c.held);
        X().Key(0xFF0D, false);
    }
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(m_game.Running()) << Describe(m_game.WaitExit(0ms)) << "\n" << m_game.Stderr();
    EXPECT_EQ(Windows().size(), 1u) << "the name window is still open";
    CloseAndExpectStatusZero();
    ExpectPlaceZeroHolds("Bo");
    EXPECT_EQ(m_game.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    QuitTest, ClosingKeyTest,
    ::testing::Values(ClosingKey{"EnterHeldFor1500ms", false, true, 1500ms},
                      ClosingKey{"EnterSentByAnotherClientToTheFocusedNameWindow", true, true, 0ms},
                      ClosingKey{"EnterSentByAnotherClientToTheNameWindowWithoutTheFocus", true, false, 0ms}),
    KeyName);

class DestroyedWindowTest : public QuitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyedWindowTest, AWindowDestroyedByAnotherClientCountsAsClosedByItsCloseBox)
{
    const bool mainWindow = GetParam();
    const Window entry = ScoringGameToTheNameEntry();
    ASSERT_NE(entry, 0u);
    X().Type("Cy");
    std::this_thread::sleep_for(300ms);
    X().DestroyWindow(mainWindow ? m_window : entry);
    if (mainWindow) {
        ExpectEndsWithStatusZero();
    } else {
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(m_game.Running()) << Describe(m_game.WaitExit(0ms)) << "\n" << m_game.Stderr();
        EXPECT_EQ(Windows().size(), 1u);
        CloseAndExpectStatusZero();
    }
    ExpectPlaceZeroHolds("Cy");
    EXPECT_EQ(m_game.Stderr(), "");
}

std::string WindowName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "MainWindow" : "NameWindow";
}

INSTANTIATE_TEST_SUITE_P(QuitTest, DestroyedWindowTest, ::testing::Values(false, true), WindowName);

TEST_F(E2eTest, TheMainWindowDestroyedByAnotherClientEndsTheGameWithStatusZero)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    X().DestroyWindow(m_window);
    const std::optional<int> status = m_game.WaitExit(5s);
    EXPECT_EQ(status, std::optional<int>(0)) << Describe(status);
    EXPECT_EQ(m_game.Stderr(), "");
}

TEST_F(E2eTest, AStormOfRestartSignalsFoldsIntoOneAndTheWindowStaysResponsive)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    // As fast as a shell loop sends them: each one arrives on its own, none merges in the kernel.
    for (int i = 0; i < 10000; ++i) {
        m_game.Signal(SIGUSR1);
        std::this_thread::sleep_for(200us);
    }
    // The close waits behind every restart that was not folded into another.
    X().RequestClose(m_window);
    const std::optional<int> status = m_game.WaitExit(10s);
    EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << m_game.Stderr();
}

}  // namespace
}  // namespace e2e
