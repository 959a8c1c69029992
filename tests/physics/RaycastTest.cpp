// Ray casts: the layer mask, triggers, distances, where rays start, meshes, and a world that
// code changed since the last step.
#include "PhysicsTestSupport.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace {

// Three boxes in a row along +z: A on layer 0, B (a trigger) on layer 3, C on layer 5.
class RaycastTest : public PhysicsTest {
protected:
    // With sides of 1 the front faces lie at z = 1.5, 3.5 and 5.5, the distances that the limits
    // in the tests below are chosen around.
    void SetUp() override {
        StaticBox("A", {0, 0, 2}, {1, 1, 1});
        Node* b = StaticBox("B", {0, 0, 4}, {1, 1, 1});
        b->Layer(3);
        b->GetComponent<BoxCollider>()->IsTrigger(true);
        StaticBox("C", {0, 0, 6}, {1, 1, 1})->Layer(5);
    }
    // Casts along +z and gives the name of the nearest collider's node, or "" for a miss.
    static std::string FirstHit(const glm::vec3& origin, float maxDistance = Physics::Infinity,
                                int32_t mask = Physics::AllLayers) {
        auto hit = Physics::Raycast(origin, {0, 0, 1}, maxDistance, mask);
        return hit ? hit->collider->GetNode().Name() : "";
    }
};

struct MaskCase {
    const char* name;
    int32_t mask;
    std::vector<std::string> hits;  // nearest first
};

class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<MaskCase> {};

// Checks both queries against one list: RaycastAll has to give the hits nearest first, and Raycast
// the first of them.
TEST_P(RaycastMaskTest, SeesOnlyTheLayersOfTheMask) {
    std::vector<std::string> names;
    for (const RaycastHit& hit :
         Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::Infinity, GetParam().mask))
        names.push_back(hit.collider->GetNode().Name());
    EXPECT_EQ(names, GetParam().hits);
    EXPECT_EQ(FirstHit({0, 0, 0}, Physics::Infinity, GetParam().mask),
              GetParam().hits.empty() ? "" : GetParam().hits[0]);
}

// Bit n of the mask stands for layer n, so (1 << 3) | (1 << 5) sees B and C but not A on layer 0.
// The B rows also show that rays hit triggers by default.
INSTANTIATE_TEST_SUITE_P(Masks, RaycastMaskTest,
                         ::testing::Values(MaskCase{"All", Physics::AllLayers, {"A", "B", "C"}},
                                           MaskCase{"TriggerLayer", 1 << 3, {"B"}},
                                           MaskCase{"LastLayer", 1 << 5, {"C"}},
                                           MaskCase{"TwoLayers", (1 << 3) | (1 << 5), {"B", "C"}},
                                           MaskCase{"None", 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, HitTellsPointNormalAndDistance) {
    auto hit = Physics::Raycast(Ray{{0.2f, 0.1f, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    // The box's centre at 2 less its half size 0.5.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    // A has no body, and a box has no triangles, hence null here and -1 below.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_EQ(hit->triangleIndex, -1);
}

TEST_F(RaycastTest, MaxDistanceEndsTheRay) {
    EXPECT_EQ(FirstHit({0, 0, 0}, 1.4f), "");
    EXPECT_EQ(FirstHit({0, 0, 0}, 1.6f), "A");
    // A length of 4 reaches the faces at 1.5 and 3.5 but not the one at 5.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 4.0f).size(), 2u);
}

TEST_F(RaycastTest, RayStartingInsideAColliderDoesNotSeeIt) {
    // The origin is the centre of A, so the ray leaves A without a hit and meets B next.
    EXPECT_EQ(FirstHit({0, 0, 2}), "B");
}

TEST_F(RaycastTest, SeesWhatCodeMovedWithoutAStep) {
    // The world has run once with the old state, so the answers below depend on it noticing the
    // changes without a further step.
    Step();
    scene->Find("A")->Position({10, 0, 2});
    EXPECT_EQ(FirstHit({0, 0, 0}), "B");
    scene->Find("B")->GetComponent<BoxCollider>()->Enabled(false);
    EXPECT_EQ(FirstHit({0, 0, 0}), "C");
}

TEST_F(RaycastTest, LayerSetByCodeCountsAtOnce) {
    Step();
    scene->Find("A")->Layer(3);
    // B is on layer 3 as well but farther away, so "A" shows that the new layer already counts.
    EXPECT_EQ(FirstHit({0, 0, 0}, Physics::Infinity, 1 << 3), "A");
    // A was the one collider on layer 0, so that layer is empty now.
    EXPECT_EQ(FirstHit({0, 0, 0}, Physics::Infinity, 1 << 0), "");
}

TEST_F(RaycastTest, SeesBodiesWhereTheLastStepLeftThem) {
    Node* ball = DynamicBall("Ball", {0, 0, -5});
    ball->GetComponent<Rigidbody>()->UseGravity(false);
    ball->GetComponent<Rigidbody>()->Velocity({0, 60, 0});
    // 60 units a second over 3 steps of 1/60 s; gravity is off, so the height is exactly 3.
    Step(3);  // three units up
    auto hit = Physics::Raycast({0, 3, -10}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode().Name(), "Ball");
    EXPECT_EQ(hit->rigidbody, ball->GetComponent<Rigidbody>());
}

TEST(RaycastWithoutPhysicsTest, AnswersNothing) {
    // This engine never gets a PhysicsWorld; the queries then have to report no hit.
    Engine engine;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).empty());
}

// A unit square at z = 10 facing -z (the viewer), its texture coordinates equal to x and y.
TEST_F(RaycastTest, MeshHitTellsTriangleAndTextureCoordinate) {
    Node* picture = scene->CreateNode("Picture");
    picture->Position({0, 0, 10});
    // Triangle 0 (corners 0, 3, 2) is the half where y > x, triangle 1 (corners 0, 2, 1) the half
    // where x > y. Both are wound to face -z.
    picture->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                   {0, 3, 2, 0, 2, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Starts at z = 8, beyond the far side of C at 6.5, so the three boxes cannot get in the way.
    auto front = Physics::Raycast({0.25f, 0.75f, 8}, {0, 0, 1});
    ASSERT_TRUE(front);
    EXPECT_EQ(front->collider->GetNode().Name(), "Picture");
    EXPECT_EQ(front->triangleIndex, 0);
    EXPECT_NEAR(front->textureCoord.x, 0.25f, 1e-4f);
    EXPECT_NEAR(front->textureCoord.y, 0.75f, 1e-4f);
    // The weights of the triangle's three corners; they add up to 1 for a point on the triangle.
    const glm::vec3 w = front->barycentricCoordinate;
    EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
    auto lower = Physics::Raycast({0.75f, 0.25f, 8}, {0, 0, 1});
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->triangleIndex, 1);
    EXPECT_NEAR(lower->textureCoord.x, 0.75f, 1e-4f);
    // From behind, the square shows its back face: the ray passes.
    EXPECT_FALSE(Physics::Raycast({0.25f, 0.75f, 12}, {0, 0, -1}, 5.0f));
}

}  // namespace
