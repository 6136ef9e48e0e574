// A fresh folder under the system's temporary folder for one test, removed with its contents
// (modes restored first, so read-only test folders go too).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The constructor makes the folder, operator/ only builds paths inside it, and the destructor
// opens up modes before deleting; copying is off because two owners would remove the same folder.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalen-test-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so m_path is taken from the string
        // only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        // Each directory gets its owner bits before increment tries to enter it; otherwise an
        // unreadable one could not be walked.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                                      std::filesystem::perm_options::add, error);
        }
        // The walk visits only what lies below m_path, so the folder itself needs its own call.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
