/*
 * Registers the hand-set layout sizes as a component and ties each field name to its member. Scene
 * and template files use these names as keys, so a renamed field no longer matches values already
 * stored.
 */
#include "platform/layout/LayoutElement.h"

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(LayoutElement, Component, &LayoutElement::Describe);

void LayoutElement::Describe(FieldTable<LayoutElement>& f) {
    f.Field("IgnoreLayout", &LayoutElement::mIgnoreLayout);
    f.Field("MinWidth", &LayoutElement::mMinWidth);
    f.Field("PreferredWidth", &LayoutElement::mPreferredWidth);
    f.Field("FlexibleWidth", &LayoutElement::mFlexibleWidth);
    f.Field("MinHeight", &LayoutElement::mMinHeight);
    f.Field("PreferredHeight", &LayoutElement::mPreferredHeight);
    f.Field("FlexibleHeight", &LayoutElement::mFlexibleHeight);
    f.Field("LayoutPriority", &LayoutElement::mLayoutPriority);
}
