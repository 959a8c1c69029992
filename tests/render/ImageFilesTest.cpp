// Picture files are total: whatever a file holds, it loads as a PNG or JPEG within the size
// limits, or gives one warning line naming the file and why, with memory and time in
// proportion to the picture. Foreign formats under a picture's name, headers that claim huge
// sizes, chunks that claim more bytes than the file has and pixel data that unpacks beyond
// its picture are refused before anything large is reserved.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageBytes.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Fixture(const char* name) {
    std::ifstream in(fs::path(ROULETTE_TEST_SOURCE) / "tests/render/fixtures" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Encode(int w, int h, int channels, bool jpeg = false) {
    return EncodeImage(w, h, channels, Bytes(static_cast<size_t>(w) * h * channels, 200), jpeg, 90);
}

Bytes WithoutLast(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// PNG files put together chunk by chunk, with honest checksums.
class PngWriter {
public:
    PngWriter() : mBytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} {}
    // The header: 8 bits a channel, no interlace.
    PngWriter& Header(uint32_t w, uint32_t h, uint8_t colourType) {
        Bytes data;
        Put32(data, w);
        Put32(data, h);
        data.insert(data.end(), {8, colourType, 0, 0, 0});
        return Chunk("IHDR", data);
    }
    // A chunk whose length field says `claimed` while `data` follows it.
    PngWriter& Chunk(const char* type, const Bytes& data, uint32_t claimed) {
        Put32(mBytes, claimed);
        const size_t start = mBytes.size();
        mBytes.insert(mBytes.end(), type, type + 4);
        mBytes.insert(mBytes.end(), data.begin(), data.end());
        Put32(mBytes, Crc(mBytes.data() + start, mBytes.size() - start));
        return *this;
    }
    PngWriter& Chunk(const char* type, const Bytes& data) {
        return Chunk(type, data, static_cast<uint32_t>(data.size()));
    }
    Bytes End() {
        Chunk("IEND", {});
        return mBytes;
    }

    // A zlib stream of `size` zero bytes in stored blocks of at most 65535 bytes, or, with
    // `packed`, in fixed-Huffman blocks of long repeats (about 1 byte in the stream per 258
    // unpacked, as a decompression bomb does).
    static Bytes Zeros(size_t size, bool packed) {
        Bytes z = {0x78, 0x01};
        if (!packed) {
            do {
                const size_t n = std::min<size_t>(size, 65535);
                size -= n;
                z.push_back(size == 0 ? 1 : 0);
                z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                   static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
                z.insert(z.end(), n, 0);
            } while (size > 0);
        } else {
            // One final fixed-Huffman block: a literal 0, then (length 258, distance 1) pairs.
            BitWriter bits;
            bits.Put(1, 1);         // final
            bits.Put(1, 2);         // fixed Huffman
            bits.PutCode(0x30, 8);  // literal 0
            for (size_t done = 1; done + 258 <= size; done += 258) {
                bits.PutCode(0xc5, 8);  // length 258 (code 285)
                bits.PutCode(0, 5);     // distance 1
            }
            bits.PutCode(0, 7);  // end of block
            z.insert(z.end(), bits.bytes.begin(), bits.bytes.end());
        }
        z.insert(z.end(), {0, 0, 0, 0});  // the checksum is not what a decoder needs to stop
        return z;
    }

private:
    struct BitWriter {
        Bytes bytes;
        int used = 8;
        void Put(uint32_t value, int count) {  // least significant bit first
            for (int i = 0; i < count; ++i) {
                if (used == 8) bytes.push_back(0), used = 0;
                bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << used++);
            }
        }
        void PutCode(uint32_t code, int count) {  // Huffman codes go most significant bit first
            for (int i = count - 1; i >= 0; --i)
                Put((code >> i) & 1, 1);
        }
    };
    static void Put32(Bytes& out, uint32_t v) {
        out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                               static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    static uint32_t Crc(const uint8_t* p, size_t n) {
        uint32_t c = 0xffffffffu;
        for (size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    }
    Bytes mBytes;
};

TEST(ImageFilesTest, OnlyPngAndJpegWithinTheLimitsDecode) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;  // part of the reason; nullptr: it loads
    };
    const Case cases[] = {
        {"a PNG", Encode(4, 2, 4), nullptr},
        {"a JPEG", Encode(4, 2, 3, true), nullptr},
        {"a PNG as wide as allowed", Encode(Texture2D::MAX_IMAGE_SIDE, 1, 1), nullptr},
        // Every pixel format and interlacing unpacks to the rows its header promises.
        {"an interlaced RGBA PNG", Fixture("interlaced-rgba-5x3.png"), nullptr},
        {"an interlaced 2-bit palette PNG", Fixture("interlaced-palette2-7x5.png"), nullptr},
        {"an interlaced 1-bit grey PNG", Fixture("grey1-interlaced-9x2.png"), nullptr},
        {"a grey PNG with alpha", Fixture("greyalpha-4x4.png"), nullptr},
        {"a 16-bit RGB PNG", Fixture("rgb16-3x3.png"), nullptr},
        {"a progressive JPEG", Fixture("progressive-24x16.jpg"), nullptr},
        {"a JPEG with subsampled colour", Fixture("subsampled-24x16.jpg"), nullptr},
        {"a CMYK JPEG", Fixture("cmyk-8x8.jpg"), nullptr},
        {"an 18-byte TGA header claiming 32768x16383 pixels of 4 bytes", Fixture("tga-header-2gb.png"),
         "neither a PNG nor a JPEG"},
        {"a GIF", Fixture("gif.png"), "neither a PNG nor a JPEG"},
        {"a BMP", Fixture("bmp.png"), "neither a PNG nor a JPEG"},
        {"nothing", {}, "neither a PNG nor a JPEG"},
        {"a PNG one pixel too wide", Encode(Texture2D::MAX_IMAGE_SIDE + 1, 1, 1), "8193x1 pixels is beyond"},
        {"a JPEG one pixel too high", Encode(1, Texture2D::MAX_IMAGE_SIDE + 1, 3, true),
         "1x8193 pixels is beyond"},
        {"a PNG header claiming 2^15 x 2^15",
         PngWriter().Header(32768, 32768, 6).Chunk("IDAT", PngWriter::Zeros(16, false)).End(),
         "32768x32768 pixels is beyond"},
        {"a PNG header claiming more pixels than allowed in all",
         PngWriter().Header(4097, 4096, 0).Chunk("IDAT", PngWriter::Zeros(16, false)).End(),
         "4097x4096 pixels is beyond"},
        {"a PNG header claiming no pixels", PngWriter().Header(0, 5, 0).End(), "no size"},
        {"a PNG chunk claiming 2 GB",
         PngWriter().Header(1, 1, 0).Chunk("IDAT", {0x78, 0x01}, 0x7fffff00).End(), "runs past the end"},
        {"a PNG without its end chunk", WithoutLast(Encode(2, 2, 1), 12), "ends before its IEND chunk"},
        {"a PNG without pixel data", PngWriter().Header(1, 1, 0).End(), "no pixel data"},
        {"a 1x1 PNG whose pixel data unpacks to 4 MB",
         PngWriter().Header(1, 1, 0).Chunk("IDAT", PngWriter::Zeros(4 << 20, true)).End(), "unpacks to more"},
        // Found by the image fuzz target: the decoder writes a longer table past its arrays.
        {"a JPEG whose Huffman table claims 319 codes", Fixture("jpeg-huffman-319-codes.jpg"),
         "Huffman table holds more than 256 codes"},
        // Found by the image fuzz target: the decoder reads a table it never set.
        {"a progressive JPEG whose AC scan comes before its table", Fixture("jpeg-scan-before-its-table.jpg"),
         "not defined before it"},
        {"a JPEG segment running past the end", WithoutLast(Encode(4, 2, 3, true), 300), "runs past the end"},
        {"a 2x2 PNG with too little pixel data",
         PngWriter().Header(2, 2, 0).Chunk("IDAT", PngWriter::Zeros(3, false)).End(),
         "shorter than the picture"},
    };
    for (const Case& c : cases) {
        Texture2D t(4, 4, TextureFormat::RGB24);
        const uint64_t before = t.Version();
        std::string error;
        const bool loaded = t.LoadImage(c.bytes, &error);
        if (!c.error) {
            EXPECT_TRUE(loaded) << c.what << ": " << error;
            continue;
        }
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(t.Width(), 4) << c.what;
        EXPECT_EQ(t.Version(), before) << c.what;
    }
}

class ImageFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = mFolder.Path();
        previousRoot = Application::AssetRoot();
        Application::AssetRoot(root.string());
    }
    void TearDown() override {
        Application::AssetRoot(previousRoot);
    }
    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TempFolder mFolder{"images"};
    fs::path root;
    std::string previousRoot;
    Engine engine;
};

TEST_F(ImageFileStoreTest, AFileWhoseEndingAndContentDisagreeIsRefusedInOneLineNamingIt) {
    struct Case {
        const char* file;
        Bytes bytes;
        const char* warning;  // nullptr: it loads
    };
    const Case cases[] = {
        {"photo.jpg", Encode(4, 2, 3, true), nullptr},
        {"photo.jpeg", Encode(4, 2, 3, true), nullptr},
        {"chips.png", Encode(4, 2, 4), nullptr},
        {"jpeg.png", Encode(4, 2, 3, true), "named PNG but holds JPEG"},
        {"png.jpg", Encode(4, 2, 4), "named JPEG but holds PNG"},
        {"gif.png", Fixture("gif.png"), "named PNG but holds neither PNG nor JPEG"},
        {"tga.png", Fixture("tga-header-2gb.png"), "named PNG but holds neither PNG nor JPEG"},
        {"wide.png", Encode(Texture2D::MAX_IMAGE_SIDE + 1, 1, 1), "8193x1 pixels is beyond"},
    };
    for (const Case& c : cases) {
        Write(c.file, c.bytes);
        LogCapture log;
        const auto texture = Resources::LoadTexture(fs::path(c.file).stem().string());
        if (!c.warning) {
            EXPECT_TRUE(texture) << c.file;
            EXPECT_EQ(log.Count(LogLevel::WARNING), 0u) << c.file;
        } else {
            EXPECT_FALSE(texture) << c.file;
            ASSERT_EQ(log.Count(LogLevel::WARNING), 1u) << c.file;
            EXPECT_TRUE(log.Contains((root / c.file).string(), LogLevel::WARNING)) << c.file;
            EXPECT_TRUE(log.Contains(c.warning, LogLevel::WARNING)) << c.file;
        }
        fs::remove(root / c.file);
    }
}

TEST_F(ImageFileStoreTest, AnImageFileLargerThanAnyPictureIsNotRead) {
    // 129 MiB of nothing (a sparse file: no disk space, and not read).
    { std::ofstream(root / "huge.png", std::ios::binary) << "\x89PNG"; }
    fs::resize_file(root / "huge.png", uintmax_t{129} << 20);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadTexture("huge"));
    EXPECT_TRUE(
        log.Contains("huge.png: 135266304 bytes is more than an image file may hold", LogLevel::WARNING));
}

}  // namespace
