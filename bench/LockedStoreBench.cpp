// The high score store while another process holds its file locked (BEGIN EXCLUSIVE, as a
// sqlite3 shell does): how long the game waits at start, at the call that first meets the
// lock, and for the answers that follow it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Timers.h"
#include "platform/sqlite/SqliteStore.h"
#include "scores/HighScoreTable.h"

namespace {

using platform::sqlite::SqliteStore;

// A store of the player's own in a fresh folder, and a child process that holds it locked
// between Lock and Release.
class LockedStore {
public:
    LockedStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalen-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_folder = pattern;
        SqliteStore store(Path());
        HighScoreTable table(store);
        table.Insert("Ann", 5000, 1);
    }
    ~LockedStore()
    {
        Release();
        platform::timers::KillAll();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;

    std::filesystem::path Path() const { return m_folder / "highscores.db"; }

    bool Lock()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            sqlite3* db = nullptr;
            sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const char answer = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK ? 'L' : 'F';
            if (::write(fromChild[1], &answer, 1) != 1) ::_exit(2);
            char go = 0;
            [[maybe_unused]] const auto got = ::read(toChild[0], &go, 1);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_release = toChild[1];
        char answer = 0;
        const bool locked = ::read(fromChild[0], &answer, 1) == 1 && answer == 'L';
        ::close(fromChild[0]);
        return locked;
    }

    void Release()
    {
        if (m_child <= 0) return;
        ::close(m_release);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    std::filesystem::path m_folder;
    pid_t m_child = -1;
    int m_release = -1;
};

// The game's start: the store and its lists, then the best score of level 1.
void BM_StartWithTheStoreLocked(benchmark::State& state)
{
    LockedStore locked;
    if (!locked.Lock()) state.SkipWithError("no lock");
    for (auto _ : state) {
        SqliteStore store(locked.Path());
        HighScoreTable table(store);
        benchmark::DoNotOptimize(table.BestScore(1));
    }
}
BENCHMARK(BM_StartWithTheStoreLocked)->Unit(benchmark::kMillisecond);

// A game that ends while the lock is held, on lists read before it: FindPlace meets the
// lock (the one wait), then Insert and BestScore answer from memory at once.
void BM_GameEndThatMeetsTheLock(benchmark::State& state)
{
    LockedStore locked;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<SqliteStore>(locked.Path());
        auto table = std::make_unique<HighScoreTable>(*store);
        if (!locked.Lock()) state.SkipWithError("no lock");
        state.ResumeTiming();
        if (table->FindPlace(6000, 1) < HighScoreTable::kEntries) table->Insert("Bo", 6000, 1);
        benchmark::DoNotOptimize(table->BestScore(1));
        state.PauseTiming();
        locked.Release();  // the entry is written as the table ends
        table.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameEndThatMeetsTheLock)->Unit(benchmark::kMillisecond);

// One unit that meets the lock: the longest any single call of the store waits.
void BM_UnitThatMeetsTheLock(benchmark::State& state)
{
    LockedStore locked;
    if (!locked.Lock()) state.SkipWithError("no lock");
    SqliteStore store(locked.Path());
    store.BeginTransaction();  // the constructor's look is not repeated at once
    store.EndTransaction();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.BeginTransaction());
        benchmark::DoNotOptimize(store.EndTransaction());
    }
}
BENCHMARK(BM_UnitThatMeetsTheLock)->Unit(benchmark::kMillisecond);

}  // namespace
