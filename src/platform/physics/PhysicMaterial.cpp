/*
 * Merges the friction or bounciness of two touching surfaces into one value and lists the
 * material's fields and mode names for scene files.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

const std::vector<std::pair<PhysicMaterial::Combine, const char*>>&
EnumNames<PhysicMaterial::Combine>::Get() {
    using C = PhysicMaterial::Combine;
    static const std::vector<std::pair<C, const char*>> names = {
        {C::Average, "Average"}, {C::Minimum, "Minimum"}, {C::Multiply, "Multiply"}, {C::Maximum, "Maximum"}};
    return names;
}

// The mode with the larger enumerator value wins, so the enum's order is the precedence and
// swapping the surfaces changes nothing. For 0.4 and 0.6, Average gives 0.5 and Multiply 0.24.
float PhysicMaterial::Combined(float a, Combine modeA, float b, Combine modeB) {
    switch (std::max(modeA, modeB)) {
        case Combine::Average:
            return (a + b) * 0.5f;
        case Combine::Minimum:
            return std::min(a, b);
        case Combine::Multiply:
            return a * b;
        case Combine::Maximum:
            return std::max(a, b);
    }
    // Reached only by a value outside the four enumerators; it averages.
    return (a + b) * 0.5f;
}

void PhysicMaterial::Reflect(FieldTable<PhysicMaterial>& f) {
    f.Field("DynamicFriction", &PhysicMaterial::DynamicFriction);
    f.Field("StaticFriction", &PhysicMaterial::StaticFriction);
    f.Field("Bounciness", &PhysicMaterial::Bounciness);
    f.Field("FrictionCombine", &PhysicMaterial::FrictionCombine);
    f.Field("BounceCombine", &PhysicMaterial::BounceCombine);
}
