#include "platform/sqlite/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace platform::sqlite {
namespace {

// Keys and their values; a value keeps its type and exactly the bytes it was given.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS store_keys("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS store_values("
    "  key_id INTEGER NOT NULL REFERENCES store_keys(id),"
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key_id, name)) WITHOUT ROWID;";

void Report(const std::string& line) { std::fprintf(stderr, "corvalen: %s\n", line.c_str()); }

// Creates the missing folders of `dir` one by one, each readable by the user alone.
// Folders that exist keep their modes.
bool MakeFolders(const std::filesystem::path& dir, std::string& reason)
{
    std::filesystem::path sofar;
    for (const auto& part : dir) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        reason = "cannot create " + sofar.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        reason = dir.string() + " is not a folder";
        return false;
    }
    return true;
}

std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// SQLite keeps these beside the database; a left-over journal belongs to the old file and
// must go with it, or it would be played back into the fresh one.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

}  // namespace

void SqliteStore::DbClose::operator()(sqlite3* db) const { sqlite3_close(db); }

void SqliteStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

std::optional<std::filesystem::path> SqliteStore::DefaultPath()
{
    std::filesystem::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && std::filesystem::path(data).is_absolute()) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || !std::filesystem::path(home).is_absolute()) return std::nullopt;
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "corvalen" / "highscores.db";
}

SqliteStore::SqliteStore(std::filesystem::path path) : m_path(std::move(path))
{
    if (m_path.empty()) {
        Report("no folder for the high score file (neither XDG_DATA_HOME nor HOME is set); scores of this run are "
               "not kept");
        return;
    }
    std::string reason;
    OpenResult result = TryOpen(reason);
    if (result == OpenResult::Unusable) {
        Close();
        std::string moveReason;
        if (MoveAside(moveReason)) {
            Report("the high score file " + m_path.string() + " could not be used (" + reason + "); kept it as " +
                   m_movedAside->string() + " and started a fresh one");
            result = TryOpen(reason);
        } else {
            reason += "; " + moveReason;
            result = OpenResult::CannotCreate;
        }
    }
    if (result != OpenResult::Opened) {
        Close();
        Report("no high score file at " + m_path.string() + " (" + reason + "); scores of this run are not kept");
    }
}

SqliteStore::~SqliteStore() { Close(); }

void SqliteStore::Close()
{
    m_findKey.reset();
    m_addKey.reset();
    m_readValue.reset();
    m_writeValue.reset();
    m_begin.reset();
    m_commit.reset();
    m_rollback.reset();
    m_db.reset();
    m_open.clear();
}

SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason)
{
    if (!MakeFolders(m_path.parent_path(), reason)) return OpenResult::CannotCreate;

    // Made here rather than by SQLite, whose files would follow the umask. Links on the way
    // (a linked ~/.local/share, say) are followed.
    if (!Exists(m_path)) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            reason = "cannot create it: " + std::string(std::strerror(errno));
            return OpenResult::CannotCreate;
        }
    }

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(m_path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return Exists(m_path) ? OpenResult::Unusable : OpenResult::CannotCreate;
    }
    sqlite3_extended_result_codes(m_db.get(), 1);
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMs);

    // Rollback journal (the default) with a full sync at each commit: a commit that has
    // returned survives a killed process, and a half-done one is rolled back on next open.
    // A journal needs no shared-memory file, so a store in a read-only folder still reads.
    Exec("PRAGMA synchronous=FULL");

    // Reads the whole file once: garbage, a truncated file or damaged pages show here.
    {
        Statement check = Prepare("PRAGMA quick_check");
        int step = check ? sqlite3_step(check.get()) : sqlite3_errcode(m_db.get());
        const unsigned char* verdict = step == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
        if (verdict == nullptr || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
            const int code = sqlite3_errcode(m_db.get()) & 0xFF;
            reason = step == SQLITE_ROW ? "damaged" : sqlite3_errmsg(m_db.get());
            // Only a file that says it is broken is moved; a busy or unreadable one is left alone.
            if (step == SQLITE_ROW || code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return OpenResult::Unusable;
            return OpenResult::CannotCreate;
        }
    }

    // Schema and statements in one unit, so a file that turns out not to be ours is moved
    // aside exactly as it was found.
    const bool began = Exec("BEGIN");
    const bool schemaOk = Exec(kSchema);
    if (!schemaOk) reason = sqlite3_errmsg(m_db.get());
    const int schemaCode = sqlite3_errcode(m_db.get()) & 0xFF;
    if (!schemaOk && sqlite3_db_readonly(m_db.get(), "main") != 1) {
        if (began) Exec("ROLLBACK");
        // Names taken by something else, or a damaged file, make it not ours; a full disk or
        // a busy store is no fault of the file.
        const bool broken = schemaCode == SQLITE_ERROR || schemaCode == SQLITE_NOTADB || schemaCode == SQLITE_CORRUPT;
        return broken ? OpenResult::Unusable : OpenResult::CannotCreate;
    }

    m_findKey = Prepare("SELECT id FROM store_keys WHERE name = ?1");
    m_addKey = Prepare("INSERT INTO store_keys(name) VALUES(?1) ON CONFLICT(name) DO NOTHING");
    m_readValue = Prepare("SELECT type, data FROM store_values WHERE key_id = ?1 AND name = ?2");
    m_writeValue = Prepare(
        "INSERT INTO store_values(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    m_begin = Prepare("BEGIN IMMEDIATE");
    m_commit = Prepare("COMMIT");
    m_rollback = Prepare("ROLLBACK");
    if (!m_findKey || !m_addKey || !m_readValue || !m_writeValue || !m_begin || !m_commit || !m_rollback) {
        // Tables or views of the same names but another shape: not our file.
        reason = sqlite3_errmsg(m_db.get());
        if (began) Exec("ROLLBACK");
        return OpenResult::Unusable;
    }
    if (began && !Exec("COMMIT")) {
        reason = sqlite3_errmsg(m_db.get());
        Exec("ROLLBACK");
        return OpenResult::CannotCreate;
    }
    return OpenResult::Opened;
}

bool SqliteStore::MoveAside(std::string& reason)
{
    const std::string stamp = TimeStamp();
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        std::string name = m_path.string() + ".broken-" + stamp;
        if (n > 1) name += "-" + std::to_string(n);
        target = name;
        if (!Exists(target)) break;
        if (n == 1000) {
            reason = "no free name to keep it under";
            return false;
        }
    }
    if (::rename(m_path.c_str(), target.c_str()) != 0) {
        reason = "cannot rename it: " + std::string(std::strerror(errno));
        return false;
    }
    for (const char* companion : kCompanions) {
        const std::filesystem::path from = m_path.string() + companion;
        if (Exists(from)) ::rename(from.c_str(), (target.string() + companion).c_str());
    }
    m_movedAside = target;
    return true;
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return Statement(stmt);
}

bool SqliteStore::Exec(const char* sql)
{
    return sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteStore::NoteFailure()
{
    if (m_failure.empty()) m_failure = m_db ? sqlite3_errmsg(m_db.get()) : "no store";
}

void SqliteStore::WriteLost(const char* what)
{
    if (!m_reportedLoss) {
        m_reportedLoss = true;
        Report(std::string("a high score could not be written to ") + m_path.string() + " (" + what + ": " +
               m_failure + ")");
    }
    m_failure.clear();
}

StoreKey SqliteStore::CreateKey(std::string_view path, bool* created)
{
    if (created != nullptr) *created = false;
    if (!m_db) return StoreKey::Null;

    sqlite3_stmt* add = m_addKey.get();
    sqlite3_bind_text(add, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const int addRc = sqlite3_step(add);
    const bool made = addRc == SQLITE_DONE && sqlite3_changes(m_db.get()) == 1;
    sqlite3_reset(add);
    sqlite3_clear_bindings(add);

    sqlite3_stmt* find = m_findKey.get();
    sqlite3_bind_text(find, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(find) == SQLITE_ROW;
    const std::int64_t row = found ? sqlite3_column_int64(find, 0) : 0;
    sqlite3_reset(find);
    sqlite3_clear_bindings(find);
    if (!found) return StoreKey::Null;  // could not be made (a read-only store, say)

    if (created != nullptr) *created = made;
    const std::uint64_t handle = m_nextHandle++;
    m_open.emplace(handle, row);
    return static_cast<StoreKey>(handle);
}

StoreStatus SqliteStore::QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                    std::uint32_t* size, std::uint32_t* type)
{
    const auto open = m_open.find(static_cast<std::uint64_t>(key));
    if (!m_db || open == m_open.end()) return StoreStatus::NotFound;

    sqlite3_stmt* read = m_readValue.get();
    sqlite3_bind_int64(read, 1, open->second);
    sqlite3_bind_text(read, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    StoreStatus status = StoreStatus::Failed;
    const int rc = sqlite3_step(read);
    if (rc == SQLITE_ROW) {
        const void* bytes = sqlite3_column_blob(read, 1);
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(read, 1));
        if (size != nullptr) *size = static_cast<std::uint32_t>(length);
        if (type != nullptr) *type = static_cast<std::uint32_t>(sqlite3_column_int64(read, 0));
        if (length > buffer.size()) {
            status = StoreStatus::MoreData;
        } else {
            if (length > 0) std::memcpy(buffer.data(), bytes, length);
            status = StoreStatus::Ok;
        }
    } else if (rc == SQLITE_DONE) {
        status = StoreStatus::NotFound;
    }
    sqlite3_reset(read);
    sqlite3_clear_bindings(read);
    return status;
}

StoreStatus SqliteStore::SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                                  std::span<const unsigned char> data)
{
    const auto open = m_open.find(static_cast<std::uint64_t>(key));
    if (!m_db || open == m_open.end()) return StoreStatus::Failed;
    if (m_depth > 0) {
        m_unitWrote = true;
        // A unit that could not begin, or that lost a write, keeps no further one either.
        if (!m_unitOk) return StoreStatus::Failed;
    }

    sqlite3_stmt* write = m_writeValue.get();
    sqlite3_bind_int64(write, 1, open->second);
    sqlite3_bind_text(write, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 3, type);
    if (data.empty()) {
        sqlite3_bind_zeroblob(write, 4, 0);  // a null pointer would bind NULL, not zero bytes
    } else {
        sqlite3_bind_blob64(write, 4, data.data(), data.size(), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(write);
    sqlite3_reset(write);
    sqlite3_clear_bindings(write);
    if (rc == SQLITE_DONE) return StoreStatus::Ok;
    NoteFailure();
    if (m_depth > 0) {
        m_unitOk = false;
    } else {
        WriteLost("write");
    }
    return StoreStatus::Failed;
}

void SqliteStore::CloseKey(StoreKey key) { m_open.erase(static_cast<std::uint64_t>(key)); }

void SqliteStore::BeginTransaction()
{
    if (m_depth++ > 0) return;
    m_unitWrote = false;
    m_unitOk = false;
    if (!m_db) return;
    // IMMEDIATE takes the write lock now (waiting up to the busy timeout), so the reads that
    // decide a move and the move itself see one list that no other game changes between them.
    m_unitOk = sqlite3_step(m_begin.get()) == SQLITE_DONE;
    if (!m_unitOk) NoteFailure();
    sqlite3_reset(m_begin.get());
}

void SqliteStore::EndTransaction()
{
    if (m_depth == 0 || --m_depth > 0) return;
    if (!m_db) return;
    if (sqlite3_get_autocommit(m_db.get()) != 0) {
        // Never began (the store was busy past the timeout, or is read-only).
        if (m_unitWrote) WriteLost("transaction");
        m_failure.clear();
        return;
    }
    if (m_unitOk) {
        const int rc = sqlite3_step(m_commit.get());
        if (rc != SQLITE_DONE) NoteFailure();
        sqlite3_reset(m_commit.get());
        if (rc == SQLITE_DONE) return;
    }
    sqlite3_step(m_rollback.get());
    sqlite3_reset(m_rollback.get());
    WriteLost(m_unitOk ? "commit" : "write");
}

}  // namespace platform::sqlite
