// The real store: one SQLite database per user, by default
// $XDG_DATA_HOME/corvalen/highscores.db, kept whole through killed processes and shared
// safely by games that run at the same time.
#pragma once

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
    // file 0600). A file that is not a usable database is renamed aside with a time stamp
    // (never deleted) and a fresh one takes its place. When none can be had at all, every
    // key is a null key, as also with an empty path. Either event writes one line to stderr.
    // The game opens SqliteStore(DefaultPath().value_or("")).
    explicit SqliteStore(std::filesystem::path path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // $XDG_DATA_HOME/corvalen/highscores.db, or ~/.local/share/corvalen/highscores.db when
    // XDG_DATA_HOME is unset, empty or not absolute; nothing without a usable HOME either.
    static std::optional<std::filesystem::path> DefaultPath();

    bool IsOpen() const { return m_db != nullptr; }
    const std::filesystem::path& Path() const { return m_path; }
    // Where a broken file was moved to by the constructor, if it was.
    const std::optional<std::filesystem::path>& MovedAside() const { return m_movedAside; }

    // How long a call waits for another game that holds the store.
    static constexpr int kBusyTimeoutMs = 10000;

    StoreKey CreateKey(std::string_view path, bool* created) override;
    StoreStatus QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer, std::uint32_t* size,
                           std::uint32_t* type) override;
    StoreStatus SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                         std::span<const unsigned char> data) override;
    void CloseKey(StoreKey key) override;
    void BeginTransaction() override;
    void EndTransaction() override;

private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    enum class OpenResult { Opened, Unusable, CannotCreate };

    OpenResult TryOpen(std::string& reason);
    void Close();
    bool MoveAside(std::string& reason);
    Statement Prepare(const char* sql);
    bool Exec(const char* sql);
    void NoteFailure();
    void WriteLost(const char* what);

    std::filesystem::path m_path;
    std::optional<std::filesystem::path> m_movedAside;
    // Declared before the statements, so they are finalized before the database closes.
    std::unique_ptr<sqlite3, DbClose> m_db;
    Statement m_findKey, m_addKey, m_readValue, m_writeValue, m_begin, m_commit, m_rollback;
    std::map<std::uint64_t, std::int64_t> m_open;  // open handles and their key rows
    std::uint64_t m_nextHandle = 1;
    int m_depth = 0;             // nesting of BeginTransaction
    bool m_unitOk = true;        // the outermost unit began and no write in it failed
    bool m_unitWrote = false;    // a write was attempted in the unit
    bool m_reportedLoss = false; // the one line about lost writes has been written
    std::string m_failure;       // SQLite's words for the first failed write of the unit
};

}  // namespace platform::sqlite
