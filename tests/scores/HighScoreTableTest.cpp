// The three lists against a real SQLite file in a temporary folder, and against the memory
// store of the headless backend, which must behave the same: defaults, places, the move
// down, the Level3 rule and values that are missing or damaged.
#include "scores/HighScoreTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/MemoryStore.h"
#include "platform/sqlite/SqliteStore.h"
#include "tests/sqlite/TempFolder.h"

namespace {

using platform::Store;
using platform::StoreKey;

// Entry i is names[i] with scores[i], best first.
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

// What a list holds on the first run: ten times "Tib" with 1000, 900 and so on down to 100. Tests
// change a copy of it to say what they expect.
List Defaults()
{
    List list;
    for (int i = 0; i < 10; ++i) {
        list.names.emplace_back("Tib");
        list.scores.push_back(1000 - 100 * i);
    }
    return list;
}

void ExpectList(const List& actual, const List& expected)
{
    EXPECT_EQ(actual.names, expected.names);
    EXPECT_EQ(actual.scores, expected.scores);
}

// Raw value access through a key of its own, as another program would see the store.
std::vector<unsigned char> RawValue(Store& store, std::string_view keyPath, const std::string& name)
{
    const StoreKey key = store.CreateKey(keyPath, nullptr);
    // Larger than the longest value written in these tests, 10000 bytes, so that a read does not
    // fail for want of room. The size reported back then cuts it down.
    std::vector<unsigned char> bytes(20000);
    std::uint32_t size = 0;
    const bool ok = store.QueryValue(key, name, bytes, &size, nullptr) == platform::StoreStatus::Ok;
    store.CloseKey(key);
    // A value that cannot be read gives the same result as one stored with no bytes: an empty
    // vector.
    if (!ok) return {};
    bytes.resize(size);
    return bytes;
}

// Writes type and bytes as given, with no NUL added and no check that they suit each other, which
// is how the tests below make damaged values.
void SetRaw(Store& store, std::string_view keyPath, const std::string& name, std::uint32_t type,
            std::vector<unsigned char> bytes)
{
    const StoreKey key = store.CreateKey(keyPath, nullptr);
    ASSERT_EQ(store.SetValue(key, name, type, bytes), platform::StoreStatus::Ok);
    store.CloseKey(key);
}

// Every value of one key, to show a key untouched.
std::vector<std::vector<unsigned char>> AllValues(Store& store, std::string_view keyPath)
{
    // Twenty byte strings, name and score in turn, for comparing a key before and after. It opens
    // the key through RawValue and so creates a missing one; call it just for keys that may exist.
    std::vector<std::vector<unsigned char>> values;
    for (int i = 0; i < 10; ++i) {
        values.push_back(RawValue(store, keyPath, "Name" + std::to_string(i)));
        values.push_back(RawValue(store, keyPath, "Score" + std::to_string(i)));
    }
    return values;
}

enum class Kind { Sqlite, Memory };

// Each test runs once per Kind, against the SQLite file or the memory store, with the same
// expectations for both.
class HighScoreTableTest : public ::testing::TestWithParam<Kind> {
protected:
    // The work is in Reopen because ASSERT macros return from their function, which a constructor
    // does not allow.
    HighScoreTableTest() { Reopen(); }

    // A new store object on the same data, as the next start of the game sees it.
    void Reopen()
    {
        // The memory store keeps its data in the object itself, so it has to stay as it is; for it
        // a restart is just a new HighScoreTable.
        if (GetParam() == Kind::Sqlite) {
            // Closes the old store first. The assignment alone would open the new one while the
            // old one still held the file.
            m_sqlite.reset();
            m_sqlite = std::make_unique<platform::sqlite::SqliteStore>(m_folder / "corvalen/highscores.db");
            ASSERT_TRUE(m_sqlite->IsOpen());
        }
    }
    // The cast gives both arms of the conditional a common type, which the two store classes do
    // not have by themselves.
    Store& TheStore() { return GetParam() == Kind::Sqlite ? static_cast<Store&>(*m_sqlite) : m_memory; }

    // Declared before the SQLite store, so it is destroyed after it and the database is closed by
    // then.
    TempFolder m_folder;
    std::unique_ptr<platform::sqlite::SqliteStore> m_sqlite;
    platform::headless::MemoryStore m_memory;
};

TEST_P(HighScoreTableTest, FirstRunWritesTheDefaultsIntoAllThreeLists)
{
    HighScoreTable table(TheStore());
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ExpectList(Read(table, level), Defaults());
        EXPECT_EQ(table.BestScore(level), 1000u);
    }
    // Read past the table, to fix the stored form itself: the name keeps its NUL, and 900 is
    // 0x384, so its bytes are 84 03 00 00.
    EXPECT_EQ(RawValue(TheStore(), HighScoreTable::kLevel1Key, "Name0"), (std::vector<unsigned char>{'T', 'i', 'b', 0}));
    EXPECT_EQ(RawValue(TheStore(), HighScoreTable::kLevel2Key, "Score1"), (std::vector<unsigned char>{0x84, 0x03, 0, 0}))
        << "900, 4 bytes little-endian";
}

TEST_P(HighScoreTableTest, PlacesAgainstTheDefaults)
{
    // The place is the number of stored scores that are equal or higher: 550 has 1000 to 600 above
    // it and gets 5. The lowest score is 100, so 100 itself gets 10, which means no place, and 101
    // gets 9.
    HighScoreTable table(TheStore());
    const struct {
        std::uint32_t score;
        int place;
    } cases[] = {{0, 10}, {99, 10}, {100, 10}, {101, 9}, {550, 5}, {999, 1}, {1000, 1}, {1001, 0}, {4294967295u, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.FindPlace(c.score, 2), c.place) << c.score;
    }
}

TEST_P(HighScoreTableTest, ScoreOfZeroNeverTakesAPlaceEvenAmongZeros)
{
    HighScoreTable table(TheStore());
    for (int i = 0; i < 10; ++i) {
        SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Score" + std::to_string(i), platform::REG_DWORD, {0, 0, 0, 0});
    }
    // By comparison with the stored zeros alone, 0 would be a tie and also end at 10; 1 beats the
    // first of them and takes place 0.
    EXPECT_EQ(table.FindPlace(0, 1), 10);
    EXPECT_EQ(table.FindPlace(1, 1), 0);
}

TEST_P(HighScoreTableTest, InsertAtPlaceNineReplacesOnlyTheLastEntry)
{
    HighScoreTable table(TheStore());
    table.Insert("Ann", 101, 1);
    List expected = Defaults();
    expected.names[9] = "Ann";
    expected.scores[9] = 101;
    ExpectList(Read(table, 1), expected);
}

TEST_P(HighScoreTableTest, InsertAtPlaceZeroMovesEveryEntryDownAndDropsTheLast)
{
    HighScoreTable table(TheStore());
    table.Insert("Bo", 1001, 1);
    // The expected list is made the way the table should behave: the new entry in front, the old
    // tenth one gone, ten left.
    List expected = Defaults();
    expected.names.insert(expected.names.begin(), "Bo");
    expected.scores.insert(expected.scores.begin(), 1001);
    expected.names.pop_back();
    expected.scores.pop_back();
    ExpectList(Read(table, 1), expected);
    EXPECT_EQ(table.BestScore(1), 1001u);
    // The move down must stop at index 9; Name10 would be the old last entry pushed one further.
    EXPECT_TRUE(RawValue(TheStore(), HighScoreTable::kLevel1Key, "Name10").empty()) << "never an eleventh entry";
}

TEST_P(HighScoreTableTest, EqualScoresKeepTheEarlierAbove)
{
    HighScoreTable table(TheStore());
    table.Insert("First", 1000, 3);   // below the stored 1000
    table.Insert("Second", 1000, 3);  // below both
    const List list = Read(table, 3);
    // Each new 1000 goes below the ones already there, at places 1 and 2, which pushes the default
    // 900 from index 1 to index 3.
    EXPECT_EQ((std::vector<std::string>(list.names.begin(), list.names.begin() + 4)),
              (std::vector<std::string>{"Tib", "First", "Second", "Tib"}));
    EXPECT_EQ((std::vector<std::uint32_t>(list.scores.begin(), list.scores.begin() + 4)),
              (std::vector<std::uint32_t>{1000, 1000, 1000, 900}));
}

TEST_P(HighScoreTableTest, InsertOnLevelTwoLeavesTheOtherKeysUntouched)
{
    HighScoreTable table(TheStore());
    // Makes level 1 differ from the defaults, so that writing them again would show up in the
    // comparison as well.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name4", platform::REG_SZ, {'X', 0});
    const auto level1 = AllValues(TheStore(), HighScoreTable::kLevel1Key);
    const auto level3 = AllValues(TheStore(), HighScoreTable::kLevel3Key);
    table.Insert("Cy", 5000, 2);
    EXPECT_EQ(AllValues(TheStore(), HighScoreTable::kLevel1Key), level1);
    EXPECT_EQ(AllValues(TheStore(), HighScoreTable::kLevel3Key), level3);
    EXPECT_EQ(table.BestScore(2), 5000u);
}

TEST_P(HighScoreTableTest, EmptyNameIsOneNulByteAndReadsBackEmpty)
{
    HighScoreTable table(TheStore());
    // 1000, 900 and 800 are higher, so the entry lands at place 3.
    table.Insert("", 750, 1);
    EXPECT_EQ(RawValue(TheStore(), HighScoreTable::kLevel1Key, "Name3"), (std::vector<unsigned char>{0}));
    EXPECT_EQ(Read(table, 1).names[3], "");
}

TEST_P(HighScoreTableTest, NamesLongerThanTheMoveBufferAreStoredCutToIt)
{
    HighScoreTable table(TheStore());
    // With its NUL this fills 50 bytes. The inserted name is two characters longer and must be cut
    // when it is stored, or the later move could not read it back.
    const std::string name49(49, 'a');
    table.Insert(name49 + "bc", 950, 1);  // place 1
    // Takes place 0, so the long name moves from place 1 to place 2 and is read and written once
    // more on the way.
    table.Insert("top", 2000, 1);        // moves it down
    const List list = Read(table, 1);
    EXPECT_EQ(list.names[2], name49) << "moved whole, not replaced by its neighbour";
    EXPECT_EQ(list.scores[2], 950u);
}

// A key that is missing gets the defaults; a key that exists keeps its list, whatever key
// else is missing (a missing Level3 key once reset all three lists).
TEST_P(HighScoreTableTest, DefaultsGoOnlyIntoTheKeysThatAreMissing)
{
    const std::string_view keys[] = {HighScoreTable::kLevel1Key, HighScoreTable::kLevel2Key,
                                     HighScoreTable::kLevel3Key};
    // present[i] tells whether the key of level i + 1 exists before the table is built.
    const struct {
        const char* name;
        bool present[3];
    } cases[] = {
        {"Level3 missing", {true, true, false}},
        {"Level1 missing", {false, true, true}},
        {"Level2 missing", {true, false, true}},
        {"only Level3 present", {false, false, true}},
        {"all present", {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing. The memory store is emptied directly; for SQLite the
        // store is closed before its folder is removed, and Reopen makes both again.
        m_memory.Keys().clear();
        if (GetParam() == Kind::Sqlite) {
            m_sqlite.reset();
            std::filesystem::remove_all(m_folder / "corvalen");
            Reopen();
        }
        Store& store = TheStore();
        // A list of its own in each present key: "Own<level>" with 5000, and one empty key.
        for (int level = 1; level <= 3; ++level) {
            if (!c.present[level - 1]) continue;
            const StoreKey key = store.CreateKey(keys[level - 1], nullptr);
            // Level 2, when present, gets a key without values. It is the case that shows that a
            // key's existence counts, not its contents: it must stay empty and not receive the
            // defaults.
            if (level != 2) {
                const std::string own = "Own" + std::to_string(level);
                // The range ends one past the text, so that the NUL is stored with it.
                store.SetValue(key, "Name0", platform::REG_SZ, std::vector<unsigned char>(own.c_str(), own.c_str() + own.size() + 1));
                // 5000 is 0x1388, lowest byte first.
                store.SetValue(key, "Score0", platform::REG_DWORD, std::vector<unsigned char>{0x88, 0x13, 0, 0});
            }
            store.CloseKey(key);
        }
        // (Looking at a key creates it: only the present ones.)
        std::vector<std::vector<std::vector<unsigned char>>> before(3);
        // Taken before the table is built. Missing keys are left out, since looking at one would
        // create it and the table would then find it present.
        for (int level = 1; level <= 3; ++level) {
            if (c.present[level - 1]) before[level - 1] = AllValues(store, keys[level - 1]);
        }
        {
            // The inner scope ends this table before Reopen replaces the store it refers to.
            HighScoreTable table(store);
            for (int level = 1; level <= 3; ++level) {
                SCOPED_TRACE(level);
                if (c.present[level - 1]) {
                    EXPECT_EQ(AllValues(store, keys[level - 1]), before[level - 1]) << "an existing list is kept";
                    // Level 2 has no Score0 to read, and its best score is then 0.
                    EXPECT_EQ(table.BestScore(level), level == 2 ? 0u : 5000u);
                } else {
                    ExpectList(Read(table, level), Defaults());
                }
            }
        }
        Reopen();
        HighScoreTable again(TheStore());
        // 5000 is the list that was there before, 1000 the defaults written in the first start;
        // either one must survive the second.
        EXPECT_EQ(again.BestScore(1), c.present[0] ? 5000u : 1000u) << "nothing written again at the next start";
    }
}

TEST_P(HighScoreTableTest, MissingValuesRepeatTheValueReadBeforeThem)
{
    HighScoreTable table(TheStore());
    // Both 1000 and 900 are higher, so Eve gets place 2 and the old 800 moves to Score3, the value
    // damaged next.
    table.Insert("Eve", 850, 1);  // place 2: 1000 900 850 800 ...
    // Damage: Score3 and Name3 unreadable (Name3 too long for any buffer), Name0 too long.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Score3", platform::REG_DWORD, std::vector<unsigned char>(8, 1));
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name3", platform::REG_SZ, std::vector<unsigned char>(10000, 'x'));
    // Damages the first name of the list, for which there is no earlier name to repeat.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name0", platform::REG_SZ, std::vector<unsigned char>(150, 'y'));
    const List list = Read(table, 1);
    EXPECT_EQ(list.scores[3], 850u) << "counts as the score read before it";
    EXPECT_EQ(list.names[3], "Eve");
    EXPECT_EQ(list.names[0], "") << "nothing earlier in the pass: the empty name";
    // 1000 and 900 are higher and 850 is not, so the search ends before the damaged score.
    EXPECT_EQ(table.FindPlace(851, 1), 2);
    // 1000, 900, Eve's 850 and the damaged score repeating it make four that are equal or higher;
    // Score4 is 700.
    EXPECT_EQ(table.FindPlace(850, 1), 4) << "the unreadable Score3 counts as 850 here too";
}

TEST_P(HighScoreTableTest, MoveDownOfUnreadableValues)
{
    HighScoreTable table(TheStore());
    // Name8 (the first read of the move) too long, Score5 missing in effect (wrong size).
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name8", platform::REG_SZ, std::vector<unsigned char>(60, 'z'));
    // Five bytes where a score has four.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Score5", platform::REG_DWORD, std::vector<unsigned char>(5, 0));
    // A name unlike the default, so that the list shows where it went.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name5", platform::REG_SZ, {'F', 'i', 'v', 'e', 0});
    // Also too long for the move. Entries move from the bottom up, so Name5 is read just before
    // this one and its text is what gets repeated.
    SetRaw(TheStore(), HighScoreTable::kLevel1Key, "Name4", platform::REG_SZ, std::vector<unsigned char>(60, 'w'));
    // Takes place 0, so every kept entry moves: 8 to 9 first, then 7 to 8, and at last 0 to 1.
    table.Insert("New", 5000, 1);
    const List list = Read(table, 1);
    EXPECT_EQ(list.names[9], "") << "the first name of the move could not be read";
    EXPECT_EQ(list.scores[6], 0u) << "an unreadable score moves down as 0";
    EXPECT_EQ(list.names[6], "Five");
    EXPECT_EQ(list.names[5], "Five") << "an unreadable name moves down as the one moved before it";
    EXPECT_EQ(list.names[0], "New");
}

TEST_P(HighScoreTableTest, DamagedNamesAreNeverReadPastTheirBytes)
{
    HighScoreTable table(TheStore());
    // A name without its NUL, a name with bytes after its NUL, a score stored as text.
    SetRaw(TheStore(), HighScoreTable::kLevel2Key, "Name0", platform::REG_SZ, {'a', 'b', 'c'});
    // Reading must stop at the first NUL and drop the "ef" after it.
    SetRaw(TheStore(), HighScoreTable::kLevel2Key, "Name1", platform::REG_SZ, {'d', 0, 'e', 'f', 0});
    // No bytes at all, and a type that is not text.
    SetRaw(TheStore(), HighScoreTable::kLevel2Key, "Name2", platform::REG_DWORD, {});
    // As a number this is 0x01020304. It matters for the next score, which is read over it.
    SetRaw(TheStore(), HighScoreTable::kLevel2Key, "Score1", platform::REG_DWORD, {0x04, 0x03, 0x02, 0x01});
    // Two bytes, 37 00. They replace the low half of the value read before, 0x01020304, while
    // 0x0102 stays in the upper half, which gives 0x01020037.
    SetRaw(TheStore(), HighScoreTable::kLevel2Key, "Score2", platform::REG_SZ, {'7', 0});
    const List list = Read(table, 2);
    EXPECT_EQ(list.names[0], "abc");
    EXPECT_EQ(list.names[1], "d");
    EXPECT_EQ(list.names[2], "") << "zero bytes: the empty name";
    EXPECT_EQ(list.scores[2], 0x01020037u) << "the type is not looked at: two bytes replace two of Score1's";
}

// Names the runs Sqlite and Memory, so a failure shows which store it belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, HighScoreTableTest, ::testing::Values(Kind::Sqlite, Kind::Memory),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Memory"; });

}  // namespace

namespace {

// The headless backend gives every run a store of its own: a game's lists never leak into
// the next test, nor into the process's store.
TEST(HeadlessStoreTest, EachHeadlessRunStartsFromTheDefaults)
{
    // The second run is the real check: it would find a best score of 5000 if the first run's
    // store were still in use.
    for (int run = 0; run < 2; ++run) {
        platform::headless::ScopedHeadless headless;
        HighScoreTable table;
        EXPECT_EQ(table.BestScore(1), 1000u) << "run " << run;
        table.Insert("run", 5000, 1);
        // One key for each of the three levels, counted in the store of this run; it shows that
        // the table wrote there.
        EXPECT_EQ(headless.Store().Keys().size(), 3u);
    }
    // Built after both runs have ended, so it would show a 5000 that had reached the store used
    // outside them.
    HighScoreTable outside;
    EXPECT_EQ(outside.BestScore(1), 1000u);
}

}  // namespace
