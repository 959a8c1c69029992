#pragma once
// A forced layout update: the layout groups of a tree of rectangles place their children now,
// from the top down, and the texts in it fit themselves into their rectangles again. Sizes that
// a group reads from its children are worked out as it asks, so one pass suffices for a tree
// whose minimum and preferred sizes do not depend on the places it hands out.
class Node;
class RectTransform;

class LayoutRebuilder {
public:
    // The rectangle and everything below it.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // The whole tree of rectangles the node belongs to (from its topmost rectangle).
    static void ForceUpdate(Node& node);
};
