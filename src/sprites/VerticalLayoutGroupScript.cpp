/*
 * Init sets up the layout components once and copies the fields into them; Adjust, run on every
 * frame by Update, calls Init first and then brings the element's minimum size in line with the
 * group. Margins, spacing, alignment and expansion changed after Init therefore do not reach the
 * group, while the two Adjust flags are read on each call.
 */
#include "sprites/VerticalLayoutGroupScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/layout/LayoutElement.h"
#include "platform/layout/LayoutRebuilder.h"
#include "platform/layout/RectTransform.h"
#include "platform/layout/VerticalLayoutGroup.h"

REGISTER_COMPONENT(VerticalLayoutGroupScript, Component, &VerticalLayoutGroupScript::Describe);

void VerticalLayoutGroupScript::Describe(FieldTable<VerticalLayoutGroupScript>& f) {
    using V = VerticalLayoutGroupScript;
    f.Field("AdjustWidthFlag", &V::AdjustWidthFlag);
    f.Field("AdjustHeightFlag", &V::AdjustHeightFlag);
    f.Field("Left", &V::Left);
    f.Field("Right", &V::Right);
    f.Field("Top", &V::Top);
    f.Field("Buttom", &V::Buttom);
    f.Field("Spacing", &V::Spacing);
    f.Field("ChildAlignment", &V::ChildAlignment);
    f.Field("ChildForceExpandWidth", &V::ChildForceExpandWidth);
    f.Field("ChildForceExpandHeight", &V::ChildForceExpandHeight);
}

void VerticalLayoutGroupScript::Awake() {
    Init();
}

void VerticalLayoutGroupScript::Update() {
    Adjust();
}

void VerticalLayoutGroupScript::Init() {
    // Adjust is public and may run before Awake, so whichever comes first does the setup.
    if (!mInitFlag) return;
    mInitFlag = false;
    Node& node = GetNode();
    if (!node.GetComponent<RectTransform>()) node.AddComponent<RectTransform>();
    VerticalLayoutGroup* group = node.GetComponent<VerticalLayoutGroup>();
    // A group already on the node is reused, but its settings are overwritten from the fields
    // below.
    if (!group) group = node.AddComponent<VerticalLayoutGroup>();
    LayoutElement* element = node.GetComponent<LayoutElement>();
    if (!element) element = node.AddComponent<LayoutElement>();
    group->ChildForceExpandWidth(ChildForceExpandWidth);
    group->ChildForceExpandHeight(ChildForceExpandHeight);
    group->ChildAlignment(ChildAlignment);
    group->Padding({Left, Right, Top, Buttom});
    group->Spacing(Spacing);
    mVlg = Ref<VerticalLayoutGroup>(group);
    mLec = Ref<LayoutElement>(element);
}

void VerticalLayoutGroupScript::Adjust() {
    Init();
    VerticalLayoutGroup* group = mVlg.Get();
    LayoutElement* element = mLec.Get();
    if (!group || !element) return;
    bool changed = false;
    // Compared first so that a settled layout forces no update: a minimum of 80 against a
    // preferred 120 is raised once, and the next frame finds 120 on both sides.
    if (AdjustHeightFlag && element->MinHeight() != group->PreferredHeight()) {
        element->MinHeight(group->PreferredHeight());
        changed = true;
    }
    if (AdjustWidthFlag && element->MinWidth() != group->PreferredWidth()) {
        element->MinWidth(group->PreferredWidth());
        changed = true;
    }
    if (changed) LayoutRebuilder::ForceUpdate(GetNode());
}
