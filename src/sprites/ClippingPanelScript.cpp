/*
 * Clips the content below a node to a rectangle by giving its renderers private copies of their
 * materials and feeding those copies the rectangle. A walk over the descendants in Start or
 * Refresh installs the copies and records them in mUsedMaterials; LateUpdate then writes the
 * current values to each recorded copy. Renderers added later are not picked up until Refresh
 * runs.
 */
#include "sprites/ClippingPanelScript.h"

#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/resources/Resources.h"

REGISTER_COMPONENT(ClippingPanelScript, Component, &ClippingPanelScript::Describe);

void ClippingPanelScript::Describe(FieldTable<ClippingPanelScript>& f) {
    using C = ClippingPanelScript;
    f.Field("ActiveInEditModeFlag", &C::ActiveInEditModeFlag);
    f.Field("X", &C::X);
    f.Field("Y", &C::Y);
    f.Field("Width", &C::Width);
    f.Field("Height", &C::Height);
    f.Field("SoftClipFlag", &C::SoftClipFlag);
    f.Field("LeftSoftRange", &C::LeftSoftRange);
    f.Field("RightSoftRange", &C::RightSoftRange);
    f.Field("TopSoftRange", &C::TopSoftRange);
    f.Field("BottomSoftRange", &C::BottomSoftRange);
}

namespace {
// Interned once: the property update runs every frame.
int XyWidthHeightId() {
    static const int id = Shader::PropertyToID("_XyWidthHeight");
    return id;
}
int RangeId() {
    static const int id = Shader::PropertyToID("_RangeLeftBottomRightTop");
    return id;
}
int WorldToLocalId() {
    static const int id = Shader::PropertyToID("_WorldToLocal");
    return id;
}
}  // namespace

void ClippingPanelScript::Start() {
    Search(GetNode());
    Resources::UnloadUnusedAssets();
}

void ClippingPanelScript::OnDestroy() {
    Release();
}

void ClippingPanelScript::Refresh() {
    mUsedMaterials.clear();
    Search(GetNode());
    Resources::UnloadUnusedAssets();
}

// Renderers keep the copies they were given, but with the map empty LateUpdate no longer updates
// them.
void ClippingPanelScript::Release() {
    mUsedMaterials.clear();
    Resources::UnloadUnusedAssets();
}

void ClippingPanelScript::Search(Node& node) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        // A nested panel looks after its own content.
        if (!child.GetComponent<ClippingPanelScript>()) Search(child);
        // Outside the nested-panel check, because a nested panel's search starts at its children
        // and would miss the renderer on its own node.
        if (MeshRenderer* renderer = child.GetComponent<MeshRenderer>()) SetMaterials(*renderer);
    }
}

void ClippingPanelScript::SetMaterials(MeshRenderer& renderer) {
    std::vector<std::shared_ptr<Material>> materials = renderer.SharedMaterials();
    for (auto& m : materials)
        m = CreateClippingMaterial(m);
    renderer.SharedMaterials(std::move(materials));
}

// mUsedMaterials maps a source's id to its copy and a copy's id to null. With source 7 and copy 9,
// the first visit stores both entries; another renderer using 7 then gets the same copy, and one
// already holding 9 keeps it instead of getting a copy of a copy. Null materials and those without
// the rectangle property come back unchanged.
std::shared_ptr<Material> ClippingPanelScript::CreateClippingMaterial(const std::shared_ptr<Material>& mat) {
    if (!mat || !mat->HasProperty(XyWidthHeightId())) return mat;
    const auto it = mUsedMaterials.find(mat->InstanceId());
    if (it != mUsedMaterials.end()) return it->second ? it->second : mat;
    auto copy = std::make_shared<Material>(*mat);
    copy->Name(mat->Name() + " (clipped)");
    mUsedMaterials.emplace(mat->InstanceId(), copy);
    mUsedMaterials.emplace(copy->InstanceId(), nullptr);
    return copy;
}

void ClippingPanelScript::LateUpdate() {
    const glm::vec4 range(LeftSoftRange, BottomSoftRange, RightSoftRange, TopSoftRange);
    const glm::vec4 rect(X, Y, Width, Height);
    // Read every frame so that the clip area follows the node when it moves, turns or scales.
    const glm::mat4 toLocal = GetNode().WorldToLocalMatrix();
    for (const auto& [id, copy] : mUsedMaterials) {
        if (!copy) continue;
        copy->SetVector(RangeId(), range);
        copy->SetVector(XyWidthHeightId(), rect);
        copy->SetMatrix(WorldToLocalId(), toLocal);
    }
}
