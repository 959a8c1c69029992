#pragma once
// A font file (TrueType or OpenType) as the resource store loaded it. Text meshes rasterise
// glyphs from these bytes with FreeType.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Font {
public:
    Font(std::string name, std::vector<uint8_t> bytes) : mName(std::move(name)), mBytes(std::move(bytes)) {}

    const std::string& Name() const { return mName; }
    std::span<const uint8_t> Bytes() const { return mBytes; }

private:
    std::string mName;
    std::vector<uint8_t> mBytes;
};
