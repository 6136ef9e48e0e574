// The lists while another process holds the store's file locked, as a sqlite3 shell does
// with BEGIN EXCLUSIVE: what the game shows meanwhile, when the entry reaches the file, and
// the one line when it never can.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Timers.h"
#include "platform/sqlite/SqliteStore.h"
#include "scores/HighScoreTable.h"
#include "tests/sqlite/TempFolder.h"
#include "tests/support/StoreLockHolder.h"

namespace {

using platform::sqlite::SqliteStore;

using LockHolder = StoreLockHolder;

struct List {
    std::vector<std::string> names;
    std::vector<std::uint32_t> scores;
};

List Read(HighScoreTable& table, int level)
{
    List list;
    table.ReadList(list.names, list.scores, level);
    return list;
}

// The list as the next start of the game finds it in the file.
List ReadBack(const std::filesystem::path& path, int level)
{
    SqliteStore store(path);
    HighScoreTable table(store);
    return Read(table, level);
}

// Lets `ms` of the game's time pass with its timers firing, as the message loop does.
void RunTimers(std::uint32_t ms)
{
    for (std::uint32_t passed = 0; passed < ms; passed += 10) {
        platform::Sleep(10);
        while (platform::timers::DispatchOne(platform::GetTickCount())) {
        }
    }
}

class LockedStoreTest : public ::testing::Test {
protected:
    // A store with a list of the player's own on level 1: "Ann" 5000 on top.
    LockedStoreTest()
    {
        SqliteStore store(m_path);
        HighScoreTable table(store);
        table.Insert("Ann", 5000, 1);
    }
    ~LockedStoreTest() override { platform::timers::KillAll(); }

    TempFolder m_folder;
    std::filesystem::path m_path = m_folder / "highscores.db";
};

TEST_F(LockedStoreTest, EntryMadeWhileLockedShowsAtOnceAndReachesTheFileWhenTheLockFrees)
{
    testing::internal::CaptureStderr();
    SqliteStore store(m_path);
    HighScoreTable table(store);
    LockHolder lock(m_path);
    ASSERT_TRUE(lock.Locked());

    EXPECT_EQ(table.FindPlace(6000, 1), 0) << "the list read before the lock";
    table.Insert("Bo", 6000, 1);
    List shown = Read(table, 1);
    EXPECT_EQ((std::vector<std::string>(shown.names.begin(), shown.names.begin() + 3)),
              (std::vector<std::string>{"Bo", "Ann", "Tib"}));
    EXPECT_EQ(shown.scores[1], 5000u);
    EXPECT_EQ(table.BestScore(1), 6000u);
    EXPECT_EQ(table.FindPlace(5500, 1), 1) << "places count the entry not yet written";

    lock.Release();
    RunTimers(2000);
    const List stored = ReadBack(m_path, 1);
    EXPECT_EQ(stored.names, Read(table, 1).names);
    EXPECT_EQ((std::vector<std::uint32_t>(stored.scores.begin(), stored.scores.begin() + 2)),
              (std::vector<std::uint32_t>{6000, 5000}))
        << "written while the game still runs";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing was lost";
}

TEST_F(LockedStoreTest, StoreLockedAtStartKeepsThePlayersListAndTakesTheEntryWhenItFrees)
{
    testing::internal::CaptureStderr();
    {
        LockHolder lock(m_path);
        ASSERT_TRUE(lock.Locked());
        SqliteStore store(m_path);
        HighScoreTable table(store);
        int told = 0;  // the window reads its best score again when told
        table.SetOnStored([&] { ++told; });
        if (table.FindPlace(7000, 1) < HighScoreTable::kEntries) table.Insert("Cy", 7000, 1);
        EXPECT_EQ(table.BestScore(1), 7000u) << "the entry shows at once";

        lock.Release();
        RunTimers(2000);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(ReadBack(m_path, 1).names[0], "Cy") << "written while the game still runs";
        EXPECT_EQ(table.BestScore(1), 7000u);
        EXPECT_EQ(Read(table, 1).names[1], "Ann") << "the player's list, read once the lock freed";
    }
    const List stored = ReadBack(m_path, 1);
    EXPECT_EQ((std::vector<std::string>(stored.names.begin(), stored.names.begin() + 3)),
              (std::vector<std::string>{"Cy", "Ann", "Tib"}))
        << "the player's list kept, not overwritten by the defaults";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LockedStoreTest, EntryStillLockedOutWhenTheGameEndsIsNamedInOneLine)
{
    LockHolder lock(m_path);
    ASSERT_TRUE(lock.Locked());
    testing::internal::CaptureStderr();
    {
        SqliteStore store(m_path);
        HighScoreTable table(store);
        table.Insert("Dee", 8000, 2);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const char* words : {"8000", "Dee", "level 2", m_path.c_str()}) {
        EXPECT_NE(err.find(words), std::string::npos) << words << " in: " << err;
    }
    lock.Release();
    EXPECT_EQ(ReadBack(m_path, 2).scores[0], 1000u) << "nothing half-written";
    EXPECT_EQ(ReadBack(m_path, 1).names[0], "Ann");
}

}  // namespace
