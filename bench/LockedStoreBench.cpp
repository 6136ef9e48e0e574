// The high score store while another process holds its file locked (BEGIN EXCLUSIVE, as a
// sqlite3 shell does): how long the game waits at start, at the call that first meets the
// lock, and for the answers that follow it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Timers.h"
#include "platform/sqlite/SqliteStore.h"
#include "scores/HighScoreTable.h"
#include "tests/support/StoreLockHolder.h"

namespace {

using platform::sqlite::SqliteStore;

// A store of the player's own in a fresh folder, and another process that holds it locked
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
        m_holder.emplace(Path());
        return m_holder->Locked();
    }

    void Release() { m_holder.reset(); }

private:
    std::filesystem::path m_folder;
    std::optional<StoreLockHolder> m_holder;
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
