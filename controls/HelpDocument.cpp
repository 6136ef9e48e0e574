/*
 * Looks for the help document and, when there is none, words the reason. InstalledHelpFolders
 * builds the folder list from the executable's path; the caller gives the same list to
 * FindHelpDocument and, on failure, to MissingHelpDocumentReason, so that the message names the
 * folders that were tried.
 */
#include "controls/HelpDocument.h"

#include <system_error>

const char* const kInstalledGameFolder = CORVALEN_INSTALL_GAMEDIR;
const char* const kInstalledHelpFolder = CORVALEN_INSTALL_HELPDIR;
const char* const kHelpFolderFromGame = CORVALEN_HELPDIR_FROM_GAMEDIR;

namespace {

bool IsFile(const std::filesystem::path& path)
{
    // With an error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::filesystem::path> InstalledHelpFolders(const std::filesystem::path& executable)
{
    std::vector<std::filesystem::path> folders;
    if (executable.has_parent_path()) {
        const std::filesystem::path games = executable.parent_path();
        folders.push_back(games);
        folders.push_back((games / kHelpFolderFromGame).lexically_normal());
    }
    const std::filesystem::path installed(kInstalledHelpFolder);
    // Needs the normalised path above: from /usr/games, ../share/corvalen becomes
    // /usr/share/corvalen, which equals the configured folder, so it is listed once.
    if (folders.empty() || folders.back() != installed) folders.push_back(installed);
    return folders;
}

std::vector<std::filesystem::path> InstalledHelpFolders()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the empty path has no parent, which leaves only the configured
    // folder.
    return InstalledHelpFolders(error ? std::filesystem::path() : exe);
}

std::optional<std::filesystem::path> FindHelpDocument(std::span<const std::filesystem::path> folders)
{
    const std::filesystem::path name(kHelpDocumentName);
    if (IsFile(name)) return name;
    for (const std::filesystem::path& folder : folders) {
        if (IsFile(folder / name)) return folder / name;
    }
    return std::nullopt;
}

std::string MissingHelpDocumentReason(std::span<const std::filesystem::path> folders)
{
    if (folders.empty()) return "it is not in the current folder";
    std::string reason = "it is neither in the current folder nor in ";
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) reason += ", ";
        reason += folders[i].string();
    }
    return reason;
}
