/*
 * Ties a folder on disk to the object's lifetime.
 */
#include "store/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roulette-store-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    mPath = pattern;
}

TempFolder::~TempFolder() {
    // Keeps remove_all from throwing inside the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}
