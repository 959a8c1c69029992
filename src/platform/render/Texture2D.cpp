#include "platform/render/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
float ToFloat(uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(std::max(width, 0), std::max(height, 0)), mFormat(format), mMipChain(mipChain) {
    mData.assign(static_cast<size_t>(mWidth) * mHeight * BytesPerPixel(format), 0);
}

int Texture2D::BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32:
            return 4;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::ALPHA8:
            return 1;
    }
    return 4;
}

size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<size_t>(y) * mWidth + x) * BytesPerPixel(mFormat);
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return glm::vec4(0.0f);
    const uint8_t* p = mData.data() + Offset(x, y);
    switch (mFormat) {
        case TextureFormat::RGBA32:
            return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
        case TextureFormat::RGB24:
            return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), 1.0f};
        case TextureFormat::ALPHA8:
            return {1.0f, 1.0f, 1.0f, ToFloat(p[0])};
    }
    return glm::vec4(0.0f);
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    uint8_t* p = mData.data() + Offset(x, y);
    switch (mFormat) {
        case TextureFormat::RGBA32:
            p[3] = ToByte(c.a);
            [[fallthrough]];
        case TextureFormat::RGB24:
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            break;
        case TextureFormat::ALPHA8:
            p[0] = ToByte(c.a);
            break;
    }
}

std::vector<glm::vec4> Texture2D::GetPixels() const {
    std::vector<glm::vec4> out;
    out.reserve(static_cast<size_t>(mWidth) * mHeight);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            out.push_back(GetPixel(x, y));
    return out;
}

void Texture2D::SetPixels(std::span<const glm::vec4> colors) {
    if (colors.size() != static_cast<size_t>(mWidth) * mHeight) return;
    size_t i = 0;
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            SetPixel(x, y, colors[i++]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<size_t>(mWidth) * mHeight);
    const int bpp = BytesPerPixel(mFormat);
    for (size_t i = 0; i < mData.size(); i += bpp) {
        const uint8_t* p = mData.data() + i;
        switch (mFormat) {
            case TextureFormat::RGBA32:
                out.emplace_back(p[0], p[1], p[2], p[3]);
                break;
            case TextureFormat::RGB24:
                out.emplace_back(p[0], p[1], p[2], 255);
                break;
            case TextureFormat::ALPHA8:
                out.emplace_back(255, 255, 255, p[0]);
                break;
        }
    }
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != static_cast<size_t>(mWidth) * mHeight) return;
    const int bpp = BytesPerPixel(mFormat);
    for (size_t i = 0; i < colors.size(); ++i) {
        uint8_t* p = mData.data() + i * bpp;
        const Color32& c = colors[i];
        switch (mFormat) {
            case TextureFormat::RGBA32:
                p[3] = c.a;
                [[fallthrough]];
            case TextureFormat::RGB24:
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                break;
            case TextureFormat::ALPHA8:
                p[0] = c.a;
                break;
        }
    }
}

void Texture2D::Apply() {
    Touch();
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mFormat = format;
    mMipChain = mipChain;
    mData.assign(static_cast<size_t>(mWidth) * mHeight * BytesPerPixel(format), 0);
    Touch();
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return false;
    // Only a grey PNG is an alpha companion; a grey JPEG is a picture like any other.
    const bool png =
        bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    TextureFormat format = TextureFormat::RGB24;
    if (channels == 1 && png) format = TextureFormat::ALPHA8;
    if (channels == 2 || channels == 4) format = TextureFormat::RGBA32;
    const int bpp = BytesPerPixel(format);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, bpp);
    if (!pixels) return false;
    mWidth = w;
    mHeight = h;
    mFormat = format;
    mData.resize(static_cast<size_t>(w) * h * bpp);
    // Files store the top row first; our rows start at the bottom.
    const size_t row = static_cast<size_t>(w) * bpp;
    for (int y = 0; y < h; ++y)
        std::memcpy(mData.data() + y * row, pixels + (h - 1 - y) * row, row);
    stbi_image_free(pixels);
    Touch();
    return true;
}
