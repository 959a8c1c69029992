/*
 * Builds a ring of collision obstacles from one template in Awake. Each copy gets its name, layer,
 * material and scale, then its place on the circle, and last its rotation, composed from two turns
 * in its own frame and one about the world's z axis. Without a template it logs an error and
 * builds nothing.
 */
#include "wheel/RouletteCollidersScript.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(RouletteCollidersScript, Component, &RouletteCollidersScript::Describe);

void RouletteCollidersScript::Describe(FieldTable<RouletteCollidersScript>& f) {
    f.Field("MeshCollider", &RouletteCollidersScript::MeshCollider);
    f.Field("PhyMaterial", &RouletteCollidersScript::PhyMaterial);
}

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadius = 520.0f;
constexpr float kDepth = -138.0f;
constexpr float kScale = 10.0f;
}  // namespace

void RouletteCollidersScript::Awake() {
    const Node* original = MeshCollider.Get();
    if (!original) {
        Log::Error("RouletteCollidersScript on " + GetNode().Path() + ": no MeshCollider template set");
        return;
    }
    Node& self = GetNode();
    for (int i = 0; i < NR_OF_OBSTACLES; ++i) {
        Node* copy = Instantiate(*original, &self);
        copy->Name("Collider" + std::to_string(i));
        // The copy takes this node's layer, whatever layer the template is on.
        copy->Layer(self.Layer());
        if (auto* collider = copy->GetComponent<Collider>()) collider->Material(PhyMaterial);
        if (auto* renderer = copy->GetComponent<MeshRenderer>()) renderer->Enabled(false);
        copy->LocalScale(glm::vec3(kScale));

        const float g = float(i) * 45.0f + 22.5f;
        const float radians = g * kDegToRad;
        // For i = 0 the angle is 22.5 degrees, which gives about (480.4, 199.0, -138); i = 7 ends
        // the ring at 337.5 degrees.
        copy->LocalPosition({kRadius * std::cos(radians), kRadius * std::sin(radians), kDepth});
        const float upright = i % 2 == 0 ? 90.0f : 0.0f;
        copy->LocalRotation(copy->LocalRotation() * glm::angleAxis(30.0f * kDegToRad, glm::vec3(0, 0, 1)));
        // Multiplying on the right turns the copy about its own axes, so this y turn acts on the
        // axis already swung by the 30 degrees above.
        copy->LocalRotation(copy->LocalRotation() * glm::angleAxis(upright * kDegToRad, glm::vec3(0, 1, 0)));
        // Multiplying on the left turns about the world's z axis by the placement angle, so the
        // copies keep the same attitude to the radius all round the ring.
        copy->Rotation(glm::angleAxis(radians, glm::vec3(0, 0, 1)) * copy->Rotation());
        // A template kept inactive in the scene gives inactive copies.
        copy->SetActive(true);
    }
}
