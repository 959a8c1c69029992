#pragma once
// What one frame draws: for every camera in depth order a pass, the draws it makes in order
// and the batches they fall into (one draw call each). The renderer builds it; a backend
// draws it; tests read it to see what would be drawn (RenderFrame::DrawnNodes).
//
// The report reuses its room from frame to frame. Its handles stay safe to read after the
// frame; its material pointers only identify materials (compare them, do not keep them).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"

class Camera;
class Material;
class MeshRenderer;

class RenderFrame {
public:
    struct Draw {
        Ref<MeshRenderer> renderer;
        const Material* material;
        int subMesh;
        int queue;    // the material's drawing order
        float depth;  // distance of the bounds' centre ahead of the camera
    };
    // Draws next to each other with the same material: one draw call.
    struct Batch {
        const Material* material;
        uint32_t firstDraw;
        uint32_t drawCount;
    };
    struct Pass {
        Ref<Camera> camera;
        glm::mat4 viewProjection;  // world to OpenGL clip space
        uint32_t firstDraw;
        uint32_t drawCount;
        uint32_t firstBatch;
        uint32_t batchCount;
    };

    std::vector<Pass> passes;
    std::vector<Draw> draws;
    std::vector<Batch> batches;

    void Clear();
    // Draw calls of the whole frame: the number of batches.
    size_t DrawCalls() const { return batches.size(); }
    // The names of the nodes drawn by a pass, in drawing order (for tests).
    std::vector<std::string> DrawnNodes(size_t pass = 0) const;
};
