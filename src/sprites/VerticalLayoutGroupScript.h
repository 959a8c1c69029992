#pragma once
// A vertical layout group whose own minimum size follows its content: at creation it puts a
// VerticalLayoutGroup (margins, spacing, alignment, expansion from its fields) and a
// LayoutElement on its node; every frame, and when a content-size panel measures it, it sets the
// element's minimum height (width) to the group's preferred height (width) when they differ and
// forces a layout update, so the groups around it make room.
#include "platform/core/Component.h"
#include "platform/render/TextAnchor.h"

class LayoutElement;
class VerticalLayoutGroup;
template <class T>
class FieldTable;

class VerticalLayoutGroupScript : public Component {
public:
    static void Describe(FieldTable<VerticalLayoutGroupScript>& f);

    bool AdjustWidthFlag = false;
    bool AdjustHeightFlag = false;
    int Left = 0;  // inner margins
    int Right = 0;
    int Top = 0;
    int Buttom = 0;
    float Spacing = 0.0f;
    TextAnchor ChildAlignment = TextAnchor::UPPER_LEFT;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;

    void Adjust();
    VerticalLayoutGroup* Group() const { return mVlg.Get(); }
    LayoutElement* Element() const { return mLec.Get(); }

    void Awake() override;
    void Update() override;

private:
    void Init();

    Ref<VerticalLayoutGroup> mVlg;
    Ref<LayoutElement> mLec;
    bool mInitFlag = true;  // the group and element are still to be made
};
