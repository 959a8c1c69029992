#include "platform/render/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
float ToFloat(uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool CheckSize(std::string_view format, int64_t w, int64_t h, std::string* error) {
    if (w <= 0 || h <= 0) return Fail(error, std::string(format) + ": the header gives no size");
    if (w > Texture2D::MAX_IMAGE_SIDE || h > Texture2D::MAX_IMAGE_SIDE || w * h > Texture2D::MAX_IMAGE_PIXELS)
        return Fail(error, std::string(format) + ": " + std::to_string(w) + "x" + std::to_string(h) +
                               " pixels is beyond the largest picture the game reads (" +
                               std::to_string(Texture2D::MAX_IMAGE_SIDE) + " a side, " +
                               std::to_string(Texture2D::MAX_IMAGE_PIXELS) + " pixels)");
    return true;
}

// The bytes of a PNG's filtered rows (a filter byte in front of each row, per interlace pass),
// which is what its compressed pixel data must unpack to; 0 for a pixel format PNG does not have.
int64_t PngRawSize(int64_t w, int64_t h, int depth, int colourType, bool interlaced) {
    int channels = 0;
    switch (colourType) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return 0;
    }
    const bool depthOk = colourType == 0
                             ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                         : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                           : (depth == 8 || depth == 16);
    if (!depthOk) return 0;
    const int64_t bits = int64_t{channels} * depth;
    auto rows = [&](int64_t pw, int64_t ph) { return pw > 0 && ph > 0 ? ph * (1 + (pw * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    // Adam7: the seven passes, each a grid of every xStep-th pixel from (x0, y0).
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    int64_t total = 0;
    for (const auto& p : kPasses)
        total += rows((w - p[0] + p[2] - 1) / p[2], (h - p[1] + p[3] - 1) / p[3]);
    return total;
}

// Walks a PNG's chunks before the decoder sees them: the header's size within the limits,
// every chunk inside the file, and the compressed pixel data unpacking to no more than the
// rows the header promises. (The decoder would otherwise reserve whatever a chunk length
// claims and unpack a stream of any length.)
bool CheckPng(std::span<const uint8_t> bytes, std::string* error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    if (size < 8 + 8 + 13 + 4 || BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return Fail(error, "PNG: no header chunk first");
    const int64_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    if (!CheckSize("PNG", w, h, error)) return false;
    const int depth = data[24], colourType = data[25], interlace = data[28];
    const int64_t rawSize = interlace > 1 ? 0 : PngRawSize(w, h, depth, colourType, interlace == 1);
    if (rawSize == 0)
        return Fail(error, "PNG: colour type " + std::to_string(colourType) + " with " +
                               std::to_string(depth) + " bits, interlace " + std::to_string(interlace) +
                               ", is no PNG pixel format");

    std::vector<char> compressed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (size - at < 12) return Fail(error, "PNG: the file ends before its IEND chunk");
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12) return Fail(error, "PNG: a chunk runs past the end of the file");
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0)
            compressed.insert(compressed.end(), type + 4, type + 4 + length);
        ended = std::memcmp(type, "IEND", 4) == 0;
        at += size_t{length} + 12;
    }
    if (compressed.empty()) return Fail(error, "PNG: no pixel data");
    // Some files in the wild carry a little more than the rows; a stream that unpacks to more
    // than an eighth beyond them is refused.
    const int64_t room = rawSize + rawSize / 8 + 1024;
    if (room > INT_MAX || compressed.size() > static_cast<size_t>(INT_MAX))
        return Fail(error, "PNG: too large to unpack");
    std::vector<char> rows(static_cast<size_t>(room));
    const int unpacked = stbi_zlib_decode_buffer(rows.data(), static_cast<int>(room), compressed.data(),
                                                 static_cast<int>(compressed.size()));
    if (unpacked < 0)
        return Fail(error, "PNG: the pixel data is broken or unpacks to more than the header's " +
                               std::to_string(w) + "x" + std::to_string(h) + " pixels");
    if (unpacked < rawSize) return Fail(error, "PNG: the pixel data is shorter than the picture");
    return true;
}

// The Huffman tables of a DHT segment, each a class (0 DC, 1 AC) and number (0..3), 16 counts
// of codes by length and the codes: at most 256 (the decoder writes a longer table past its
// arrays), and the tables fill the segment. Marks the tables defined.
bool ReadHuffmanTables(const uint8_t* p, size_t size, bool (&defined)[2][4]) {
    while (size > 0) {
        if (size < 17 || p[0] >> 4 > 1 || (p[0] & 15) > 3) return false;
        size_t codes = 0;
        for (int i = 1; i <= 16; ++i)
            codes += p[i];
        if (codes > 256 || 17 + codes > size) return false;
        defined[p[0] >> 4][p[0] & 15] = true;
        p += 17 + codes;
        size -= 17 + codes;
    }
    return true;
}

// Whether a scan (an SOS segment's body) codes only with tables defined before it: the
// decoder reads an undefined table from memory it never set. Progressive DC scans use DC
// tables, progressive AC scans AC tables, baseline scans both.
bool ScanTablesDefined(const uint8_t* p, size_t size, bool progressive, const bool (&defined)[2][4]) {
    if (size < 1) return false;
    const size_t components = p[0];
    if (size < 1 + 2 * components + 3) return false;
    const bool acScan = p[1 + 2 * components] != 0;  // its first coefficient is past the DC one
    for (size_t c = 0; c < components; ++c) {
        const int dc = p[2 + 2 * c] >> 4, ac = p[2 + 2 * c] & 15;
        if (dc > 3 || ac > 3) return false;
        if ((!progressive || !acScan) && !defined[0][dc]) return false;
        if ((!progressive || acScan) && !defined[1][ac]) return false;
    }
    return true;
}

// Walks a JPEG's markers before the decoder sees them (through the entropy-coded data too, where
// a marker is a 0xff byte followed by anything but 0, 0xff or a restart): every segment inside
// the file and the Huffman tables as above. (The frame's size is checked on the decoder's
// reading of the header.)
bool CheckJpeg(std::span<const uint8_t> bytes, std::string* error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    bool defined[2][4] = {};
    bool progressive = false;
    for (size_t at = 2; at < size;) {
        if (data[at] != 0xff) {
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xff)
            ++at;
        if (at == size) break;
        const uint8_t marker = data[at++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;
        if (marker == 0xd9) break;
        if (size - at < 2) return Fail(error, "JPEG: the file ends inside a segment");
        const size_t length = size_t{data[at]} << 8 | data[at + 1];
        if (length < 2 || length > size - at)
            return Fail(error, "JPEG: a segment runs past the end of the file");
        const uint8_t* body = data + at + 2;
        if (marker == 0xc2) progressive = true;
        if (marker == 0xc4 && !ReadHuffmanTables(body, length - 2, defined))
            return Fail(error, "JPEG: a Huffman table holds more than 256 codes or does not fit its segment");
        if (marker == 0xda && !ScanTablesDefined(body, length - 2, progressive, defined))
            return Fail(error, "JPEG: a scan uses a Huffman table that is not defined before it");
        at += length;
    }
    return true;
}
}  // namespace

Texture2D::ImageFormat Texture2D::DetectImageFormat(std::span<const uint8_t> bytes) {
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return ImageFormat::PNG;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return ImageFormat::JPEG;
    return ImageFormat::NONE;
}

std::string_view Texture2D::ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::PNG:
            return "PNG";
        case ImageFormat::JPEG:
            return "JPEG";
        case ImageFormat::NONE:
            break;
    }
    return "neither PNG nor JPEG";
}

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

void Texture2D::SetRawPixels(int x, int y, int width, int height, std::span<const uint8_t> bytes) {
    if (width <= 0 || height <= 0) return;
    const size_t bpp = static_cast<size_t>(BytesPerPixel(mFormat));
    const size_t row = static_cast<size_t>(width) * bpp;
    if (bytes.size() < row * static_cast<size_t>(height)) return;
    const int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + width, mWidth));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + height, mHeight));
    if (x0 >= x1) return;
    for (int r = std::max(y, 0); r < y1; ++r)
        std::memcpy(mData.data() + Offset(x0, r),
                    bytes.data() + static_cast<size_t>(r - y) * row + (x0 - x) * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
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

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "larger than the decoder reads");
    const ImageFormat kind = DetectImageFormat(bytes);
    if (kind == ImageFormat::NONE) return Fail(error, "neither a PNG nor a JPEG image");
    if (!(kind == ImageFormat::PNG ? CheckPng(bytes, error) : CheckJpeg(bytes, error))) return false;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return Fail(error, std::string(ImageFormatName(kind)) + ": no readable header");
    // CheckPng has checked the size its header gives.
    if (kind == ImageFormat::JPEG && !CheckSize("JPEG", w, h, error)) return false;
    // Only a grey PNG is an alpha companion; a grey JPEG is a picture like any other.
    TextureFormat format = TextureFormat::RGB24;
    if (channels == 1 && kind == ImageFormat::PNG) format = TextureFormat::ALPHA8;
    if (channels == 2 || channels == 4) format = TextureFormat::RGBA32;
    const int bpp = BytesPerPixel(format);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, bpp);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return Fail(error, std::string(ImageFormatName(kind)) + ": " +
                               (reason && *reason ? reason : "cannot be decoded"));
    }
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
