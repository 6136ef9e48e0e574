// Reliability of the lists on a real SQLite file: processes killed with SIGKILL while they
// insert, and two processes inserting into one store at once. The counts are kept small
// for ctest; scripts/score-reliability.sh runs the full figures (CORVALEN_STRESS_KILLS,
// CORVALEN_STRESS_INSERTS).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/MemoryStore.h"
#include "platform/sqlite/SqliteStore.h"
#include "scores/HighScoreTable.h"
#include "tests/sqlite/TempFolder.h"

namespace {

using platform::sqlite::SqliteStore;

int EnvCount(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

struct Entry {
    std::string name;
    std::uint32_t score;
    bool operator==(const Entry&) const = default;
};
using Lists = std::vector<std::vector<Entry>>;  // levels 1 to 3

Lists ReadAll(HighScoreTable& table)
{
    Lists lists(3);
    for (int level = 1; level <= 3; ++level) {
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
        table.ReadList(names, scores, level);
        for (std::size_t i = 0; i < names.size(); ++i) lists[level - 1].push_back({names[i], scores[i]});
    }
    return lists;
}

// Attempt `i` of a run: rising scores, so nearly every attempt moves a whole list down.
struct Attempt {
    std::string name;
    std::uint32_t score;
    int level;
};

Attempt AttemptOf(int round, int i)
{
    const std::uint32_t jitter = static_cast<std::uint32_t>((round * 2654435761u + i * 40503u) % 997);
    return {"r" + std::to_string(round) + "-" + std::to_string(i),
            static_cast<std::uint32_t>(1000000u * (round + 1) + 100u * i + jitter), 1 + i % 3};
}

// What the game does at the end of a game, without the dialog.
void Play(HighScoreTable& table, const Attempt& attempt)
{
    if (table.FindPlace(attempt.score, attempt.level) < HighScoreTable::kEntries) {
        table.Insert(attempt.name, attempt.score, attempt.level);
    }
}

// The lists after `count` attempts of `round`, starting from `start`, in memory.
Lists Simulate(const Lists& start, int round, int count)
{
    platform::headless::MemoryStore store;
    HighScoreTable table(store);
    for (int level = 1; level <= 3; ++level) {
        const auto key = level == 1 ? table.m_keyLevel1 : level == 2 ? table.m_keyLevel2 : table.m_keyLevel3;
        for (int i = 0; i < 10; ++i) {
            const Entry& e = start[level - 1][i];
            std::vector<unsigned char> name(e.name.begin(), e.name.end());
            name.push_back(0);
            store.SetValue(key, "Name" + std::to_string(i), platform::REG_SZ, name);
            const unsigned char score[4] = {static_cast<unsigned char>(e.score), static_cast<unsigned char>(e.score >> 8),
                                            static_cast<unsigned char>(e.score >> 16),
                                            static_cast<unsigned char>(e.score >> 24)};
            store.SetValue(key, "Score" + std::to_string(i), platform::REG_DWORD, score);
        }
    }
    for (int i = 0; i < count; ++i) Play(table, AttemptOf(round, i));
    return ReadAll(table);
}

bool WellFormed(const Lists& lists)
{
    for (const auto& list : lists) {
        if (list.size() != 10) return false;
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (list[i].score > list[i - 1].score) return false;
        }
    }
    return true;
}

TEST(StoreReliabilityTest, KilledWhileInsertingEveryListOpensWholeWithEveryReturnedInsert)
{
    const int rounds = EnvCount("CORVALEN_STRESS_KILLS", 20);
    TempFolder folder;
    const auto path = folder / "highscores.db";
    const auto log = folder / "returned.log";
    std::mt19937 random(12345);
    Lists lists;
    {
        SqliteStore store(path);
        HighScoreTable table(store);
        lists = ReadAll(table);
    }
    int totalReturned = 0;
    int killedInside = 0;  // kills after which the last attempt had committed unlogged
    for (int round = 0; round < rounds; ++round) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqliteStore store(path);
            HighScoreTable table(store);
            for (int i = 0;; ++i) {
                Play(table, AttemptOf(round, i));
                // Only once the call has returned does the attempt count as done.
                if (::write(fd, &i, sizeof i) != sizeof i) ::_exit(3);
            }
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";

        const std::uintmax_t logged = std::filesystem::file_size(log) / sizeof(int);
        const int returned = static_cast<int>(logged);
        totalReturned += returned;

        testing::internal::CaptureStderr();
        SqliteStore store(path);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store.IsOpen()) << err;
        ASSERT_FALSE(store.MovedAside()) << "round " << round << ": " << err;
        HighScoreTable table(store);
        const Lists after = ReadAll(table);
        ASSERT_TRUE(WellFormed(after)) << "round " << round;
        const Lists done = Simulate(lists, round, returned);
        if (after != done) {
            ASSERT_EQ(after, Simulate(lists, round, returned + 1))
                << "round " << round << ": lists are neither those after the " << returned
                << " returned inserts nor after one more";
            ++killedInside;
        }
        lists = after;
    }
    std::printf("[ figures  ] %d kills, %d inserts returned, %d kills after an unlogged commit; every list whole\n",
                rounds, totalReturned, killedInside);
}

// Passes every call on and then pauses briefly, so that the other process gets its turn
// between any two calls: a race that the store's locking did not close shows at once.
class PausingStore : public platform::Store {
public:
    explicit PausingStore(platform::Store& inner) : m_inner(inner) {}
    platform::StoreKey CreateKey(std::string_view path, bool* created) override
    {
        return Pause(m_inner.CreateKey(path, created));
    }
    platform::StoreStatus QueryValue(platform::StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                     std::uint32_t* size, std::uint32_t* type) override
    {
        return Pause(m_inner.QueryValue(key, name, buffer, size, type));
    }
    platform::StoreStatus SetValue(platform::StoreKey key, std::string_view name, std::uint32_t type,
                                   std::span<const unsigned char> data) override
    {
        return Pause(m_inner.SetValue(key, name, type, data));
    }
    void CloseKey(platform::StoreKey key) override { m_inner.CloseKey(key); }
    platform::StoreStatus BeginTransaction() override { return m_inner.BeginTransaction(); }
    platform::StoreStatus EndTransaction() override { return Pause(m_inner.EndTransaction()); }

private:
    template <typename T>
    T Pause(T result)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(30));
        return result;
    }
    platform::Store& m_inner;
};

TEST(StoreReliabilityTest, TwoProcessesInsertingAtOnceKeepBothListsWholeAndUnmixed)
{
    const int inserts = EnvCount("CORVALEN_STRESS_INSERTS", 60);
    TempFolder folder;
    const auto path = folder / "highscores.db";  // made by the racers themselves

    // Rising scores with a fixed jitter, so that nearly every attempt of either process moves
    // a list; names say which process and which attempt.
    const auto attempt = [](char who, int i) {
        const std::uint32_t score = static_cast<std::uint32_t>(
            1000u * i + (static_cast<std::uint64_t>(i) * 2654435761u + (who == 'A' ? 17u : 91u)) % 1500u + 1u);
        return Attempt{std::string(1, who) + std::to_string(i), score, 1 + i % 2};
    };

    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (char who : {'A', 'B'}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqliteStore sqlite(path);
            if (!sqlite.IsOpen()) ::_exit(2);
            PausingStore store(sqlite);
            HighScoreTable table(store);
            // Each process also looks at the list after each of its inserts, while the other
            // may be in the middle of one: the end state alone would hide a mix that later
            // inserts pushed out again.
            int mixed = 0;
            for (int i = 0; i < inserts; ++i) {
                const Attempt a = attempt(who, i);
                Play(table, a);
                const Lists now = ReadAll(table);
                if (!WellFormed(now)) ++mixed;
                std::map<std::string, int> seen;
                for (const Entry& e : now[a.level - 1]) {
                    // ("", 0): a list not read yet, while the other process held the store.
                    if (e.name == "Tib" || (e.name.empty() && e.score == 0)) continue;
                    const Attempt source = attempt(e.name[0], std::atoi(e.name.c_str() + 1));
                    if (source.score != e.score || source.name != e.name || ++seen[e.name] > 1) ++mixed;
                }
            }
            // As the game does at its end: what waited for the other process is written now.
            if (!table.FlushPending(std::chrono::seconds(30))) ++mixed;
            ::_exit(std::min(mixed, 100));
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "lists seen mixed or out of order during the race";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::map<std::string, std::uint32_t> known;
    std::vector<std::vector<std::uint32_t>> all(2);
    for (int i = 0; i < 10; ++i) {
        all[0].push_back(1000 - 100 * i);
        all[1].push_back(1000 - 100 * i);
    }
    for (char who : {'A', 'B'}) {
        for (int i = 0; i < inserts; ++i) {
            const Attempt a = attempt(who, i);
            known[a.name] = a.score;
            all[a.level - 1].push_back(a.score);
        }
    }

    SqliteStore store(path);
    HighScoreTable table(store);
    const Lists lists = ReadAll(table);
    ASSERT_TRUE(WellFormed(lists));
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const auto key = level == 1 ? table.m_keyLevel1 : table.m_keyLevel2;
        unsigned char buffer[64];
        EXPECT_EQ(store.QueryValue(key, "Name10", buffer, nullptr, nullptr), platform::StoreStatus::NotFound);
        EXPECT_EQ(store.QueryValue(key, "Score10", buffer, nullptr, nullptr), platform::StoreStatus::NotFound);

        std::map<std::string, int> seen;
        std::vector<std::uint32_t> scores;
        for (const Entry& e : lists[level - 1]) {
            scores.push_back(e.score);
            if (e.name == "Tib") continue;
            ASSERT_TRUE(known.count(e.name)) << e.name;
            EXPECT_EQ(known[e.name], e.score) << e.name << ": name and score from two inserts";
            EXPECT_EQ(++seen[e.name], 1) << e.name << " twice";
        }
        // The ten best of everything offered: no insert that belonged there was lost.
        auto& offered = all[level - 1];
        std::sort(offered.begin(), offered.end(), std::greater<>());
        offered.resize(10);
        EXPECT_EQ(scores, offered);
    }
    std::printf("[ figures  ] 2 processes x %d inserts into one store in %.2f s; both lists whole\n", inserts, seconds);
}

}  // namespace
