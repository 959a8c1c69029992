// The pockets of the wheel: four rings of 37 boxes under "WheelColliders", placed at the fret and
// pocket angles and tilted 11 degrees, and the map from pocket floor to number in wheel order.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "WheelTestSupport.h"

namespace {

using wheeltest::WheelTest;

// The wheel is built in the constructor, and gtest makes a new fixture for each test, so a test
// may destroy a pocket without disturbing the others.
class WheelCollidersScriptTest : public ::testing::Test, public WheelTest {
protected:
    WheelCollidersScriptTest() { MakeWheel(); }

    Node* Colliders() const { return wheel->FindChild("WheelColliders"); }
    Node* Box(const std::string& name) const { return Colliders()->FindChild(name); }
    // The box's angle about the wheel's axis, from its position, in degrees.
    static float AngleOf(const Node& box) {
        // The local position is read in the rings' frame, so the 0.45 scale and the offset of 25
        // play no part. atan2 gives -180 to 180, so the difference of two angles can jump by 360
        // and has to be wrapped by the caller.
        const glm::vec3 p = box.LocalPosition();
        return glm::degrees(std::atan2(p.y, p.x));
    }
};

// Size and center are in the box's own units, before the rings' node scales them by 0.45.
struct RingCase {
    const char* name;
    glm::vec3 size;
    glm::vec3 center;
    bool trigger;
    float angleOfFirst;  // degrees, k = 0
};

TEST_F(WheelCollidersScriptTest, EachRingHas37BoxesOfItsSizeCentreAndKind) {
    // The frets (LR) start at -4 degrees, the other rings half a step later: -4 + 360 / 74 =
    // 0.864865. TriggerG has the floor's size but sits at -73 instead of -58, which is 15 units
    // above it, since up is -z.
    const RingCase rings[] = {
        {"ColliderLR", {70, 12, 4}, {35, 0, -60}, false, -4.0f},
        {"ColliderT", {160, 200, 30}, {150, 0, -53}, false, 0.864865f},
        {"ColliderG", {70, 45, 1}, {35, 0, -58}, false, 0.864865f},
        {"TriggerG", {70, 45, 1}, {35, 0, -73}, true, 0.864865f},
    };
    ASSERT_NE(Colliders(), nullptr);
    EXPECT_EQ(Colliders()->ChildCount(), 4u * 37u);
    EXPECT_EQ(Colliders()->Layer(), wheel->Layer());
    for (const RingCase& ring : rings) {
        SCOPED_TRACE(ring.name);
        for (int k = 0; k < 37; ++k) {
            Node* box = Box(ring.name + std::to_string(k));
            ASSERT_NE(box, nullptr) << k;
            auto* collider = box->GetComponent<BoxCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->Size(), ring.size);
            EXPECT_EQ(collider->Center(), ring.center);
            EXPECT_EQ(collider->IsTrigger(), ring.trigger);
            EXPECT_EQ(box->Layer(), wheel->Layer());
            // At radius 290 in the rings' frame.
            EXPECT_NEAR(glm::length(box->LocalPosition()), 290.0f, 1e-3f);
            // The node itself stays in the rings' plane; a box gets its height from the collider's
            // center alone.
            EXPECT_EQ(box->LocalPosition().z, 0.0f);
        }
        EXPECT_NEAR(AngleOf(*Box(ring.name + std::string("0"))), ring.angleOfFirst, 1e-4f);
    }
}

TEST_F(WheelCollidersScriptTest, FretsStand360Over37DegreesApartAndPocketsHalfwayBetween) {
    EXPECT_FLOAT_EQ(WheelCollidersScript::FretAngle(0), -4.0f);
    EXPECT_FLOAT_EQ(WheelCollidersScript::PocketAngle(0), 0.864865f);
    for (int k = 1; k < 37; ++k) {
        // The wrap matters where the ring passes 180 degrees: fret 18 is at 171.135 and fret 19 at
        // 180.865, which atan2 gives as -179.135. The raw step of -350.27 becomes 9.73 again.
        const float step = AngleOf(*Box("ColliderLR" + std::to_string(k))) -
                           AngleOf(*Box("ColliderLR" + std::to_string(k - 1)));
        EXPECT_NEAR(std::remainder(step, 360.0f), 9.72973f, 1e-3f) << k;
        // Floor k lies half a step after fret k, so fret k and fret k + 1 bound pocket k.
        const float half =
            AngleOf(*Box("ColliderG" + std::to_string(k))) - AngleOf(*Box("ColliderLR" + std::to_string(k)));
        EXPECT_NEAR(std::remainder(half, 360.0f), 4.864865f, 1e-3f) << k;
    }
    // The last fret closes the ring with the first.
    EXPECT_NEAR(std::remainder(AngleOf(*Box("ColliderLR0")) - AngleOf(*Box("ColliderLR36")), 360.0f),
                9.72973f, 1e-3f);
}

TEST_F(WheelCollidersScriptTest, BoxesTiltElevenDegreesSoTheirOuterEndsRise) {
    // One box of each ring, at different places round the wheel, so that a tilt about a fixed axis
    // instead of the box's own would show.
    for (const char* name : {"ColliderLR0", "ColliderT9", "ColliderG20", "TriggerG36"}) {
        SCOPED_TRACE(name);
        Node* box = Box(name);
        const float theta = glm::radians(AngleOf(*box));
        // The box's own x axis in the rings' frame: its flat part has length cos 11 and points
        // along theta, its z is -sin 11, about -0.191.
        const glm::vec3 x = box->LocalRotation() * glm::vec3(1, 0, 0);
        const glm::vec3 y = box->LocalRotation() * glm::vec3(0, 1, 0);
        // Outward along the box's angle, and 11 degrees up (up is -z).
        EXPECT_NEAR(x.x, std::cos(glm::radians(11.0f)) * std::cos(theta), 1e-5f);
        EXPECT_NEAR(x.y, std::cos(glm::radians(11.0f)) * std::sin(theta), 1e-5f);
        EXPECT_NEAR(x.z, -std::sin(glm::radians(11.0f)), 1e-5f);
        // Across the pocket the box stays level.
        EXPECT_NEAR(y.z, 0.0f, 1e-5f);
    }
}

TEST_F(WheelCollidersScriptTest, TheRingsNodeEndsAt25ScaledByPoint45) {
    EXPECT_EQ(Colliders()->LocalPosition(), glm::vec3(0, 0, 25));
    EXPECT_EQ(Colliders()->LocalScale(), glm::vec3(0.45f));
    // So the middle of a floor lies at radius (290 + 35 cos 11 - 58 sin 11) * 0.45 and
    // 25 - (35 sin 11 + 58 cos 11) * 0.45 along z, at its pocket's angle.
    for (int k : {0, 18}) {
        // Pockets 0 and 18 lie at about 0.86 and 176 degrees, both within atan2's range, so the
        // angles below compare without wrapping. Pocket 19, at about 185.73, would come back as
        // -174.27.
        Node* floor = Box("ColliderG" + std::to_string(k));
        // The center goes out through the box's tilt and the rings' scale and offset, then back
        // into the wheel's frame, so the wheel's own pose cancels out.
        const glm::vec3 middle =
            wheel->InverseTransformPoint(floor->TransformPoint(floor->GetComponent<BoxCollider>()->Center()));
        EXPECT_NEAR(std::hypot(middle.x, middle.y), 140.98f, 0.01f) << k;
        EXPECT_NEAR(middle.z, -3.625f, 0.01f) << k;
        EXPECT_NEAR(glm::degrees(std::atan2(middle.y, middle.x)), WheelCollidersScript::PocketAngle(k), 1e-3f)
            << k;
    }
}

TEST_F(WheelCollidersScriptTest, FloorsMapToTheNumbersInWheelOrder) {
    struct Case {
        int index;
        int number;
    };
    // Index 9 is the zero between 32 and 26; 34 at index 0 and 6 at index 36 are neighbours.
    for (const Case c : {Case{9, 0}, Case{8, 32}, Case{10, 26}, Case{0, 34}, Case{36, 6}}) {
        const auto number = WheelCollidersScript::GetNumber(Pocket("ColliderG" + std::to_string(c.index)));
        ASSERT_TRUE(number.has_value()) << c.index;
        EXPECT_EQ(*number, c.number) << c.index;
    }
    // 37 different values with 0 the smallest and 36 the largest mean that each number occurs
    // exactly once.
    std::set<int> numbers;
    for (int k = 0; k < 37; ++k)
        numbers.insert(*WheelCollidersScript::GetNumber(Pocket("ColliderG" + std::to_string(k))));
    EXPECT_EQ(numbers.size(), 37u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 36);
}

TEST_F(WheelCollidersScriptTest, ReadBackwardsFromTheZeroTheOrderIsTheEuropeanWheel) {
    const int european[] = {0, 32, 15, 19, 4, 21, 2,  25, 17, 34, 6,  27, 13, 36, 11, 30, 8, 23, 10,
                            5, 24, 16, 33, 1, 20, 14, 31, 9,  22, 18, 29, 7,  28, 12, 35, 3, 26};
    const auto& order = WheelCollidersScript::WheelNumbers();
    // The index runs down from 9, where the zero is, while i runs up. Adding 37 keeps the left
    // side of % from going negative: i = 9 gives index 0 (34), and i = 10 gives 36 (6) rather than
    // -1.
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(order[(9 - i + 37) % 37], european[i]) << i;
}

TEST_F(WheelCollidersScriptTest, OnlyPocketFloorsHaveNumbers) {
    // Index 9 is the zero's pocket, so these boxes stand at a place whose floor does have a
    // number; the ring decides, not the index. A null collider likewise gives no number.
    EXPECT_FALSE(WheelCollidersScript::GetNumber(Pocket("ColliderLR9")).has_value());
    EXPECT_FALSE(WheelCollidersScript::GetNumber(Pocket("ColliderT9")).has_value());
    EXPECT_FALSE(WheelCollidersScript::GetNumber(Pocket("TriggerG9")).has_value());
    EXPECT_FALSE(WheelCollidersScript::GetNumber(nullptr).has_value());
}

TEST_F(WheelCollidersScriptTest, AFloorThatIsGoneMatchesNoNewCollider) {
    Collider* floor = Pocket("ColliderG9");
    // The id is copied first because floor dangles once its node is destroyed.
    const ColliderId old = floor->Id();
    DestroyImmediate(&floor->GetNode());
    // Whatever takes the freed memory, its key is new.
    auto* fresh = scene->CreateNode("Fresh")->AddComponent<BoxCollider>();
    EXPECT_NE(fresh->Id(), old);
    // A lookup by address could give the new box the zero of the old floor if it took the same
    // memory.
    EXPECT_FALSE(WheelCollidersScript::GetNumber(fresh).has_value());
}

}  // namespace
