/*
 * Copies the scene's physics fields into the engine's PhysicsWorld in one pass when the component
 * awakes. The fields are plain data with no setters, so changing one afterwards does not reach the
 * world by itself.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

// Lets the elements of IgnoredLayerPairs be described as fields, each an object with the keys A
// and B.
void PhysicsSettings::LayerPair::Reflect(FieldTable<LayerPair>& f) {
    f.Field("A", &LayerPair::A);
    f.Field("B", &LayerPair::B);
}

void PhysicsSettings::Awake() {
    Scene* scene = GetNode().GetScene();
    PhysicsWorld* world = scene ? scene->GetEngine().GetService<PhysicsWorld>() : nullptr;
    if (!world) {
        Log::Warning("PhysicsSettings on " + GetNode().Path() + ": the engine has no physics world");
        return;
    }
    world->Gravity(Gravity);
    world->SubSteps(SubSteps);
    world->SolverIterations(SolverIterations);
    world->ContactOffset(ContactOffset);
    world->BounceThreshold(BounceThreshold);
    // Pairs are only added here. One that was ignored earlier stays ignored even if this list
    // leaves it out.
    for (const LayerPair& pair : IgnoredLayerPairs)
        world->IgnoreLayerCollision(pair.A, pair.B, true);
}

REGISTER_COMPONENT(PhysicsSettings, Component, [](FieldTable<PhysicsSettings>& f) {
    f.Field("Gravity", &PhysicsSettings::Gravity);
    f.Field("SubSteps", &PhysicsSettings::SubSteps);
    f.Field("SolverIterations", &PhysicsSettings::SolverIterations);
    f.Field("ContactOffset", &PhysicsSettings::ContactOffset);
    f.Field("BounceThreshold", &PhysicsSettings::BounceThreshold);
    f.Field("IgnoredLayerPairs", &PhysicsSettings::IgnoredLayerPairs);
});
