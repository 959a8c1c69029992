#pragma once
// A picture of what a camera draws into its target: at Awake it makes a render texture of
// TargetWidth x TargetHeight texels, gives it to Camera as its TargetTexture and shows it on a
// quad of Width x Height world units centred on its own node (a MeshRenderer there, an unlit
// transparent material tinted by Color, texture coordinates the right way up). The camera
// draws whenever it is enabled or asked to (Camera::Render()); the picture keeps the last
// drawing. Headless, the texture has no pixels, but the quad and material are the same.
//
// OnDestroy takes the texture back from the camera (when it still holds this one) and the
// mesh and material off the renderer, so nothing keeps showing or drawing into a picture
// that is gone.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class RenderTexture;
template <class T>
class FieldTable;

class RenderTargetPictureScript : public Component {
public:
    static constexpr int kMaxTexels = 4096;

    static void Describe(FieldTable<RenderTargetPictureScript>& f);

    // The camera whose target the picture shows.
    Ref<::Camera> Camera;
    // Texels of the render texture (1 to kMaxTexels).
    int TargetWidth = 256;
    int TargetHeight = 256;
    // The quad's size in world units.
    float Width = 256.0f;
    float Height = 256.0f;
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};

    // What Awake made; none before it and after OnDestroy.
    const std::shared_ptr<RenderTexture>& Target() const { return mTarget; }
    const std::shared_ptr<Material>& PictureMaterial() const { return mMaterial; }
    const std::shared_ptr<Mesh>& PictureMesh() const { return mMesh; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<RenderTexture> mTarget;
    std::shared_ptr<Material> mMaterial;
    std::shared_ptr<Mesh> mMesh;
    Ref<MeshRenderer> mRenderer;
};
