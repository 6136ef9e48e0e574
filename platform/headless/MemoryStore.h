// The store of the headless backend and of tests: keys and values kept in memory for the
// lifetime of the object, with exactly the behaviour of the real store's four operations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Store.h"

namespace platform::headless {

class MemoryStore : public Store {
public:
    struct Value {
        std::uint32_t type = 0;
        std::vector<unsigned char> data;
    };
    using Key = std::map<std::string, Value, std::less<>>;

    StoreKey CreateKey(std::string_view path, bool* created) override;
    StoreStatus QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer, std::uint32_t* size,
                           std::uint32_t* type) override;
    StoreStatus SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                         std::span<const unsigned char> data) override;
    void CloseKey(StoreKey key) override;
    // Nothing else reaches this memory, so a unit of writes is already whole.
    StoreStatus BeginTransaction() override { return StoreStatus::Ok; }
    StoreStatus EndTransaction() override { return StoreStatus::Ok; }

    // For tests: the keys by path, to look at or to damage.
    std::map<std::string, Key, std::less<>>& Keys() { return m_keys; }
    std::size_t OpenKeyCount() const { return m_open.size(); }

private:
    Key* Find(StoreKey key);

    std::map<std::string, Key, std::less<>> m_keys;
    std::map<std::uint64_t, std::string> m_open;  // open handles and their key paths
    std::uint64_t m_nextHandle = 1;
};

}  // namespace platform::headless
