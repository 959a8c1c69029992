/*
 * Works out a column's own sizes from its children and, in SetLayout, gives each child its size
 * and place. The size queries and SetLayout go through the same filtered walk over the direct
 * children, so the totals always cover the children that get placed. Property setters only store
 * their value; nothing moves until SetLayout runs, and it reads the node's own size, which
 * therefore has to be settled first.
 */
#include "platform/layout/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/layout/LayoutUtility.h"
#include "platform/layout/RectTransform.h"

namespace {
using Axis = RectTransform::Axis;

// Does not clamp t; SetLayout passes a factor already held within 0..1.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// Scenes write margins as [left, right, top, bottom].
template <>
struct FieldCodec<RectOffset> {
    // The shape is checked first because the loop reads elements 0 to 3.
    static void Read(const Json& v, RectOffset& out, LoadContext& ctx) {
        if (!v.is_array() || v.size() != 4) ctx.Fail("expected margins [left, right, top, bottom]");
        // The order here must match the array in Write: [10, 20, 5, 0] sets left 10, right 20, top
        // 5 and bottom 0.
        int* parts[4] = {&out.left, &out.right, &out.top, &out.bottom};
        for (size_t i = 0; i < 4; ++i)
            FieldCodec<int>::Read(v[i], *parts[i], ctx);
    }
    static Json Write(const RectOffset& r, SaveContext&) {
        return Json::array({r.left, r.right, r.top, r.bottom});
    }
};

REGISTER_COMPONENT(VerticalLayoutGroup, Component, &VerticalLayoutGroup::Describe);

void VerticalLayoutGroup::Describe(FieldTable<VerticalLayoutGroup>& f) {
    f.Field("Padding", &VerticalLayoutGroup::mPadding);
    f.Field("Spacing", &VerticalLayoutGroup::mSpacing);
    f.Field("ChildAlignment", &VerticalLayoutGroup::mChildAlignment);
    f.Field("ChildForceExpandWidth", &VerticalLayoutGroup::mChildForceExpandWidth);
    f.Field("ChildForceExpandHeight", &VerticalLayoutGroup::mChildForceExpandHeight);
}

void VerticalLayoutGroup::Awake() {
    if (!GetNode().GetComponent<RectTransform>()) GetNode().AddComponent<RectTransform>();
}

// Adds the rectangle when the node has none, so SetLayout does not depend on Awake having run.
RectTransform& VerticalLayoutGroup::Rect() {
    RectTransform* rect = GetNode().GetComponent<RectTransform>();
    if (!rect) rect = GetNode().AddComponent<RectTransform>();
    return *rect;
}

std::vector<RectTransform*> VerticalLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    ForEachChild([&](RectTransform& r) { children.push_back(&r); });
    return children;
}

// Goes through direct children in node order, which becomes the order from top to bottom. Children
// without a rectangle, or refused by TakesPart, are neither visited nor counted, so they add no
// spacing either.
template <class F>
int VerticalLayoutGroup::ForEachChild(F visit) const {
    int count = 0;
    const Node& node = GetNode();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (RectTransform* r = node.Child(i)->GetComponent<RectTransform>();
            r && LayoutUtility::TakesPart(*r)) {
            visit(*r);
            ++count;
        }
    return count;
}

// The widest child decides, as all share one column: minimum widths 30 and 50 with margins 5 and 5
// give 60. Without children only the margins remain.
float VerticalLayoutGroup::MinWidth() const {
    float width = 0.0f;
    ForEachChild([&](const RectTransform& c) {
        width = std::max(width, LayoutUtility::GetMinSize(c, Axis::HORIZONTAL));
    });
    return width + static_cast<float>(mPadding.Horizontal());
}

// The outer max keeps the preferred width from falling below the minimum, even if a child prefers
// less than its own minimum.
float VerticalLayoutGroup::PreferredWidth() const {
    float width = 0.0f;
    ForEachChild([&](const RectTransform& c) {
        width = std::max(width, LayoutUtility::GetPreferredSize(c, Axis::HORIZONTAL));
    });
    return std::max(width + static_cast<float>(mPadding.Horizontal()), MinWidth());
}

// A maximum, not a sum, since the children do not compete for width. Without children it is 0 even
// when expansion is forced.
float VerticalLayoutGroup::FlexibleWidth() const {
    float flexible = 0.0f;
    ForEachChild([&](const RectTransform& c) {
        flexible = std::max({flexible, LayoutUtility::GetFlexibleSize(c, Axis::HORIZONTAL),
                             mChildForceExpandWidth ? 1.0f : 0.0f});
    });
    return flexible;
}

// Spacing lies only between children: three of height 20 with spacing 5 and vertical margins of 10
// in all give 10 + 60 + 10 = 80.
float VerticalLayoutGroup::MinHeight() const {
    float height = static_cast<float>(mPadding.Vertical());
    const int n =
        ForEachChild([&](const RectTransform& c) { height += LayoutUtility::GetMinSize(c, Axis::VERTICAL); });
    return height + (n > 1 ? mSpacing * static_cast<float>(n - 1) : 0.0f);
}

float VerticalLayoutGroup::PreferredHeight() const {
    float height = static_cast<float>(mPadding.Vertical());
    const int n = ForEachChild(
        [&](const RectTransform& c) { height += LayoutUtility::GetPreferredSize(c, Axis::VERTICAL); });
    return height + (n > 1 ? mSpacing * static_cast<float>(n - 1) : 0.0f);
}

// A sum, because the children divide the spare height among them. The per-child rule must stay the
// same as flexibleH in SetLayout, or the shares would not add up to the spare height.
float VerticalLayoutGroup::FlexibleHeight() const {
    float flexible = 0.0f;
    ForEachChild([&](const RectTransform& c) {
        flexible += std::max(LayoutUtility::GetFlexibleSize(c, Axis::VERTICAL),
                             mChildForceExpandHeight ? 1.0f : 0.0f);
    });
    return flexible;
}

void VerticalLayoutGroup::SetLayout() {
    RectTransform& self = Rect();
    const glm::vec2 size = self.Size();
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;

    const float innerWidth = size.x - static_cast<float>(mPadding.Horizontal());
    // These totals include margins and spacing, so they compare directly with the full height
    // size.y.
    const float totalMin = MinHeight(), totalPreferred = PreferredHeight(), totalFlexible = FlexibleHeight();
    float y = static_cast<float>(mPadding.top);
    // The column as a whole is shifted only if no child can take up the spare height. With height
    // 200, preferred 120 and a middle alignment it starts 40 below the top margin.
    if (totalFlexible == 0.0f && totalPreferred < size.y)
        y += (size.y - totalPreferred) * AnchorRow(mChildAlignment);
    // How far all children grow from minimum to preferred: totals 60 and 100 in a height of 80
    // give 0.5, so a child with 10 and 30 gets 20. Equal totals would divide by zero and give 0
    // instead. Below the total minimum the factor stays 0 and the column runs past the bottom
    // margin.
    const float towardsPreferred =
        totalMin == totalPreferred
            ? 0.0f
            : std::clamp((size.y - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    // Height per unit of flexibility: 200 available, 120 preferred and a total of 4 give 20 for
    // each unit.
    const float perFlexible =
        size.y > totalPreferred && totalFlexible > 0.0f ? (size.y - totalPreferred) / totalFlexible : 0.0f;

    for (RectTransform* child : children) {
        const float minW = LayoutUtility::GetMinSize(*child, Axis::HORIZONTAL);
        const float preferredW = LayoutUtility::GetPreferredSize(*child, Axis::HORIZONTAL);
        const float flexibleW = std::max(LayoutUtility::GetFlexibleSize(*child, Axis::HORIZONTAL),
                                         mChildForceExpandWidth ? 1.0f : 0.0f);
        // The minimum wins over the inner width, so a child can be wider than the space between
        // the margins.
        const float width =
            flexibleW > 0.0f ? std::max(minW, innerWidth) : std::max(minW, std::min(innerWidth, preferredW));
        // A child as wide as the inner width leaves nothing to align; one of 40 in 100, centred,
        // starts 30 past the left margin.
        const float x =
            static_cast<float>(mPadding.left) + (innerWidth - width) * AnchorColumn(mChildAlignment);

        const float minH = LayoutUtility::GetMinSize(*child, Axis::VERTICAL);
        const float preferredH = LayoutUtility::GetPreferredSize(*child, Axis::VERTICAL);
        const float flexibleH = std::max(LayoutUtility::GetFlexibleSize(*child, Axis::VERTICAL),
                                         mChildForceExpandHeight ? 1.0f : 0.0f);
        const float height = Lerp(minH, preferredH, towardsPreferred) + flexibleH * perFlexible;

        // From the parent's top-left corner: x to the right, y downwards.
        const glm::vec2 pivot = child->Pivot();
        // With both anchors on one point the parent's size drops out of the size formula, so
        // SizeDelta is the child's size itself.
        child->AnchorMin({0.0f, 1.0f});
        child->AnchorMax({0.0f, 1.0f});
        child->SizeDelta({width, height});
        // The position is that of the pivot, not of a corner, and the node's y runs upwards. With
        // x 5, y 10, size 100 x 20 and a central pivot it is (55, -20).
        child->AnchoredPosition({x + width * pivot.x, -y - height * (1.0f - pivot.y)});
        y += height + mSpacing;
    }
}
