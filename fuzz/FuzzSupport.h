#pragma once
// What several fuzz targets share.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// A folder of the run's own under the temporary folder ("PREFIX-XXXXXX"), made once in
// LLVMFuzzerInitialize and removed when the run ends.
inline const std::filesystem::path& MakeTemporaryRoot(const std::string& prefix) {
    static std::filesystem::path root;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
    return root;
}

}  // namespace fuzz
