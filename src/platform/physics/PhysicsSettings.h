#pragma once
// The physics settings of a scene, as scene data: put one on any node. At creation it sets the
// engine's PhysicsWorld (which keeps them after the component has gone).
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

template <class T>
class FieldTable;

class PhysicsSettings final : public Component {
public:
    // Two layers whose colliders pass through each other.
    struct LayerPair {
        int A = 0;
        int B = 0;
        static void Reflect(FieldTable<LayerPair>& f);
    };

    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};
    int SubSteps = 1;
    int SolverIterations = 10;
    float ContactOffset = 0.01f;
    float BounceThreshold = 2.0f;
    std::vector<LayerPair> IgnoredLayerPairs;

    void Awake() override;
};
