// The file:// URL of a local path, as the desktop's "open with the default application"
// expects it: absolute, with every byte that is not plainly safe percent-encoded.
#pragma once

#include <filesystem>
#include <string>

namespace platform::sdl {

// Relative paths are taken from the current directory.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace platform::sdl
