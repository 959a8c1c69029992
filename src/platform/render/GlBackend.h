#pragma once
// The OpenGL backend: draws the renderer's passes into the window or into render textures.
// Batched meshes are put into world space on the CPU and streamed in one buffer a pass, so
// a batch is one draw call whatever the number of sprites in it.
//
// Lifetime: the backend keeps the GL context it was made for alive (the `context` token)
// and deletes its GL objects while that context is still current; it learns of destroyed
// textures through Texture::AddReleasedSink and frees their GL objects at the next frame.
#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/RenderBackend.h"

class GlBackend : public RenderBackend {
public:
    // Builds the programs of every built-in shader in the current context; nullptr and one
    // line in `error` when one does not compile or link. `gles`: the context is OpenGL ES 3.0.
    static std::unique_ptr<GlBackend> Create(std::shared_ptr<void> context, bool gles, std::string* error);
    ~GlBackend() override;

    void BeginFrame(int screenWidth, int screenHeight) override;
    void DrawPass(const RenderFrame& frame, const RenderFrame::Pass& pass) override;
    void EndFrame() override;

    // What the screen shows where no camera draws.
    void Background(const glm::vec4& color);
    // Draw calls issued in the last frame.
    size_t DrawCalls() const;

private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};
