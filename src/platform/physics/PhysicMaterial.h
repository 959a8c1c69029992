#pragma once
// The surface of a collider: how it rubs and bounces. A plain record: scenes write it inline as a
// field ({"DynamicFriction": 0.2, "Bounciness": 0.5, "BounceCombine": "Maximum"}), and code
// copies it onto colliders.
#include "platform/core/EnumNames.h"

template <class T>
class FieldTable;

struct PhysicMaterial {
    // How the values of two touching surfaces combine. When the two surfaces ask for different
    // modes, the later one in this list wins.
    enum class Combine { Average, Minimum, Multiply, Maximum };

    // The friction of surfaces sliding on each other. Bullet's friction model has a single
    // coefficient, so this one is used whether the surfaces slide or rest.
    float DynamicFriction = 0.6f;
    // Kept for scenes written for an engine that tells the two apart; the simulation reads
    // DynamicFriction only.
    float StaticFriction = 0.6f;
    // 0: no bounce, 1: a bounce without loss of speed.
    float Bounciness = 0.0f;
    Combine FrictionCombine = Combine::Average;
    Combine BounceCombine = Combine::Average;

    bool operator==(const PhysicMaterial&) const = default;

    // The value a touching pair of surfaces gets from their two values and modes.
    static float Combined(float a, Combine modeA, float b, Combine modeB);

    static void Reflect(FieldTable<PhysicMaterial>& f);
};

template <>
struct EnumNames<PhysicMaterial::Combine> {
    static const std::vector<std::pair<PhysicMaterial::Combine, const char*>>& Get();
};
