// The desktop game deals another first board at every start: each start runs in a child
// process of its own, as a launch does, on SDL's dummy drivers.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "board/Board.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace {

using platform::sdl::SdlBackend;

// What one start deals: the kinds of the first board as digits; empty when SDL did not start.
std::string FirstBoardOfAStart()
{
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(error);
    if (backend == nullptr) return {};
    platform::Backend* previous = platform::SetBackend(backend.get());
    std::string digits;
    {
        Board board;
        board.FillWithoutPatterns();
        for (int i = 0; i < Board::kCells; ++i) digits += static_cast<char>('0' + board.CellByIndex(i)->m_shape->Kind());
    }
    platform::SetBackend(previous);
    return digits;
}

// Runs one start in a fresh process and returns what it dealt.
std::string StartInAChild()
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string digits = FirstBoardOfAStart();
        const bool written = write(fds[1], digits.data(), digits.size()) == static_cast<ssize_t>(digits.size());
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string digits;
    char buffer[128];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) digits.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? digits : std::string();
}

TEST(SdlBackendSeed, EveryStartOfTheDesktopGameDealsAnotherFirstBoard)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    constexpr int kStarts = 8;
    std::set<std::string> boards;
    for (int i = 0; i < kStarts; ++i) {
        const std::string digits = StartInAChild();
        ASSERT_EQ(digits.size(), static_cast<std::size_t>(Board::kCells)) << "start " << i << " dealt no board";
        boards.insert(digits);
    }
    EXPECT_EQ(boards.size(), static_cast<std::size_t>(kStarts)) << "some starts dealt the same board";
}

}  // namespace
