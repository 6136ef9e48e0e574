#include "platform/sqlite/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>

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

bool IsLocked(int code)
{
    code &= 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool IsDamaged(int code)
{
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// An environment value as the line shows it: quoted, control characters escaped.
std::string Quoted(const char* value)
{
    return "\"" + PrintableInLine(value) + "\"";
}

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

std::string SqliteStore::NoDefaultPathReason()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const bool dataGiven = data != nullptr && *data != '\0';
    if (!dataGiven && home == nullptr) return "neither XDG_DATA_HOME nor HOME is set";
    std::string reason;
    if (dataGiven) reason = "XDG_DATA_HOME " + Quoted(data) + " is not an absolute path, and ";
    if (home == nullptr) return reason + "HOME is not set";
    if (*home == '\0') return reason + "HOME is empty";
    return reason + "HOME " + Quoted(home) + " is not an absolute path";
}

SqliteStore::SqliteStore(std::filesystem::path path) : m_path(std::move(path))
{
    if (m_path.empty()) {
        Report("no folder for the high score file (" + NoDefaultPathReason() + "); scores of this run are not kept");
        return;
    }
    // One look, no wait: a file that another program holds must not delay the first frame,
    // nor must the first call after this one (the lists opened at once) try it again.
    m_deadline = std::chrono::steady_clock::now();
    Open();
    m_lookedJustNow = m_waiting;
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

void SqliteStore::Open()
{
    m_waiting = false;
    std::string reason;
    OpenResult result = TryOpen(reason);
    if (result == OpenResult::Unusable) {
        Close();
        std::string moveReason;
        if (MoveAside(moveReason)) {
            Report("the high score file " + m_path.string() + " could not be used (" + reason + "); kept it as " +
                   m_movedAside->string() + " and started a fresh one");
            result = TryOpen(reason);
            if (result == OpenResult::Unusable) result = OpenResult::CannotCreate;
        } else {
            reason += "; " + moveReason;
            result = OpenResult::CannotCreate;
        }
    }
    switch (result) {
    case OpenResult::Opened:
        return;
    case OpenResult::Locked:
        // Nothing to say yet: what cannot be written meanwhile is kept by the caller.
        Close();
        m_waiting = true;
        return;
    case OpenResult::NotOurs:
        Close();
        UseMemory(reason);
        return;
    case OpenResult::Unusable:
    case OpenResult::CannotCreate:
        Close();
        Report("no high score file at " + m_path.string() + " (" + reason + "); scores of this run are not kept");
        return;
    }
}

SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason)
{
    if (!MakeFolders(m_path.parent_path(), reason)) return OpenResult::CannotCreate;

    // The store's own name and its companions are never followed: a link there would have the
    // game write a file that is not its own (another user's, when run as root). Links on the
    // way (a linked ~/.local/share, say) are followed.
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = "cannot look at it: " + std::string(std::strerror(errno));
            return OpenResult::NotOurs;
        }
        // Made here rather than by SQLite, whose files would follow the umask.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            reason = "cannot create it: " + std::string(std::strerror(errno));
            return OpenResult::CannotCreate;
        }
    } else if (S_ISLNK(info.st_mode)) {
        reason = "it is a symbolic link, which is not followed";
        return OpenResult::NotOurs;
    } else if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return OpenResult::Unusable;
    } else if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return OpenResult::NotOurs;
    }
    for (const char* companion : kCompanions) {
        const std::string name = m_path.string() + companion;
        struct stat beside {};
        if (::lstat(name.c_str(), &beside) == 0 && S_ISLNK(beside.st_mode)) {
            reason = name + " is a symbolic link, which is not followed";
            return OpenResult::NotOurs;
        }
    }
    // SQLite would only say that it cannot open the file; the system says why (a file left
    // by a run with sudo, mode 000). Such a file is the player's, intact: never moved aside.
    const int probe = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
        reason = "cannot open it: " + std::string(std::strerror(errno));
        return OpenResult::NotOurs;
    }
    ::close(probe);

    // SQLite refuses a link anywhere in the name it is given; the folders' links are resolved
    // first, so that only the file's own name is held to that.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(m_path.parent_path(), error) / m_path.filename();
    if (error) {
        reason = "cannot resolve its folder: " + error.message();
        return OpenResult::CannotCreate;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(resolved.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return IsDamaged(rc) ? OpenResult::Unusable : OpenResult::NotOurs;
    }
    sqlite3_extended_result_codes(m_db.get(), 1);
    sqlite3_busy_handler(m_db.get(), &SqliteStore::BusyWait, this);

    // Rollback journal (the default) with a full sync at each commit: a commit that has
    // returned survives a killed process, and a half-done one is rolled back on next open.
    // A journal needs no shared-memory file, so a store in a read-only folder still reads.
    Exec("PRAGMA synchronous=FULL");

    // Reads the whole file once: garbage, a truncated file or damaged pages show here.
    {
        Statement check = Prepare("PRAGMA quick_check");
        const int step = check ? sqlite3_step(check.get()) : sqlite3_errcode(m_db.get());
        const unsigned char* verdict = step == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
        if (verdict == nullptr || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
            const int code = sqlite3_errcode(m_db.get());
            reason = step == SQLITE_ROW ? "damaged" : sqlite3_errmsg(m_db.get());
            if (step != SQLITE_ROW && IsLocked(code)) return OpenResult::Locked;
            // Only a file that says it is broken is moved; an unreadable one is left alone.
            if (step == SQLITE_ROW || IsDamaged(code)) return OpenResult::Unusable;
            return OpenResult::NotOurs;
        }
    }

    // A database with tables of its own and none of ours belongs to another program.
    {
        Statement names = Prepare("SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'");
        int step = names ? sqlite3_step(names.get()) : sqlite3_errcode(m_db.get());
        int ours = 0;
        int theirs = 0;
        for (; step == SQLITE_ROW; step = sqlite3_step(names.get())) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0));
            const bool isOurs = name != nullptr && (std::strcmp(name, "store_keys") == 0 ||
                                                    std::strcmp(name, "store_values") == 0);
            ++(isOurs ? ours : theirs);
        }
        if (step != SQLITE_DONE) {
            reason = sqlite3_errmsg(m_db.get());
            const int code = sqlite3_errcode(m_db.get());
            if (IsLocked(code)) return OpenResult::Locked;
            return IsDamaged(code) ? OpenResult::Unusable : OpenResult::NotOurs;
        }
        if (ours == 0 && theirs > 0) {
            reason = "it is another program's database, with tables of its own and none of the game's";
            return OpenResult::NotOurs;
        }
    }

    // Schema and statements in one unit, so a file that turns out not to be ours is moved
    // aside exactly as it was found.
    const bool began = Exec("BEGIN");
    const bool schemaOk = Exec(kSchema);
    const int schemaCode = sqlite3_errcode(m_db.get());
    if (!schemaOk) reason = sqlite3_errmsg(m_db.get());
    if (!schemaOk && sqlite3_db_readonly(m_db.get(), "main") != 1) {
        if (began) Exec("ROLLBACK");
        if (IsLocked(schemaCode)) return OpenResult::Locked;
        // Names taken by something else, or a damaged file, make it not ours; a full disk is
        // no fault of the file.
        const bool broken = (schemaCode & 0xFF) == SQLITE_ERROR || IsDamaged(schemaCode);
        return broken ? OpenResult::Unusable : OpenResult::CannotCreate;
    }

    int code = SQLITE_OK;
    if (!PrepareStatements(reason, code)) {
        // Tables or views of the same names but another shape: not our file.
        if (began) Exec("ROLLBACK");
        return IsLocked(code) ? OpenResult::Locked : OpenResult::Unusable;
    }
    if (began && !Exec("COMMIT")) {
        reason = sqlite3_errmsg(m_db.get());
        const int commitCode = sqlite3_errcode(m_db.get());
        Exec("ROLLBACK");
        return IsLocked(commitCode) ? OpenResult::Locked : OpenResult::CannotCreate;
    }
    return OpenResult::Opened;
}

bool SqliteStore::PrepareStatements(std::string& reason, int& code)
{
    const struct {
        Statement SqliteStore::*member;
        const char* sql;
    } statements[] = {
        {&SqliteStore::m_findKey, "SELECT id FROM store_keys WHERE name = ?1"},
        {&SqliteStore::m_addKey, "INSERT INTO store_keys(name) VALUES(?1) ON CONFLICT(name) DO NOTHING"},
        {&SqliteStore::m_readValue, "SELECT type, data FROM store_values WHERE key_id = ?1 AND name = ?2"},
        {&SqliteStore::m_writeValue,
         "INSERT INTO store_values(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4) "
         "ON CONFLICT(key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data"},
        {&SqliteStore::m_begin, "BEGIN IMMEDIATE"},
        {&SqliteStore::m_commit, "COMMIT"},
        {&SqliteStore::m_rollback, "ROLLBACK"},
    };
    for (const auto& statement : statements) {
        this->*statement.member = Prepare(statement.sql);
        if (!(this->*statement.member)) {
            // SQLite's words now: the next call would overwrite them.
            reason = sqlite3_errmsg(m_db.get());
            code = sqlite3_errcode(m_db.get());
            return false;
        }
    }
    return true;
}

void SqliteStore::UseMemory(const std::string& reason)
{
    Report("the high score file " + m_path.string() + " is left as it is (" + reason +
           "); scores of this run are kept until the game ends");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_db.reset(raw);
    std::string unused;
    int code = SQLITE_OK;
    if (rc != SQLITE_OK || !Exec(kSchema) || !PrepareStatements(unused, code)) {
        Close();
        return;
    }
    sqlite3_extended_result_codes(m_db.get(), 1);
    m_inMemory = true;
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

bool SqliteStore::Enter()
{
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    if (m_waiting && !std::exchange(m_lookedJustNow, false)) Open();
    return !m_waiting;
}

int SqliteStore::BusyWait(void* self, int count)
{
    const auto left = static_cast<SqliteStore*>(self)->m_deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // Another game holds the lock for a few milliseconds at most and takes it again soon
    // after, so look often at first; a lock held for long costs only a few looks more.
    const std::chrono::steady_clock::duration pause =
        count < 50 ? std::chrono::microseconds(100) : std::chrono::microseconds(1000);
    std::this_thread::sleep_for(std::min(left, pause));
    return 1;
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
    if (m_depth > 0 ? m_unitBusy : !Enter()) return StoreKey::Null;
    if (!m_db) return StoreKey::Null;

    sqlite3_stmt* add = m_addKey.get();
    sqlite3_bind_text(add, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const int addRc = sqlite3_step(add);
    const bool made = addRc == SQLITE_DONE && sqlite3_changes(m_db.get()) == 1;
    sqlite3_reset(add);
    sqlite3_clear_bindings(add);
    if (IsLocked(addRc) && m_depth > 0) m_unitBusy = true;

    sqlite3_stmt* find = m_findKey.get();
    sqlite3_bind_text(find, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const int findRc = sqlite3_step(find);
    const bool found = findRc == SQLITE_ROW;
    const std::int64_t row = found ? sqlite3_column_int64(find, 0) : 0;
    sqlite3_reset(find);
    sqlite3_clear_bindings(find);
    if (IsLocked(findRc) && m_depth > 0) m_unitBusy = true;
    if (!found) return StoreKey::Null;  // could not be made (a read-only store, say)

    if (created != nullptr) *created = made;
    const std::uint64_t handle = m_nextHandle++;
    m_open.emplace(handle, row);
    return static_cast<StoreKey>(handle);
}

StoreStatus SqliteStore::QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                    std::uint32_t* size, std::uint32_t* type)
{
    if (m_depth > 0 ? m_unitBusy : !Enter()) return StoreStatus::Busy;
    const auto open = m_open.find(static_cast<std::uint64_t>(key));
    if (!m_db || open == m_open.end()) return StoreStatus::NotFound;

    sqlite3_stmt* read = m_readValue.get();
    sqlite3_bind_int64(read, 1, open->second);
    sqlite3_bind_text(read, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    StoreStatus status = StoreStatus::Failed;
    const int rc = sqlite3_step(read);
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(read, 1));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(read, 1));
        status = AnswerValue(std::span(bytes, length), static_cast<std::uint32_t>(sqlite3_column_int64(read, 0)),
                             buffer, size, type);
    } else if (rc == SQLITE_DONE) {
        status = StoreStatus::NotFound;
    } else if (IsLocked(rc)) {
        status = StoreStatus::Busy;
        if (m_depth > 0) m_unitBusy = true;
    }
    sqlite3_reset(read);
    sqlite3_clear_bindings(read);
    return status;
}

StoreStatus SqliteStore::SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                                  std::span<const unsigned char> data)
{
    if (m_depth > 0) {
        m_unitWrote = true;
        if (m_unitBusy) return StoreStatus::Busy;
    } else if (!Enter()) {
        return StoreStatus::Busy;
    }
    const auto open = m_open.find(static_cast<std::uint64_t>(key));
    if (!m_db || open == m_open.end()) return StoreStatus::Failed;
    // A unit that could not begin, or that lost a write, keeps no further one either.
    if (m_depth > 0 && !m_unitOk) return StoreStatus::Failed;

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
    if (IsLocked(rc)) {
        // The caller keeps what it meant to write; nothing to say here.
        if (m_depth > 0) m_unitBusy = true;
        return StoreStatus::Busy;
    }
    NoteFailure();
    if (m_depth > 0) {
        m_unitOk = false;
    } else {
        WriteLost("write");
    }
    return StoreStatus::Failed;
}

void SqliteStore::CloseKey(StoreKey key) { m_open.erase(static_cast<std::uint64_t>(key)); }

StoreStatus SqliteStore::BeginTransaction()
{
    if (m_depth++ > 0) return m_unitBusy ? StoreStatus::Busy : m_unitOk ? StoreStatus::Ok : StoreStatus::Failed;
    m_unitWrote = false;
    m_unitOk = false;
    m_unitBusy = false;
    if (!Enter()) {
        m_unitBusy = true;
        return StoreStatus::Busy;
    }
    if (!m_db) return StoreStatus::Failed;
    // IMMEDIATE takes the write lock now (waiting up to the lock wait), so the reads that
    // decide a move and the move itself see one list that no other game changes between them.
    const int rc = sqlite3_step(m_begin.get());
    sqlite3_reset(m_begin.get());
    if (rc == SQLITE_DONE) {
        m_unitOk = true;
        return StoreStatus::Ok;
    }
    if (IsLocked(rc)) {
        m_unitBusy = true;
        return StoreStatus::Busy;
    }
    NoteFailure();
    return StoreStatus::Failed;
}

StoreStatus SqliteStore::EndTransaction()
{
    if (m_depth == 0) return StoreStatus::Ok;
    if (--m_depth > 0) return m_unitBusy ? StoreStatus::Busy : m_unitOk ? StoreStatus::Ok : StoreStatus::Failed;
    if (!m_db) {
        m_unitBusy = false;
        return m_waiting ? StoreStatus::Busy : m_unitWrote ? StoreStatus::Failed : StoreStatus::Ok;
    }
    if (sqlite3_get_autocommit(m_db.get()) != 0) {
        // Never began: held by another program (the caller keeps its writes), or read-only.
        const bool busy = m_unitBusy;
        m_unitBusy = false;
        if (busy) {
            m_failure.clear();
            return StoreStatus::Busy;
        }
        if (m_unitWrote) {
            WriteLost("transaction");
            return StoreStatus::Failed;
        }
        m_failure.clear();
        return StoreStatus::Ok;
    }
    if (m_unitOk && !m_unitBusy) {
        // The commit waits for readers of other programs to finish, at most the lock wait.
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
        const int rc = sqlite3_step(m_commit.get());
        sqlite3_reset(m_commit.get());
        if (rc == SQLITE_DONE) return StoreStatus::Ok;
        if (IsLocked(rc)) {
            m_unitBusy = true;
        } else {
            NoteFailure();
        }
    }
    sqlite3_step(m_rollback.get());
    sqlite3_reset(m_rollback.get());
    if (m_unitBusy) {
        m_unitBusy = false;
        m_failure.clear();
        return StoreStatus::Busy;
    }
    WriteLost(m_unitOk ? "commit" : "write");
    return StoreStatus::Failed;
}

}  // namespace platform::sqlite
