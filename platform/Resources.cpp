/*
 * Lookups scan one process-wide table view from the front, so the first of duplicate entries wins.
 */
#include "platform/Resources.h"

namespace platform {
namespace {
std::span<const ResourceEntry> g_table;
}

void InstallResources(std::span<const ResourceEntry> table) { g_table = table; }

std::span<const unsigned char> FindResource(std::string_view type, unsigned id)
{
    for (const ResourceEntry& entry : g_table) {
        if (entry.id == id && type == entry.type) return {entry.data, entry.size};
    }
    return {};
}

ScopedResources::ScopedResources(std::span<const ResourceEntry> table) : m_previous(g_table)
{
    g_table = table;
}

// Scopes must end in reverse order of their start, or an older table comes back.
ScopedResources::~ScopedResources() { g_table = m_previous; }

}  // namespace platform
