// The screen camera's sizes for landscape and portrait windows, the clipping rectangle fed to a
// panel's materials, drawing orders and layer look-ups.
#include <gtest/gtest.h>

#include <climits>

#include "SpriteTestScene.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "sprites/ClippingPanelScript.h"
#include "sprites/LayerManagerScript.h"
#include "sprites/MaterialRenderQueueScript.h"
#include "sprites/SpriteCameraScript.h"

namespace {

using Y = SpriteCameraScript::YScreenPositionType;

// The screen size is static and outlives the engine, so it is remembered before each test and put
// back afterwards, whatever sizes the test sets.
class ScreenCameraTest : public SpriteTestScene {
protected:
    ScreenCameraTest() : mWidth(Application::ScreenWidth()), mHeight(Application::ScreenHeight()) {}
    ~ScreenCameraTest() override { Application::ScreenSize(mWidth, mHeight); }

    template <class F>
    SpriteCameraScript* MakeCamera(F setUp) {
        Node* node = NewNode("Camera");
        // The setup function runs while the node is inactive, so the script wakes with its final
        // fields. The Camera is added first because the script works on the one beside it. One
        // frame is then run before the results are read.
        node->SetActive(false);
        node->AddComponent<Camera>();
        auto* script = node->AddComponent<SpriteCameraScript>();
        setUp(*script);
        node->SetActive(true);
        engine.RunFrame();
        return script;
    }
    static Camera& Cam(SpriteCameraScript* s) { return *s->GetNode().GetComponent<Camera>(); }

private:
    int mWidth, mHeight;
};

TEST_F(ScreenCameraTest, OneUnitIsOnePixelOfTheReferenceHeight) {
    struct Case {
        int width, height;
        bool portraitMode;
        Y position;
        float viewportY, viewportHeight, orthographicSize;
    };
    // In portrait mode the viewport height is 768 * (1080 / 1920) / 800 = 0.54. The remaining 0.46
    // lies below the view for TOP, above it for BOTTOM and is halved to 0.23 for CENTER. The
    // orthographic size is half of 768 throughout. The second row shows that a portrait screen
    // alone changes nothing while the mode is off.
    const Case cases[] = {
        {1280, 800, false, Y::CENTER, 0.0f, 1.0f, 384.0f},
        {1080, 1920, false, Y::CENTER, 0.0f, 1.0f, 384.0f},
        {1080, 1920, true, Y::CENTER, 0.23f, 0.54f, 384.0f},
        {1080, 1920, true, Y::TOP, 0.46f, 0.54f, 384.0f},
        {1080, 1920, true, Y::BOTTOM, 0.0f, 0.54f, 384.0f},
    };
    for (const Case& c : cases) {
        Application::ScreenSize(c.width, c.height);
        SpriteCameraScript* s = MakeCamera([&](SpriteCameraScript& f) {
            f.ScreenHeight = 768.0f;
            f.PortraitModeFlag = c.portraitMode;
            f.PortraitScreenWidth = 800.0f;
            f.PortraitScreenHeight = 768.0f;
            f.PortraitYScreenPosition = c.position;
        });
        EXPECT_NEAR(Cam(s).ViewportRect().y, c.viewportY, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(Cam(s).ViewportRect().height, c.viewportHeight, 1e-5f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(Cam(s).OrthographicSize(), c.orthographicSize);
        // This reports the shape of the screen, not the mode: it is also true for the portrait
        // size with PortraitModeFlag off.
        EXPECT_EQ(s->IsPortraitScreen(), c.width < c.height);
        Destroy(&s->GetNode());
        // The frame lets the removal finish before the next round creates another camera.
        engine.RunFrame();
    }
}

TEST_F(ScreenCameraTest, DualModeFollowsTheScreensShape) {
    Application::ScreenSize(1920, 1080);
    SpriteCameraScript* s = MakeCamera([](SpriteCameraScript& f) {
        f.AutoDualModeFlag = true;
        f.ScreenHeight = 1080.0f;
        f.PortraitScreenWidth = 800.0f;
        f.PortraitScreenHeight = 1024.0f;
        f.DualModeLandscapeYpos = 10.0f;
        f.DualModePortraitYpos = -50.0f;
    });
    EXPECT_EQ(Cam(s).ViewportRect(), (Rect{0.0f, 0.0f, 1.0f, 1.0f}));
    // Half of ScreenHeight in landscape; after the turn it is half of PortraitScreenHeight, 1024 /
    // 2 = 512.
    EXPECT_FLOAT_EQ(Cam(s).OrthographicSize(), 540.0f);
    EXPECT_FLOAT_EQ(s->GetNode().LocalPosition().y, 10.0f);

    Application::ScreenSize(1080, 1920);
    // Nothing is called on the script: running a frame is enough for it to notice the new screen
    // size.
    engine.RunFrame();
    // The same formula as in fixed portrait mode: 1024 * 0.5625 / 800 = 0.72 of the screen's
    // height.
    EXPECT_NEAR(Cam(s).ViewportRect().height, 1024.0f * (1080.0f / 1920.0f) / 800.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Cam(s).OrthographicSize(), 512.0f);
    EXPECT_FLOAT_EQ(s->GetNode().LocalPosition().y, -50.0f);

    Application::ScreenSize(1920, 1080);
    engine.RunFrame();
    EXPECT_EQ(Cam(s).ViewportRect(), (Rect{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(s->GetNode().LocalPosition().y, 10.0f);
}

TEST_F(ScreenCameraTest, DualModeLetsTheDeviceTurnWhileItLivesAndPutsTheSettingsBack) {
    // Starts from values that differ from those dual mode sets, so both the change and the return
    // to them can be seen.
    Screen::AutorotateToPortrait(false);
    Screen::Orientation(ScreenOrientation::LANDSCAPE_LEFT);
    SpriteCameraScript* s = MakeCamera([](SpriteCameraScript& f) { f.AutoDualModeFlag = true; });
    EXPECT_TRUE(Screen::AutorotateToPortrait());
    EXPECT_TRUE(Screen::AutorotateToPortraitUpsideDown());
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AUTO_ROTATION);
    EXPECT_EQ(SpriteCameraScript::MemAutorotateSettingsInstance(), s);
    // Removal has to be immediate, because the restored settings are read on the very next line
    // with no frame in between.
    DestroyImmediate(&s->GetNode());
    EXPECT_FALSE(Screen::AutorotateToPortrait());
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LANDSCAPE_LEFT);
}

TEST_F(ScreenCameraTest, TheReferenceHeightCanBeTheScreensAndTheDefaultSetUpIsTheSpriteCamera) {
    Application::ScreenSize(1024, 600);
    SpriteCameraScript* s = MakeCamera([](SpriteCameraScript& f) {
        f.AutomaticScreenHeightFlag = true;
        f.DefaultSettings = true;
    });
    // The script writes the actual screen height into its own field, replacing the value set
    // before, and derives the camera size 600 / 2 = 300 from it.
    EXPECT_FLOAT_EQ(s->ScreenHeight, 600.0f);
    EXPECT_FLOAT_EQ(Cam(s).OrthographicSize(), 300.0f);
    EXPECT_TRUE(Cam(s).Orthographic());
    EXPECT_EQ(s->GetNode().LocalPosition(), glm::vec3(0.0f, 0.0f, -100.0f));
    EXPECT_FLOAT_EQ(Cam(s).Depth(), -1.0f);
    EXPECT_FLOAT_EQ(Cam(s).NearClipPlane(), 1.0f);
    EXPECT_FLOAT_EQ(Cam(s).FarClipPlane(), 1000.0f);
    // A point at the top edge of the screen is ScreenHeight / 2 above the centre.
    const glm::vec3 top = Cam(s).ViewportToWorldPoint({0.5f, 1.0f, 100.0f});
    // The viewport point was taken 100 units in front of a camera at z -100, which is the plane z
    // 0.
    EXPECT_NEAR(top.y, 300.0f, 1e-3f);
}

class ClippingTest : public SpriteTestScene {
protected:
    Node* Child(Node* parent, const std::string& name) {
        return engine.ActiveScene().CreateNode(name, parent);
    }
    MeshRenderer* Renderer(Node* node, std::vector<std::shared_ptr<Material>> materials) {
        auto* r = node->AddComponent<MeshRenderer>();
        r->SharedMaterials(std::move(materials));
        return r;
    }
    // The two materials differ in their shader. A clipping panel copies the first kind and leaves
    // the second alone.
    std::shared_ptr<Material> clip = std::make_shared<Material>("wuz/UnlitTransparentAlphaClip");
    std::shared_ptr<Material> plain = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
};

TEST_F(ClippingTest, OnlyClippingMaterialsAreCopiedAndSharedOnesShareTheirCopy) {
    Node* panel = NewNode("Panel");
    MeshRenderer* both = Renderer(Child(panel, "Both"), {plain, clip});
    // This renderer sits two levels below the panel, so the search has to go through the whole
    // subtree, not just the direct children.
    MeshRenderer* same = Renderer(Child(Child(panel, "Row"), "Same"), {clip});
    panel->AddComponent<ClippingPanelScript>();
    engine.RunFrame();
    // The slots of one renderer are treated separately: the plain material stays the same object,
    // and only the clipping one is replaced.
    EXPECT_EQ(both->SharedMaterials()[0], plain);
    ASSERT_NE(both->SharedMaterials()[1], clip);
    EXPECT_EQ(both->SharedMaterials()[1]->GetShader().Name(), "wuz/UnlitTransparentAlphaClip");
    // One copy for each original keeps renderers that shared a material sharing one, so they can
    // still be drawn together.
    EXPECT_EQ(same->SharedMaterial(), both->SharedMaterials()[1]);
}

TEST_F(ClippingTest, AfterEveryFrameTheCopiesGetTheRectangleTheEdgesAndThePanelsSpace) {
    Node* panel = NewNode("Panel");
    panel->LocalPosition({100.0f, 50.0f, 0.0f});
    MeshRenderer* content = Renderer(Child(panel, "Content"), {clip});
    auto* p = panel->AddComponent<ClippingPanelScript>();
    // The rectangle is given in the panel's own space, and the shader receives it unchanged as x,
    // y, width and height. The soft ranges go in the order left, bottom, right, top.
    p->X = -200;
    p->Y = -150;
    p->Width = 400;
    p->Height = 300;
    p->LeftSoftRange = 1;
    p->BottomSoftRange = 2;
    p->RightSoftRange = 3;
    p->TopSoftRange = 4;
    engine.RunFrame();
    const Material& m = *content->SharedMaterial();
    EXPECT_EQ(m.GetVector("_XyWidthHeight"), glm::vec4(-200, -150, 400, 300));
    EXPECT_EQ(m.GetVector("_RangeLeftBottomRightTop"), glm::vec4(1, 2, 3, 4));
    // The world point (100, 50, 0) is where the panel stands, so the matrix must take it to the
    // panel's local origin.
    const glm::vec4 local = m.GetMatrix("_WorldToLocal") * glm::vec4(100.0f, 50.0f, 0.0f, 1.0f);
    EXPECT_NEAR(local.x, 0.0f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);
    // The panel moves: the next frame's matrix follows it.
    panel->LocalPosition({0.0f, 0.0f, 0.0f});
    engine.RunFrame();
    // With the panel at the origin, unturned and unscaled, world space and panel space are the
    // same.
    EXPECT_EQ(content->SharedMaterial()->GetMatrix("_WorldToLocal"), glm::mat4(1.0f));
    // The original is left as it was.
    EXPECT_EQ(clip->GetVector("_XyWidthHeight"), glm::vec4(0.0f));
}

TEST_F(ClippingTest, ANestedPanelClipsItsOwnContent) {
    Node* outer = NewNode("Outer");
    Node* innerNode = Child(outer, "Inner");
    // This renderer is on the inner panel's own node. A panel clips what lies below its node, so
    // the frame belongs to the outer panel and its content to the inner one.
    MeshRenderer* innerFrame = Renderer(innerNode, {clip});
    MeshRenderer* innerContent = Renderer(Child(innerNode, "Content"), {clip});
    auto* inner = innerNode->AddComponent<ClippingPanelScript>();
    inner->Width = 10;
    auto* o = outer->AddComponent<ClippingPanelScript>();
    o->Width = 99;
    engine.RunFrame();
    // The z component is the width, which tells the panels apart: 99 for the outer, 10 for the
    // inner.
    EXPECT_FLOAT_EQ(innerFrame->SharedMaterial()->GetVector("_XyWidthHeight").z, 99.0f);
    EXPECT_FLOAT_EQ(innerContent->SharedMaterial()->GetVector("_XyWidthHeight").z, 10.0f);
}

TEST_F(ClippingTest, ACopyIsNeverCopiedAgainAndRefreshStartsAfresh) {
    Node* panel = NewNode("Panel");
    MeshRenderer* r = Renderer(Child(panel, "Content"), {clip});
    auto* p = panel->AddComponent<ClippingPanelScript>();
    engine.RunFrame();
    const auto copy = r->SharedMaterial();
    EXPECT_EQ(p->CreateClippingMaterial(copy), copy);
    EXPECT_EQ(p->CreateClippingMaterial(nullptr), nullptr);
    // One clipped material makes two entries; the calls above, given a copy and a null, add none.
    EXPECT_EQ(p->UsedMaterials().size(), 2u);
    p->Release();
    EXPECT_TRUE(p->UsedMaterials().empty());
    // After Release has emptied the record, Refresh goes through the content again and arrives at
    // the same two entries.
    p->Refresh();
    EXPECT_EQ(p->UsedMaterials().size(), 2u);
}

TEST(MaterialRenderQueueTest, TheOrderIsBasePlusDepthWhileEnabled) {
    Engine engine;
    Node* node = engine.ActiveScene().CreateNode("Queue");
    node->SetActive(false);
    auto m = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    auto* q = node->AddComponent<MaterialRenderQueueScript>();
    q->MaterialObj = m;
    q->QueueBase = MaterialRenderQueueScript::QueueType::TRANSPARENT;
    q->Depth = 5;
    node->SetActive(true);
    // TRANSPARENT stands for 3000, to which the depth of 5 is added as soon as the node wakes.
    EXPECT_EQ(m->RenderQueue(), 3005);
    q->Enabled(false);
    // On a disabled component the same call takes the order back instead of applying it.
    q->SetRenderQueue();
    EXPECT_EQ(m->RenderQueue(), 3000);  // the shader's own
    q->Enabled(true);
    // The flag works once: the call restores the shader's own order, clears the flag and sets
    // Depth to -1.
    q->DefaultFlag = true;
    q->SetRenderQueue();
    EXPECT_EQ(m->RenderQueue(), 3000);
    EXPECT_FALSE(q->DefaultFlag);
    EXPECT_EQ(q->Depth, -1);

    auto other = std::make_shared<Material>("Unlit/Texture");
    // A value set by hand makes the return visible: the first call after the change puts the old
    // material back to 3000, and the second gives the new one 2000 + 1.
    m->RenderQueue(3100);
    q->MaterialObj = other;
    q->Depth = 1;
    q->QueueBase = MaterialRenderQueueScript::QueueType::GEOMETRY;
    q->SetRenderQueue();
    EXPECT_EQ(m->RenderQueue(), 3000);
    EXPECT_EQ(other->RenderQueue(), 2000);  // not yet: a change of material takes two calls
    q->SetRenderQueue();
    EXPECT_EQ(other->RenderQueue(), 2001);
}

TEST(LayerManagerTest, NamesNumbersAndMasks) {
    // The look-ups are static and have to answer without a manager, with -1 for a name and an
    // empty list.
    EXPECT_EQ(LayerManagerScript::GetLayerNr("UI"), -1);  // no instance yet
    EXPECT_TRUE(LayerManagerScript::GetLayerNames().empty());
    Engine engine;
    Node* node = engine.ActiveScene().CreateNode("Layers");
    node->SetActive(false);
    auto* manager = node->AddComponent<LayerManagerScript>();
    // The position in the list is the layer number, so the empty entries keep UI at 5 and Table at
    // 8. Looking up an empty name still answers -1 rather than the first unnamed layer.
    manager->Layers = {"Default", "TransparentFX", "", "", "", "UI", "", "", "Table"};
    node->SetActive(true);
    EXPECT_EQ(LayerManagerScript::GetLayerNr("UI"), 5);
    EXPECT_EQ(LayerManagerScript::GetLayerNr("Table"), 8);
    EXPECT_EQ(LayerManagerScript::GetLayerNr(""), -1);
    EXPECT_EQ(LayerManagerScript::GetLayerNr("Wheel"), -1);
    // A layer's value is its bit in a mask: 1 shifted left by 8 is 256. A name that is not found
    // has no bit and gives 0.
    EXPECT_EQ(LayerManagerScript::GetLayerValue("Table"), 256);
    EXPECT_EQ(LayerManagerScript::GetLayerValue("Wheel"), 0);
    EXPECT_EQ(LayerManagerScript::GetLayerValue(-1), 0);
    // The shift count wraps at 32, so 33 acts as 1 and gives 2, while a negative number gives 0.
    // Layer 31 is the sign bit of a 32-bit integer, hence the smallest value.
    EXPECT_EQ(LayerManagerScript::GetLayerValue(33), 2);
    EXPECT_EQ(LayerManagerScript::GetLayerValue(31), INT32_MIN);
    EXPECT_EQ(LayerManagerScript::GetLayerNames().size(), 9u);
    // The engine's layers carry the same names.
    EXPECT_EQ(Layers::NameToLayer("Table"), 8);
    // Reads the layers back from the engine, which has 32 of them, so the list of nine grows while
    // the names keep their numbers.
    manager->GetLayers();
    EXPECT_EQ(manager->Layers.size(), 32u);
    EXPECT_EQ(manager->Layers[8], "Table");
}

}  // namespace
