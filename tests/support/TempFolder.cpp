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
    std::filesystem::remove_all(mPath, ignored);
}
