// The picture of a camera's target: headless, what it makes and takes back (the camera's
// target, the quad, the material) and the load errors of its texel sizes; in a real window
// (under xvfb-run), a camera far out of view draws a red square once into the target and the
// picture shows it at its place, the right way up, on the camera's felt colour.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/window/SdlWindow.h"
#include "sprites/RenderTargetPictureScript.h"
#include "support/TempFolder.h"

namespace {

// Builds a scene with an orthographic camera far to the right and a picture that refers to it by
// node path and component type. The given fields are spliced in after a comma, so the string must
// hold at least one field; an empty one would leave invalid JSON.
std::string PictureScene(const std::string& pictureFields) {
    return R"({"nodes": [
        {"name": "LayoutCamera", "position": [40000, 0, -100],
         "components": [{"type": "Camera", "Orthographic": true, "OrthographicSize": 32}]},
        {"name": "Picture", "position": [-500, 20, 0], "components": [
            {"type": "RenderTargetPictureScript", "Camera": "/LayoutCamera:Camera", )" +
           pictureFields + "}]}]}";
}

// Runs without a window but with a Renderer service, which is enough to check the objects the
// picture creates.
class RenderTargetPictureTest : public ::testing::Test {
protected:
    RenderTargetPictureTest() { engine.AddService(std::make_unique<Renderer>()); }
    Engine engine;
};

TEST_F(RenderTargetPictureTest, GivesTheCameraItsTargetAndShowsItOnAQuadOfItsSize) {
    Scene& scene = engine.LoadSceneFromText(
        "picture", PictureScene(R"("TargetWidth": 128, "TargetHeight": 64, "Width": 300, "Height": 150,
                                   "Color": [1, 1, 1, 0.5])"));
    Camera* camera = scene.Find("/LayoutCamera")->GetComponent<Camera>();
    Node* node = scene.Find("/Picture");
    auto* picture = node->GetComponent<RenderTargetPictureScript>();
    ASSERT_TRUE(picture);

    const auto& target = camera->TargetTexture();
    ASSERT_TRUE(target);
    // The camera and the picture must hold the very same texture, not two of equal size; the
    // material is held to the same rule further down.
    EXPECT_EQ(target, picture->Target());
    EXPECT_EQ(target->Width(), 128);
    EXPECT_EQ(target->Height(), 64);
    // The aspect comes from the target's 128 by 64 texels, not from the screen or from the quad's
    // 300 by 150 units.
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f) << "the camera draws into the texture's shape";

    auto* renderer = node->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    const BoundingBox bounds = renderer->Bounds();
    EXPECT_FLOAT_EQ(bounds.center.x, -500.0f);
    EXPECT_FLOAT_EQ(bounds.center.y, 20.0f);
    // Extents are half sizes, so 300 by 150 units give 150 and 75. The quad's size is independent
    // of the texel size, and its centre is the node's position.
    EXPECT_FLOAT_EQ(bounds.extents.x, 150.0f);
    EXPECT_FLOAT_EQ(bounds.extents.y, 75.0f);
    EXPECT_FLOAT_EQ(bounds.extents.z, 0.0f);

    // Each corner's texture coordinate is where it stands in the quad: bottom left (0, 0).
    const Mesh& mesh = *renderer->SharedMesh();
    ASSERT_EQ(mesh.Vertices().size(), mesh.Uv().size());
    EXPECT_EQ(mesh.IndexCount(), 6u);
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        // Vertices are relative to the quad's centre: x -150 gives -0.5 + 0.5 = 0 and x 150 gives
        // 1. A flipped or mirrored mapping fails here without any drawing.
        EXPECT_FLOAT_EQ(mesh.Uv()[i].x, mesh.Vertices()[i].x / 300.0f + 0.5f) << i;
        EXPECT_FLOAT_EQ(mesh.Uv()[i].y, mesh.Vertices()[i].y / 150.0f + 0.5f) << i;
    }
    // Facing the camera: normals point back at the viewer (-z).
    for (const glm::vec3& n : mesh.Normals())
        EXPECT_FLOAT_EQ(n.z, -1.0f);

    const auto material = renderer->SharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetShader().Name(), "Unlit/Transparent");
    EXPECT_GT(material->RenderQueue(), 2500) << "sorted with the sprites";
    EXPECT_EQ(material->MainTexture(), target);
    EXPECT_EQ(material->Color(), glm::vec4(1, 1, 1, 0.5f));
}

// Destroying the picture (its node, or the component alone) takes its texture from the camera
// and its quad off the renderer; a target the camera got from someone else since stays.
TEST_F(RenderTargetPictureTest, ADestroyedPictureLeavesTheCameraWithNoTarget) {
    enum class Gone { NODE, COMPONENT, COMPONENT_AFTER_TARGET_REPLACED };
    for (Gone gone : {Gone::NODE, Gone::COMPONENT, Gone::COMPONENT_AFTER_TARGET_REPLACED}) {
        // Only Width is given, so the target takes its default texel size. Each round loads a new
        // scene into the same engine, which also replaces what the previous round left.
        Scene& scene = engine.LoadSceneFromText("picture", PictureScene(R"("Width": 10)"));
        Camera* camera = scene.Find("/LayoutCamera")->GetComponent<Camera>();
        Node* node = scene.Find("/Picture");
        auto* picture = node->GetComponent<RenderTargetPictureScript>();
        // A weak pointer lets the test watch the texture without keeping it alive. A shared one
        // would make the expiry check at the end of the round fail.
        std::weak_ptr<RenderTexture> made = picture->Target();
        ASSERT_TRUE(camera->TargetTexture());
        auto other = std::make_shared<RenderTexture>(8, 8);
        switch (gone) {
            case Gone::NODE:
                engine.DestroyImmediate(*node);
                // The renderer went with its node in this case, so only the camera is left to
                // check.
                EXPECT_EQ(camera->TargetTexture(), nullptr);
                break;
            case Gone::COMPONENT:
            case Gone::COMPONENT_AFTER_TARGET_REPLACED: {
                // Replacing the target first shows that the picture clears the camera's target
                // only while it is still the picture's own texture.
                if (gone == Gone::COMPONENT_AFTER_TARGET_REPLACED) camera->TargetTexture(other);
                engine.DestroyImmediate(*picture);
                EXPECT_EQ(camera->TargetTexture(), gone == Gone::COMPONENT ? nullptr : other);
                // When the component alone goes, the node and its MeshRenderer live on. They must
                // lose the mesh and the material, since the material would otherwise still hold
                // the texture.
                auto* renderer = node->GetComponent<MeshRenderer>();
                ASSERT_TRUE(renderer);
                EXPECT_EQ(renderer->SharedMesh(), nullptr);
                EXPECT_EQ(renderer->SharedMaterial(), nullptr);
                break;
            }
        }
        EXPECT_TRUE(made.expired()) << "nothing keeps the texture";
        // Runs a frame with the picture gone, so the renderer has to cope with the camera and the
        // emptied MeshRenderer as they now stand.
        engine.Run(1);
    }
}

TEST(RenderTargetPictureSceneFileTest, TexelSizesOutOfRangeAreLoadErrorsNamingTheField) {
    struct Case {
        const char* fields;
        const char* error;  // empty: loads
    };
    // The full message is compared, so the file, the node path, the component and the field must
    // all be named.
    const std::string where =
        "'scenes/picture.json': node /Picture: component RenderTargetPictureScript: field ";
    // Both limits are allowed: 1 and 4096 load together in the first case, while 0 and 4097 fall
    // just outside.
    const Case cases[] = {
        {R"("TargetWidth": 1, "TargetHeight": 4096)", ""},
        {R"("TargetWidth": 0)", "'TargetWidth': expected 1 to 4096"},
        {R"("TargetWidth": 4097)", "'TargetWidth': expected 1 to 4096"},
        {R"("TargetHeight": -1)", "'TargetHeight': expected 1 to 4096"},
        {R"("TargetHeight": 100000)", "'TargetHeight': expected 1 to 4096"},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps a failed load from affecting the next one.
        Engine engine;
        std::string error;
        try {
            engine.LoadSceneFromText("picture", PictureScene(c.fields));
        } catch (const SceneError& e) {
            error = e.what();
        }
        // The error text stays empty when loading succeeds, so one comparison covers both
        // outcomes. An empty expected text must not get the prefix, hence the test of its first
        // character.
        EXPECT_EQ(error, *c.error ? where + c.error : "") << c.fields;
    }
}

// A 320x200 window, one unit a pixel (x -160..160, y -100..100) on black.
class RenderTargetPictureWindowTest : public ::testing::Test {
protected:
    // The screen size is static and takes the window's 320x200 when one opens. Putting 1280x800
    // back keeps later tests in the same process from seeing the small screen.
    void TearDown() override { Application::ScreenSize(1280, 800); }

    // The size is half the view's height in units, so 100 fills a 200 pixel window at one unit a
    // pixel. The cameras stand at z -100, which puts content at z 0 well beyond the near plane.
    Camera* MakeCamera(const char* name, glm::vec3 at, float size, glm::vec4 background) {
        Node* n = engine.ActiveScene().CreateNode(name);
        n->Position(at);
        Camera* c = n->AddComponent<Camera>();
        c->Orthographic(true);
        c->OrthographicSize(size);
        c->NearClipPlane(1);
        c->BackgroundColor(background);
        return c;
    }

    TempFolder mShots{"rtpicture"};
    Engine engine{EngineConfig{.headless = false}};
};

TEST_F(RenderTargetPictureWindowTest, ThePictureShowsWhatTheCameraDrewOnceIntoItsTarget) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    auto window = SdlWindow::Open(engine, "picture test", 320, 200, &error);
    ASSERT_TRUE(window) << error;
    // The raw pointer is taken before the move, because the engine owns the window from then on
    // and the screenshot calls still need it.
    SdlWindow* w = window.get();
    engine.AddService(std::move(window));
    ASSERT_EQ(Application::ScreenHeight(), 200);

    MakeCamera("Main", {0, 0, -100}, 100, {0, 0, 0, 1});
    // The layout camera sees x 39936..40064, y -32..32 (128 x 64 units, a unit a texel) on felt.
    const glm::vec4 felt{0.0f, 0.5f, 0.25f, 1.0f};
    Camera* layout = MakeCamera("LayoutCamera", {40000, 0, -100}, 32, felt);
    // A disabled camera does not draw by itself each frame; it draws when Render asks for it,
    // which is what this test is about.
    layout->Enabled(false);
    layout->Depth(-1);

    // A red square right of and above the layout camera's centre: texels x 88..104, y 40..56.
    auto red = std::make_shared<Texture2D>(2, 2);
    // All four texels are the same red, so filtering cannot change the colour wherever the square
    // is sampled.
    red->SetPixels(std::vector<glm::vec4>(4, glm::vec4(1, 0, 0, 1)));
    red->Apply();
    auto redMaterial = std::make_shared<Material>("Unlit/Transparent");
    redMaterial->MainTexture(red);
    Node* sprite = engine.ActiveScene().CreateNode("RedSprite");
    // The view's left edge is x 39936 and its bottom y -32. The square's left side at 40024 is
    // thus texel 88, and its bottom at 8 is texel 40.
    sprite->Position({40032, 16, 0});
    {
        auto mesh = std::make_shared<Mesh>();
        // The corners run clockwise from the bottom left as seen from the camera, and the texture
        // coordinates and the two triangles follow that order.
        const glm::vec3 corners[4] = {{-8, -8, 0}, {-8, 8, 0}, {8, 8, 0}, {8, -8, 0}};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
        mesh->Vertices(corners);
        mesh->Uv(uv);
        mesh->Triangles(tris);
        mesh->RecalculateBounds();
        auto* r = sprite->AddComponent<MeshRenderer>();
        r->SharedMesh(mesh);
        r->SharedMaterial(redMaterial);
    }

    // The picture at the centre, 256 x 128 units: two units a texel, so the square is at
    // x 48..80, y 16..48.
    Node* node = engine.ActiveScene().CreateNode("Picture");
    // The target is made from these fields when the picture wakes, so the node must stay inactive
    // until the camera and the sizes are set.
    node->SetActive(false);
    auto* picture = node->AddComponent<RenderTargetPictureScript>();
    picture->Camera = Ref<Camera>(layout);
    picture->TargetWidth = 128;
    picture->TargetHeight = 64;
    // Twice the texel size on both axes: texel 88 lies 24 right of the centre and so appears at x
    // 48, while texel 40 lies 8 above it and appears at y 16.
    picture->Width = 256;
    picture->Height = 128;
    node->SetActive(true);

    layout->Clear(Camera::ClearFlags::SOLID_COLOR);
    // Asks for a single drawing, which the following frames carry out. The request must then be
    // gone, while the target keeps its content for the picture to show.
    layout->Render();
    engine.Run(3);
    EXPECT_FALSE(layout->RenderRequested());

    const std::string file = mShots.File("shot.png");
    w->RequestScreenshot(file);
    // The screenshot is only requested above; this frame writes it, so the file can be read
    // afterwards.
    engine.Run(1);
    ASSERT_FALSE(w->ScreenshotFailed());
    int width = 0, height = 0, n = 0;
    // Asking for 3 channels fixes the layout at three bytes a pixel, whatever the file holds; n
    // receives the file's own count and is not used for indexing.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(file.c_str(), &width, &height, &n, 3),
                                                           stbi_image_free);
    std::filesystem::remove(file);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(width, 320);
    const auto at = [&](int x, int y) {
        // Image rows run downwards while world y runs upwards: y 99 is row 0 and y -100 is row
        // 199. The point (64, 32) is read at column 224, row 67.
        const unsigned char* p = pixels.get() + ((99 - y) * width + (160 + x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 2) return false;
        return true;
    };
    using C = std::array<int, 3>;
    // The felt colour as bytes: 0.5 of 255 rounds to 128 and 0.25 to 64. The comparison allows 2
    // either way for rounding.
    const C feltBytes{0, 128, 64};
    struct Point {
        int x, y;
        C colour;
        const char* what;
    };
    // The picture covers x -128..128 and y -64..64, with the centre of the square at (64, 32). The
    // next two points are that centre reflected in each axis, and the last two lie just outside
    // the picture.
    const Point points[] = {
        {64, 32, {255, 0, 0}, "the red square where it stands in the camera's view"},
        {64, -32, feltBytes, "felt where an upside-down picture would show the square"},
        {-64, 32, feltBytes, "felt where a mirrored picture would show the square"},
        {0, 0, feltBytes, "felt in the middle"},
        {-120, -60, feltBytes, "felt near the picture's corner"},
        {0, 80, {0, 0, 0}, "the main camera's black outside the picture"},
        {140, 0, {0, 0, 0}, "black right of the picture"},
    };
    for (const Point& p : points) {
        const C got = at(p.x, p.y);
        EXPECT_TRUE(near(got, p.colour))
            << p.what << " at (" << p.x << ", " << p.y << "): " << got[0] << "," << got[1] << "," << got[2];
    }
}

}  // namespace
