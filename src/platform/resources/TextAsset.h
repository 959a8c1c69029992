#pragma once
// A file of the asset root as bytes or text: language tables, region tables, images kept as
// raw bytes (a JPEG atlas), anything a component reads itself.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TextAsset {
public:
    TextAsset(std::string name, std::vector<uint8_t> bytes)
        : mName(std::move(name)), mBytes(std::move(bytes)) {}

    const std::string& Name() const { return mName; }
    std::span<const uint8_t> Bytes() const { return mBytes; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(mBytes.data()), mBytes.size()}; }

private:
    std::string mName;
    std::vector<uint8_t> mBytes;
};
