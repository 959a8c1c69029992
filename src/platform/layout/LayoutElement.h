#pragma once
// Sizes set by hand for the layout of its node's rectangle; they win over what the node's other
// layout components say. A size below 0 is not set. IgnoreLayout takes the rectangle out of its
// parent's layout group.
#include "platform/core/Component.h"
#include "platform/layout/ILayoutElement.h"

template <class T>
class FieldTable;

class LayoutElement : public Component, public ILayoutElement {
public:
    static void Describe(FieldTable<LayoutElement>& f);

    bool IgnoreLayout() const { return mIgnoreLayout; }
    void IgnoreLayout(bool ignore) { mIgnoreLayout = ignore; }
    float MinWidth() const override { return mMinWidth; }
    void MinWidth(float width) { mMinWidth = width; }
    float PreferredWidth() const override { return mPreferredWidth; }
    void PreferredWidth(float width) { mPreferredWidth = width; }
    float FlexibleWidth() const override { return mFlexibleWidth; }
    void FlexibleWidth(float width) { mFlexibleWidth = width; }
    float MinHeight() const override { return mMinHeight; }
    void MinHeight(float height) { mMinHeight = height; }
    float PreferredHeight() const override { return mPreferredHeight; }
    void PreferredHeight(float height) { mPreferredHeight = height; }
    float FlexibleHeight() const override { return mFlexibleHeight; }
    void FlexibleHeight(float height) { mFlexibleHeight = height; }
    int LayoutPriority() const override { return mLayoutPriority; }
    void LayoutPriority(int priority) { mLayoutPriority = priority; }

private:
    bool mIgnoreLayout = false;
    float mMinWidth = -1.0f;
    float mPreferredWidth = -1.0f;
    float mFlexibleWidth = -1.0f;
    float mMinHeight = -1.0f;
    float mPreferredHeight = -1.0f;
    float mFlexibleHeight = -1.0f;
    int mLayoutPriority = 1;
};
