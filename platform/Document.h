// Opens a document with the desktop's default application; the result is not reported.
#pragma once

#include <filesystem>

namespace platform {

void OpenDocument(const std::filesystem::path& path);

}  // namespace platform
