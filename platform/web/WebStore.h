// The page's high score store: the Store interface on the browser's storage, one item a key
// ("corvalen/" and the key's path) holding all its values as text. Every read goes to the
// storage, so a list another tab wrote is seen as soon as the browser has carried it here; a
// unit of writes reads each key it touches once, fresh, and writes it back whole at its end,
// in the same turn of the page's script, so games ended one after the other in two tabs lose
// nothing. The browser carries one tab's writes to another's storage asynchronously, so two
// entries confirmed in two tabs within the same few milliseconds could still lose one; only
// transactions across tabs (IndexedDB's) would close that. Storage that is refused or full
// gives a store in memory for the rest of the page's life (seeded with what could still be
// read), and one line that says so.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Store.h"
#include "platform/web/StorageArea.h"

namespace platform::web {

class WebStore : public Store {
public:
    // `report` gets the one line about storage that cannot be used (the default writes it
    // on stderr, which a page shows in its console).
    explicit WebStore(StorageArea& storage, std::function<void(const std::string&)> report = {});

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

    // The lists live only as long as the page (the browser's storage was refused or full).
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
    struct Loaded {
        bool exists = false;
        Values values;
    };
    // The key at `path` as it is now: from the unit's copy inside a unit, else from storage.
    Loaded* Touch(const std::string& path, Loaded& scratch);
    Loaded Load(const std::string& path);
    bool Save(const std::string& path, const Loaded& key);
    void UseMemory(const std::string& why);
    const std::string* PathOf(StoreKey key) const;

    StorageArea& m_storage;
    std::function<void(const std::string&)> m_report;
    bool m_inMemory = false;
    std::map<std::string, std::string> m_memory;  // items, once the storage cannot be used
    std::map<std::uint64_t, std::string> m_open;   // open handles and their key paths
    std::uint64_t m_nextHandle = 1;
    int m_depth = 0;
    std::map<std::string, Loaded> m_unit;  // the keys the unit touched, as it leaves them
    std::map<std::string, bool> m_unitWrote;
};

}  // namespace platform::web
