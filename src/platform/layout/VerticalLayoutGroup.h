#pragma once
// Lays the child rectangles of its node out from top to bottom, inside the margins and with
// Spacing between them. Each child gets a height between its minimum and preferred height as the
// room allows, plus a share of the room left over by its flexible height (every child counts as
// flexible 1 with ChildForceExpandHeight); its width is the inner width when it is flexible
// (ChildForceExpandWidth), else its preferred width within the inner width. ChildAlignment
// places children that leave room over. As a layout element the group's own sizes are its
// children's, summed down the column, widest across, with the margins.
//
// Children are placed by LayoutRebuilder (a forced layout update), not every frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/layout/ILayoutElement.h"
#include "platform/layout/RectOffset.h"
#include "platform/render/TextAnchor.h"

class RectTransform;
template <class T>
class FieldTable;

class VerticalLayoutGroup : public Component, public ILayoutElement {
public:
    static void Describe(FieldTable<VerticalLayoutGroup>& f);

    const RectOffset& Padding() const { return mPadding; }
    void Padding(const RectOffset& padding) { mPadding = padding; }
    float Spacing() const { return mSpacing; }
    void Spacing(float spacing) { mSpacing = spacing; }
    TextAnchor ChildAlignment() const { return mChildAlignment; }
    void ChildAlignment(TextAnchor alignment) { mChildAlignment = alignment; }
    bool ChildForceExpandWidth() const { return mChildForceExpandWidth; }
    void ChildForceExpandWidth(bool expand) { mChildForceExpandWidth = expand; }
    bool ChildForceExpandHeight() const { return mChildForceExpandHeight; }
    void ChildForceExpandHeight(bool expand) { mChildForceExpandHeight = expand; }

    float MinWidth() const override;
    float PreferredWidth() const override;
    float FlexibleWidth() const override;
    float MinHeight() const override;
    float PreferredHeight() const override;
    float FlexibleHeight() const override;

    // Sizes and places the children now.
    void SetLayout();
    // The child rectangles that take part, in order.
    std::vector<RectTransform*> LayoutChildren() const;

    void Awake() override;

private:
    RectTransform& Rect();
    // Visits the child rectangles that take part (without building a list: the sizes are asked
    // every frame); answers how many there were.
    template <class F>
    int ForEachChild(F visit) const;

    RectOffset mPadding;
    float mSpacing = 0.0f;
    TextAnchor mChildAlignment = TextAnchor::UPPER_LEFT;
    bool mChildForceExpandWidth = true;
    bool mChildForceExpandHeight = true;
};
