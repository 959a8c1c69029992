#pragma once
// A rectangle of the user-interface layout on its node: its size and place follow its parent's
// rectangle through anchors (points of the parent's rectangle, 0..1 on each axis), a pivot (the
// point of its own rectangle at the node's origin), an anchored position and a size delta, as
// the usual game-engine UI has them. The rectangle lies in the node's x-y plane.
//
//   size          = parent size x (AnchorMax - AnchorMin) + SizeDelta
//   node position = parent corner + parent size x lerp(AnchorMin, AnchorMax, Pivot) + AnchoredPosition
//
// The node's x and y follow whenever a setter changes something, and the children's rectangles
// follow theirs; z stays. A rectangle whose parent has none keeps its node where it is and is
// SizeDelta large.
#include <array>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"

template <class T>
class FieldTable;

class RectTransform : public Component {
public:
    enum class Axis { HORIZONTAL = 0, VERTICAL = 1 };

    static void Describe(FieldTable<RectTransform>& f);

    const glm::vec2& AnchorMin() const { return mAnchorMin; }
    void AnchorMin(const glm::vec2& anchor);
    const glm::vec2& AnchorMax() const { return mAnchorMax; }
    void AnchorMax(const glm::vec2& anchor);
    const glm::vec2& Pivot() const { return mPivot; }
    void Pivot(const glm::vec2& pivot);
    const glm::vec2& AnchoredPosition() const { return mAnchoredPosition; }
    void AnchoredPosition(const glm::vec2& position);
    const glm::vec2& SizeDelta() const { return mSizeDelta; }
    void SizeDelta(const glm::vec2& delta);

    glm::vec2 Size() const;
    // The rectangle in the node's own space: its bottom-left corner and size.
    ::Rect LocalRect() const;
    // Bottom-left, top-left, top-right, bottom-right, in the world.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Makes the size along one axis `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The rectangle of the parent node, or nullptr.
    RectTransform* ParentRect() const;

    // Puts the node where anchors and position say, and the children's rectangles after it.
    void Apply();

    void Awake() override;

private:
    glm::vec2 mAnchorMin{0.5f};
    glm::vec2 mAnchorMax{0.5f};
    glm::vec2 mPivot{0.5f};
    glm::vec2 mAnchoredPosition{0.0f};
    glm::vec2 mSizeDelta{100.0f};
};
