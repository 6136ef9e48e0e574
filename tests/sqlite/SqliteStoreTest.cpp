// The per-user SQLite store on real files: where it lives and with which modes, the four
// operations, and what becomes of files that are damaged, empty, foreign, a folder, or
// in a folder that cannot be written.
#include "platform/sqlite/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scores/HighScoreTable.h"
#include "tests/sqlite/TempFolder.h"

namespace {

using platform::StoreStatus;
using platform::sqlite::SqliteStore;

// Permission bits of `path`, with the file type masked off so that the result compares directly
// with 0700 or 0600. stat follows links. If it fails, the zeroed struct gives 0 beside the failed
// check.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Replaces what the file held. The stream closes on return, so the bytes are there for whoever
// opens the file next. The parent folder must exist already, since a stream that cannot open
// reports nothing here.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that is missing or cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for one scope (nullptr: unset) and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied at once, because the setenv below may overwrite or free the text that getenv
        // points to.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // An empty m_old means the variable was not set before. One that was set to "" is held as
        // an empty string and comes back as set, not unset.
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The tests here pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// An empty or relative XDG_DATA_HOME counts as if it were not there, and HOME is tried next. A
// relative HOME gives no path at all, rather than one that depends on the working directory.
TEST(SqliteStorePathTest, DataHomeThenHomeAndNothingWithoutEither)
{
    const struct {
        const char* dataHome;
        const char* home;
        std::optional<std::string> expected;
    } cases[] = {
        {"/data", "/home/p", "/data/corvalen/highscores.db"},
        {nullptr, "/home/p", "/home/p/.local/share/corvalen/highscores.db"},
        {"", "/home/p", "/home/p/.local/share/corvalen/highscores.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/corvalen/highscores.db"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "not/absolute", std::nullopt},
    };
    for (const auto& c : cases) {
        // Both variables are set anew for each case and put back at the end of the loop body, so
        // no case sees the values of the one before, nor those of the machine running the test.
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        const auto path = SqliteStore::DefaultPath();
        EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, c.expected)
            << (c.dataHome ? c.dataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// Without a folder for the store, the line says which variable was the trouble, and how.
TEST(SqliteStorePathTest, NoFolderSaysWhichVariableFailedAndHow)
{
    const struct {
        const char* dataHome;
        const char* home;
        std::vector<std::string> says;
    } cases[] = {
        {"relative/dir", nullptr, {"XDG_DATA_HOME", "relative/dir", "not an absolute path", "HOME is not set"}},
        {nullptr, "", {"HOME is empty"}},
        {"", "", {"HOME is empty"}},
        {nullptr, "not/absolute", {"HOME", "not/absolute", "not an absolute path"}},
        {"rel", "also/rel", {"XDG_DATA_HOME", "HOME", "also/rel", "not an absolute path"}},
        {nullptr, nullptr, {"neither XDG_DATA_HOME nor HOME is set"}},
        {"", nullptr, {"neither XDG_DATA_HOME nor HOME is set"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        testing::internal::CaptureStderr();
        // With no default path the store is given an empty one. It is built inside the capture
        // because its constructor is what writes the line.
        SqliteStore store(SqliteStore::DefaultPath().value_or(""));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        for (const std::string& words : c.says) EXPECT_NE(err.find(words), std::string::npos) << err;
        // rfind with position 0 tests for a prefix. Cases that expect a specific cause, such as
        // "HOME is empty", must not also get the general "neither" wording. The two cases that
        // expect "neither" skip this check.
        if (c.says.front().rfind("neither", 0) != 0) {
            EXPECT_EQ(err.find("neither"), std::string::npos) << err;
        }
    }
}

class SqliteStoreTest : public ::testing::Test {
protected:
    // Two folders deep, and the fixture makes neither of them: a test that wants them there first,
    // or something else in their place, has to put it there itself.
    std::filesystem::path DbPath() const { return m_folder / "data/corvalen/highscores.db"; }

    TempFolder m_folder;
};

TEST_F(SqliteStoreTest, FirstUseMakesTheFoldersAndTheFileForTheUserAlone)
{
    // Under mask 022 a plain create would give folders 0755 and files 0644, so the 0700 and 0600
    // below can only come from the store asking for them. The mask belongs to the whole process,
    // hence the restore afterwards.
    const mode_t oldMask = ::umask(022);
    {
        SqliteStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
        HighScoreTable table(store);
        table.Insert("x", 5000, 1);
    }
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(m_folder / "data"), 0700u);
    EXPECT_EQ(ModeOf(m_folder / "data/corvalen"), 0700u);
    EXPECT_EQ(ModeOf(DbPath()), 0600u);
    EXPECT_FALSE(std::filesystem::exists(DbPath().string() + "-journal")) << "nothing left over after a commit";
}

TEST_F(SqliteStoreTest, LinkedDataFolderIsFollowed)
{
    std::filesystem::create_directories(m_folder / "elsewhere");
    std::filesystem::create_directory_symlink(m_folder / "elsewhere", m_folder / "data");
    // The first run creates the store through the link and inserts 7000. The second inserts
    // nothing, so its 7000 must have been read back from the file behind the link.
    for (int run = 0; run < 2; ++run) {
        SqliteStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
        EXPECT_FALSE(store.MovedAside());
        HighScoreTable table(store);
        if (run == 0) table.Insert("linked", 7000, 1);
        EXPECT_EQ(table.BestScore(1), 7000u);
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder / "elsewhere/corvalen/highscores.db"));
}

TEST_F(SqliteStoreTest, ValuesKeepTheirTypeAndExactBytesAndDoNotFitSmallBuffers)
{
    SqliteStore store(DbPath());
    bool created = false;
    const auto key = store.CreateKey("A\\B", &created);
    EXPECT_TRUE(created);
    // A zero byte in the middle and 0xFF at the end: handling the value as C text would cut it to
    // "a", even though its type is REG_SZ.
    const std::vector<unsigned char> bytes{'a', 0, 'b', 0xFF};
    EXPECT_EQ(store.SetValue(key, "v", platform::REG_SZ, bytes), StoreStatus::Ok);
    // No bytes under a type that normally has four: the type is stored as given and is not checked
    // against or worked out from the size.
    EXPECT_EQ(store.SetValue(key, "empty", platform::REG_DWORD, {}), StoreStatus::Ok);

    // Exactly as long as the value, which must count as fitting. The 0x55 filler differs from each
    // byte stored, so a byte left unwritten would show.
    std::vector<unsigned char> buffer(4, 0x55);
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    EXPECT_EQ(store.QueryValue(key, "v", buffer, &size, &type), StoreStatus::Ok);
    EXPECT_EQ(buffer, bytes);
    EXPECT_EQ(type, platform::REG_SZ);
    EXPECT_EQ(store.QueryValue(key, "empty", buffer, &size, &type), StoreStatus::Ok);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, platform::REG_DWORD);

    // One byte short of the four stored. The call must report the size needed, 4, and leave the
    // buffer alone rather than fill it with the first three bytes.
    std::vector<unsigned char> small(3, 0x55);
    EXPECT_EQ(store.QueryValue(key, "v", small, &size, nullptr), StoreStatus::MoreData);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(small, std::vector<unsigned char>(3, 0x55)) << "untouched";
    EXPECT_EQ(store.QueryValue(key, "missing", small, &size, nullptr), StoreStatus::NotFound);

    store.CloseKey(key);
    EXPECT_EQ(store.QueryValue(key, "v", buffer, &size, nullptr), StoreStatus::NotFound) << "a closed key reads nothing";
    // Closing gave up the handle, not the data: the same name opens the existing key, so `created`
    // turns false and the value is still there.
    const auto again = store.CreateKey("A\\B", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(store.QueryValue(again, "v", buffer, &size, nullptr), StoreStatus::Ok);
}

// A file that is not a usable store is kept under a stamped name; a fresh store with the
// defaults takes its place and says so in one line.
TEST_F(SqliteStoreTest, UnusableFilesAreMovedAsideAndAFreshStoreStarts)
{
    std::string garbage(8192, '\0');
    // A fixed pattern, the same on each run: 0, 138, 25 and so on, repeating after 251 bytes. It
    // starts with a zero byte, so it cannot pass for the text that opens an SQLite file.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
    const auto makeValidThenTruncate = [](const std::filesystem::path& path) {
        {
            // The store and table must be gone before the file is cut, so that the file is
            // complete and nobody has it open.
            SqliteStore store(path);
            HighScoreTable table(store);
        }
        std::filesystem::resize_file(path, 1000);  // the header promises more pages than there are
    };
    // Returns a maker for one case: a well-formed SQLite file whose schema is `sql`. In the cases
    // below the schemas use the store's own table names with other columns, so the trouble lies in
    // the shape and not in the file format.
    const auto makeForeign = [](const char* sql) {
        return [sql](const std::filesystem::path& path) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_close(db);
        };
    };
    // `reason`: what the line must say of the file (SQLite's own words where it has them).
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"garbage", [&](const auto& path) { WriteFile(path, garbage); }, "not a database"},
        {"text", [](const auto& path) { WriteFile(path, "my high scores, do not delete\n"); }, "not a database"},
        {"truncated database", makeValidThenTruncate, "malformed"},
        {"tables of another shape", makeForeign("CREATE TABLE store_values(x); CREATE TABLE store_keys(y);"),
         "no such column"},
        {"a view in a table's name", makeForeign("CREATE VIEW store_keys AS SELECT 1 AS id;"), "no such column"},
        {"a folder", [](const auto& path) { std::filesystem::create_directories(path / "inner"); }, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a file moved aside in one cannot be taken for that of
        // another.
        TempFolder folder;
        const auto path = folder / "highscores.db";
        c.make(path);
        // A folder has no bytes to compare, so `before` stays empty for that case and the check of
        // the kept bytes is skipped. It looks for the "inner" entry instead.
        const std::string before = std::filesystem::is_regular_file(path) ? ReadFile(path) : "";
        // SQLite looks for a journal under this name when it opens the database, so one left
        // behind by the broken file could be taken as belonging to the fresh one.
        WriteFile(path.string() + "-journal", "stale journal");

        testing::internal::CaptureStderr();
        // Held in an optional so that it can be closed by reset() before the same path is opened
        // again, while its stderr is captured around the constructor alone.
        std::optional<SqliteStore> store(std::in_place, path);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store->IsOpen());
        // An ASSERT, because the lines below dereference the optional that MovedAside returns.
        ASSERT_TRUE(store->MovedAside());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(store->MovedAside()->string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // "not an error" is SQLite's text for a success code. Finding it would mean the reason had
        // been asked for after the failing call's error was already gone.
        EXPECT_EQ(err.find("not an error"), std::string::npos) << err;
        EXPECT_NE(store->MovedAside()->filename().string().find("highscores.db.broken-"), std::string::npos);
        if (!before.empty()) {
            EXPECT_EQ(ReadFile(*store->MovedAside()), before) << "kept byte for byte";
        }
        if (std::string(c.name) == "a folder") {
            EXPECT_TRUE(std::filesystem::exists(*store->MovedAside() / "inner"));
        }
        // ReadFile gives "" for a missing file, so this holds whether the journal was moved,
        // removed or replaced.
        EXPECT_NE(ReadFile(path.string() + "-journal"), "stale journal") << "the old journal never meets the fresh file";

        {
            // The best score goes from the default 1000 to 2000. Reading 2000 after reopening
            // shows both that the fresh file took the write and that the defaults were not laid
            // over it again.
            HighScoreTable table(*store);
            EXPECT_EQ(table.BestScore(2), 1000u) << "defaults in the fresh store";
            table.Insert("after", 2000, 2);
        }
        store.reset();

        SqliteStore reopened(path);
        EXPECT_FALSE(reopened.MovedAside()) << "the fresh store opens cleanly next time";
        HighScoreTable again(reopened);
        EXPECT_EQ(again.BestScore(2), 2000u);
    }
}

// SQLite itself takes a file of no bytes as an empty database, so this is not damage: no line on
// stderr and nothing moved aside, unlike the cases of the test before.
TEST_F(SqliteStoreTest, ZeroByteFileIsAnEmptyStoreThatGetsTheDefaults)
{
    std::filesystem::create_directories(DbPath().parent_path());
    WriteFile(DbPath(), "");
    testing::internal::CaptureStderr();
    SqliteStore store(DbPath());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.MovedAside());
    HighScoreTable table(store);
    EXPECT_EQ(table.BestScore(3), 1000u);
}

// Read-only home, a file where a folder should be: null keys, one line, the game goes on.
TEST_F(SqliteStoreTest, StoreThatCannotBeCreatedGivesNullKeys)
{
    // A plain file in the way stops the folders from being made even for root, so this test needs
    // no change of user, unlike those that depend on file modes.
    WriteFile(m_folder / "data", "a file where the folder should be");
    testing::internal::CaptureStderr();
    SqliteStore store(DbPath());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ReadFile(m_folder / "data"), "a file where the folder should be") << "nothing moved or removed";

    HighScoreTable table(store);
    EXPECT_EQ(table.m_keyLevel1, platform::StoreKey::Null);
    EXPECT_EQ(table.BestScore(1), 0u);
    // With no list to read each place counts as 0, so even a score of 1 ranks first. The insert
    // then has nowhere to go, and ReadList still fills ten places, with 0 and "".
    EXPECT_EQ(table.FindPlace(1, 1), 0);
    table.Insert("lost", 10, 1);
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
    table.ReadList(names, scores, 1);
    EXPECT_EQ(scores, std::vector<std::uint32_t>(10, 0u));
    EXPECT_EQ(names, std::vector<std::string>(10, ""));
}

TEST_F(SqliteStoreTest, NoFolderToPutTheStoreInGivesNullKeys)
{
    testing::internal::CaptureStderr();
    // The same empty path that stands in for a missing DefaultPath() in the test of the
    // environment variables above.
    SqliteStore store("");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    HighScoreTable table(store);
    EXPECT_EQ(table.BestScore(1), 0u);
}

// Runs `body` as an ordinary user: as root, in a child process that gives up root (file
// modes do not hold for root), after handing `folder` and what it holds to that user, all
// but `keepOwner`, which stays root's. Returns what the body returned (0: all well).
int AsOrdinaryUser(const std::filesystem::path& folder, const std::function<int()>& body,
                   const std::filesystem::path& keepOwner = {})
{
    // Without root there is nobody to switch to, so the body runs in this process. Bodies must
    // therefore work both ways: in a forked child their changes to captured variables and their
    // failed EXPECTs stay in the child, and only the returned number comes back.
    if (::geteuid() != 0) return body();
    const uid_t nobody = 65534;
    // The other user must be able to pass through the parent to reach `folder`. The bit is added,
    // and the parent's other modes stay as they are.
    std::filesystem::permissions(folder.parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The default `keepOwner` is an empty path, which matches no entry, so then everything is
        // handed over.
        if (entry.path() == keepOwner) continue;
        // lchown changes a link itself and not the file it points to, which might lie outside the
        // folder.
        EXPECT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    }
    // The iterator visits what is inside `folder` but not `folder` itself.
    EXPECT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group. Exit code 99 marks a failed switch. _exit ends the child without running
        // destructors, so it does not clean up the temporary folder that the parent still uses.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status carries 8 bits, and 98 and 99 are taken, so the bodies return small sums of
    // flags. 98 stands for a child that did not exit by itself, such as one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(SqliteStoreTest, ReadOnlyFolderStillShowsTheListsAndLosesWritesWhole)
{
    const auto folder = m_folder / "ro";
    const auto path = folder / "highscores.db";
    std::filesystem::create_directories(folder);
    {
        SqliteStore store(path);
        HighScoreTable table(store);
        table.Insert("kept", 5000, 1);
    }
    const std::string before = ReadFile(path);
    // Replaces the mode with 0500: the folder can be listed and entered, but nothing can be
    // created in it. The store was filled before this, while writing was still possible.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto emptyFolder = m_folder / "ro-empty";
    std::filesystem::create_directories(emptyFolder);
    std::filesystem::permissions(emptyFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    const int failures = AsOrdinaryUser(folder, [&] {
        // Each failed check sets its own bit, so the number seen by the parent tells which ones
        // failed: 12 would be 4 + 8, a wrong best score and a wrong list.
        int bad = 0;
        SqliteStore store(path);
        bad |= store.IsOpen() ? 0 : 1;
        bad |= store.MovedAside() ? 2 : 0;
        HighScoreTable table(store);
        bad |= table.BestScore(1) == 5000 ? 0 : 4;
        table.Insert("new", 9000, 1);  // needs a journal in the folder: lost, and lost whole
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
        table.ReadList(names, scores, 1);
        // Checks the list from top to bottom: had "new" been written even in part, "kept" would
        // not be first, with "Tib" right behind it and 200 in the last place.
        bad |= names[0] == "kept" && scores[0] == 5000 && names[1] == "Tib" && scores[9] == 200 ? 0 : 8;
        return bad;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(ReadFile(path), before) << "not a byte changed";

    // A best score of 0 is the mark of null keys. Defaults held in memory would give 1000 instead.
    const int emptyFailures = AsOrdinaryUser(emptyFolder, [&] {
        SqliteStore store(emptyFolder / "highscores.db");
        HighScoreTable table(store);
        return (store.IsOpen() ? 1 : 0) | (table.BestScore(1) == 0 ? 0 : 2);
    });
    EXPECT_EQ(emptyFailures, 0) << "no store can be made there: null keys";
}

// Every entry under `folder`, not following links: a file's bytes (by their hash, to keep
// a failure short), a link's target.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = entry.path().lexically_relative(folder).string();
        // Links are asked about first, because is_regular_file follows a link and would record the
        // target's bytes in place of the link.
        if (entry.is_symlink()) {
            entries[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            // The hashes are compared only with others made in the same run of the program, which
            // is as far as std::hash promises equal results.
            entries[name] = std::to_string(std::hash<std::string>{}(ReadFile(entry.path())));
        } else {
            entries[name] = "folder";
        }
    }
    return entries;
}

// What the game does with a store it may not touch: this run's scores kept in memory,
// shown, and gone at the end. Returns 0 when it did so, with one line on stderr that has
// every one of `says` in it.
int PlaysOnInMemory(const std::filesystem::path& path, const std::vector<std::string>& says)
{
    // Returns flags instead of using EXPECT, since it may run in the child of AsOrdinaryUser: 1
    // for level 1, 2 for level 2, 4 for the number of lines, 8 for missing words.
    testing::internal::CaptureStderr();
    int bad = 0;
    {
        SqliteStore store(path);
        HighScoreTable table(store);
        table.Insert("Run", 6000, 1);
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
        table.ReadList(names, scores, 1);
        // The stores prepared by the callers hold 9000 on level 1, where they hold scores at all.
        // A best score of 6000 thus also shows that the file's own list was not read.
        bad |= table.BestScore(1) == 6000 && names[0] == "Run" ? 0 : 1;
        bad |= table.BestScore(2) == 1000 ? 0 : 2;  // the defaults, in memory
    }
    // Taken after the table and store are destroyed, so a second line written at the end of the
    // game would be counted too.
    const std::string err = testing::internal::GetCapturedStderr();
    bad |= std::count(err.begin(), err.end(), '\n') == 1 ? 0 : 4;
    for (const std::string& words : says) bad |= err.find(words) != std::string::npos ? 0 : 8;
    // The parent sees just the exit code, so the captured text is passed on here to explain a
    // failure.
    if (bad != 0) std::fprintf(stderr, "%s", err.c_str());
    return bad;
}

// A file the user has no rights to (left by a run with sudo, or mode 000) is the player's,
// intact: it is never moved aside.
class UnreadableStoreTest : public ::testing::TestWithParam<bool> {
protected:
    TempFolder m_folder;
};

TEST_P(UnreadableStoreTest, FileWithoutRightsIsLeftAsItIsAndTheGamePlaysInMemory)
{
    const bool ownedByRoot = GetParam();
    if (ownedByRoot && ::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
    const auto folder = m_folder / "corvalen";
    const auto path = folder / "highscores.db";
    std::filesystem::create_directories(folder);
    {
        SqliteStore store(path);
        HighScoreTable table(store);
        table.Insert("Mine", 9000, 1);
    }
    // Root's file with 0600 stays root's; otherwise the user's own file with mode 000.
    if (!ownedByRoot) std::filesystem::permissions(path, std::filesystem::perms::none);
    // Taken before AsOrdinaryUser changes the owners. Snapshot records neither owner nor mode, so
    // that change does not disturb the comparison, and the mode is checked separately at the end.
    const auto before = Snapshot(folder);

    // For root's file, `path` is passed as the entry to keep: the folder around it becomes the
    // user's, so moving the file aside would be permitted, and it is the store that must refrain.
    const int failures = AsOrdinaryUser(
        folder, [&] { return PlaysOnInMemory(path, {path.string(), "Permission denied"}); },
        ownedByRoot ? path : std::filesystem::path());
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Snapshot(folder), before) << "nothing moved, made or changed";
    EXPECT_EQ(ModeOf(path), ownedByRoot ? 0600u : 0u);
}

// Runs the test with false and true, under names that say which case failed.
INSTANTIATE_TEST_SUITE_P(Rights, UnreadableStoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnedByRoot" : "ModeZero"; });

// Another program's database, or a link at the store's own name or at its journal's: never
// written, never followed, nothing made beside it.
TEST_F(SqliteStoreTest, DatabaseNotOursAndLinksAreLeftAsTheyAreAndTheGamePlaysInMemory)
{
    // A valid store with 9000 on level 1. If it were read through a link, PlaysOnInMemory would
    // find 9000 instead of its own 6000.
    const auto makeOurs = [](const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        SqliteStore store(path);
        HighScoreTable table(store);
        table.Insert("Other", 9000, 1);
    };
    // A sound SQLite file with none of the store's table names in it. It has to stay where it is,
    // while the files with the store's names in another shape are moved aside in the earlier test.
    const auto makeForeign = [](const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me');", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    };
    // The target need not exist, which is how the link to nothing is made.
    const auto linkTo = [](const std::filesystem::path& target, const std::filesystem::path& link) {
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_symlink(target, link);
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& path, const std::filesystem::path& other)> make;
        std::vector<std::string> says;
    } cases[] = {
        {"a database of another program", [&](const auto& path, const auto&) { makeForeign(path); },
         {"another program"}},
        {"a link to another user's store",
         [&](const auto& path, const auto& other) {
             makeOurs(other / "highscores.db");
             linkTo(other / "highscores.db", path);
         },
         {"symbolic link"}},
        {"a link to another program's database",
         [&](const auto& path, const auto& other) {
             makeForeign(other / "data.db");
             linkTo(other / "data.db", path);
         },
         {"symbolic link"}},
        {"a link to nothing", [&](const auto& path, const auto& other) { linkTo(other / "none.db", path); },
         {"symbolic link"}},
        {"a link as its journal",
         [&](const auto& path, const auto& other) {
             makeOurs(path);
             std::filesystem::create_directories(other);
             WriteFile(other / "target", "not a journal");
             linkTo(other / "target", path.string() + "-journal");
         },
         {"highscores.db-journal", "symbolic link"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The store and `other` lie under the same temporary folder, so one snapshot covers the
        // link, its target and anything newly made beside either.
        const auto path = folder / "corvalen/highscores.db";
        c.make(path, folder / "other");
        const auto before = Snapshot(folder.Path());
        std::vector<std::string> says = c.says;
        says.push_back(path.string());
        // Called directly, without a change of user: these refusals rest on what the file is and
        // not on rights, so they must hold for root as well.
        EXPECT_EQ(PlaysOnInMemory(path, says), 0);
        EXPECT_EQ(Snapshot(folder.Path()), before) << "nothing written, moved or made";
    }
}

}  // namespace
