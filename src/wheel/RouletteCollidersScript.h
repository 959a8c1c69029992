#pragma once
// The obstacles on the ball track: eight copies of a template (a node with a collider and a
// renderer), made once when the component wakes, as children of its node. They stand 45 degrees
// apart, starting at 22.5, and lie alternately upright and flat. Their renderers are switched
// off: the wheel view draws the obstacles in its own pictures.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicMaterial.h"

template <class T>
class FieldTable;

class RouletteCollidersScript : public Component {
public:
    static constexpr int NR_OF_OBSTACLES = 8;

    // The template of one obstacle; an inactive node of the scene does well (it takes no part
    // itself, and its copies are switched on).
    Ref<Node> MeshCollider;
    // The material of the copies' colliders.
    PhysicMaterial PhyMaterial;

    void Awake() override;

    static void Describe(FieldTable<RouletteCollidersScript>& f);
};
