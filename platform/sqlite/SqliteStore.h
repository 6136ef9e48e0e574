// The real store: one SQLite database per user, by default
// $XDG_DATA_HOME/corvalen/highscores.db, kept whole through killed processes and shared
// safely by games that run at the same time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

class SqliteStore : public Store {
public:
    // Opens the database at `path`, creating it and its missing folders (folders 0700, the
    // file 0600). A file that SQLite finds damaged or not a database is renamed aside with a
    // time stamp (never deleted) and a fresh one takes its place. A file that is not the
    // game's to touch (no rights to it, another program's database, a symbolic link at its
    // name or its journal's) is left as it is and the store keeps this run's lists in memory.
    // When no store can be had at all, every key is a null key, as also with an empty path.
    // Each of these writes one line to stderr. A file that another program holds locked is
    // opened later, at the first call that finds it free.
    // The game opens SqliteStore(DefaultPath().value_or("")).
    explicit SqliteStore(std::filesystem::path path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // $XDG_DATA_HOME/corvalen/highscores.db, or ~/.local/share/corvalen/highscores.db when
    // XDG_DATA_HOME is unset, empty or not absolute; nothing without a usable HOME either.
    static std::optional<std::filesystem::path> DefaultPath();
    // Why DefaultPath gives nothing: which variable is unset, empty or not absolute.
    static std::string NoDefaultPathReason();

    // A store to use: the file, the file once another program lets go of it, or memory.
    bool IsOpen() const { return m_db != nullptr || m_waiting; }
    bool InMemory() const { return m_inMemory; }
    const std::filesystem::path& Path() const { return m_path; }
    // Where a broken file was moved to, if it was.
    const std::optional<std::filesystem::path>& MovedAside() const { return m_movedAside; }

    // How long one call (a unit, or a call outside one) waits for another program that holds
    // the file before it gives Busy: short enough never to hold up a frame.
    static constexpr int kLockWaitMs = 50;

    StoreKey CreateKey(std::string_view path, bool* created) override;
    StoreStatus QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer, std::uint32_t* size,
                           std::uint32_t* type) override;
    StoreStatus SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                         std::span<const unsigned char> data) override;
    void CloseKey(StoreKey key) override;
    StoreStatus BeginTransaction() override;
    StoreStatus EndTransaction() override;
    std::string Location() const override { return m_path.string(); }

private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    enum class OpenResult {
        Opened,
        Locked,        // another program holds it: try again later
        Unusable,      // damaged or not a database: moved aside
        NotOurs,       // not the game's to touch: left as it is, memory instead
        CannotCreate,  // no store at all: null keys
    };

    void Open();
    OpenResult TryOpen(std::string& reason);
    bool PrepareStatements(std::string& reason, int& code);
    void UseMemory(const std::string& reason);
    void Close();
    bool MoveAside(std::string& reason);
    // Starts the wait of one call; false when the file is still held by another program.
    bool Enter();
    static int BusyWait(void* self, int count);
    Statement Prepare(const char* sql);
    bool Exec(const char* sql);
    void NoteFailure();
    void WriteLost(const char* what);

    std::filesystem::path m_path;
    std::optional<std::filesystem::path> m_movedAside;
    bool m_waiting = false;   // the file was held by another program at the last try to open it
    bool m_inMemory = false;
    std::chrono::steady_clock::time_point m_deadline{};  // when the current call stops waiting
    bool m_lookedJustNow = false;  // the constructor found the file held; the next call does not look again
    // Declared before the statements, so they are finalized before the database closes.
    std::unique_ptr<sqlite3, DbClose> m_db;
    Statement m_findKey, m_addKey, m_readValue, m_writeValue, m_begin, m_commit, m_rollback;
    std::map<std::uint64_t, std::int64_t> m_open;  // open handles and their key rows
    std::uint64_t m_nextHandle = 1;
    int m_depth = 0;             // nesting of BeginTransaction
    bool m_unitOk = true;        // the outermost unit began and no write in it failed
    bool m_unitBusy = false;     // the unit met another program's lock: dropped, without a line
    bool m_unitWrote = false;    // a write was attempted in the unit
    bool m_reportedLoss = false; // the one line about lost writes has been written
    std::string m_failure;       // SQLite's words for the first failed write of the unit
};

}  // namespace platform::sqlite
