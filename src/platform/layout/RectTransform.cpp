/*
 * Derives a rectangle's size and its node's local position from anchors, pivot, anchored position
 * and size delta. Size is computed on demand up through the parent rectangles, while Apply writes
 * positions and passes the change down. The setters call Apply, so code that changes a member
 * directly must do so too.
 */
#include "platform/layout/RectTransform.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(RectTransform, Component, &RectTransform::Describe);

void RectTransform::Describe(FieldTable<RectTransform>& f) {
    f.Field("AnchorMin", &RectTransform::mAnchorMin);
    f.Field("AnchorMax", &RectTransform::mAnchorMax);
    f.Field("Pivot", &RectTransform::mPivot);
    f.Field("AnchoredPosition", &RectTransform::mAnchoredPosition);
    f.Field("SizeDelta", &RectTransform::mSizeDelta);
}

void RectTransform::Awake() {
    Apply();
}

void RectTransform::AnchorMin(const glm::vec2& anchor) {
    mAnchorMin = anchor;
    Apply();
}
void RectTransform::AnchorMax(const glm::vec2& anchor) {
    mAnchorMax = anchor;
    Apply();
}
void RectTransform::Pivot(const glm::vec2& pivot) {
    mPivot = pivot;
    Apply();
}
void RectTransform::AnchoredPosition(const glm::vec2& position) {
    mAnchoredPosition = position;
    Apply();
}
void RectTransform::SizeDelta(const glm::vec2& delta) {
    mSizeDelta = delta;
    Apply();
}

RectTransform* RectTransform::ParentRect() const {
    const Node* parent = GetNode().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    // The anchors take a share of the parent and the delta adds to it: a parent 200 wide, anchors
    // 0 to 1 and delta -20 give 180. Equal anchors leave the delta alone.
    return parentSize * (mAnchorMax - mAnchorMin) + mSizeDelta;
}

::Rect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    // The pivot is the local origin: width 100 with pivot 0.25 runs from -25 to 75.
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const ::Rect r = LocalRect();
    const Node& node = GetNode();
    return {node.TransformPoint({r.x, r.y, 0.0f}), node.TransformPoint({r.x, r.YMax(), 0.0f}),
            node.TransformPoint({r.XMax(), r.YMax(), 0.0f}), node.TransformPoint({r.XMax(), r.y, 0.0f})};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->Size()[a] : 0.0f;
    // Solves Size() for the delta: for 150 in a parent 200 wide with anchors 0 to 0.5, the delta
    // is 50.
    mSizeDelta[a] = size - parentSize * (mAnchorMax[a] - mAnchorMin[a]);
    Apply();
}

void RectTransform::Apply() {
    Node& node = GetNode();
    if (const RectTransform* parent = ParentRect()) {
        const ::Rect p = parent->LocalRect();
        const glm::vec2 anchor = glm::mix(mAnchorMin, mAnchorMax, mPivot);
        // In a parent 200 wide with pivot 0.5, both anchors at 1 and an anchored position of -10
        // give x = -100 + 200 - 10 = 90.
        const glm::vec2 xy = glm::vec2(p.x, p.y) + glm::vec2(p.width, p.height) * anchor + mAnchoredPosition;
        const glm::vec3 now = node.LocalPosition();
        // Keeps the node's z and skips the write when x and y are unchanged.
        if (now.x != xy.x || now.y != xy.y) node.LocalPosition({xy.x, xy.y, now.z});
    }
    // Children depend on this size and pivot, so they are updated even when this node did not move
    // or has no parent rectangle.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (RectTransform* child = node.Child(i)->GetComponent<RectTransform>()) child->Apply();
}
