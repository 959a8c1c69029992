#pragma once
// What draws a frame that the renderer has sorted and batched: OpenGL in a window
// (GlBackend), nothing headless (HeadlessBackend).
#include "platform/render/RenderFrame.h"

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Before the first pass: the screen's size in pixels.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // One camera's pass of `frame`; the passes come in drawing order.
    virtual void DrawPass(const RenderFrame& frame, const RenderFrame::Pass& pass) = 0;
    virtual void EndFrame() = 0;
};
