#include "support/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

TempFolder::TempFolder(const std::string& label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("roulette-" + label + "-XXXXXX")).string();
    // mkdtemp makes the folder with a name no one holds yet, readable by its owner alone.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    mPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have locked folders inside (an unwritable data folder); open them again so
    // that a user other than root can remove them.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mPath, ignored))
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(mPath, ignored);
}
