/*
 * Empties the frame report and lists a pass's node names by walking its range of the shared draws
 * array.
 */
#include "platform/render/RenderFrame.h"

#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"

void RenderFrame::Clear() {
    passes.clear();
    draws.clear();
    batches.clear();
}

std::vector<std::string> RenderFrame::DrawnNodes(size_t pass) const {
    std::vector<std::string> names;
    if (pass >= passes.size()) return names;
    const Pass& p = passes[pass];
    for (uint32_t i = p.firstDraw; i < p.firstDraw + p.drawCount; ++i) {
        const MeshRenderer* r = draws[i].renderer.Get();
        // A renderer can be destroyed after the frame was built, so its handle may be empty here.
        names.push_back(r ? r->GetNode().Name() : std::string("(destroyed)"));
    }
    return names;
}
