#pragma once
// The render service: once a frame, after LateUpdate, it draws every camera in increasing
// depth. For each camera it takes the live renderers whose layer is in the camera's culling
// mask and whose bounds meet its view, orders them (drawing order first; within the
// transparent queues back to front by depth; then by material, so that renderers sharing a
// material lie next to each other), folds neighbours with the same material into one
// batch, and hands the pass to its backend.
//
// A window's renderer has the GL backend (SdlWindow::Open plugs it in); headless runs and
// tests add one with the HeadlessBackend and read LastFrame() to see what would be drawn.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

class Camera;

class Renderer : public EngineService {
public:
    // Headless when no backend is given.
    explicit Renderer(std::unique_ptr<RenderBackend> backend = nullptr);
    ~Renderer() override;

    void Render() override;

    // What the last Render drew.
    const RenderFrame& LastFrame() const { return mFrame; }
    RenderBackend& Backend() { return *mBackend; }

private:
    void BuildPass(Camera& camera);

    std::unique_ptr<RenderBackend> mBackend;
    RenderFrame mFrame;
    std::vector<Camera*> mCameras;  // this frame's, in drawing order
};
