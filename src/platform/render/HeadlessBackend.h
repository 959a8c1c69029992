#pragma once
// The backend of headless runs: it draws nothing. Meshes, materials and pixels stay as
// game code left them, and the renderer's RenderFrame tells what a window would show.
#include "platform/render/RenderBackend.h"

class HeadlessBackend : public RenderBackend {
public:
    void BeginFrame(int, int) override {}
    void DrawPass(const RenderFrame&, const RenderFrame::Pass&) override {}
    void EndFrame() override {}
};
