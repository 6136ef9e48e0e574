// The three top-10 lists of names and scores, one a level, kept in the process's store.
// Every question is answered by reading the store again; nothing is cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"

class HighScoreTable {
public:
    static constexpr int kEntries = 10;
    // The longest name that every buffer of the lists holds whole (the move-down's takes 49
    // bytes and the NUL); the name entry and Insert keep to it.
    static constexpr std::size_t kMaxNameBytes = 49;

    static constexpr std::string_view kLevel1Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level1";
    static constexpr std::string_view kLevel2Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level2";
    static constexpr std::string_view kLevel3Key = "SOFTWARE\\Corvalen\\HighScoreList\\Level3";

    // Opens the three keys of the process's store (platform::CurrentStore) or of `store`,
    // and writes the defaults into all three when the Level3 key was new.
    HighScoreTable();
    explicit HighScoreTable(platform::Store& store);
    virtual ~HighScoreTable();
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // The place 0 to 9 that `score` would take in the level's list, or 10 for none.
    int FindPlace(std::uint32_t score, int level);
    // Puts the entry at its place, moving the lower ones down and dropping the tenth, in one
    // transaction. Nothing happens when the score (by now) takes no place.
    void Insert(const std::string& name, std::uint32_t score, int level);
    // Appends the level's ten names and scores, best first.
    void ReadList(std::vector<std::string>& names, std::vector<std::uint32_t>& scores, int level);
    // The level's "Score0"; 0 when it cannot be read.
    std::uint32_t BestScore(int level);
    // "Tib" with 1000 down to 100 in all three lists.
    void WriteDefaults();

    platform::StoreKey m_keyLevel1 = platform::StoreKey::Null;
    platform::StoreKey m_keyLevel2 = platform::StoreKey::Null;
    platform::StoreKey m_keyLevel3 = platform::StoreKey::Null;

private:
    platform::StoreKey KeyFor(int level) const;

    platform::Store& m_store;
};
