// Another process that holds a high score file locked with BEGIN EXCLUSIVE, as a sqlite3
// shell does, from construction until Release (or its destruction).
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// Forks a child that takes the lock and ties it to the parent with two pipes. One brings back a
// one-byte answer, so the constructor returns only when the outcome is known; the other keeps the
// child waiting until Release closes it. Setup failures do not throw, so Locked tells whether the
// lock was obtained.
class StoreLockHolder {
public:
    explicit StoreLockHolder(const std::filesystem::path& path)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0) return;
        if (::pipe(fromChild) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return;
        }
        m_pid = ::fork();
        // The child must drop its own copy of the write end, or its read below would never see end
        // of file.
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            sqlite3* db = nullptr;
            // Without SQLITE_OPEN_CREATE a missing file gives 'F'.
            const bool locked = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'L' : 'F';
            if (::write(fromChild[1], &answer, 1) != 1) ::_exit(2);
            char go = 0;
            [[maybe_unused]] const auto got = ::read(toChild[0], &go, 1);  // a byte, or the parent's end
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_release = toChild[1];
        char answer = 0;
        m_locked = m_pid > 0 && ::read(fromChild[0], &answer, 1) == 1 && answer == 'L';
        ::close(fromChild[0]);
    }
    ~StoreLockHolder() { Release(); }
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    bool Locked() const { return m_locked; }

    void Release()
    {
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
        }
        // Waiting comes after the close, which is what lets the child finish; the reset to -1
        // makes a second call harmless.
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_locked = false;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};
