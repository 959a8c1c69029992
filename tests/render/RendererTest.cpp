// What the renderer would draw, asked of the headless backend: which renderers each camera
// draws, in which order, and in how many batches (draw calls).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace {

using Names = std::vector<std::string>;

// GoogleTest builds this fixture anew for each test, so every test starts with a fresh engine, one
// camera at depth 0, and no sprites. Tests add sprites, then call Frame() and read what was drawn.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ScreenSize(1280, 800);
        engine.AddService(std::make_unique<Renderer>());
        // The engine owns the service now; this pointer is only borrowed and is valid as long as
        // the engine lives.
        renderer = engine.GetService<Renderer>();
        camera = MakeCamera("Camera", 0);
        quad = std::make_shared<Mesh>();
        const glm::vec3 corners[4] = {{-8, -8, 0}, {-8, 8, 0}, {8, 8, 0}, {8, -8, 0}};
        const uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
        quad->Vertices(corners);
        quad->Triangles(tris);
        quad->RecalculateBounds();
    }

    // The camera stands at z = -100 and looks towards larger z. With clip planes at 1 and 1000 it
    // sees z from -99 to 900, which is what the sprite positions in the tests are chosen by.
    Camera* MakeCamera(const char* name, float depth) {
        Node* n = engine.ActiveScene().CreateNode(name);
        n->Position({0, 0, -100});
        Camera* c = n->AddComponent<Camera>();
        c->Orthographic(true);
        c->OrthographicSize(400);
        c->NearClipPlane(1);
        c->FarClipPlane(1000);
        c->Depth(depth);
        return c;
    }

    // All sprites share the one quad, so they differ only in position and material. The material
    // may be null.
    MeshRenderer* Sprite(const char* name, glm::vec3 position, const std::shared_ptr<Material>& material) {
        Node* n = engine.ActiveScene().CreateNode(name);
        n->Position(position);
        MeshRenderer* r = n->AddComponent<MeshRenderer>();
        r->SharedMesh(quad);
        r->SharedMaterial(material);
        return r;
    }

    // The result refers to the renderer's last frame, so read it before running another one.
    const RenderFrame& Frame() {
        engine.RunFrame();
        return renderer->LastFrame();
    }

    // Members are destroyed in reverse order, so the engine goes last, after the mesh and material
    // pointers below it. The renderer and camera pointers own nothing.
    Engine engine;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Material> atlas = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    // The same shader as atlas but a separate object: batches go by material, not by shader.
    std::shared_ptr<Material> other = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
};

TEST_F(RendererTest, TransparentRenderersGoBackToFront) {
    // Made out of order on purpose. The distances from the camera are 90, 150 and 100, so creation
    // order would give another result.
    Sprite("Near", {0, 0, -10}, atlas);
    Sprite("Far", {0, 0, 50}, atlas);
    Sprite("Middle", {0, 0, 0}, atlas);
    EXPECT_EQ(Frame().DrawnNodes(), (Names{"Far", "Middle", "Near"}));
}

TEST_F(RendererTest, DrawingOrderComesBeforeDepth) {
    auto onTop = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    // A later queue than the sprites' own, so Label is drawn last although it is the farthest
    // away; by depth alone it would come first.
    onTop->RenderQueue(3001);
    auto opaque = std::make_shared<Material>("Unlit/Texture");
    Sprite("Label", {0, 0, 50}, onTop);
    Sprite("Card", {0, 0, -10}, atlas);
    Sprite("Table", {0, 0, 10}, opaque);
    EXPECT_EQ(Frame().DrawnNodes(), (Names{"Table", "Card", "Label"}));
}

TEST_F(RendererTest, SpritesSharingAMaterialAtOneDepthAreOneBatch) {
    // The table's case: many sprites at one depth, from one atlas, with a second material
    // among them; equal depths group by material, so two draw calls instead of five.
    Sprite("A", {-100, 0, 0}, atlas);
    Sprite("B", {-50, 0, 0}, other);
    Sprite("C", {0, 0, 0}, atlas);
    Sprite("D", {50, 0, 0}, other);
    Sprite("E", {100, 0, 0}, atlas);
    const RenderFrame& f = Frame();
    // Within each material the sprites keep the order they were made in.
    EXPECT_EQ(f.DrawnNodes(), (Names{"A", "C", "E", "B", "D"}));
    ASSERT_EQ(f.DrawCalls(), 2u);
    EXPECT_EQ(f.batches[0].drawCount, 3u);
}

TEST_F(RendererTest, AnotherMaterialBetweenDepthsSplitsTheBatch) {
    Sprite("Back", {0, 0, 20}, atlas);
    Sprite("Between", {0, 0, 10}, other);
    Sprite("Front", {0, 0, 0}, atlas);
    // Far to near the materials run atlas, other, atlas. Joining the two atlas sprites would draw
    // one of them on the wrong side of Between, so they stay apart.
    EXPECT_EQ(Frame().DrawCalls(), 3u);
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveNodesInTheMaskAndInViewAreDrawn) {
    // Every sprite after this one fails for a single reason, so a wrong name in the result points
    // at the check that let it through.
    Sprite("Shown", {0, 0, 0}, atlas);
    Sprite("Disabled", {0, 0, 0}, atlas)->Enabled(false);
    Sprite("Inactive", {0, 0, 0}, atlas)->GetNode().SetActive(false);
    Sprite("OtherLayer", {0, 0, 0}, atlas)->GetNode().Layer(8);
    Sprite("OffScreen", {2000, 0, 0}, atlas);
    // This lies 100 behind the camera; the next one is 2100 in front of it, past the far plane at
    // 1000.
    Sprite("BehindTheCamera", {0, 0, -200}, atlas);
    Sprite("BeyondFar", {0, 0, 2000}, atlas);
    Sprite("NoMaterial", {0, 0, 0}, nullptr);
    // Clears the bit of layer 8 and keeps the others, so only OtherLayer is masked out.
    camera->CullingMask(~(1 << 8));
    EXPECT_EQ(Frame().DrawnNodes(), (Names{"Shown"}));
}

TEST_F(RendererTest, RendererThatComesBackIsDrawnAgain) {
    MeshRenderer* r = Sprite("Blink", {0, 0, 0}, atlas);
    r->Enabled(false);
    EXPECT_TRUE(Frame().DrawnNodes().empty());
    r->Enabled(true);
    EXPECT_EQ(Frame().DrawnNodes(), (Names{"Blink"}));
    // The node goes at once, and its renderer with it, so r must not be used after this line.
    engine.DestroyImmediate(r->GetNode());
    EXPECT_TRUE(Frame().DrawnNodes().empty());
}

TEST_F(RendererTest, CamerasDrawInDepthOrderAndOnDemand) {
    Camera* overlay = MakeCamera("Overlay", 5);
    Camera* background = MakeCamera("Background", -1);
    Camera* picture = MakeCamera("Picture", 2);
    picture->Enabled(false);
    Sprite("S", {0, 0, 0}, atlas);

    auto passCameras = [](const RenderFrame& f) {
        Names names;
        for (const auto& p : f.passes)
            names.push_back(p.camera->GetNode().Name());
        return names;
    };
    EXPECT_EQ(passCameras(Frame()), (Names{"Background", "Camera", "Overlay"}));
    // Asks for a disabled camera once: it joins the next frame at its place by depth, 2 being
    // between 0 and 5, and is gone again in the frame after.
    picture->Render();
    EXPECT_EQ(passCameras(Frame()), (Names{"Background", "Camera", "Picture", "Overlay"}));
    EXPECT_EQ(passCameras(Frame()), (Names{"Background", "Camera", "Overlay"}));
    (void)overlay;
    (void)background;
}

TEST_F(RendererTest, CamerasOfOneDepthDrawInCreationOrderAndNewDepthsCount) {
    Camera* first = MakeCamera("First", 3);
    MakeCamera("Second", 3);
    Sprite("S", {0, 0, 0}, atlas);
    // Unlike the helper in the test above, this one runs a frame itself, so each call sees the
    // depths set just before it.
    auto passCameras = [this] {
        Names names;
        for (const auto& p : Frame().passes)
            names.push_back(p.camera->GetNode().Name());
        return names;
    };
    EXPECT_EQ(passCameras(), (Names{"Camera", "First", "Second"}));
    first->Depth(4);
    EXPECT_EQ(passCameras(), (Names{"Camera", "Second", "First"}));
    // Back at an equal depth, First is ahead again: ties go by creation, not by when the depth was
    // set.
    first->Depth(3);
    EXPECT_EQ(passCameras(), (Names{"Camera", "First", "Second"}));
}

TEST_F(RendererTest, SubMeshesDrawWithTheirMaterials) {
    // A copy, so that the fixture's quad keeps its single submesh.
    auto mesh = std::make_shared<Mesh>(*quad);
    // The count has to grow first, since triangles for a submesh that does not exist are refused.
    mesh->SubMeshCount(2);
    const uint32_t second[3] = {0, 1, 2};
    mesh->Triangles(second, 1);
    MeshRenderer* r = Sprite("Two", {0, 0, 0}, atlas);
    r->SharedMesh(mesh);
    // Materials pair with submeshes by position: atlas draws submesh 0, other draws submesh 1.
    r->SharedMaterials({atlas, other});
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.draws.size(), 2u);
    EXPECT_EQ(f.draws[0].material, atlas.get());
    EXPECT_EQ(f.draws[0].subMesh, 0);
    EXPECT_EQ(f.draws[1].subMesh, 1);
}

TEST_F(RendererTest, InstanceMaterialIsTheRenderersOwnCopy) {
    MeshRenderer* a = Sprite("A", {0, 0, 0}, atlas);
    Sprite("B", {0, 0, 0}, atlas);
    // The first call makes the copy and gives it to the renderer; later calls return that same
    // copy instead of making more.
    auto own = a->InstanceMaterial();
    EXPECT_NE(own, atlas);
    EXPECT_EQ(a->InstanceMaterial(), own);
    // Both sprites look alike at one depth, yet they now hold different material objects and
    // cannot share a batch.
    EXPECT_EQ(Frame().DrawCalls(), 2u);
}

}  // namespace
