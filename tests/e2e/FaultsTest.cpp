// What the player's system may lack or do to the game: no display, no sound device, a store
// folder it cannot write, and the end of the process by a signal or the close box mid-cascade.
#include "tests/e2e/E2eTest.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace e2e {
namespace {

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(E2eTest, WithoutADisplayTheGameSaysSoInOneLineAndEndsWithStatusOne)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"SDL_VIDEODRIVER=x11", {}},
        {"no SDL_VIDEODRIVER", {{"SDL_VIDEODRIVER", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_game.Start("", c.env);
        const std::optional<int> status = m_game.WaitExit(30s);
        EXPECT_EQ(status, std::optional<int>(1)) << Describe(status);
        const std::string err = m_game.Stderr();
        EXPECT_EQ(Lines(err), 1) << err;
        EXPECT_NE(err.find("display"), std::string::npos) << err;
    }
}

TEST_F(E2eTest, WithoutAnAudioDevicePlaysSilentlyAfterOneLine)
{
    StartGame({{"SDL_AUDIODRIVER", "no-such-audio-driver"}});
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image before = WaitStill();
    // Selecting clicks; a second selection clicks again.
    Click(CellCentre(0));
    WaitStill();
    Click(CellCentre(18));
    const BoardKinds kinds = Board(WaitStill());
    EXPECT_EQ(kinds[18], -1) << "the second click selected nothing";
    EXPECT_EQ(Lines(m_game.Stderr()), 1) << m_game.Stderr();
    EXPECT_NE(m_game.Stderr().find("audio"), std::string::npos) << m_game.Stderr();
    EXPECT_TRUE(m_game.Running());
    CloseAndExpectStatusZero();
}

TEST_F(E2eTest, AStoreFolderThatCannotBeWrittenLeavesTheGamePlayableAfterOneLine)
{
    std::filesystem::create_directories(m_game.DataHome());
    if (geteuid() == 0) {
        // Root writes through any mode bits: a file where the folder should be stands in.
        std::ofstream(m_game.DataHome() / "corvalen") << "not a folder\n";
    } else {
        std::filesystem::permissions(m_game.DataHome(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    }
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const BoardKinds kinds = Board(WaitStill());
    const auto move = BoardReader::FindMove(kinds);
    ASSERT_TRUE(move);
    Drag(CellCentre(move->first), CellCentre(move->second));
    EXPECT_NE(Board(WaitStill(800ms)), kinds) << "the swap did not play";
    EXPECT_EQ(Lines(m_game.Stderr()), 1) << m_game.Stderr();
    CloseAndExpectStatusZero();
    EXPECT_FALSE(std::filesystem::exists(m_game.StorePath()));
}

struct Ending {
    const char* name;
    bool signal;
};

TEST_F(E2eTest, SigtermAndTheCloseBoxDuringACascadeEndWithinASecondWithStatusZero)
{
    for (const Ending& e : {Ending{"SIGTERM", true}, Ending{"close box", false}}) {
        SCOPED_TRACE(e.name);
        StartGame();
        ASSERT_TRUE(Ok()) << m_game.Stderr();
        const Image rest = WaitStill();
        const auto move = BoardReader::FindMove(Board(rest));
        ASSERT_TRUE(move);
        Drag(CellCentre(move->first), CellCentre(move->second));
        // The shapes are moving: the swap's slide, explosions and falls run now.
        ASSERT_NE(Shot(), rest);
        const auto asked = std::chrono::steady_clock::now();
        if (e.signal) {
            m_game.Signal(SIGTERM);
        } else {
            X().RequestClose(m_window);
        }
        const std::optional<int> status = m_game.WaitExit(10s);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << m_game.Stderr();
        EXPECT_LE(took.count(), 1000) << "took " << took.count() << " ms to end";
    }
}

}  // namespace
}  // namespace e2e
