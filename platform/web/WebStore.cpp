/*
 * Answers calls for typed values under key paths from a copy of the database's items, and writes a
 * changed key back whole as lines of text. Reading opens with the first Opened, writing only while
 * Opened runs m_onReady, and both stay open once the store is in memory. A call that comes too
 * early asks for a transaction and marks its unit busy, which refuses the unit's later reads and
 * writes too. Inside a unit changes gather in m_unit, and the outermost EndTransaction saves them.
 */
#include "platform/web/WebStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace platform::web {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A tab ends the name and a newline ends the line in the stored text, so a name holding either
// would not read back, and Decode drops a line with an empty name.
bool Encodable(std::string_view name)
{
    return !name.empty() && name.find_first_of("\t\n") == std::string_view::npos;
}

}  // namespace

WebStore::WebStore(ItemDatabase& database, std::function<void(const std::string&)> report,
                   std::function<void()> onReady)
    : m_database(database), m_report(std::move(report)), m_onReady(std::move(onReady))
{
    if (!m_report) {
        m_report = [](const std::string& line) {
            const std::string whole = line + "\n";
            std::fputs(whole.c_str(), stderr);
        };
    }
    m_database.SetClient(this);
    Ask();
}

WebStore::~WebStore() { m_database.SetClient(nullptr); }

// A value Score of type 4 with the bytes 0A FF becomes Score, tab, 4, tab, 0aff, newline; empty
// data leaves nothing after the second tab.
std::string WebStore::Encode(const Values& values)
{
    std::string text;
    for (const auto& [name, value] : values) {
        text += name;
        text += '\t';
        text += std::to_string(value.type);
        text += '\t';
        for (const unsigned char byte : value.data) {
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
        text += '\n';
    }
    return text;
}

WebStore::Values WebStore::Decode(const std::string& text)
{
    Values values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;

        const std::size_t tab1 = line.find('\t');
        // A missing first tab passes on as npos, so the test of tab2 covers both.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || tab1 == 0) continue;
        const std::string_view name = line.substr(0, tab1);
        const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view hex = line.substr(tab2 + 1);
        Value value;
        const auto parsed = std::from_chars(type.data(), type.data() + type.size(), value.type);
        // The number must fill the whole field: 4x stops at the x and its line is dropped, as is a
        // number too large for the type.
        if (type.empty() || parsed.ec != std::errc{} || parsed.ptr != type.data() + type.size()) continue;
        if (hex.size() % 2 != 0) continue;
        bool good = true;
        for (std::size_t i = 0; i < hex.size() && good; i += 2) {
            const int high = HexDigit(hex[i]);
            const int low = HexDigit(hex[i + 1]);
            good = high >= 0 && low >= 0;
            if (good) value.data.push_back(static_cast<unsigned char>(high << 4 | low));
        }
        if (good) values.insert_or_assign(std::string(name), std::move(value));
    }
    return values;
}

void WebStore::Ask()
{
    if (m_asked || m_inMemory) return;
    // Set before the request, so that an answer arriving within the call would still clear it.
    m_asked = true;
    m_database.Request();
}

// Returns false in every case, so that it can end the conditions of CanRead and CanWrite; outside
// a unit it refuses only the one call.
bool WebStore::Held()
{
    if (m_depth > 0) m_unitBusy = true;
    Ask();
    return false;
}

bool WebStore::CanRead() { return m_inMemory || m_loaded || Held(); }

bool WebStore::CanWrite() { return m_inMemory || m_writable || Held(); }

void WebStore::Opened(const ItemDatabase::Items& items)
{
    m_asked = false;
    // A late answer must not replace the items the store has gone on with in memory.
    if (m_inMemory) return;
    m_items = items;
    m_loaded = true;
    m_writable = true;
    // Writing is allowed only until this returns; a write put off to later is Busy again.
    if (m_onReady) m_onReady();
    m_writable = false;
}

void WebStore::Failed(ItemDatabase::Failure failure, const std::string& error)
{
    m_asked = false;
    UseMemory(failure == ItemDatabase::Failure::Open ? "cannot be opened" : "takes no more", error);
    // What waited for a transaction goes into memory now.
    if (m_onReady) m_onReady();
}

void WebStore::Changed()
{
    if (!m_inMemory) Ask();
}

void WebStore::UseMemory(const std::string& why, const std::string& error)
{
    if (m_inMemory) return;
    // The items as they stand go on in memory, so that the lists go on as they were.
    m_inMemory = true;
    const std::string said = error.empty() ? std::string() : " (" + error + ")";
    m_report("corvalen: the browser's storage " + why + said +
             "; the high scores are kept only until the page is closed");
}

WebStore::Key WebStore::Load(const std::string& path) const
{
    Key key;
    // The item's presence alone makes the key exist: an empty text is a key without values.
    if (const auto it = m_items.find(kItemPrefix + path); it != m_items.end()) {
        key.exists = true;
        key.values = Decode(it->second);
    }
    return key;
}

void WebStore::Save(const std::string& path, const Key& key)
{
    const std::string item = kItemPrefix + path;
    const std::string text = Encode(key.values);
    // Kept here before the write, so that a refused Put loses nothing: the store goes on in memory
    // with the new text.
    m_items[item] = text;
    if (!m_inMemory && !m_database.Put(item, text)) UseMemory("takes no more", m_database.LastError());
}

// In a unit the pointer stays good until the outermost EndTransaction; outside one it points to
// the caller's scratch, and changes last only if the caller saves them.
WebStore::Key* WebStore::Touch(const std::string& path, Key& scratch)
{
    if (m_depth == 0) {
        scratch = Load(path);
        return &scratch;
    }
    auto it = m_unit.find(path);
    if (it == m_unit.end()) it = m_unit.emplace(path, Load(path)).first;
    return &it->second;
}

const std::string* WebStore::PathOf(StoreKey key) const
{
    const auto it = m_open.find(static_cast<std::uint64_t>(key));
    return it != m_open.end() ? &it->second : nullptr;
}

StoreKey WebStore::CreateKey(std::string_view path, bool* created)
{
    if (m_unitBusy || !CanRead()) return StoreKey::Null;
    const std::string name(path);
    Key scratch;
    Key* key = Touch(name, scratch);
    const bool fresh = !key->exists;
    if (fresh) {
        // Only a missing key needs writing, so an existing one opens outside a transaction too.
        if (!CanWrite()) return StoreKey::Null;
        key->exists = true;
        if (m_depth > 0) {
            m_unitWrote[name] = true;
        } else {
            Save(name, *key);
        }
    }
    if (created != nullptr) *created = fresh;
    const std::uint64_t handle = m_nextHandle++;
    m_open.emplace(handle, name);
    return static_cast<StoreKey>(handle);
}

StoreStatus WebStore::QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                 std::uint32_t* size, std::uint32_t* type)
{
    if (m_unitBusy || !CanRead()) return StoreStatus::Busy;
    const std::string* path = PathOf(key);
    if (path == nullptr) return StoreStatus::NotFound;
    Key scratch;
    const Key* loaded = Touch(*path, scratch);
    const auto it = loaded->values.find(name);
    if (it == loaded->values.end()) return StoreStatus::NotFound;
    return AnswerValue(it->second.data, it->second.type, buffer, size, type);
}

StoreStatus WebStore::SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                               std::span<const unsigned char> data)
{
    const std::string* found = PathOf(key);
    if (found == nullptr || !Encodable(name)) return StoreStatus::Failed;
    if (m_unitBusy || !CanWrite()) return StoreStatus::Busy;
    const std::string path = *found;
    Key scratch;
    Key* loaded = Touch(path, scratch);
    // The item may have gone since the handle was opened; the write makes the key again.
    loaded->exists = true;
    loaded->values.insert_or_assign(std::string(name), Value{type, {data.begin(), data.end()}});
    if (m_depth > 0) {
        m_unitWrote[path] = true;
    } else {
        Save(path, *loaded);
    }
    return StoreStatus::Ok;
}

void WebStore::CloseKey(StoreKey key) { m_open.erase(static_cast<std::uint64_t>(key)); }

StoreStatus WebStore::BeginTransaction()
{
    // Counted even when the answer is Busy, so each call needs its EndTransaction.
    if (m_depth++ == 0) {
        m_unitBusy = false;
        // Called for its effect: with the depth already 1, a store not yet read marks the unit
        // busy and asks.
        CanRead();
    }
    return m_unitBusy ? StoreStatus::Busy : StoreStatus::Ok;
}

StoreStatus WebStore::EndTransaction()
{
    if (m_depth == 0) return StoreStatus::Ok;
    if (--m_depth > 0) return m_unitBusy ? StoreStatus::Busy : StoreStatus::Ok;
    // A busy unit drops all its changes, so it can be run again from the start.
    const bool busy = std::exchange(m_unitBusy, false);
    // Each key the unit wrote goes back whole, in one write: a list is never seen half-moved.
    if (!busy) {
        for (const auto& [path, wrote] : m_unitWrote) {
            if (wrote) Save(path, m_unit[path]);
        }
    }
    m_unit.clear();
    m_unitWrote.clear();
    return busy ? StoreStatus::Busy : StoreStatus::Ok;
}

// No file: the line about a store held too long names the store alone.
std::string WebStore::Location() const { return {}; }

}  // namespace platform::web
