#pragma once
// Draws a mesh with materials at its node's place: sub-mesh i with material i (further
// materials draw the last sub-mesh again). While the component is enabled and its node
// active it is on the renderer's list; a camera draws it when the node's layer is in the
// camera's culling mask and its bounds meet the camera's view.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"

class Mesh;
class Material;
template <class T>
class FieldTable;

class MeshRenderer : public Component {
public:
    enum class ShadowCastingMode { OFF, ON };
    enum class LightProbeUsage { OFF, BLEND_PROBES };
    enum class ReflectionProbeUsage { OFF, BLEND_PROBES };
    enum class MotionVectorGenerationMode { CAMERA, OBJECT, FORCE_NO_MOTION };

    MeshRenderer();
    ~MeshRenderer() override;
    static void Describe(FieldTable<MeshRenderer>& f);

    const std::shared_ptr<Mesh>& SharedMesh() const { return mMesh; }
    void SharedMesh(std::shared_ptr<Mesh> mesh);
    // This renderer's own mesh, made on first use: a copy of the shared mesh, or an empty
    // one. Code that edits its object's geometry (a sprite) works on this.
    const std::shared_ptr<Mesh>& InstanceMesh();

    // The first material, or none.
    std::shared_ptr<Material> SharedMaterial() const;
    void SharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return mMaterials; }
    void SharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of its first material, made on first use and put in its
    // place; what a game engine's renderer hands out as "its material".
    std::shared_ptr<Material> InstanceMaterial();

    // The mesh's bounds in the world.
    BoundingBox Bounds() const;

    // Lighting options: stored for lit shaders; the unlit ones ignore them.
    ShadowCastingMode ShadowCasting() const { return mShadowCasting; }
    void ShadowCasting(ShadowCastingMode mode) { mShadowCasting = mode; }
    bool ReceiveShadows() const { return mReceiveShadows; }
    void ReceiveShadows(bool receive) { mReceiveShadows = receive; }
    LightProbeUsage LightProbes() const { return mLightProbes; }
    void LightProbes(LightProbeUsage usage) { mLightProbes = usage; }
    ReflectionProbeUsage ReflectionProbes() const { return mReflectionProbes; }
    void ReflectionProbes(ReflectionProbeUsage usage) { mReflectionProbes = usage; }
    MotionVectorGenerationMode MotionVectors() const { return mMotionVectors; }
    void MotionVectors(MotionVectorGenerationMode mode) { mMotionVectors = mode; }

    // Creation order; breaks ties between renderers the camera sees at the same depth.
    uint64_t Serial() const { return mSerial; }
    // The renderers that may draw: enabled, on an active node. For the renderer service.
    static const std::vector<Ref<MeshRenderer>>& Live();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Join();
    void Leave();

    std::shared_ptr<Mesh> mMesh;
    bool mOwnMesh = false;      // mMesh was made by InstanceMesh
    bool mOwnMaterial = false;  // mMaterials[0] was made by InstanceMaterial
    std::vector<std::shared_ptr<Material>> mMaterials;
    ShadowCastingMode mShadowCasting = ShadowCastingMode::ON;
    bool mReceiveShadows = true;
    LightProbeUsage mLightProbes = LightProbeUsage::BLEND_PROBES;
    ReflectionProbeUsage mReflectionProbes = ReflectionProbeUsage::BLEND_PROBES;
    MotionVectorGenerationMode mMotionVectors = MotionVectorGenerationMode::OBJECT;
    uint64_t mSerial;
    size_t mLiveSlot = SIZE_MAX;  // index in Live(), or SIZE_MAX
    // The world bounds as of the transform and mesh versions they were made for.
    mutable BoundingBox mWorldBounds;
    mutable uint64_t mBoundsTransformVersion = 0;
    mutable uint64_t mBoundsMeshVersion = 0;
    mutable uint64_t mBoundsMeshId = 0;
};
