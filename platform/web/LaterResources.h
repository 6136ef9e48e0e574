// The resources the web page fetches after its first frame, in one file: the resource
// embedder writes it (--later), the page hands it to the game, which fills with it the
// entries its table keeps empty for them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/Resources.h"

namespace platform::web {

// Appends one resource to `file`: its type and a NUL byte, its id and size as 32-bit
// little-endian numbers, its bytes.
void AppendLaterResource(std::vector<unsigned char>& file, std::string_view type, unsigned id,
                         std::span<const unsigned char> bytes);

// Fills each empty entry of `table` of a type and id that `file` holds with those bytes,
// which stay in `file` (it must outlive the table's use); entries that have bytes keep them.
// False when `file` is damaged (cut short); what comes before the damage is filled.
bool FillLaterResources(std::span<ResourceEntry> table, std::span<const unsigned char> file);

}  // namespace platform::web
