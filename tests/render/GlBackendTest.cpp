// The GL backend in a real window: the shaders build for desktop OpenGL and for OpenGL ES
// (the phones' path), the clipping shader cuts at its rectangle, and a camera draws into a
// render texture that another shows. Needs a display (the test command runs under xvfb-run).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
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
    static std::shared_ptr<Texture2D> Solid(glm::vec4 colour) {
        auto t = std::make_shared<Texture2D>(2, 2);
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

}  // namespace
