#pragma once
// A picture in memory: pixels to read and write, uploaded when Apply() is called, decoded
// from PNG or JPEG bytes. Rows run from the bottom of the picture up, as texture
// coordinates do: pixel (0, 0) is the bottom-left corner, at texture coordinate (0, 0).
//
// An ALPHA8 texture holds one channel; it reads and samples as white with that alpha, so it
// serves as the alpha companion of an RGB atlas and as a glyph atlas alike.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"

class Texture2D : public Texture {
public:
    // The picture files the game reads, told apart by their first bytes.
    enum class ImageFormat { NONE, PNG, JPEG };
    // The largest picture LoadImage decodes: a side, and pixels in all (64 MiB as RGBA32). A
    // header that claims more is refused before anything is decoded.
    static constexpr int MAX_IMAGE_SIDE = 8192;
    static constexpr int64_t MAX_IMAGE_PIXELS = int64_t{4096} * 4096;

    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    TextureFormat Format() const { return mFormat; }
    bool MipChain() const { return mMipChain; }
    static int BytesPerPixel(TextureFormat format);

    // Pixels outside the picture read as clear and are not written.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& color);
    // Row after row from the bottom; SetPixels ignores a list of the wrong length.
    std::vector<glm::vec4> GetPixels() const;
    void SetPixels(std::span<const glm::vec4> colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> colors);
    // The pixels as stored, BytesPerPixel(Format()) bytes each, rows from the bottom.
    const std::vector<uint8_t>& RawData() const { return mData; }
    // Writes a width x height block at (x, y) from pixels as stored, rows from the bottom; the
    // part outside the picture is left out, and too few bytes write nothing.
    void SetRawPixels(int x, int y, int width, int height, std::span<const uint8_t> bytes);

    // Makes the pixels written since the last Apply the ones that are drawn.
    void Apply();
    // New size and format; the pixels are cleared.
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    // Decodes PNG or JPEG bytes: the texture takes the picture's size, RGBA32 for a picture
    // with alpha, ALPHA8 for a grey PNG, RGB24 otherwise, and is applied. Any other bytes
    // (another format, a broken file, a picture beyond the limits above) answer false with
    // the reason in `error`, and the texture stays as it was. Memory and time stay in
    // proportion to the picture's size whatever the bytes hold.
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Which format the bytes hold, by their signature; NONE for anything else.
    static ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);
    // "PNG", "JPEG" or "neither PNG nor JPEG".
    static std::string_view ImageFormatName(ImageFormat format);

private:
    size_t Offset(int x, int y) const;

    TextureFormat mFormat;
    bool mMipChain;
    std::vector<uint8_t> mData;
};
