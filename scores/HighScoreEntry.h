// The end of a game after its final frame: when the score takes a place in the level's
// list, the name window opens beside the game's own window, and the entry is stored once it
// closes.
#pragma once

#include <cstdint>
#include <functional>

#include "scores/NameEntryDialog.h"

class HighScoreTable;

class HighScoreEntry {
public:
    // Called once the entry is stored, with the level's best score after the insert.
    using Stored = std::function<void(std::uint32_t best)>;

    // `owner` null: the dialog that runs when the window opens.
    explicit HighScoreEntry(platform::Dialog* owner = nullptr);

    // Returns at once. False when the score takes no place: then no window opens, nothing is
    // written and `onStored` is never called; also while an entry is open, which one game
    // end at a time never meets. Otherwise the window opens, and the loop that turns
    // dispatches it; however it closes, the entry is stored with the name it gives back and
    // `onStored` follows. A window that cannot be made stores the empty name at once.
    bool Offer(HighScoreTable& table, std::uint32_t score, int level, Stored onStored);

    bool IsOpen() const { return m_dialog.IsRunning(); }
    NameEntryDialog& NameWindow() { return m_dialog; }

private:
    void Store();

    NameEntryDialog m_dialog;  // one for every entry, so that its pictures load once
    HighScoreTable* m_table = nullptr;
    std::uint32_t m_score = 0;
    int m_level = 0;
    Stored m_onStored;
};
