// The physics components as scene data: their fields, copies of templates, mesh files, and the
// scene's physics settings.
#include "PhysicsTestSupport.h"
#include "platform/core/SceneError.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"

namespace {

// Feeds JSON scenes to the engine as text and checks what the loaded components hold, how they
// then behave in the physics world, and which errors stop a load. The scene below serves two
// tests: one reads its values back, the other clones a node from it and lets the clone fall. The
// later tests bring small scenes of their own, two of them with a temporary asset root for mesh
// files. Expected numbers repeat the JSON, so a value changed there has to be changed in the
// assertions too.
constexpr const char* kScene = R"({"fixedRate": 60, "nodes": [
    {"name": "Settings", "components": [{"type": "PhysicsSettings", "Gravity": [0, -20, 0], "SubSteps": 2,
        "SolverIterations": 12, "ContactOffset": 0.02, "BounceThreshold": 1,
        "IgnoredLayerPairs": [{"A": 8, "B": 9}]}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [10, 1, 10],
        "Center": [0, 0, 0], "Material": {"DynamicFriction": 0.2, "Bounciness": 0.5, "BounceCombine": "Maximum"}}]},
    {"name": "Ball", "position": [0, 2, 0], "components": [
        {"type": "SphereCollider", "Radius": 0.25},
        {"type": "Rigidbody", "Mass": 3, "Drag": 0.1, "AngularDrag": 0.2, "MaxAngularVelocity": 30,
         "Constraints": "FreezeRotation", "CollisionDetection": "Continuous", "SleepThreshold": 0}]},
    {"name": "Sign", "position": [3, 0, 0], "components": [{"type": "MeshCollider", "IsTrigger": true,
        "Vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "Indices": [0, 1, 2], "TexCoords": [[0, 0], [1, 0], [0, 1]]}]}
]})";

using SceneFileTest = PhysicsTest;

TEST_F(SceneFileTest, FieldsLoadAndTheSettingsReachTheWorld) {
    // Loading alone has to apply the settings: the checks on the world run before the first step.
    Scene& loaded = engine.LoadSceneFromText("physics", kScene);
    EXPECT_EQ(world->Gravity(), glm::vec3(0, -20, 0));
    EXPECT_EQ(world->SubSteps(), 2);
    EXPECT_EQ(world->SolverIterations(), 12);
    EXPECT_FLOAT_EQ(world->ContactOffset(), 0.02f);
    EXPECT_FLOAT_EQ(world->BounceThreshold(), 1.0f);
    // The scene gives the pair as A 8, B 9; asking for 9, 8 shows that the order of the layers
    // does not matter.
    EXPECT_TRUE(world->GetIgnoreLayerCollision(9, 8));

    const auto* ground = loaded.Find("Ground")->GetComponent<BoxCollider>();
    EXPECT_EQ(ground->Size(), glm::vec3(10, 1, 10));
    EXPECT_FLOAT_EQ(ground->Material().DynamicFriction, 0.2f);
    EXPECT_EQ(ground->Material().BounceCombine, PhysicMaterial::Combine::Maximum);
    auto* ball = loaded.Find("Ball")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(ball->Mass(), 3.0f);
    EXPECT_EQ(ball->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(ball->CollisionDetection(), CollisionDetectionMode::Continuous);
    EXPECT_FLOAT_EQ(ball->MaxAngularVelocity(), 30.0f);
    const auto* sign = loaded.Find("Sign")->GetComponent<MeshCollider>();
    EXPECT_TRUE(sign->IsTrigger());
    EXPECT_EQ(sign->Indices().size(), 3u);

    // Six steps of 1/60 s under the scene's gravity of 20 (the drag takes a little).
    Step(6);
    // The fall is 0.5 * 20 * 0.1 * 0.1 = 0.1, so y ends near 1.9. A gravity of 9.81 would leave
    // the ball near 1.95, outside the tolerance.
    EXPECT_NEAR(loaded.Find("Ball")->Position().y, 2.0f - 0.5f * 20 * 0.1f * 0.1f, 0.01f);
}

TEST_F(SceneFileTest, CopyKeepsTheFieldsAndCollidesOnItsOwn) {
    Scene& loaded = engine.LoadSceneFromText("physics", kScene);
    Node* original = loaded.Find("Ball");
    Node* copy = Instantiate(*original);
    // Two units apart, balls of radius 0.25 cannot touch, and x 2 is still above the ground, which
    // spans -5 to 5.
    copy->Position({2, 2, 0});
    auto* body = copy->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(copy->GetComponent<SphereCollider>()->Radius(), 0.25f);
    EXPECT_NE(copy->GetComponent<SphereCollider>()->Id(), original->GetComponent<SphereCollider>()->Id());
    // Added before the steps so that it is there to record the landing.
    auto* log = copy->AddComponent<EventLog>();
    // The fall of 1.75 units takes about 0.42 s. If each bounce kept half the speed, the bouncing
    // would end after about 1.25 s, well within the 3 s.
    StepSeconds(3.0f);  // the ground is bouncy
    // The ground's top is at -0.5 + 0.5 = 0, so a resting ball has its centre one radius above
    // that.
    EXPECT_NEAR(copy->Position().y, 0.25f, 0.02f);
    ASSERT_NE(log->Last("CollisionEnter"), nullptr);
    EXPECT_EQ(log->Last("CollisionEnter")->other, "Ground");
}

TEST_F(SceneFileTest, MeshFileIsReadWithTheSceneAndSharedByCopies) {
    // Has to be in place before the load, which reads the mesh file from this root.
    ScopedAssetRoot assets;
    assets.Write("meshes/ramp.obj", "v 0 0 0\nv 4 0 0\nv 4 1 4\nv 0 1 4\nf 1 4 3 2\n");
    Scene& loaded = engine.LoadSceneFromText("ramp", R"({"nodes": [
        {"name": "Ramp", "components": [{"type": "MeshCollider", "Mesh": "meshes/ramp.obj"}]}]})");
    auto* ramp = loaded.Find("Ramp")->GetComponent<MeshCollider>();
    EXPECT_EQ(ramp->MeshName(), "meshes/ramp.obj");
    // The file's one face has four corners, which makes two triangles of three indices each.
    EXPECT_EQ(ramp->Indices().size(), 6u);
    Node* copy = Instantiate(*loaded.Find("Ramp"));
    auto* copied = copy->GetComponent<MeshCollider>();
    EXPECT_EQ(copied->MeshName(), "meshes/ramp.obj");
    // Compares addresses, not contents: a copy with equal vertices of its own would fail here.
    EXPECT_EQ(&copied->Vertices(), &ramp->Vertices());  // one mesh in memory
}

TEST_F(SceneFileTest, MissingMeshFileStopsTheLoadNamingTheField) {
    ScopedAssetRoot assets;
    try {
        engine.LoadSceneFromText("broken", R"({"nodes": [
            {"name": "Obstacle", "components": [{"type": "MeshCollider", "Mesh": "meshes/none.obj"}]}]})");
        // Reached only when the load throws nothing; without it such a load would pass the test
        // unnoticed.
        FAIL() << "the scene loaded";
    } catch (const SceneError& e) {
        EXPECT_STREQ(
            e.what(),
            "'scenes/broken.json': node /Obstacle: component MeshCollider: field 'Mesh': no mesh file "
            "'meshes/none.obj' under the asset root");
    }
}

// Constraints are flags: any combination of them loads (the wheel turns about z only), a bit
// that names no constraint does not.
TEST_F(SceneFileTest, ConstraintsTakeCombinationsOfTheirFlagsOnly) {
    // 62 is 2 + 4 + 8 + 16 + 32, several flags in one number, and it has to come back unchanged.
    Scene& loaded = engine.LoadSceneFromText("flags", R"({"nodes": [
        {"name": "Wheel", "components": [{"type": "Rigidbody", "Constraints": 62}]}]})");
    EXPECT_EQ(static_cast<int>(loaded.Find("Wheel")->GetComponent<Rigidbody>()->Constraints()), 62);
    try {
        // 63 adds only the bit of value 1 to the 62 accepted above, so that bit alone causes the
        // refusal.
        engine.LoadSceneFromText("flags", R"({"nodes": [
            {"name": "Wheel", "components": [{"type": "Rigidbody", "Constraints": 63}]}]})");
        FAIL() << "the scene loaded";
    } catch (const SceneError& e) {
        EXPECT_STREQ(
            e.what(),
            "'scenes/flags.json': node /Wheel: component Rigidbody: field 'Constraints': 63 is not one of "
            "the enumeration's values");
    }
}

TEST_F(SceneFileTest, UnknownCombineModeIsALoadError) {
    EXPECT_THROW(engine.LoadSceneFromText("broken", R"({"nodes": [{"name": "Box", "components": [
        {"type": "BoxCollider", "Material": {"BounceCombine": "Loudest"}}]}]})"),
                 SceneError);
}

}  // namespace
