#include "scores/HighScoreEntry.h"

#include "scores/HighScoreTable.h"
#include "scores/NameEntryDialog.h"

std::optional<std::uint32_t> EnterHighScore(HighScoreTable& table, std::uint32_t score, int level,
                                            platform::Dialog* owner)
{
    if (table.FindPlace(score, level) >= HighScoreTable::kEntries) return std::nullopt;
    NameEntryDialog dialog(owner);
    // Every way of closing leads on; a dialog that could not be shown gives the empty name.
    dialog.DoModal();
    table.Insert(dialog.m_name, score, level);
    return table.BestScore(level);
}
