/*
 * Climbs to the topmost rectangle, then lays out the tree below it, each parent before its
 * children; inactive branches are skipped.
 */
#include "platform/layout/LayoutRebuilder.h"

#include "platform/core/Node.h"
#include "platform/layout/RectTransform.h"
#include "platform/layout/UiText.h"
#include "platform/layout/VerticalLayoutGroup.h"

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    Node& node = rect.GetNode();
    if (!node.ActiveInHierarchy()) return;
    // Positions are brought up to date first, then the group places its children, and the text
    // refreshes before the recursion goes down.
    rect.Apply();
    if (VerticalLayoutGroup* group = node.GetComponent<VerticalLayoutGroup>(); group && group->Enabled())
        group->SetLayout();
    if (UiText* text = node.GetComponent<UiText>()) text->Refresh();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (RectTransform* child = node.Child(i)->GetComponent<RectTransform>())
            ForceRebuildLayoutImmediate(*child);
}

void LayoutRebuilder::ForceUpdate(Node& node) {
    RectTransform* top = nullptr;
    // The climb runs to the root, so the last match is the topmost rectangle.
    for (Node* n = &node; n; n = n->Parent())
        if (RectTransform* r = n->GetComponent<RectTransform>()) top = r;
    if (top) ForceRebuildLayoutImmediate(*top);
}
