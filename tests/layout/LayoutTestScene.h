#pragma once
// A headless engine with helpers for trees of rectangles.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/layout/LayoutElement.h"
#include "platform/layout/RectTransform.h"

class LayoutTestScene : public ::testing::Test {
protected:
    // A rectangle of `size` under `parent` (a root when none), anchored at the parent's centre.
    RectTransform* MakeRect(const std::string& name, Node* parent, glm::vec2 size) {
        Node* node = engine.ActiveScene().CreateNode(name, parent);
        auto* rect = node->AddComponent<RectTransform>();
        rect->SizeDelta(size);
        return rect;
    }
    // A child that states its preferred (and minimum) height for its parent's layout.
    RectTransform* MakeItem(const std::string& name, Node* parent, float preferredHeight,
                            float minHeight = -1.0f) {
        RectTransform* rect = MakeRect(name, parent, {10.0f, 10.0f});
        auto* element = rect->GetNode().AddComponent<LayoutElement>();
        element->PreferredHeight(preferredHeight);
        element->MinHeight(minHeight);
        element->PreferredWidth(40.0f);
        return rect;
    }
    // A rectangle's top edge and height in its parent's rectangle, measured from the parent's top.
    static glm::vec2 TopAndHeight(const RectTransform& child) {
        const Rect parent = child.ParentRect()->LocalRect();
        const Rect own = child.LocalRect();
        const float top = child.GetNode().LocalPosition().y + own.YMax();
        return {parent.YMax() - top, own.height};
    }

    Engine engine;
};
