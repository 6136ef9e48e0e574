#include "scores/HighScoreEntry.h"

#include <utility>

#include "scores/HighScoreTable.h"

HighScoreEntry::HighScoreEntry(platform::Dialog* owner) : m_dialog(owner) {}

bool HighScoreEntry::Offer(HighScoreTable& table, std::uint32_t score, int level, Stored onStored)
{
    if (IsOpen() || table.FindPlace(score, level) >= HighScoreTable::kEntries) return false;
    m_table = &table;
    m_score = score;
    m_level = level;
    m_onStored = std::move(onStored);
    // Every way of closing leads on; a window that could not be shown gives the empty name.
    m_dialog.m_name.clear();
    if (!m_dialog.Open([this](int /*result*/) { Store(); })) Store();
    return true;
}

void HighScoreEntry::Store()
{
    m_table->Insert(m_dialog.m_name, m_score, m_level);
    const std::uint32_t best = m_table->BestScore(m_level);
    // Last, and from a copy: the owner may offer the next entry from here.
    if (Stored onStored = std::exchange(m_onStored, nullptr)) onStored(best);
}
