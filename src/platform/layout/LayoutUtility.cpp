/*
 * Works out a rectangle's layout sizes by asking the enabled layout elements on its node. Resolve
 * holds the shared choice between them, and each query passes it a getter for one size on one
 * axis. Nothing is cached, so a changed element counts at the next call.
 */
#include "platform/layout/LayoutUtility.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/layout/ILayoutElement.h"
#include "platform/layout/LayoutElement.h"

namespace {
template <class Get>
float Resolve(const RectTransform& rect, Get get) {
    float value = 0.0f;
    // Starts far below the usual priorities 0 and 1, so the first element that gives a size
    // replaces the 0.
    int priority = -1000000;
    for (const auto& c : rect.GetNode().Components()) {
        if (!c->Enabled()) continue;
        const auto* element = dynamic_cast<const ILayoutElement*>(c.get());
        if (!element) continue;
        const float v = get(*element);
        // A negative size is passed over before priorities are compared, so an unset high-priority
        // element does not hide a lower one.
        if (v < 0.0f) continue;
        const int p = element->LayoutPriority();
        // With 40 and 50 at priority 0 the result is 50; adding 30 at priority 1 makes it 30.
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::HORIZONTAL
               ? Resolve(rect, [](const ILayoutElement& e) { return e.MinWidth(); })
               : Resolve(rect, [](const ILayoutElement& e) { return e.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, RectTransform::Axis axis) {
    const float preferred = axis == RectTransform::Axis::HORIZONTAL
                                ? Resolve(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); })
                                : Resolve(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); });
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::HORIZONTAL
               ? Resolve(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); })
               : Resolve(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); });
}

bool LayoutUtility::TakesPart(const RectTransform& rect) {
    if (!rect.GetNode().ActiveInHierarchy()) return false;
    const LayoutElement* element = rect.GetNode().GetComponent<LayoutElement>();
    // A disabled LayoutElement cannot take the rectangle out of the layout.
    return !(element && element->Enabled() && element->IgnoreLayout());
}
