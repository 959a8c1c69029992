// The GL backend in a real window: the shaders build for desktop OpenGL and for OpenGL ES
// (the phones' path), the clipping shader cuts at its rectangle, a camera draws into a
// render texture that another shows, and one-channel textures (glyphs, alpha companions)
// read as white with their alpha without texture swizzle. Needs a display (the test command
// runs under xvfb-run).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"
#include "platform/window/SdlWindow.h"
#include "support/TempFolder.h"

namespace {

TEST(GlBackendTest, ShadersBuildForDesktopGlAndGles) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (bool gles : {false, true}) {
        std::string error;
        EXPECT_TRUE(SdlWindow::CheckShaders(gles, &error))
            << (gles ? "OpenGL ES 3.0: " : "OpenGL 3.3: ") << error;
    }
}

class GlWindowTest : public ::testing::Test {
protected:
    void TearDown() override { Application::ScreenSize(1280, 800); }

    std::shared_ptr<Mesh> Quad(float half) {
        auto mesh = std::make_shared<Mesh>();
        const glm::vec3 corners[4] = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
        const uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->Vertices(corners);
        mesh->Triangles(tris);
        mesh->Uv(uv);
        mesh->RecalculateBounds();
        return mesh;
    }
    static std::shared_ptr<Texture2D> Solid(glm::vec4 colour, TextureFormat format = TextureFormat::RGBA32) {
        auto t = std::make_shared<Texture2D>(2, 2, format);
        t->SetPixels(std::vector<glm::vec4>(4, colour));
        t->Apply();
        return t;
    }
    Camera* MakeCamera(const char* name, float size) {
        Node* n = engine.ActiveScene().CreateNode(name);
        n->Position({0, 0, -100});
        Camera* c = n->AddComponent<Camera>();
        c->Orthographic(true);
        c->OrthographicSize(size);
        c->NearClipPlane(1);
        c->BackgroundColor({0, 0, 0, 1});
        return c;
    }
    MeshRenderer* Draw(const char* name, glm::vec3 at, float half, std::shared_ptr<Material> m,
                       int layer = 0) {
        Node* n = engine.ActiveScene().CreateNode(name);
        n->Position(at);
        n->Layer(layer);
        auto* r = n->AddComponent<MeshRenderer>();
        r->SharedMesh(Quad(half));
        r->SharedMaterial(std::move(m));
        return r;
    }

    // Opens a 320x200 window whose main camera shows one unit a pixel (x -160..160, y -100..100)
    // on black.
    SdlWindow* OpenWindow() {
        std::string error;
        auto window = SdlWindow::Open(engine, "render test", 320, 200, &error);
        EXPECT_TRUE(window) << error;
        if (!window) return nullptr;
        SdlWindow* w = window.get();
        engine.AddService(std::move(window));
        EXPECT_EQ(Application::ScreenHeight(), 200);
        return w;
    }

    // Draws two frames, screenshots the second and answers the RGB of a point (x -160..160,
    // y -100..100, one pixel a unit); empty pixels when the screenshot fails.
    struct Shot {
        std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
        int width = 0;
        std::array<int, 3> At(int x, int y) const {
            const unsigned char* p = pixels.get() + ((99 - y) * width + (160 + x)) * 3;
            return {p[0], p[1], p[2]};
        }
    };
    Shot Screenshot(SdlWindow& w, const char* name) {
        const std::string file = mShots.File(name);
        engine.Run(1);
        w.RequestScreenshot(file);
        engine.Run(1);
        Shot shot;
        EXPECT_FALSE(w.ScreenshotFailed());
        int height = 0, n = 0;
        shot.pixels.reset(stbi_load(file.c_str(), &shot.width, &height, &n, 3));
        std::filesystem::remove(file);
        EXPECT_TRUE(shot.pixels);
        return shot;
    }

    TempFolder mShots{"gl"};
    Engine engine{EngineConfig{.headless = false}};
};

TEST_F(GlWindowTest, ClippingShaderCutsAtItsRectangleAndRenderTexturesShowWhatTheirCameraDrew) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    auto window = SdlWindow::Open(engine, "render test", 320, 200, &error);
    ASSERT_TRUE(window) << error;
    SdlWindow* w = window.get();
    engine.AddService(std::move(window));
    ASSERT_EQ(Application::ScreenHeight(), 200);

    // One unit a pixel: the screen spans x -160..160, y -100..100.
    Camera* main = MakeCamera("Main", 100);
    main->CullingMask(~(1 << 8));

    // A red square from x -100 to 0, clipped to the rectangle from x -50 on.
    auto clip = std::make_shared<Material>("wuz/UnlitTransparentAlphaClip");
    clip->MainTexture(Solid({1, 0, 0, 1}));
    clip->SetVector("_XyWidthHeight", {-50, -50, 100, 100});
    Draw("Clipped", {-50, 0, 0}, 50, clip);

    // A camera that sees only layer 8 draws a blue square on green into a texture; a square
    // on the right of the screen shows that texture.
    auto target = std::make_shared<RenderTexture>(64, 64);
    Camera* pictureCamera = MakeCamera("Picture", 32);
    pictureCamera->Depth(-1);
    pictureCamera->CullingMask(1 << 8);
    pictureCamera->TargetTexture(target);
    pictureCamera->BackgroundColor({0, 1, 0, 1});
    auto blue = std::make_shared<Material>("Unlit/Transparent");
    blue->MainTexture(Solid({0, 0, 1, 1}));
    Draw("InThePicture", {0, 0, 0}, 16, blue, 8);
    auto picture = std::make_shared<Material>("Unlit/Transparent");
    picture->MainTexture(target);
    Draw("Picture", {100, 0, 0}, 40, picture);

    const TempFolder folder("gl");
    const std::string shot = folder.File("shot.png");
    engine.Run(1);
    w->RequestScreenshot(shot);
    engine.Run(1);
    ASSERT_FALSE(w->ScreenshotFailed());

    int width = 0, height = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &width, &height, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels);
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels.get() + ((99 - y) * width + (160 + x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    using C = std::array<int, 3>;
    EXPECT_EQ(at(-75, 0), (C{0, 0, 0})) << "cut off left of the clipping rectangle";
    EXPECT_EQ(at(-25, 0), (C{255, 0, 0})) << "inside the clipping rectangle";
    EXPECT_EQ(at(100, 0), (C{0, 0, 255})) << "the picture's blue square";
    EXPECT_EQ(at(100, 30), (C{0, 255, 0})) << "the picture's green background";
    EXPECT_EQ(at(0, 80), (C{0, 0, 0})) << "the layer-8 square is not on the main camera";
}

TEST_F(GlWindowTest, OneChannelTexturesReadAsWhiteWithTheirAlphaAndTextShowsItsGlyphs) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    SdlWindow* w = OpenWindow();
    ASSERT_TRUE(w);
    MakeCamera("Main", 100);

    // An alpha texture as main texture: white at half alpha over black.
    auto half = std::make_shared<Material>("Unlit/Transparent");
    half->MainTexture(Solid({1, 1, 1, 0.5f}, TextureFormat::ALPHA8));
    Draw("Half", {-110, 50, 0}, 20, half);
    // An ordinary texture in the same shader, drawn after it: read as it is.
    auto green = std::make_shared<Material>("Unlit/Transparent");
    green->MainTexture(Solid({0, 1, 0, 1}));
    Draw("Green", {-40, 50, 0}, 20, green);
    // A red picture whose alpha comes from its companion: a quarter.
    auto companion = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    companion->MainTexture(Solid({1, 0, 0, 1}, TextureFormat::RGB24));
    companion->SetTexture("_Alpha8Tex", Solid({1, 1, 1, 0.25f}, TextureFormat::ALPHA8));
    Draw("Companion", {-110, -50, 0}, 20, companion);

    // "<full block> O" in white, 64 pixels high, centred on (60, 0), in the font's own material:
    // the block is ink to the edges of its quad, the O's quad is clear in the middle.
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto font = std::make_shared<Font>("DejaVuSans", std::move(bytes));
    Node* label = engine.ActiveScene().CreateNode("Label");
    label->Position({60, 0, 0});
    label->AddComponent<MeshRenderer>();
    auto* text = label->AddComponent<TextMesh>();
    text->Font(font);
    text->FontSize(64);
    text->Anchor(TextAnchor::MIDDLE_CENTER);
    const std::string block = "\xe2\x96\x88";  // U+2588
    text->Text(block);
    const float blockWidth = text->Bounds().Size().x;
    text->Text(block + " ");
    const float blockAndBlank = text->Bounds().Size().x;
    text->Text(block + " O");
    const float left = 60 - text->Bounds().Size().x / 2;
    const int blockCentre = static_cast<int>(left + blockWidth / 2);
    const int blank = static_cast<int>(left + (blockWidth + blockAndBlank) / 2);
    const int oCentre = static_cast<int>(left + (blockAndBlank + text->Bounds().Size().x) / 2);

    const Shot shot = Screenshot(*w, "roulette-gl-alpha-test.png");
    ASSERT_TRUE(shot.pixels);
    using C = std::array<int, 3>;
    auto near = [](C a, C b) {
        return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    };
    EXPECT_PRED2(near, shot.At(-110, 50), (C{128, 128, 128})) << "white at half alpha";
    EXPECT_EQ(shot.At(-40, 50), (C{0, 255, 0})) << "green after the alpha texture";
    EXPECT_PRED2(near, shot.At(-110, -50), (C{64, 0, 0})) << "red at the companion's quarter alpha";
    EXPECT_EQ(shot.At(blockCentre, 0), (C{255, 255, 255})) << "inside the block";
    EXPECT_EQ(shot.At(blank, 0), (C{0, 0, 0})) << "the blank";
    EXPECT_EQ(shot.At(oCentre, 0), (C{0, 0, 0})) << "the hole of the O";
    int brightest = 0;  // on the way from the blank to the hole: the O's left stroke
    for (int x = blank; x < oCentre; ++x)
        brightest = std::max(brightest, shot.At(x, 0)[0]);
    EXPECT_GT(brightest, 200) << "the O's stroke";
    EXPECT_EQ(shot.At(60, 60), (C{0, 0, 0})) << "above the text";
}

}  // namespace
