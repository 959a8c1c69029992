#pragma once
// The layout sizes of a rectangle: what the enabled layout components of its node say, the
// one of the highest priority that says something winning (the largest value among equals).
// The preferred size is never below the minimum; sizes nobody gives are 0.
#include "platform/layout/RectTransform.h"

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, RectTransform::Axis axis);
    static float GetPreferredSize(const RectTransform& rect, RectTransform::Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, RectTransform::Axis axis);
    // Whether the rectangle takes part in its parent's layout (active, not ignored).
    static bool TakesPart(const RectTransform& rect);
};
