/*
 * Keeps the list of renderers a frame may draw, and for a renderer the mesh and materials it
 * shows, which may be shared until an Instance method swaps in a private copy. OnEnable and
 * OnDisable put it on the list and take it off; mLiveSlot remembers its place, so leaving needs no
 * search. Bounds() caches the world box until the node's transform or the mesh changes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace {
uint64_t gNextSerial = 1;

std::vector<Ref<MeshRenderer>>& LiveList() {
    static std::vector<Ref<MeshRenderer>> list;
    return list;
}
}  // namespace

REGISTER_COMPONENT(MeshRenderer, Component, &MeshRenderer::Describe);

void MeshRenderer::Describe(FieldTable<MeshRenderer>& f) {
    f.Field("Materials", &MeshRenderer::mMaterials);
}

MeshRenderer::MeshRenderer() : mSerial(gNextSerial++) {}

MeshRenderer::~MeshRenderer() {
    Leave();
}

const std::vector<Ref<MeshRenderer>>& MeshRenderer::Live() {
    return LiveList();
}

void MeshRenderer::OnEnable() {
    Join();
}
void MeshRenderer::OnDisable() {
    Leave();
}

void MeshRenderer::Join() {
    // Already listed: a second entry would leave one behind when Leave removes the slot it knows.
    if (mLiveSlot != SIZE_MAX) return;
    auto& list = LiveList();
    mLiveSlot = list.size();
    list.emplace_back(this);
}

// Does nothing when not listed, so the destructor can call it after OnDisable did. Leaving slot 1
// of 5 moves the entry of slot 4 into slot 1, tells that renderer its new slot and drops the end.
void MeshRenderer::Leave() {
    if (mLiveSlot == SIZE_MAX) return;
    auto& list = LiveList();
    // Swap the last one into this slot; drawing order never depends on the list's order.
    if (mLiveSlot + 1 != list.size()) {
        list[mLiveSlot] = list.back();
        if (MeshRenderer* moved = list[mLiveSlot].Get()) moved->mLiveSlot = mLiveSlot;
    }
    list.pop_back();
    mLiveSlot = SIZE_MAX;
}

void MeshRenderer::SharedMesh(std::shared_ptr<Mesh> mesh) {
    mMesh = std::move(mesh);
    // A mesh set from outside counts as shared, so the next InstanceMesh call copies it before
    // handing it out for edits.
    mOwnMesh = false;
}

const std::shared_ptr<Mesh>& MeshRenderer::InstanceMesh() {
    if (!mOwnMesh) {
        mMesh = mMesh ? std::make_shared<Mesh>(*mMesh) : std::make_shared<Mesh>();
        mOwnMesh = true;
    }
    return mMesh;
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
    return mMaterials.empty() ? nullptr : mMaterials[0];
}

void MeshRenderer::SharedMaterial(std::shared_ptr<Material> material) {
    if (mMaterials.empty())
        mMaterials.push_back(std::move(material));
    else
        mMaterials[0] = std::move(material);
    mOwnMaterial = false;
}

void MeshRenderer::SharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    mMaterials = std::move(materials);
    mOwnMaterial = false;
}

std::shared_ptr<Material> MeshRenderer::InstanceMaterial() {
    if (mMaterials.empty() || !mMaterials[0]) return nullptr;
    if (!mOwnMaterial) {
        // Replaces the pointer in this renderer's list alone; others keep the shared material. The
        // copy has its own InstanceId, so it no longer batches with them.
        auto copy = std::make_shared<Material>(*mMaterials[0]);
        copy->Name(copy->Name() + " (Instance)");
        mMaterials[0] = std::move(copy);
        mOwnMaterial = true;
    }
    return mMaterials[0];
}

BoundingBox MeshRenderer::Bounds() const {
    if (!mMesh) return {GetNode().Position(), glm::vec3(0.0f)};
    const uint64_t tv = GetNode().TransformVersion();
    // The id is needed besides the version: two different meshes can both be at version 1.
    if (tv != mBoundsTransformVersion || mMesh->Version() != mBoundsMeshVersion ||
        mMesh->Id() != mBoundsMeshId) {
        mWorldBounds = mMesh->Bounds().Transformed(GetNode().LocalToWorldMatrix());
        mBoundsTransformVersion = tv;
        mBoundsMeshVersion = mMesh->Version();
        mBoundsMeshId = mMesh->Id();
    }
    return mWorldBounds;
}
