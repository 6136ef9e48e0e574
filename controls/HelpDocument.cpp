#include "controls/HelpDocument.h"

#include <system_error>

namespace {

bool IsFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::filesystem::path> InstalledHelpFolders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.has_parent_path()) {
        const std::filesystem::path bin = exe.parent_path();
        folders.push_back(bin);
        folders.push_back((bin / ".." / "share" / "doc" / "corvalen").lexically_normal());
    }
#ifdef CORVALEN_INSTALL_DOCDIR
    folders.emplace_back(CORVALEN_INSTALL_DOCDIR);
#endif
    return folders;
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
