/*
 * Builds the wheel's pockets as rings of box colliders and answers which number a touched collider
 * stands for. Awake creates a parent node, has BuildRing place one box per pocket for each row of
 * its table, and only then moves and scales the parent. BuildRing enters the floor boxes in a
 * static map by collider id, and GetNumber looks contacts up there, so it finds a floor only after
 * Awake has run.
 */
#include "wheel/WheelCollidersScript.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

REGISTER_COMPONENT(WheelCollidersScript, Component, &WheelCollidersScript::Describe);

void WheelCollidersScript::Describe(FieldTable<WheelCollidersScript>& f) {
    f.Field("PhyMaterial", &WheelCollidersScript::PhyMaterial);
}

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRingRadius = PocketLayout::kRingRadius;
constexpr float kTilt = PocketLayout::kTilt;  // degrees, the pockets' slope about their own y axis
const glm::vec3 kCollidersPosition{0.0f, 0.0f, PocketLayout::kCollidersZ};
constexpr float kCollidersScale = PocketLayout::kCollidersScale;
}  // namespace

// Size and center are in the box's own frame, before the parent's scale. A length of 70 with
// center x 35 runs from 0 to 70 along the box's x axis.
struct WheelCollidersScript::Ring {
    const char* name;
    glm::vec3 size;
    glm::vec3 center;
    bool pocketAngle;  // false: the fret angle
    bool trigger;
    bool floor;  // its boxes go into the map
};

const std::array<uint8_t, WheelCollidersScript::NR_OF_POCKETS>& WheelCollidersScript::WheelNumbers() {
    return PocketLayout::kWheelNumbers;
}

std::optional<int32_t> WheelCollidersScript::GetNumber(const Collider* collider) {
    if (!collider) return std::nullopt;
    const auto it = msColliderToNumber.find(collider->Id());
    if (it == msColliderToNumber.end()) return std::nullopt;
    return it->second;
}

void WheelCollidersScript::Awake() {
    Node& self = GetNode();
    Scene& scene = *self.GetScene();
    Node* colliders = scene.CreateNode("WheelColliders", &self);
    colliders->Layer(self.Layer());
    colliders->LocalPosition(glm::vec3(0.0f));
    colliders->LocalScale(glm::vec3(1.0f));

    // The frets stand 4 above the floors; the outer boxes start where the pockets end (x 70).
    static const Ring rings[] = {
        {"ColliderLR", {70, 12, 4}, {35, 0, -60}, false, false, false},
        {"ColliderT", {160, 200, 30}, {150, 0, -53}, true, false, false},
        {"ColliderG",
         {PocketLayout::kFloorLength, 45, 1},
         {PocketLayout::kFloorCentreX, 0, PocketLayout::kFloorCentreZ},
         true,
         false,
         true},
        {"TriggerG", {70, 45, 1}, {35, 0, -73}, true, true, false},
    };
    for (const Ring& ring : rings)
        BuildRing(*colliders, ring);

    // The boxes hold local positions, so setting the parent's place and scale last carries all of
    // them along.
    colliders->LocalPosition(kCollidersPosition);
    colliders->LocalScale(glm::vec3(kCollidersScale));
}

void WheelCollidersScript::BuildRing(Node& parent, const Ring& ring) {
    Scene& scene = *parent.GetScene();
    for (int k = 0; k < NR_OF_POCKETS; ++k) {
        // The same k picks the angle here and the number below, which ties a floor's place on the
        // wheel to its number.
        const float angle = ring.pocketAngle ? PocketAngle(k) : FretAngle(k);
        const float radians = angle * kDegToRad;
        Node* box = scene.CreateNode(std::string(ring.name) + std::to_string(k), &parent);
        box->Layer(GetNode().Layer());
        box->LocalPosition({kRingRadius * std::cos(radians), kRingRadius * std::sin(radians), 0.0f});
        // The tilt comes first, about the box's own y axis. The turn about the world's z axis is
        // then multiplied from the left, so that each pocket slopes along its own direction;
        // swapping the two would tilt every box about one common axis.
        box->LocalRotation(box->LocalRotation() * glm::angleAxis(kTilt * kDegToRad, glm::vec3(0, 1, 0)));
        box->Rotation(glm::angleAxis(radians, glm::vec3(0, 0, 1)) * box->Rotation());

        auto* collider = box->AddComponent<BoxCollider>();
        collider->Size(ring.size);
        collider->Center(ring.center);
        collider->IsTrigger(ring.trigger);
        collider->Material(PhyMaterial);
        // The trigger boxes stand at the same angles but stay out of the map, so GetNumber gives
        // nothing for them.
        if (ring.floor) msColliderToNumber[collider->Id()] = mWheelNumbers[k];
    }
}
