#pragma once
// What a layout component tells the layout about its rectangle: the smallest, the preferred and
// the flexible size on each axis (flexible: how much of the room left over it takes, relative to
// its siblings). A value below 0 says nothing; among a node's elements the one of the highest
// priority that says something wins (LayoutUtility).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    virtual int LayoutPriority() const { return 0; }
};
