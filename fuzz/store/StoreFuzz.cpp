// libFuzzer: the settings store opened on any bytes as its file, recovery included. Whatever the
// bytes, Open either refuses the file with one line or answers a store that reads and takes a
// write; it never crashes, hangs or runs out of memory.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

// A folder of this run's own, in memory where there is such a place; gone when the run ends.
class Folder {
public:
    Folder() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "roulette-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        mPath = pattern;
        Log::SetSink([](LogLevel, std::string_view) {});
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    // Empties the folder, so that each input starts from the same state.
    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mPath, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    folder.Clear();
    const std::string file = (folder.Path() / SettingsStore::kFileName).string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::string error;
    auto store = SettingsStore::Open(file, &error);
    if (!store) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    (void)store->RecoveryNotice();
    (void)store->GetInt("credits", -1);
    (void)store->GetFloat("volume", -1.0f);
    (void)store->GetString("history", "none");
    (void)store->HasKey("key/0");
    (void)store->GetString(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
    // An open store is a sound one: it takes a write and gives it back.
    if (!store->SetInt("credits", 1000) || store->GetInt("credits", -1) != 1000) std::abort();
    return 0;
}
