// The page's high score store: the Store interface on the browser's database, one item a key
// ("corvalen/" and the key's path) holding all its values as text. Reads come from the items
// as the last transaction read them, kept up to date when another tab writes. A unit that
// writes must run inside a transaction, which the browser gives one tab at a time: outside
// one it is Busy, the store asks for a transaction, and when it opens, fresh, the store calls
// `onReady`, whose caller runs its unit again (the lists' held entries), so two tabs ending
// games at the same moment lose nothing. Before the first transaction has read the items,
// every call is Busy. A database that is refused or full gives a store in memory for the rest
// of the page's life (with what it held), and one line that says so.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Store.h"
#include "platform/web/ItemDatabase.h"

namespace platform::web {

class WebStore : public Store, private ItemDatabase::Client {
public:
    // `report` gets the one line about a database that cannot be used (the default writes it
    // on stderr, which a page shows in its console). `onReady` runs while a transaction is
    // open (and once the store is in memory): a unit that was Busy can be run again in it.
    explicit WebStore(ItemDatabase& database, std::function<void(const std::string&)> report = {},
                      std::function<void()> onReady = {});
    ~WebStore() override;
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    static constexpr const char* kItemPrefix = "corvalen/";

    StoreKey CreateKey(std::string_view path, bool* created) override;
    StoreStatus QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer, std::uint32_t* size,
                           std::uint32_t* type) override;
    StoreStatus SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                         std::span<const unsigned char> data) override;
    void CloseKey(StoreKey key) override;
    StoreStatus BeginTransaction() override;
    StoreStatus EndTransaction() override;
    std::string Location() const override;

    // The lists live only as long as the page (the browser's database was refused or full).
    bool InMemory() const { return m_inMemory; }

    // A key's values as its item holds them; lines that do not read as a value are dropped.
    struct Value {
        std::uint32_t type = 0;
        std::vector<unsigned char> data;
        bool operator==(const Value&) const = default;
    };
    using Values = std::map<std::string, Value, std::less<>>;
    static std::string Encode(const Values& values);
    static Values Decode(const std::string& text);

private:
    void Opened(const ItemDatabase::Items& items) override;
    void Failed(ItemDatabase::Failure failure, const std::string& error) override;
    void Changed() override;

    struct Key {
        bool exists = false;
        Values values;
    };
    // Whether the store can read (write) now; if not, the unit is Busy and a transaction is
    // asked for.
    bool CanRead();
    bool CanWrite();
    bool Held();
    void Ask();
    // The key at `path` as it is now: the unit's copy inside a unit, else the items'.
    Key* Touch(const std::string& path, Key& scratch);
    Key Load(const std::string& path) const;
    void Save(const std::string& path, const Key& key);
    // `error` is the browser's name for it, when it gave one.
    void UseMemory(const std::string& why, const std::string& error);
    const std::string* PathOf(StoreKey key) const;

    ItemDatabase& m_database;
    std::function<void(const std::string&)> m_report;
    std::function<void()> m_onReady;
    ItemDatabase::Items m_items;  // as the last transaction read them, with this page's writes since
    bool m_loaded = false;        // a transaction has read them
    bool m_writable = false;      // inside a transaction
    bool m_asked = false;         // a transaction is asked for and not yet answered
    bool m_inMemory = false;
    std::map<std::uint64_t, std::string> m_open;  // open handles and their key paths
    std::uint64_t m_nextHandle = 1;
    int m_depth = 0;
    bool m_unitBusy = false;
    std::map<std::string, Key> m_unit;  // the keys the unit touched, as it leaves them
    std::map<std::string, bool> m_unitWrote;
};

}  // namespace platform::web
