// Help > Index's opener: started with the document's URL, never waited for by the caller,
// and one line on standard error when the document cannot be opened.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/DocumentOpener.h"

namespace {

using platform::sdl::DocumentOpener;

// Each test runs in a directory of its own that holds a small document. FakeOpener writes a script
// there, Open runs a DocumentOpener on that script and returns the lines it reported, and
// Arguments reads back what the script recorded. Arguments therefore has something to read only
// after Open has run a fake opener. Line builds the message expected for a failure, so tests
// compare whole lines.
class DocumentOpenerTest : public ::testing::Test {
protected:
    // The process id and test name keep simultaneous runs apart; a directory left under the same
    // name is emptied first.
    DocumentOpenerTest()
        : m_dir(std::filesystem::temp_directory_path() /
                ("corvalen-opener-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_document = m_dir / "Corvalenhelp.htm";
        std::ofstream(m_document) << "<html></html>\n";
    }
    ~DocumentOpenerTest() override { std::filesystem::remove_all(m_dir); }

    // A stand-in opener: a shell script that records its arguments, then runs `body`.
    std::filesystem::path FakeOpener(const std::string& body)
    {
        const std::filesystem::path script = m_dir / "xdg-open";
        // The temporary stream closes at the end of the statement, so the script is complete
        // before it is run. Its printf writes one line per argument, and `body` comes last so that
        // its exit status becomes the script's.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (m_dir / "arguments").string() << "'\n"
                              << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    std::vector<std::string> Open(const std::string& program)
    {
        std::vector<std::string> lines;
        std::mutex mutex;
        // The callback may run on another thread, hence the lock. It refers to locals, so the wait
        // below has to finish before `lines` is returned.
        DocumentOpener opener(program, [&](const std::string& line) {
            const std::lock_guard lock(mutex);
            lines.push_back(line);
        });
        opener.Open(m_document);
        opener.WaitForOpeners();
        return lines;
    }

    std::string Arguments() const
    {
        std::ifstream in(m_dir / "arguments");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Line(const std::string& reason) const
    {
        return "corvalen: cannot open the help document " + m_document.string() + ": " + reason;
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_document;
};

TEST_F(DocumentOpenerTest, AWorkingOpenerGetsTheFileUrlAsItsOneArgumentAndNothingIsSaid)
{
    EXPECT_TRUE(Open(FakeOpener("exit 0")).empty());
    EXPECT_EQ(Arguments(), "file://" + m_document.string() + "\n");
}

TEST_F(DocumentOpenerTest, EachFailureIsOneLineNamingTheDocumentAndWhy)
{
    struct Case {
        const char* body;
        const char* reason;
    };
    // Each reason starts with a space because it follows the opener's path. `$$` is the script's
    // own process id, so the last case dies by a signal instead of exiting.
    const Case cases[] = {
        {"exit 3", " failed (exit status 3)"},
        {"exit 4", " failed (exit status 4)"},
        {"kill -TERM $$", " was ended by signal 15 (Terminated)"},
    };
    for (const Case& c : cases) {
        const std::string opener = FakeOpener(c.body).string();
        EXPECT_EQ(Open(opener), std::vector<std::string>{Line(opener + c.reason)}) << c.body;
    }
}

TEST_F(DocumentOpenerTest, NoOpenerInstalledIsOneLineThatSaysWhatToInstall)
{
    EXPECT_EQ(Open((m_dir / "no-such-folder" / "xdg-open").string()),
              std::vector<std::string>{Line((m_dir / "no-such-folder" / "xdg-open").string() +
                                            " is not installed (the package xdg-utils has it)")});
    // Looked up on PATH by its bare name, as the game does.
    const char* path = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer getenv gave.
    const std::string saved = path ? path : "";
    // This test writes no script into m_dir, so the lookup fails even where xdg-open is installed.
    setenv("PATH", m_dir.c_str(), 1);
    const std::vector<std::string> lines = Open("xdg-open");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(lines, std::vector<std::string>{Line("xdg-open is not installed (the package xdg-utils has it)")});
}

// The game blocks signals such as SIGUSR1 for its own watcher; the opener (and the viewer it
// starts) must not inherit that, or it could not be ended by them.
TEST_F(DocumentOpenerTest, TheOpenerStartsWithNoSignalBlocked)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    sigset_t previous;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    // Appends with `>>` to keep the recorded URL; grep inherits the script's signal mask and
    // reports it.
    const std::vector<std::string> lines = Open(FakeOpener("grep '^SigBlk' /proc/self/status >> '" +
                                                           (m_dir / "arguments").string() + "'"));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_TRUE(lines.empty());
    // The mask is hexadecimal, one bit per signal: with SIGUSR1 (10) and SIGTERM (15) still
    // blocked it would end in 4200.
    EXPECT_NE(Arguments().find("SigBlk:\t0000000000000000\n"), std::string::npos) << Arguments();
}

}  // namespace
