// Bytes as the preferences file: the load takes the file whole, or refuses it with one line
// naming the file and leaves the entries as they were. What it took is written again and reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "../FuzzSupport.h"
#include "platform/core/Log.h"
#include "settings/CustomPlayerPrefs.h"

namespace {

std::string gFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](LogLevel, std::string_view) {});
    gFile = (fuzz::MakeTemporaryRoot("fuzz-prefs") / "prefs.json").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    CustomPlayerPrefs::PlayerPrefsArray record;
    std::string problem;
    if (CustomPlayerPrefs::FromJson(text, record, problem)) {
        CustomPlayerPrefs::PlayerPrefsArray again;
        if (!CustomPlayerPrefs::FromJson(CustomPlayerPrefs::ToJson(record), again, problem)) std::abort();
        if (again.mPlayerPrefsArray != record.mPlayerPrefsArray) std::abort();
    } else if (problem.empty() || problem.find('\n') != std::string::npos) {
        std::abort();
    }

    // The same bytes through the file, over entries that a refusal must leave.
    CustomPlayerPrefs::DestFile("");
    CustomPlayerPrefs::DestFile(gFile + ".none");
    CustomPlayerPrefs::DeleteAll();
    CustomPlayerPrefs::SetInt("\x01kept", 42);
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    CustomPlayerPrefs::DestFile(gFile);
    if (CustomPlayerPrefs::LastLoadProblem().empty()) {
        bool present = false;
        for (const auto& item : record.mPlayerPrefsArray)
            present |= item.mKey == "\x01kept";
        if (!present && CustomPlayerPrefs::HasKey("\x01kept")) std::abort();
    } else {
        if (CustomPlayerPrefs::GetInt("\x01kept") != 42) std::abort();
        if (CustomPlayerPrefs::LastLoadProblem().find(gFile) == std::string::npos) std::abort();
    }
    return 0;
}
