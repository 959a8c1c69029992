// Cameras' conversions between world, viewport and screen, and their rays, in the world's
// left-handed coordinates (+x right, +y up, +z away from the viewer).
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace {

// Checks camera conversions against positions worked out by hand, mostly in both directions, to
// within 0.001 on each axis. The tests create their cameras in the active scene of a fresh engine
// and rely on a screen of 1280x800, which the fixture sets before and after each test because the
// size is application-wide state. Most share one orthographic camera setup and then change its
// viewport, rotation or main flag; the perspective test builds its own camera and makes the screen
// square.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Application::ScreenSize(1280, 800); }
    void TearDown() override { Application::ScreenSize(1280, 800); }

    // The sprite world's camera: 800 units high, at z -100 looking along +z.
    Camera& SpriteCamera() {
        Node* n = engine.ActiveScene().CreateNode("SpriteCamera");
        n->Position({0, 0, -100});
        Camera* c = n->AddComponent<Camera>();
        c->Orthographic(true);
        // This is half the visible height: 400 gives 800 units on 800 pixels, the one-to-one scale
        // that the expected values rest on.
        c->OrthographicSize(400);
        c->NearClipPlane(1);
        c->FarClipPlane(1000);
        return *c;
    }
    Engine engine;
};

TEST_F(CameraTest, OrthographicCameraMapsOneUnitToOnePixel) {
    Camera& c = SpriteCamera();
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 screen;
    };
    // Screen coordinates start at the bottom left, and z is the distance from the camera, not from
    // the near plane. World (100, 50, 0) gives 640 + 100, 400 + 50 and 0 - (-100) = 100.
    const Case cases[] = {
        {"the centre", {0, 0, 0}, {640, 400, 100}},
        {"right is right, up is up", {100, 50, 0}, {740, 450, 100}},
        {"the bottom-left corner", {-640, -400, 20}, {0, 0, 120}},
    };
    for (const Case& k : cases) {
        ExpectNear(c.WorldToScreenPoint(k.world), k.screen, k.what);
        ExpectNear(c.ScreenToWorldPoint(k.screen), k.world, k.what);
    }
    ExpectNear(c.WorldToViewportPoint({640, 400, 0}), {1, 1, 100}, "the top-right corner in viewport units");
    ExpectNear(c.ViewportToWorldPoint({0.5f, 0.5f, 100}), {0, 0, 0}, "back from viewport units");
}

TEST_F(CameraTest, ViewportRectangleAndRenderTargetSetThePixels) {
    Camera& c = SpriteCamera();
    // The rectangle is in fractions of the screen: x and width become 0.5 * 1280 = 640 pixels, so
    // the aspect is 640 / 800 = 0.8.
    c.ViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
    const Rect r = c.PixelRect();
    EXPECT_EQ(r, (Rect{640, 0, 640, 800}));
    EXPECT_FLOAT_EQ(c.Aspect(), 0.8f);
    // The left half of the screen is outside the camera: viewport x below 0.
    ExpectNear(c.ScreenToViewportPoint({320, 400, 5}), {-0.5f, 0.5f, 5}, "left of the viewport");
    // The camera's centre now lies at 640 + 640 / 2 = 960.
    ExpectNear(c.WorldToScreenPoint({0, 0, 0}), {960, 400, 100}, "the centre of the right half");
}

TEST_F(CameraTest, PerspectiveCameraSeesFartherPointsNearerTheCentre) {
    Node* n = engine.ActiveScene().CreateNode("Wheel camera");
    Camera* c = n->AddComponent<Camera>();
    c->FieldOfView(90);
    // A square screen makes the horizontal field of view equal to the vertical one, so both span
    // 90 degrees.
    Application::ScreenSize(800, 800);
    // At distance 10 a field of view of 90 degrees spans from -10 to 10.
    ExpectNear(c->WorldToViewportPoint({10, 0, 10}), {1.0f, 0.5f, 10}, "the right edge at 10");
    // The half width at distance 20 is 20, so x 10 lies halfway from centre to edge: 0.5 + 0.5 *
    // 10 / 20 = 0.75.
    ExpectNear(c->WorldToViewportPoint({10, 0, 20}), {0.75f, 0.5f, 20}, "halfway at 20");
    ExpectNear(c->ViewportToWorldPoint({0.75f, 0.5f, 20}), {10, 0, 20}, "back");

    const Ray ray = c->ScreenPointToRay({800, 400, 0});
    ExpectNear(ray.direction, glm::normalize(glm::vec3(1, 0, 1)), "through the right edge");
    // On the edge of a 90 degree view the sideways offset equals the depth, so x and z both equal
    // the near distance.
    ExpectNear(ray.origin, {c->NearClipPlane(), 0, c->NearClipPlane()}, "from the near plane");
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsOwnForward) {
    Camera& c = SpriteCamera();
    // Turned 90 degrees about y: it looks along +x, with -z on its right.
    c.GetNode().Position({0, 0, 0});
    c.GetNode().EulerAngles({0, 90, 0});
    ExpectNear(c.WorldToScreenPoint({50, 0, 0}), {640, 400, 50}, "ahead");
    // Ten units towards -z move the point ten pixels right, 640 to 650, while its depth stays 50.
    ExpectNear(c.WorldToScreenPoint({50, 0, -10}), {650, 400, 50}, "-z is to the right");
    const Ray ray = c.ScreenPointToRay({640, 400, 0});
    ExpectNear(ray.direction, {1, 0, 0}, "orthographic rays run along the view");
}

TEST_F(CameraTest, MainCameraIsTheMarkedOneElseTheFirstEnabled) {
    Camera& first = SpriteCamera();
    Camera& second = SpriteCamera();
    // Neither camera is marked yet, so the one created first is chosen.
    EXPECT_EQ(Camera::Main(), &first);
    second.MainFlag(true);
    EXPECT_EQ(Camera::Main(), &second);
    // The flag stays set, but a disabled camera is passed over even when marked.
    second.Enabled(false);
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
