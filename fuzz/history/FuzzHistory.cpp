// Bytes as the saved history text: the reader takes it or refuses it with one line, never keeps
// more than 370 numbers or anything but a number, and gives the history back unchanged when it
// refuses. What it took is written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/SavedGame.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using FieldType = SavedGame::FieldType;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<FieldType> before = {FieldType::BFIELD_17};
    std::vector<FieldType> history = before;
    std::string problem;
    if (!SavedGame::HistoryFromText(text, history, &problem)) {
        if (history != before || problem.empty() || problem.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (history.size() > SavedGame::kMaxHistory) std::abort();
    for (FieldType number : history)
        if (!AFieldScript::IsNumber(number)) std::abort();
    std::vector<FieldType> again;
    if (!SavedGame::HistoryFromText(SavedGame::HistoryToText(history), again) || again != history)
        std::abort();
    return 0;
}
