// The three top-10 lists of names and scores, one a level, kept in the process's store.
// Every question is answered by reading the store again. Only while another program holds
// the store are the answers made from the lists as last read, with the entries that wait
// to be written put in their places.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"
#include "platform/Timers.h"

class HighScoreTable {
public:
    static constexpr int kEntries = 10;
    // The longest name that every buffer of the lists holds whole (the move-down's takes 49
    // bytes and the NUL); the name entry and Insert keep to it.
    static constexpr std::size_t kMaxNameBytes = 49;

    static constexpr std::string_view kLevel1Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level1";
    static constexpr std::string_view kLevel2Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level2";
    static constexpr std::string_view kLevel3Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level3";

    // How often the store is tried again while another program holds it.
    static constexpr std::uint32_t kRetryMs = 250;

    // Opens the three keys of the process's store (platform::CurrentStore) or of `store`,
    // and writes the defaults into each key that was missing. When another program holds
    // the store, that happens once it lets go.
    HighScoreTable();
    explicit HighScoreTable(platform::Store& store);
    // Tries once more to write what waits (FlushPending without waiting).
    ~HighScoreTable();
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // Whether the lists have been read: not while a store held since the start has not yet
    // let go. Until then the answers are those of a list of empty names and scores of 0.
    bool Opened() const { return m_opened; }
    // Whether an entry waits to be written.
    bool Waiting() const { return !m_pending.empty(); }

    // The place 0 to 9 that `score` would take in the level's list, or 10 for none.
    int FindPlace(std::uint32_t score, int level);
    // Puts the entry at its place, moving the lower ones down and dropping the tenth, in one
    // transaction. Nothing happens when the score (by now) takes no place. When another
    // program holds the store, the entry waits in memory and is written as soon as it frees
    // (a thread timer tries again every kRetryMs), at the latest by FlushPending.
    void Insert(const std::string& name, std::uint32_t score, int level);
    // Appends the level's ten names and scores, best first.
    void ReadList(std::vector<std::string>& names, std::vector<std::uint32_t>& scores, int level);
    // The level's "Score0"; 0 when it cannot be read.
    std::uint32_t BestScore(int level);
    // "Tib" with 1000 down to 100 in the lists of the given keys.
    void WriteDefaults(std::span<const platform::StoreKey> keys);

    // Writes the entries that wait, trying for at most `wait` while another program holds
    // the store. What still cannot be written is named in one line on stderr and given up.
    // Returns whether nothing was given up. The game calls it once, as it ends.
    bool FlushPending(std::chrono::milliseconds wait);
    // Called when a later try (of the timer or of any call) has written what waited or
    // opened the lists at last, so that whoever shows a best score can read it again.
    void SetOnStored(std::function<void()> onStored) { m_onStored = std::move(onStored); }
    // Tries again at once every table that waits for a held store: for a store that can say
    // when it is free (the page's), rather than at the next kRetryMs.
    static void RetryAll();

    platform::StoreKey m_keyLevel1 = platform::StoreKey::Null;
    platform::StoreKey m_keyLevel2 = platform::StoreKey::Null;
    platform::StoreKey m_keyLevel3 = platform::StoreKey::Null;

private:
    struct Entry {
        std::string name;
        std::uint32_t score;
        int level;
    };
    struct List {
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
    };

    platform::StoreKey KeyFor(int level) const;
    static int IndexOf(int level);

    // The operations on the store itself; each notes in m_busy when the store was held.
    bool OpenLists();
    int FindPlaceInStore(std::uint32_t score, int level);
    bool InsertInStore(const Entry& entry);
    List ReadListFromStore(int level);
    platform::StoreStatus Query(platform::StoreKey key, const std::string& name, std::span<unsigned char> buffer,
                                std::uint32_t* size);

    // False while the store is held and it is not yet time to try it again.
    bool Reachable();
    bool Retry();
    bool Held();
    void NoteHeld();
    List View(int level) const;
    static int PlaceIn(const List& list, std::uint32_t score);
    void StartRetry();
    void StopRetry();
    static void OnRetryTimer(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time);

    platform::Store& m_store;
    bool m_opened = false;   // the keys are open (the store was free for that)
    bool m_busy = false;     // the last try found the store held by another program
    std::vector<Entry> m_pending;                // in the order they were made
    std::array<std::optional<List>, 3> m_lastRead;  // each level's list as last read
    std::chrono::steady_clock::time_point m_nextTry{};
    std::uint32_t m_retryTimer = 0;
    std::function<void()> m_onStored;
};
