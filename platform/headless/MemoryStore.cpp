/*
 * Keeps named values in nested maps, by path and then by name. CreateKey gives out a fresh number
 * for each opening, and Find turns that number back into the path's values, so two handles on one
 * path share data and closing one leaves both the other and the data in place.
 */
#include "platform/headless/MemoryStore.h"

#include <algorithm>

namespace platform::headless {

StoreKey MemoryStore::CreateKey(std::string_view path, bool* created)
{
    auto [it, inserted] = m_keys.try_emplace(std::string(path));
    if (created != nullptr) *created = inserted;
    const std::uint64_t handle = m_nextHandle++;
    // The handle holds the path, not a pointer: if a test removes the key through Keys(), Find
    // returns null instead of a dangling address.
    m_open.emplace(handle, it->first);
    return static_cast<StoreKey>(handle);
}

MemoryStore::Key* MemoryStore::Find(StoreKey key)
{
    const auto open = m_open.find(static_cast<std::uint64_t>(key));
    if (open == m_open.end()) return nullptr;
    const auto it = m_keys.find(open->second);
    return it != m_keys.end() ? &it->second : nullptr;
}

StoreStatus MemoryStore::QueryValue(StoreKey key, std::string_view name, std::span<unsigned char> buffer,
                                    std::uint32_t* size, std::uint32_t* type)
{
    Key* values = Find(key);
    if (values == nullptr) return StoreStatus::NotFound;
    const auto it = values->find(name);
    if (it == values->end()) return StoreStatus::NotFound;
    return AnswerValue(it->second.data, it->second.type, buffer, size, type);
}

StoreStatus MemoryStore::SetValue(StoreKey key, std::string_view name, std::uint32_t type,
                                  std::span<const unsigned char> data)
{
    Key* values = Find(key);
    if (values == nullptr) return StoreStatus::Failed;
    Value& value = (*values)[std::string(name)];
    value.type = type;
    value.data.assign(data.begin(), data.end());
    return StoreStatus::Ok;
}

void MemoryStore::CloseKey(StoreKey key) { m_open.erase(static_cast<std::uint64_t>(key)); }

}  // namespace platform::headless
