#pragma once
// Pictures encoded in memory, for the tests that decode them.
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

// PNG bytes (or JPEG of the given quality) of a w x h picture of `channels` bytes a pixel,
// given top row first as files store them.
inline std::vector<uint8_t> EncodeImage(int w, int h, int channels, const std::vector<uint8_t>& topRowFirst,
                                        bool jpeg = false, int jpegQuality = 100) {
    std::vector<uint8_t> out;
    auto write = [](void* context, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (jpeg)
        stbi_write_jpg_to_func(write, &out, w, h, channels, topRowFirst.data(), jpegQuality);
    else
        stbi_write_png_to_func(write, &out, w, h, channels, topRowFirst.data(), w * channels);
    return out;
}
