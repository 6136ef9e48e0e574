// Pictures, sounds and bitmaps compiled into the executable, found by type and numeric id.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

struct ResourceEntry {
    const char* type;  // "PNG", "WAVE", "BITMAP", "ICON"
    unsigned id;
    const unsigned char* data;
    std::size_t size;
};

// Makes `table` the set that FindResource searches. The game installs its embedded
// table once at start; tests install small fixture tables. The table must outlive its use.
void InstallResources(std::span<const ResourceEntry> table);

// The bytes of resource (type, id), or an empty span when there is none.
std::span<const unsigned char> FindResource(std::string_view type, unsigned id);

// Installs a table for the lifetime of the object and puts the previous one back after.
class ScopedResources {
public:
    explicit ScopedResources(std::span<const ResourceEntry> table);
    ~ScopedResources();
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

private:
    std::span<const ResourceEntry> m_previous;
};

}  // namespace platform
