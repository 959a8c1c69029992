/*
 * Turns the cameras and live mesh renderers into a RenderFrame and hands it to the backend pass by
 * pass. Render picks the cameras, and BuildPass culls, sorts and batches for one of them. Passes
 * share the frame's draws and batches arrays and refer to their parts by first index and count,
 * which stay valid when the arrays grow. A pass must be built completely before it is drawn, since
 * its counts are known last.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessBackend.h"
#include "platform/render/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace {
// The six planes of a view volume, from its world-to-clip matrix; inside is where every
// plane's value is positive.
struct Frustum {
    glm::vec4 planes[6];

    // GLM indexes [column][row], so r0 to r3 are the matrix's rows. A point is inside on the left
    // when -w <= x in clip space, which is (r3 + r0) . p >= 0; the other planes follow alike.
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Meets(const BoundingBox& b) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            // The last term is how far the box reaches along the normal. For the plane x + 1 >= 0,
            // a centre at x = -2 with extent 1.5 gives 0.5 and may be visible; extent 0.5 gives
            // -0.5 and is out. Planes need no normalising, as just the sign counts.
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0.0f) return false;
        }
        return true;
    }
};

// Depth counts only above QUEUE_LAST_OPAQUE, where blending needs the farther draw first.
// Materials compare by InstanceId rather than by address, and the serial and sub-mesh settle ties,
// because std::sort does not keep the order of equals.
bool DrawsBefore(const RenderFrame::Draw& a, const RenderFrame::Draw& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue > Shader::QUEUE_LAST_OPAQUE && a.depth != b.depth) return a.depth > b.depth;
    if (a.material != b.material) return a.material->InstanceId() < b.material->InstanceId();
    const uint64_t sa = a.renderer.Get()->Serial(), sb = b.renderer.Get()->Serial();
    if (sa != sb) return sa < sb;
    return a.subMesh < b.subMesh;
}
}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : mBackend(backend ? std::move(backend) : std::make_unique<HeadlessBackend>()) {}

Renderer::~Renderer() = default;

void Renderer::Render() {
    mFrame.Clear();
    mCameras.clear();
    // By depth, keeping creation order among equals.
    for (const auto& ref : Camera::AllCamerasByDepth()) {
        Camera* c = ref.Get();
        if (!c || !c->GetNode().ActiveInHierarchy()) continue;
        // A disabled camera still draws when a render was requested; Render clears the request
        // after building its pass, so it draws once.
        if (c->Enabled() || c->RenderRequested()) mCameras.push_back(c);
    }

    mBackend->BeginFrame(Application::ScreenWidth(), Application::ScreenHeight());
    for (Camera* c : mCameras) {
        BuildPass(*c);
        c->ClearRenderRequest();
        mBackend->DrawPass(mFrame, mFrame.passes.back());
    }
    mBackend->EndFrame();
}

void Renderer::BuildPass(Camera& camera) {
    RenderFrame::Pass pass;
    pass.camera = Ref<Camera>(&camera);
    const glm::mat4 view = camera.WorldToCameraMatrix();
    pass.viewProjection = camera.ProjectionMatrix() * view;
    pass.firstDraw = static_cast<uint32_t>(mFrame.draws.size());
    pass.firstBatch = static_cast<uint32_t>(mFrame.batches.size());
    const Frustum frustum(pass.viewProjection);
    const int32_t mask = camera.CullingMask();

    for (const auto& ref : MeshRenderer::Live()) {
        MeshRenderer* r = ref.Get();
        if (!r) continue;
        const Mesh* mesh = r->SharedMesh().get();
        if (!mesh || mesh->IndexCount() == 0 || !Layers::InMask(mask, r->GetNode().Layer())) continue;
        const BoundingBox bounds = r->Bounds();
        if (!frustum.Meets(bounds)) continue;
        const float depth = (view * glm::vec4(bounds.center, 1.0f)).z;
        const auto& materials = r->SharedMaterials();
        for (size_t i = 0; i < materials.size(); ++i) {
            const Material* m = materials[i].get();
            // With 3 materials and 2 sub-meshes, the materials draw sub-meshes 0, 1 and 1.
            const int sub = std::min(static_cast<int>(i), mesh->SubMeshCount() - 1);
            if (!m || mesh->Triangles(sub).empty()) continue;
            mFrame.draws.push_back({ref, m, sub, m->RenderQueue(), depth});
        }
    }
    // Taken after the loop, since push_back may move the array. Sorting from here leaves earlier
    // cameras' draws in place.
    auto first = mFrame.draws.begin() + pass.firstDraw;
    std::sort(first, mFrame.draws.end(), DrawsBefore);
    pass.drawCount = static_cast<uint32_t>(mFrame.draws.size()) - pass.firstDraw;

    for (uint32_t i = pass.firstDraw; i < pass.firstDraw + pass.drawCount; ++i) {
        const Material* m = mFrame.draws[i].material;
        // The size check keeps this pass from extending the previous camera's last batch.
        // Materials A A B A give batches of 2, 1 and 1 draws.
        if (mFrame.batches.size() > pass.firstBatch && mFrame.batches.back().material == m)
            ++mFrame.batches.back().drawCount;
        else
            mFrame.batches.push_back({m, i, 1});
    }
    pass.batchCount = static_cast<uint32_t>(mFrame.batches.size()) - pass.firstBatch;
    mFrame.passes.push_back(pass);
}
