/*
 * Packs resources into back-to-back records and reads them back into a table. Writer and reader
 * agree only through the number helpers and the order of their steps, so a change to the record
 * must be made in both. Filled entries point into the file's bytes; nothing is copied.
 */
#include "platform/web/LaterResources.h"

#include <algorithm>
#include <cstdint>

namespace platform::web {
namespace {

constexpr std::size_t kNumberBytes = 4;

std::uint32_t GetLittleEndian(const unsigned char* p)
{
    // Each byte is widened before its shift: 200 promoted to int and shifted by 24 would reach the
    // sign bit.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (std::size_t shift = 0; shift < 8 * kNumberBytes; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

void AppendLaterResource(std::vector<unsigned char>& file, std::string_view type, unsigned id,
                         std::span<const unsigned char> bytes)
{
    file.insert(file.end(), type.begin(), type.end());
    file.push_back(0);
    PutLittleEndian(file, id);
    PutLittleEndian(file, static_cast<std::uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
}

bool FillLaterResources(std::span<ResourceEntry> table, std::span<const unsigned char> file)
{
    while (!file.empty()) {
        const auto end = std::find(file.begin(), file.end(), 0);
        const auto typeBytes = static_cast<std::size_t>(end - file.begin());
        // The missing NUL is tested first, so the subtraction cannot wrap below zero. A type of
        // "WAV" needs 3 + 1 + 8 = 12 bytes before its data.
        if (end == file.end() || file.size() - typeBytes - 1 < 2 * kNumberBytes) return false;
        const std::string_view type(reinterpret_cast<const char*>(file.data()), typeBytes);
        const std::uint32_t id = GetLittleEndian(file.data() + typeBytes + 1);
        const std::uint32_t size = GetLittleEndian(file.data() + typeBytes + 1 + kNumberBytes);
        file = file.subspan(typeBytes + 1 + 2 * kNumberBytes);
        if (file.size() < size) return false;
        for (ResourceEntry& entry : table) {
            // The first record with data for a type and id wins, as a filled entry no longer has
            // size 0.
            if (entry.size == 0 && entry.id == id && type == entry.type) {
                entry.data = file.data();
                entry.size = size;
            }
        }
        file = file.subspan(size);
    }
    return true;
}

}  // namespace platform::web
