// Bytes as a material file: the resource store loads it, or says in one line why not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/resources/ResourceStore.h"

namespace {
std::filesystem::path gRoot;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = fuzz::MakeTemporaryRoot("fuzz-material");
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gRoot / "fuzz.mat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Textures a material names come from the game's assets.
    ResourceStore store;
    store.Roots({gRoot.string(), ROULETTE_TEST_ASSETS});
    std::string error;
    if (!store.LoadMaterial("fuzz", false, &error) && error.empty()) std::abort();
    return 0;
}
