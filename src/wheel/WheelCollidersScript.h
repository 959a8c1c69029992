#pragma once
// The 37 pockets of the wheel, built once out of box colliders when the component wakes: four
// rings of 37 boxes (frets, the outer walls beyond the pockets, pocket floors and the trigger
// zones above the floors) under a node "WheelColliders" below the component's node, so that
// they belong to the wheel's body and turn with it. It keeps the map from pocket floor to
// number, which the ball reads on every contact.
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/PhysicMaterial.h"
#include "wheel/PocketLayout.h"

class Collider;
template <class T>
class FieldTable;

class WheelCollidersScript : public Component {
public:
    static constexpr int NR_OF_POCKETS = PocketLayout::kPockets;
    // Degrees between two frets (360/37) and half of it, as the ring layout uses them.
    static constexpr float FRET_STEP = PocketLayout::kFretStep;
    static constexpr float HALF_STEP = PocketLayout::kHalfStep;

    // The material of every box built.
    PhysicMaterial PhyMaterial;

    // The number of the pocket whose floor this collider is; none for any other collider.
    static std::optional<int32_t> GetNumber(const Collider* collider);
    // The numbers in wheel order: index k is the pocket at angle PocketAngle(k).
    static const std::array<uint8_t, NR_OF_POCKETS>& WheelNumbers();
    // Angles in degrees about the wheel's axis: the fret before pocket k and the pocket's middle.
    static float FretAngle(int k) { return PocketLayout::FretAngle(k); }
    static float PocketAngle(int k) { return PocketLayout::PocketAngle(k); }

    void Awake() override;

    static void Describe(FieldTable<WheelCollidersScript>& f);

private:
    struct Ring;

    void BuildRing(Node& parent, const Ring& ring);

    // Pocket floor -> number, filled by every instance as it wakes and never cleared: keys are
    // never reused, so the entry of a floor that is gone matches nothing.
    static inline std::unordered_map<ColliderId, int32_t> msColliderToNumber;
    std::array<uint8_t, NR_OF_POCKETS> mWheelNumbers = WheelNumbers();
};
