// Where the help document is found: the current folder first, then the copy installed
// with the game.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

inline constexpr const char* kHelpDocumentName = "Corvalenhelp.htm";

// The folders that may hold the installed copy, in the order they are tried: beside the
// running executable (the build tree puts a copy there), share/doc/corvalen beside the
// executable's bin folder (a moved install), and that folder under the configured prefix.
std::vector<std::filesystem::path> InstalledHelpFolders();

// The bare name when the document is a file in the current folder, else its path in the
// first of `folders` that holds it; nothing when none does.
std::optional<std::filesystem::path> FindHelpDocument(std::span<const std::filesystem::path> folders);
