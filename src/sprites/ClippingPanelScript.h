#pragma once
// Cuts the content of a panel (a scrolling list, a help page) off at a rectangle: every renderer
// below the panel's object draws with private copies of its clipping-capable materials (those
// whose shader reads "_XyWidthHeight", as "wuz/UnlitTransparentAlphaClip" does), and after every
// frame the copies get the rectangle (X, Y, Width, Height in the panel's own space), the soft
// edge widths and the panel's world-to-local matrix.
//
// Renderers that share a material share its copy. A panel inside a panel: the inner panel's
// object draws with the outer panel's copies, its content with the inner panel's.
#include <memory>
#include <unordered_map>

#include "platform/core/Component.h"

class Material;
class MeshRenderer;
template <class T>
class FieldTable;

class ClippingPanelScript : public Component {
public:
    static void Describe(FieldTable<ClippingPanelScript>& f);

    bool ActiveInEditModeFlag = false;  // scene-editing aid
    float X = 0.0f;                     // the rectangle's bottom-left corner, panel space
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool SoftClipFlag = false;   // kept; the soft ranges alone decide the fade
    float LeftSoftRange = 0.0f;  // widths of the fade inside each edge
    float RightSoftRange = 0.0f;
    float TopSoftRange = 0.0f;
    float BottomSoftRange = 0.0f;

    // Forgets every copy and gives the content copies again (content added since, say).
    void Refresh();
    void ApplyMaterials(MeshRenderer& renderer) { SetMaterials(renderer); }
    void SetMaterials(MeshRenderer& renderer);
    void Release();
    std::shared_ptr<Material> CreateClippingMaterial(const std::shared_ptr<Material>& mat);
    // The copies by the instance id of their original; a copy's own id maps to none.
    const std::unordered_map<int, std::shared_ptr<Material>>& UsedMaterials() const { return mUsedMaterials; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Search(Node& node);

    std::unordered_map<int, std::shared_ptr<Material>> mUsedMaterials;
};
