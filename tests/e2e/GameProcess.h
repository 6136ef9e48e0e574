// The real game as a separate process: a fresh $HOME and $XDG_DATA_HOME of its own, SDL on
// X11 with the dummy audio driver, its stderr kept in a file, and its end awaited with a limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace e2e {

class GameProcess {
public:
    // A private home folder for the runs of one test; removed with the object.
    GameProcess();
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    const std::filesystem::path& Home() const { return m_home; }
    std::filesystem::path DataHome() const { return m_home / "data"; }
    std::filesystem::path StorePath() const { return DataHome() / "corvalen" / "highscores.db"; }

    // Starts the game on `display` (empty: no DISPLAY at all). `extra` sets or, with an
    // empty value, removes environment variables. Each start begins a new stderr file.
    void Start(const std::string& display, const std::map<std::string, std::string>& extra = {});
    pid_t Pid() const { return m_pid; }
    bool Running();
    // The exit status, or -signal when a signal ended it; nothing when still running after `limit`.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    void Signal(int signal) const;
    std::string Stderr() const;

private:
    std::filesystem::path m_home;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    int m_runs = 0;
};

// "exit 0", "signal 9", "still running" for failure messages.
std::string Describe(const std::optional<int>& status);

}  // namespace e2e
