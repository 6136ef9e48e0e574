// Where the help document is found: the current folder first, then the copy installed
// with the game.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kHelpDocumentName = "Corvalenhelp.htm";

// The installed layout, as configured: the game's folder (/usr/games), the help document's
// folder (/usr/share/corvalen) and the way from the first to the second (../share/corvalen).
extern const char* const kInstalledGameFolder;
extern const char* const kInstalledHelpFolder;
extern const char* const kHelpFolderFromGame;

// The folders that may hold the installed copy, in the order they are tried: beside the
// executable (the build tree puts a copy there), the help folder reached from the
// executable's folder the way the installed layout has it (an install that was moved or
// unpacked somewhere else, such as a package extracted into a scratch root), and the help
// folder of the configured prefix.
std::vector<std::filesystem::path> InstalledHelpFolders(const std::filesystem::path& executable);
// The same for the running program (/proc/self/exe).
std::vector<std::filesystem::path> InstalledHelpFolders();

// The bare name when the document is a file in the current folder, else its path in the
// first of `folders` that holds it; nothing when none does.
std::optional<std::filesystem::path> FindHelpDocument(std::span<const std::filesystem::path> folders);

// Why no document was found: "it is neither in the current folder nor in A, B".
std::string MissingHelpDocumentReason(std::span<const std::filesystem::path> folders);
