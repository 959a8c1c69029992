/*
 * Builds a render texture, a quad and a material at Awake and connects them: the camera draws into
 * the texture, and the node's renderer shows it on the quad. The script keeps shared pointers to
 * all three, which lets OnDestroy recognise its own objects and detach only those.
 */
#include "sprites/RenderTargetPictureScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"

REGISTER_COMPONENT(RenderTargetPictureScript, Component, &RenderTargetPictureScript::Describe);

void RenderTargetPictureScript::Describe(FieldTable<RenderTargetPictureScript>& f) {
    using R = RenderTargetPictureScript;
    f.Field("Camera", &R::Camera);
    f.Field("TargetWidth", &R::TargetWidth, 1, kMaxTexels);
    f.Field("TargetHeight", &R::TargetHeight, 1, kMaxTexels);
    f.Field("Width", &R::Width);
    f.Field("Height", &R::Height);
    f.Field("Color", &R::Color);
}

void RenderTargetPictureScript::Awake() {
    // Scenes are checked at load; values set in code are held to the same range.
    mTarget = std::make_shared<RenderTexture>(std::clamp(TargetWidth, 1, kMaxTexels),
                                              std::clamp(TargetHeight, 1, kMaxTexels));
    // The camera is optional; without one the quad and its material are still made. The global
    // qualifier is needed because the field Camera hides the class name.
    if (::Camera* camera = Camera.Get()) camera->TargetTexture(mTarget);

    // Two triangles, clockwise as the camera in front sees them; uv (0, 0) at the bottom left,
    // where the target's first row is.
    const float w = Width * 0.5f, h = Height * 0.5f;
    // The corners run bottom left, top left, top right, bottom right; a Width of 256 puts them at
    // x -128 and 128. The two triangles share the diagonal from corner 0 to corner 2.
    const glm::vec3 corners[4] = {{-w, -h, 0.0f}, {-w, h, 0.0f}, {w, h, 0.0f}, {w, -h, 0.0f}};
    const glm::vec2 uv[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    const uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mMesh = std::make_shared<Mesh>();
    mMesh->Vertices(corners);
    mMesh->Uv(uv);
    mMesh->Triangles(triangles);
    mMesh->RecalculateNormals();
    mMesh->RecalculateBounds();

    // The transparent queue, where the sprites are sorted back to front.
    mMaterial = std::make_shared<Material>("Unlit/Transparent");
    mMaterial->MainTexture(mTarget);
    mMaterial->Color(Color);

    MeshRenderer* renderer = GetNode().GetComponent<MeshRenderer>();
    // A renderer already on the node is reused, and its mesh and material are replaced.
    if (!renderer) renderer = GetNode().AddComponent<MeshRenderer>();
    renderer->SharedMesh(mMesh);
    renderer->SharedMaterial(mMaterial);
    mRenderer = Ref<MeshRenderer>(renderer);
}

void RenderTargetPictureScript::OnDestroy() {
    // The camera may have been given another target since; that one must stay.
    if (::Camera* camera = Camera.Get(); camera && mTarget && camera->TargetTexture() == mTarget)
        camera->TargetTexture(nullptr);
    // The renderer may be gone before this component, hence the checked reference.
    if (MeshRenderer* renderer = mRenderer.Get()) {
        if (mMesh && renderer->SharedMesh() == mMesh) renderer->SharedMesh(nullptr);
        if (mMaterial && renderer->SharedMaterial() == mMaterial) renderer->SharedMaterial(nullptr);
    }
    mRenderer.Reset();
    mMaterial.reset();
    mMesh.reset();
    mTarget.reset();
}
