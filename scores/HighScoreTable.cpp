#include "scores/HighScoreTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using platform::StoreKey;

std::string ValueName(const char* word, int index) { return word + std::to_string(index); }

std::uint32_t FromLittleEndian(const std::array<unsigned char, 4>& bytes)
{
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

    void Read(platform::Store& store, StoreKey key, const std::string& name)
    {
        std::uint32_t size = 0;
        if (store.QueryValue(key, name, bytes, &size, nullptr) != platform::StoreStatus::Ok) return;
        const auto end = std::find(bytes.begin(), bytes.begin() + size, 0);
        length = static_cast<std::size_t>(end - bytes.begin());
    }

    std::string_view View() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
};

void WriteName(platform::Store& store, StoreKey key, const std::string& valueName, std::string_view name)
{
    std::vector<unsigned char> data(name.begin(), name.end());
    data.push_back(0);
    store.SetValue(key, valueName, platform::REG_SZ, data);
}

void WriteScore(platform::Store& store, StoreKey key, const std::string& valueName, std::uint32_t score)
{
    store.SetValue(key, valueName, platform::REG_DWORD, ToLittleEndian(score));
}

}  // namespace

HighScoreTable::HighScoreTable() : HighScoreTable(platform::CurrentStore()) {}

HighScoreTable::HighScoreTable(platform::Store& store) : m_store(store)
{
    // One unit, so that a second game starting at the same moment sees the defaults whole.
    platform::StoreTransaction transaction(m_store);
    m_keyLevel1 = m_store.CreateKey(kLevel1Key, nullptr);
    m_keyLevel2 = m_store.CreateKey(kLevel2Key, nullptr);
    bool created = false;
    m_keyLevel3 = m_store.CreateKey(kLevel3Key, &created);
    if (created) WriteDefaults();
}

HighScoreTable::~HighScoreTable()
{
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

int HighScoreTable::FindPlace(std::uint32_t score, int level)
{
    const StoreKey key = KeyFor(level);
    platform::StoreTransaction transaction(m_store);  // one list, not halves of two
    // Preset once for the pass: a missing score counts as the one read before it.
    std::array<unsigned char, 4> stored{};
    for (int i = 0; i < kEntries; ++i) {
        m_store.QueryValue(key, ValueName("Score", i), stored, nullptr, nullptr);
        if (score > FromLittleEndian(stored)) return i;
    }
    return kEntries;
}

void HighScoreTable::Insert(const std::string& name, std::uint32_t score, int level)
{
    const StoreKey key = KeyFor(level);
    platform::StoreTransaction transaction(m_store);
    const int place = FindPlace(score, level);
    // Another game may have filled the list since the caller asked; an eleventh entry
    // would be written otherwise.
    if (place >= kEntries) return;

    NameBuffer<kMaxNameBytes + 1> moving;
    for (int j = kEntries - 1; j > place; --j) {
        std::array<unsigned char, 4> stored{};
        m_store.QueryValue(key, ValueName("Score", j - 1), stored, nullptr, nullptr);
        moving.Read(m_store, key, ValueName("Name", j - 1));
        WriteName(m_store, key, ValueName("Name", j), moving.View());
        WriteScore(m_store, key, ValueName("Score", j), FromLittleEndian(stored));
    }
    WriteName(m_store, key, ValueName("Name", place), std::string_view(name).substr(0, kMaxNameBytes));
    WriteScore(m_store, key, ValueName("Score", place), score);
}

void HighScoreTable::ReadList(std::vector<std::string>& names, std::vector<std::uint32_t>& scores, int level)
{
    const StoreKey key = KeyFor(level);
    platform::StoreTransaction transaction(m_store);
    std::array<unsigned char, 4> stored{};
    NameBuffer<100> name;
    for (int i = 0; i < kEntries; ++i) {
        m_store.QueryValue(key, ValueName("Score", i), stored, nullptr, nullptr);
        name.Read(m_store, key, ValueName("Name", i));
        names.emplace_back(name.View());
        scores.push_back(FromLittleEndian(stored));
    }
}

std::uint32_t HighScoreTable::BestScore(int level)
{
    std::array<unsigned char, 4> stored{};
    m_store.QueryValue(KeyFor(level), "Score0", stored, nullptr, nullptr);
    return FromLittleEndian(stored);
}

void HighScoreTable::WriteDefaults()
{
    platform::StoreTransaction transaction(m_store);
    const StoreKey keys[] = {m_keyLevel1, m_keyLevel2, m_keyLevel3};
    for (int i = 0; i < kEntries; ++i) {
        for (StoreKey key : keys) WriteName(m_store, key, ValueName("Name", i), "Tib");
        for (StoreKey key : keys) WriteScore(m_store, key, ValueName("Score", i), 1000 - 100 * i);
    }
}
