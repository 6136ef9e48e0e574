/*
 * Ranks, inserts and reads scores in three ten-entry lists that other programs may hold locked.
 * Each public question first asks Reachable, which writes any waiting entries before it lets the
 * call touch the store; the call then works in the store and looks at m_busy to learn whether the
 * result counts. When it does not, NoteHeld starts a timer and the answer comes from View, which
 * merges m_lastRead with m_pending. Timer ticks, later calls and FlushPending all end in Retry,
 * which opens the lists first and then writes the queue in order.
 */
#include "scores/HighScoreTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

namespace {

using platform::StoreKey;

std::string ValueName(const char* word, int index) { return word + std::to_string(index); }

std::uint32_t FromLittleEndian(const std::array<unsigned char, 4>& bytes)
{
    // Each byte is widened before its shift, so that the top one is not moved into the sign bit of
    // an int. The bytes E8 03 00 00 give 0x3E8, which is 1000.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::array<unsigned char, 4> ToLittleEndian(std::uint32_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// A name buffer of the lists: a failed read leaves it, and the length of the name it holds,
// as they were, so a missing value repeats the name read before it in the same pass (the
// empty name at the start of a pass). Only the bytes the store gave, up to their first NUL,
// count: a stored name without its NUL is never read past its end.
template <std::size_t N>
struct NameBuffer {
    std::array<unsigned char, N> bytes{};
    std::size_t length = 0;

    // This does not go through Query, so a held store is not noted in m_busy here. The callers
    // learn of it from the score reads beside it and from the end of their transaction.
    void Read(platform::Store& store, StoreKey key, const std::string& name)
    {
        std::uint32_t size = 0;
        if (store.QueryValue(key, name, bytes, &size, nullptr) != platform::StoreStatus::Ok) return;
        // Without a NUL the search stops at `size`, and all the bytes given are the name. "Tib"
        // with its NUL has size 4 and length 3.
        const auto end = std::find(bytes.begin(), bytes.begin() + size, 0);
        length = static_cast<std::size_t>(end - bytes.begin());
    }

    // The view points into `bytes`: the next Read changes what it shows, and it must not outlive
    // the buffer.
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
};

void WriteName(platform::Store& store, StoreKey key, const std::string& valueName, std::string_view name)
{
    // The NUL is part of the stored value, so an empty name is one zero byte.
    std::vector<unsigned char> data(name.begin(), name.end());
    data.push_back(0);
    store.SetValue(key, valueName, platform::REG_SZ, data);
}

void WriteScore(platform::Store& store, StoreKey key, const std::string& valueName, std::uint32_t score)
{
    store.SetValue(key, valueName, platform::REG_DWORD, ToLittleEndian(score));
}

// The tables whose retry timers run, by timer id: the timer procedure gets only the id.
std::map<std::uint32_t, HighScoreTable*>& RetryingTables()
{
    // The map holds plain pointers, so a table must leave it through StopRetry before it is
    // destroyed.
    static std::map<std::uint32_t, HighScoreTable*> tables;
    return tables;
}

}  // namespace

HighScoreTable::HighScoreTable() : HighScoreTable(platform::CurrentStore()) {}

HighScoreTable::HighScoreTable(platform::Store& store) : m_store(store)
{
    // A held store is no error here: the keys stay Null, and Reachable keeps every call away from
    // them until a retry has opened them.
    if (!OpenLists()) NoteHeld();
}

HighScoreTable::~HighScoreTable()
{
    m_onStored = nullptr;  // whoever set it may be going too
    FlushPending(std::chrono::milliseconds(0));
    // Needed even when nothing waited, since the timer also runs after a failed opening or read
    // and would otherwise reach a destroyed table. The keys close last because the flush writes
    // through them.
    StopRetry();
    m_store.CloseKey(m_keyLevel1);
    m_store.CloseKey(m_keyLevel2);
    m_store.CloseKey(m_keyLevel3);
}

StoreKey HighScoreTable::KeyFor(int level) const
{
    if (level == 1) return m_keyLevel1;
    if (level == 2) return m_keyLevel2;
    return m_keyLevel3;
}

// Any level other than 1 and 2 counts as 3, as in KeyFor; the two must agree, or a list would be
// remembered under another level's slot.
int HighScoreTable::IndexOf(int level) { return level == 1 ? 0 : level == 2 ? 1 : 2; }

platform::StoreStatus HighScoreTable::Query(StoreKey key, const std::string& name, std::span<unsigned char> buffer,
                                            std::uint32_t* size)
{
    const platform::StoreStatus status = m_store.QueryValue(key, name, buffer, size, nullptr);
    // The flag is only set here, never cleared, so one Busy in a series of reads stays visible at
    // its end. Other failures, such as a missing value, do not set it.
    if (status == platform::StoreStatus::Busy) m_busy = true;
    return status;
}

bool HighScoreTable::OpenLists()
{
    // One unit, so that a second game starting at the same moment sees the defaults whole.
    platform::StoreTransaction transaction(m_store);
    if (transaction.Begun() == platform::StoreStatus::Busy) return false;
    bool created[3] = {};
    const StoreKey keys[] = {m_store.CreateKey(kLevel1Key, &created[0]), m_store.CreateKey(kLevel2Key, &created[1]),
                             m_store.CreateKey(kLevel3Key, &created[2])};
    // Only the lists that are missing get the defaults; a list that exists is the player's.
    std::vector<StoreKey> fresh;
    for (int i = 0; i < 3; ++i) {
        if (created[i]) fresh.push_back(keys[i]);
    }
    // Set before the reading below, which finds its keys through KeyFor.
    m_keyLevel1 = keys[0];
    m_keyLevel2 = keys[1];
    m_keyLevel3 = keys[2];
    if (!fresh.empty()) WriteDefaults(fresh);
    // Read once now: the answers while another program holds the store later.
    m_busy = false;
    std::array<std::optional<List>, 3> lists;
    for (int level = 1; level <= 3; ++level) lists[IndexOf(level)] = ReadListFromStore(level);
    // End stands first so that it runs even when m_busy is already set. On failure the keys are
    // closed and reset, and the next try starts from the beginning, defaults included.
    if (transaction.End() == platform::StoreStatus::Busy || m_busy) {
        for (StoreKey key : keys) m_store.CloseKey(key);
        m_keyLevel1 = m_keyLevel2 = m_keyLevel3 = StoreKey::Null;
        return false;
    }
    m_lastRead = lists;
    m_opened = true;
    return true;
}

// Expects the scores best first and takes the first one that is strictly lower, so a tie ranks
// below the older entry. Against 1000, 900, 800 and so on, 950 gets place 1 and 900 gets place 2.
// The result counts only if m_busy is still false afterwards; the caller clears it beforehand.
int HighScoreTable::FindPlaceInStore(std::uint32_t score, int level)
{
    const StoreKey key = KeyFor(level);
    platform::StoreTransaction transaction(m_store);  // one list, not halves of two
    if (transaction.Begun() == platform::StoreStatus::Busy) m_busy = true;
    // Preset once for the pass: a missing score counts as the one read before it.
    std::array<unsigned char, 4> stored{};
    int place = kEntries;
    for (int i = 0; i < kEntries; ++i) {
        Query(key, ValueName("Score", i), stored, nullptr);
        if (score > FromLittleEndian(stored)) {
            place = i;
            break;
        }
    }
    if (transaction.End() == platform::StoreStatus::Busy) m_busy = true;
    return place;
}

// False means only that the store was held. A score that takes no place also returns true, which
// lets Retry drop it from the queue.
bool HighScoreTable::InsertInStore(const Entry& entry)
{
    m_busy = false;
    const StoreKey key = KeyFor(entry.level);
    platform::StoreTransaction transaction(m_store);
    if (transaction.Begun() == platform::StoreStatus::Busy) {
        m_busy = true;
        return false;
    }
    const int place = FindPlaceInStore(entry.score, entry.level);
    // Another game may have filled the list since the caller asked; an eleventh entry
    // would be written otherwise.
    if (place < kEntries && !m_busy) {
        NameBuffer<kMaxNameBytes + 1> moving;
        // From the bottom up, so that each entry is read before it is overwritten: for place 7,
        // entry 8 goes to 9, then 7 to 8. The other direction would copy one entry over all the
        // lower ones.
        for (int j = kEntries - 1; j > place; --j) {
            std::array<unsigned char, 4> stored{};
            Query(key, ValueName("Score", j - 1), stored, nullptr);
            moving.Read(m_store, key, ValueName("Name", j - 1));
            WriteName(m_store, key, ValueName("Name", j), moving.View());
            WriteScore(m_store, key, ValueName("Score", j), FromLittleEndian(stored));
        }
        WriteName(m_store, key, ValueName("Name", place), entry.name);
        WriteScore(m_store, key, ValueName("Score", place), entry.score);
    }
    // Read inside the same unit, so the remembered list is the one this insert left; it is kept
    // only once End has succeeded.
    const List after = ReadListFromStore(entry.level);
    // A unit that met the other program's lock is dropped whole by the store.
    if (transaction.End() == platform::StoreStatus::Busy || m_busy) {
        m_busy = true;
        return false;
    }
    m_lastRead[IndexOf(entry.level)] = after;
    return true;
}

// Gives ten names and scores even when the store was held, so the caller must check m_busy before
// using them.
HighScoreTable::List HighScoreTable::ReadListFromStore(int level)
{
    const StoreKey key = KeyFor(level);
    platform::StoreTransaction transaction(m_store);
    if (transaction.Begun() == platform::StoreStatus::Busy) m_busy = true;
    List list;
    std::array<unsigned char, 4> stored{};
    NameBuffer<100> name;
    for (int i = 0; i < kEntries; ++i) {
        Query(key, ValueName("Score", i), stored, nullptr);
        name.Read(m_store, key, ValueName("Name", i));
        list.names.emplace_back(name.View());
        list.scores.push_back(FromLittleEndian(stored));
    }
    if (transaction.End() == platform::StoreStatus::Busy) m_busy = true;
    return list;
}

// Waiting entries count as held even when the last try went well, so that a new entry cannot be
// written ahead of older ones.
bool HighScoreTable::Held() { return !m_opened || m_busy || !m_pending.empty(); }

void HighScoreTable::NoteHeld()
{
    m_busy = true;
    m_nextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
    StartRetry();
}

// The same rule as FindPlaceInStore, ties included; with no lower score it gives the list's
// length, which is kEntries for a full list.
int HighScoreTable::PlaceIn(const List& list, std::uint32_t score)
{
    return static_cast<int>(std::find_if(list.scores.begin(), list.scores.end(),
                                         [&](std::uint32_t stored) { return score > stored; }) -
                            list.scores.begin());
}

bool HighScoreTable::Reachable()
{
    if (!Held()) return true;
    // For kRetryMs after a failed try, calls are answered from memory without touching the store.
    if (std::chrono::steady_clock::now() < m_nextTry) return false;
    return Retry();
}

// Does not look at m_nextTry; only Reachable does. When the lists are open and nothing waits, it
// merely clears the flag and stops the timer, and the next real read finds out whether the store
// is free.
bool HighScoreTable::Retry()
{
    // Taken before the work, which makes both conditions false. A read that merely met a lock does
    // not lead to the callback.
    const bool late = !m_opened || !m_pending.empty();
    m_busy = false;
    if (!m_opened && !OpenLists()) {
        NoteHeld();
        return false;
    }
    while (!m_pending.empty()) {
        if (!InsertInStore(m_pending.front())) {
            NoteHeld();
            return false;
        }
        // Removed only once stored, so a failure midway keeps the rest in order and writes nothing
        // twice.
        m_pending.erase(m_pending.begin());
    }
    m_busy = false;
    StopRetry();
    // Called once the flag, queue and timer are settled, so the callback can question this table
    // without setting off another retry.
    if (late && m_onStored) m_onStored();
    return true;
}

HighScoreTable::List HighScoreTable::View(int level) const
{
    List list = m_lastRead[IndexOf(level)].value_or(List{std::vector<std::string>(kEntries),
                                                         std::vector<std::uint32_t>(kEntries, 0)});
    // Each entry is placed among the earlier ones, as Retry will write them: over 1000, 900, 800,
    // waiting scores of 950 and then 920 take places 1 and 2.
    for (const Entry& entry : m_pending) {
        if (IndexOf(entry.level) != IndexOf(level)) continue;
        const int place = PlaceIn(list, entry.score);
        // The place found at Insert may be gone, since m_lastRead can have been renewed in the
        // meantime.
        if (place >= kEntries) continue;
        list.names.insert(list.names.begin() + place, entry.name);
        list.scores.insert(list.scores.begin() + place, entry.score);
        list.names.pop_back();
        list.scores.pop_back();
    }
    return list;
}

int HighScoreTable::FindPlace(std::uint32_t score, int level)
{
    if (Reachable()) {
        // Cleared so that the check below speaks of this read alone; ReadList and BestScore work
        // the same way.
        m_busy = false;
        const int place = FindPlaceInStore(score, level);
        if (!m_busy) return place;
        NoteHeld();
    }
    return PlaceIn(View(level), score);
}

void HighScoreTable::Insert(const std::string& name, std::uint32_t score, int level)
{
    // Cut by bytes, so a name of 60 keeps its first 49.
    const Entry entry{name.substr(0, kMaxNameBytes), score, level};
    if (Reachable()) {
        if (InsertInStore(entry)) return;
        NoteHeld();
    }
    // Held by another program: kept, counted in every answer, written once it lets go.
    if (PlaceIn(View(level), score) < kEntries) m_pending.push_back(entry);
}

void HighScoreTable::ReadList(std::vector<std::string>& names, std::vector<std::uint32_t>& scores, int level)
{
    List list;
    if (Reachable()) {
        m_busy = false;
        list = ReadListFromStore(level);
        if (!m_busy) m_lastRead[IndexOf(level)] = list;
        if (m_busy) NoteHeld();
    }
    // True here after a refused or failed read, and the remembered list then replaces whatever was
    // read.
    if (Held()) list = View(level);
    names.insert(names.end(), list.names.begin(), list.names.end());
    scores.insert(scores.end(), list.scores.begin(), list.scores.end());
}

std::uint32_t HighScoreTable::BestScore(int level)
{
    if (Reachable()) {
        m_busy = false;
        std::array<unsigned char, 4> stored{};
        Query(KeyFor(level), "Score0", stored, nullptr);
        if (!m_busy) return FromLittleEndian(stored);
        NoteHeld();
    }
    return View(level).scores[0];
}

void HighScoreTable::WriteDefaults(std::span<const StoreKey> keys)
{
    // Leaves m_lastRead alone; OpenLists reads the lists after calling this.
    platform::StoreTransaction transaction(m_store);
    for (int i = 0; i < kEntries; ++i) {
        for (StoreKey key : keys) WriteName(m_store, key, ValueName("Name", i), "Tib");
        for (StoreKey key : keys) WriteScore(m_store, key, ValueName("Score", i), 1000 - 100 * i);
    }
}

bool HighScoreTable::FlushPending(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Retry comes before the clock, so a wait of 0 still gets one try. It is repeated about every
    // 20 ms instead of every kRetryMs.
    while (!m_pending.empty() && !Retry() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (m_pending.empty()) return true;

    const std::string where = m_store.Location();
    std::string line = "corvalen: the high score " + (where.empty() ? std::string("store") : "file " + where) +
                       " stayed locked by another program; not stored:";
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const Entry& entry = m_pending[i];
        line += (i == 0 ? " " : ", ") + std::to_string(entry.score) + " by \"" + platform::PrintableInLine(entry.name) +
                "\" on level " + std::to_string(entry.level);
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    m_pending.clear();
    // From here only calls to the table try the store again, until another failure starts a new
    // timer.
    StopRetry();
    return false;
}

void HighScoreTable::StartRetry()
{
    // NoteHeld comes here after every failure; a timer that already runs is kept.
    if (m_retryTimer != 0) return;
    m_retryTimer = platform::SetTimer(nullptr, 0, kRetryMs, &HighScoreTable::OnRetryTimer);
    // Without a timer, later calls and FlushPending still retry.
    if (m_retryTimer != 0) RetryingTables()[m_retryTimer] = this;
}

void HighScoreTable::StopRetry()
{
    if (m_retryTimer == 0) return;
    platform::KillTimer(nullptr, m_retryTimer);
    RetryingTables().erase(m_retryTimer);
    m_retryTimer = 0;
}

void HighScoreTable::RetryAll()
{
    // A table's retry may end another's wait or its life: each is looked up again.
    std::vector<std::uint32_t> ids;
    // The ids are copied because a successful Retry erases its entry from the map, which would
    // break a loop over the map itself.
    for (const auto& [id, table] : RetryingTables()) ids.push_back(id);
    for (const std::uint32_t id : ids) {
        const auto found = RetryingTables().find(id);
        if (found != RetryingTables().end()) found->second->Retry();
    }
}

void HighScoreTable::OnRetryTimer(platform::WindowHandle, std::uint32_t, std::uint32_t id, std::uint32_t)
{
    const auto found = RetryingTables().find(id);
    if (found == RetryingTables().end()) {
        platform::KillTimer(nullptr, id);
        return;
    }
    // On failure the timer keeps running and the next tick tries again; success stops it.
    found->second->Retry();
}
