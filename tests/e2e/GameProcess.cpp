/*
 * Runs the game as a child process in a temporary home folder and tells how it ended. Start builds
 * the environment, forks and executes the game; WaitExit polls for the end and keeps the status,
 * by which Running, Signal and the destructor know whether the child is still there. Starts of one
 * object share the folder, so files the game stores carry over, while stderr goes to a file
 * numbered by run.
 */
#include "tests/e2e/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

GameProcess::GameProcess()
{
    // mkdtemp writes the chosen name over the X's, so it needs this writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvalen-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_home = pattern;
}

GameProcess::~GameProcess()
{
    // No status means the child has not been reaped. Waiting after the kill leaves no zombie and
    // no process writing to the folder removed below.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    // A test may have taken the write permission away.
    std::filesystem::permissions(DataHome(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::permissions(DataHome() / "corvalen", std::filesystem::perms::owner_all, ignored);
    if (!m_home.empty()) std::filesystem::remove_all(m_home, ignored);
}

void GameProcess::Start(const std::string& display, const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::size_t eq = entry.find('=');
        // Only the first = separates: A=b=c gives the name A and the value b=c.
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Nothing of the desktop the tests run from reaches the game.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION",
                             "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEO_X11_VISUALID",
                             "CORVALEN_CLOCK_RATE"}) {
        // Erased before extra is applied, so a caller can still set one of these, as the fixture
        // does with the clock rate.
        env.erase(name);
    }
    if (!display.empty()) env["DISPLAY"] = display;
    env["HOME"] = m_home.string();
    env["XDG_DATA_HOME"] = DataHome().string();
    env["SDL_VIDEODRIVER"] = "x11";
    env["SDL_AUDIODRIVER"] = "dummy";
    env["LANG"] = "C.UTF-8";
    // Under the sanitizers: the leak check at exit, with the libraries' own leftovers suppressed.
    std::string lsan = env.count("LSAN_OPTIONS") ? env["LSAN_OPTIONS"] + ":" : "";
    env["LSAN_OPTIONS"] = lsan + "print_suppressions=0:suppressions=" CORVALEN_SOURCE_DIR "/tests/e2e/lsan.supp";
    // Applied last to override the settings above; an empty value removes the variable instead of
    // setting it empty.
    for (const auto& [name, value] : extra) {
        if (value.empty()) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    // These pointers lead into entries, which must not change until execve has run; the closing
    // null ends the list.
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    ++m_runs;
    const std::string errPath = (m_home / ("stderr-" + std::to_string(m_runs) + ".txt")).string();
    // Without the reset, WaitExit would at once return the status of the run before.
    m_status.reset();
    m_pid = fork();
    if (m_pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        // The game's own working folder: the help document is looked for here.
        if (chdir(m_home.c_str()) != 0) _exit(126);
        // As a desktop or a terminal starts it: a suite run in the background (where the
        // shell ignores SIGINT) or under nohup must not hand the game ignored signals.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        // A blocked signal mask, like ignored signals, survives execve.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char* argv[] = {const_cast<char*>(CORVALEN_GAME_BINARY), nullptr};
        execve(CORVALEN_GAME_BINARY, argv, envp.data());
        // Reached only when execve fails; _exit keeps the child from running the test program's
        // exit handlers.
        _exit(127);
    }
}

bool GameProcess::Running()
{
    return !WaitExit(std::chrono::milliseconds(0));
}

std::optional<int> GameProcess::WaitExit(std::chrono::milliseconds limit)
{
    if (m_status || m_pid <= 0) return m_status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // Polled before the deadline is checked, so a limit of 0 still looks once, which Running
        // relies on.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Exit code 3 is kept as 3, and death by SIGKILL as -9, which Describe turns into
            // "signal 9".
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return m_status;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void GameProcess::Signal(int signal) const
{
    // Once the child is reaped, the system may give its pid to another process, so nothing is
    // sent.
    if (m_pid > 0 && !m_status) kill(m_pid, signal);
}

std::string GameProcess::Stderr() const
{
    std::ifstream in(m_home / ("stderr-" + std::to_string(m_runs) + ".txt"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Describe(const std::optional<int>& status)
{
    if (!status) return "still running";
    if (*status < 0) return "signal " + std::to_string(-*status);
    return "exit " + std::to_string(*status);
}

}  // namespace e2e
