// Meshes and textures as game code edits them: geometry with bounds and normals, pixels
// with rows from the bottom, pictures decoded from PNG and JPEG bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageBytes.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace {

TEST(MeshTest, QuadHasBoundsNormalsFacingTheViewerAndItsOwnCopy) {
    Mesh mesh;
    // Corners run bottom left, top left, top right, bottom right. The first triangle's edges (0,
    // 2, 0) and (4, 2, 0) have the cross product (0, 0, -8), which normalises to (0, 0, -1).
    const glm::vec3 corners[4] = {{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {2, -1, 0}};
    const uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
    mesh.Vertices(corners);
    // Indices are checked against the vertices already there, so the vertices have to be set
    // first.
    ASSERT_TRUE(mesh.Triangles(tris));
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.Bounds().center, glm::vec3(0.0f));
    // Size is the full extent, not half of it: x from -2 to 2 gives 4, y from -1 to 1 gives 2.
    EXPECT_EQ(mesh.Bounds().Size(), glm::vec3(4, 2, 0));
    // Clockwise seen from the camera at -z: the normal points back at it.
    for (const auto& n : mesh.Normals())
        EXPECT_EQ(n, glm::vec3(0, 0, -1));

    Mesh copy(mesh);
    EXPECT_NE(copy.Id(), mesh.Id());
    EXPECT_EQ(copy.Vertices(), mesh.Vertices());
    // An edit raises the version, so a holder of the old number can tell that the mesh has
    // changed.
    const uint64_t before = mesh.Version();
    // Set after the copy was made: the copy's list must stay empty, which shows that the two share
    // no geometry.
    mesh.Uv(std::vector<glm::vec2>(4, glm::vec2(0.5f)));
    EXPECT_GT(mesh.Version(), before);
    EXPECT_TRUE(copy.Uv().empty());
}

TEST(MeshTest, TrianglesThatAreNoTrianglesOrPointPastTheVerticesAreRefused) {
    Mesh mesh;
    const glm::vec3 corners[3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.Vertices(corners);
    const uint32_t good[3] = {0, 1, 2};
    ASSERT_TRUE(mesh.Triangles(good));
    LogCapture log;
    // Four indices leave one over after the first triangle, so the whole list is refused.
    const uint32_t partial[4] = {0, 1, 2, 0};
    // With three vertices the highest valid index is 2.
    const uint32_t past[3] = {0, 1, 3};
    EXPECT_FALSE(mesh.Triangles(partial));
    EXPECT_FALSE(mesh.Triangles(past));
    // The indices are good, but the mesh has one submesh, number 0, and setting triangles does not
    // add another.
    EXPECT_FALSE(mesh.Triangles(good, 1));
    EXPECT_TRUE(log.Contains("index 3 past the 3 vertices", LogLevel::ERROR));
    // A refused call changes nothing: the three indices set first are still there.
    EXPECT_EQ(mesh.Triangles().size(), 3u);
}

TEST(Texture2DTest, PixelsRunFromTheBottomRowAndOutsideReadsClear) {
    Texture2D t(2, 2, TextureFormat::RGBA32);
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(1, 1, {0, 0, 1, 0.5f});
    // A write outside the 2x2 texture is dropped, neither wrapped nor clamped to an edge pixel.
    t.SetPixel(5, 5, {1, 1, 1, 1});
    const auto pixels = t.GetPixels32();
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], Color32(255, 0, 0, 255));
    // Pixel (x, y) is at y * width + x, so (1, 1) is at 3. Alpha 0.5 is 127.5 of 255 and rounds up
    // to 128.
    EXPECT_EQ(pixels[3], Color32(0, 0, 255, 128));
    EXPECT_EQ(t.GetPixel(-1, 0), glm::vec4(0.0f));

    const uint64_t before = t.Version();
    // Nothing was written since the version was noted, so Apply by itself must raise it.
    t.Apply();
    EXPECT_GT(t.Version(), before);

    // Three colours for four pixels are refused as a whole. Pixel 1 was never written, so it still
    // reads clear where a partial copy would have left white.
    std::vector<glm::vec4> wrongSize(3, glm::vec4(1.0f));
    t.SetPixels(wrongSize);
    EXPECT_EQ(t.GetPixels32()[1], Color32(0, 0, 0, 0));
}

TEST(Texture2DTest, AlphaTextureReadsWhiteWithItsAlpha) {
    Texture2D t(1, 1, TextureFormat::ALPHA8);
    t.SetPixel(0, 0, {0.2f, 0.3f, 0.4f, 0.6f});
    // The colour is thrown away and only the alpha kept, 0.6 * 255 = 153, in one byte per pixel.
    EXPECT_EQ(t.GetPixels32()[0], Color32(255, 255, 255, 153));
    EXPECT_EQ(t.RawData().size(), 1u);
}

TEST(Texture2DTest, RawPixelBlocksLandWhereAskedAndWhatFallsOutsideIsLeftOut) {
    Texture2D t(3, 3, TextureFormat::ALPHA8);
    // A 2x2 block, rows from the bottom: 1 2 / 3 4, half off the left edge and the top.
    const std::vector<uint8_t> block = {1, 2, 3, 4};
    // Block column 0 falls at x = -1 and block row 1 at y = 3, both outside. Only the value 2
    // lands, at (0, 2), which is byte 2 * 3 + 0 = 6.
    t.SetRawPixels(-1, 2, 2, 2, block);
    EXPECT_EQ(t.RawData(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 2, 0, 0}));
    // Here the whole block fits: 1 and 2 go to bytes 1 and 2, 3 and 4 one row up to bytes 4 and 5.
    // Byte 6 keeps its earlier 2.
    t.SetRawPixels(1, 0, 2, 2, block);
    EXPECT_EQ(t.RawData(), (std::vector<uint8_t>{0, 1, 2, 0, 3, 4, 2, 0, 0}));
    t.SetRawPixels(0, 0, 2, 2, std::vector<uint8_t>{9, 9, 9});  // too few bytes
    t.SetRawPixels(5, 0, 2, 2, block);                          // wholly outside
    EXPECT_EQ(t.RawData(), (std::vector<uint8_t>{0, 1, 2, 0, 3, 4, 2, 0, 0}));
}

TEST(Texture2DTest, LoadImageTakesThePicturesSizeAndFormatWithTheBottomRowFirst) {
    struct Case {
        const char* what;
        int channels;
        bool jpeg;
        TextureFormat format;
    };
    const Case cases[] = {
        {"PNG with alpha", 4, false, TextureFormat::RGBA32},
        {"PNG without alpha", 3, false, TextureFormat::RGB24},
        {"grey PNG (an alpha companion)", 1, false, TextureFormat::ALPHA8},
        {"JPEG", 3, true, TextureFormat::RGB24},
    };
    for (const Case& c : cases) {
        // 8x4: the top half white, the bottom half black (in file order: top rows first).
        const int w = 8, h = 4;
        std::vector<uint8_t> file(static_cast<size_t>(w) * h * c.channels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < c.channels; ++k)
                    file[(y * w + x) * c.channels + k] = y < h / 2 ? 255 : 0;
        // The fill above also wrote 0 into the alpha of the lower half; this makes that half
        // opaque black instead of clear.
        if (c.channels == 4)
            for (size_t i = 3; i < file.size(); i += 4)
                file[i] = 255;
        // The texture starts with another size than the picture, and for some cases another
        // format, so passing means that LoadImage replaced them.
        Texture2D t(4, 4, TextureFormat::RGB24);
        ASSERT_TRUE(t.LoadImage(EncodeImage(w, h, c.channels, file, c.jpeg))) << c.what;
        EXPECT_EQ(t.Width(), w) << c.what;
        EXPECT_EQ(t.Height(), h) << c.what;
        EXPECT_EQ(t.Format(), c.format) << c.what;
        // Row 0 is the bottom one, so it reads black although the file's first rows are white;
        // without the flip the two would change places.
        const glm::vec4 bottom = t.GetPixel(1, 0), top = t.GetPixel(1, h - 1);
        // An ALPHA8 texture reads white in every pixel, so the grey level can be checked only in
        // the alpha.
        if (c.format == TextureFormat::ALPHA8) {
            EXPECT_NEAR(bottom.a, 0.0f, 0.05f) << c.what;
            EXPECT_NEAR(top.a, 1.0f, 0.05f) << c.what;
        } else {
            // JPEG is lossy, so values may be off by 0.05, about 12 steps of 255.
            EXPECT_NEAR(bottom.r, 0.0f, 0.05f) << c.what;
            EXPECT_NEAR(top.r, 1.0f, 0.05f) << c.what;
        }
    }
}

TEST(Texture2DTest, BytesThatAreNoPictureLeaveTheTextureAsItWas) {
    Texture2D t(4, 4, TextureFormat::RGB24);
    const uint64_t before = t.Version();
    // The first four bytes are those of a real PNG signature, but what follows is not, so a look
    // at the start alone would be fooled.
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(t.LoadImage(junk));
    EXPECT_FALSE(t.LoadImage({}));
    EXPECT_EQ(t.Width(), 4);
    // An unchanged version shows that the failed loads did not even touch the texture.
    EXPECT_EQ(t.Version(), before);
}

}  // namespace
