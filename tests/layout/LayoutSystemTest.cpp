// Rectangles that follow their parents, vertical layout groups, layout elements and texts in
// rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LayoutTestScene.h"
#include "platform/layout/LayoutRebuilder.h"
#include "platform/layout/LayoutUtility.h"
#include "platform/layout/UiText.h"
#include "platform/layout/VerticalLayoutGroup.h"
#include "platform/render/Font.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Axis = RectTransform::Axis;

// Reads the file on the first call and shares that one font with later callers. The font has to be
// installed at this path: file_size throws when the file is missing.
std::shared_ptr<Font> DejaVu() {
    static const std::shared_ptr<Font> font = [] {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::vector<uint8_t> bytes(std::filesystem::file_size(path));
        std::ifstream(path, std::ios::binary)
            .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::make_shared<Font>("DejaVuSans", std::move(bytes));
    }();
    return font;
}

// Adds nothing to the fixture; it gives the rectangle tests a suite name of their own.
class RectTest : public LayoutTestScene {};

TEST_F(RectTest, ARectFollowsItsParentThroughAnchorsAndPivot) {
    RectTransform* root = MakeRect("Panel", nullptr, {400.0f, 300.0f});
    root->GetNode().LocalPosition({7.0f, 8.0f, 5.0f});
    // The size here is added to the span of the anchors. Across, the anchors are the parent's full
    // width apart, so 400 + 0 = 400; down, they lie on one line, so 0 + 20 = 20.
    RectTransform* child = MakeRect("Child", &root->GetNode(), {0.0f, 20.0f});
    child->AnchorMin({0.0f, 1.0f});
    child->AnchorMax({1.0f, 1.0f});
    child->Pivot({0.5f, 1.0f});
    // Stretched across the top edge of the parent, hanging from it.
    EXPECT_EQ(child->Size(), glm::vec2(400.0f, 20.0f));
    // The position is that of the pivot, the middle of the child's top edge. The parent is 300
    // high about its centre, so its top edge is at 150.
    EXPECT_EQ(child->GetNode().LocalPosition(), glm::vec3(0.0f, 150.0f, 0.0f));
    // World corners include the root's own place (7, 8, 5): the left edge is 7 - 200 = -193, the
    // top 8 + 150 = 158 and the bottom 20 below that, 138.
    const auto corners = child->GetWorldCorners();
    EXPECT_EQ(corners[0], glm::vec3(-193.0f, 138.0f, 5.0f));  // bottom-left
    EXPECT_EQ(corners[2], glm::vec3(207.0f, 158.0f, 5.0f));   // top-right
    // The root keeps its node where the scene put it.
    EXPECT_EQ(root->GetNode().LocalPosition(), glm::vec3(7.0f, 8.0f, 5.0f));

    // Only the parent is changed; the child's size and place have to follow with no call on the
    // child. The top edge is now at 100 / 2 = 50.
    root->SizeDelta({600.0f, 100.0f});
    EXPECT_EQ(child->Size(), glm::vec2(600.0f, 20.0f));
    EXPECT_EQ(child->GetNode().LocalPosition(), glm::vec3(0.0f, 50.0f, 0.0f));

    // The anchors stay and the delta makes up the difference: they are 600 apart, so a width of
    // 100 takes a delta of -500.
    child->SetSizeWithCurrentAnchors(Axis::HORIZONTAL, 100.0f);
    EXPECT_FLOAT_EQ(child->SizeDelta().x, -500.0f);
    EXPECT_FLOAT_EQ(child->Size().x, 100.0f);
}

class GroupTest : public LayoutTestScene {
protected:
    // A column 200 high with margins 5, 5, 10, 10, spacing 4 and three items of 20, 30, 50.
    VerticalLayoutGroup* MakeColumn(bool expandHeight, TextAnchor alignment = TextAnchor::UPPER_LEFT) {
        // Each call makes a new column and points `column` and `items` at it, so a test that calls
        // it again destroys the old column first.
        column = MakeRect("Column", nullptr, {100.0f, 200.0f});
        auto* group = column->GetNode().AddComponent<VerticalLayoutGroup>();
        // 5 at the left and right, 10 at the top and bottom.
        group->Padding({5, 5, 10, 10});
        group->Spacing(4.0f);
        group->ChildForceExpandHeight(expandHeight);
        group->ChildAlignment(alignment);
        // The first number is the preferred height and the second the minimum. All three items
        // have the minimum 10, so they differ only in how far they can shrink.
        items[0] = MakeItem("A", &column->GetNode(), 20.0f, 10.0f);
        items[1] = MakeItem("B", &column->GetNode(), 30.0f, 10.0f);
        items[2] = MakeItem("C", &column->GetNode(), 50.0f, 10.0f);
        return group;
    }
    RectTransform* column = nullptr;
    RectTransform* items[3] = {};
};

// Down the column sizes add up, with margins and two gaps: 128 preferred and 58 at least. Across
// they don't: the items lie below one another, so the width is that of one item, 40, plus the
// margins.
TEST_F(GroupTest, TheGroupsSizesAreItsChildrensDownTheColumn) {
    VerticalLayoutGroup* group = MakeColumn(false);
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 10 + 20 + 4 + 30 + 4 + 50 + 10);
    EXPECT_FLOAT_EQ(group->MinHeight(), 10 + 10 + 4 + 10 + 4 + 10 + 10);
    EXPECT_FLOAT_EQ(group->PreferredWidth(), 5 + 40 + 5);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*column, Axis::VERTICAL), 128.0f);
}

TEST_F(GroupTest, ChildrenStackFromTheTopAsTheRoomAllows) {
    struct Case {
        bool expand;
        TextAnchor alignment;
        float columnHeight;
        glm::vec2 a, b, c;  // top and height of each item
    };
    // The items prefer 128 in all, so a height of 200 leaves 72: half of it, 36, moves the first
    // item from 10 to 46, or a third, 24, is added to each. A height of 93 lies halfway between
    // the minimum 58 and 128, so each item gets half the way from its minimum to what it prefers:
    // 15, 20 and 30.
    const Case cases[] = {
        // Room to spare, nothing flexible: preferred heights from the top.
        {false, TextAnchor::UPPER_LEFT, 200, {10, 20}, {34, 30}, {68, 50}},
        // The same in the middle: shifted by half the room left over.
        {false, TextAnchor::MIDDLE_LEFT, 200, {46, 20}, {70, 30}, {104, 50}},
        // Every child flexible: the room left over is shared.
        {true, TextAnchor::UPPER_LEFT, 200, {10, 44}, {58, 54}, {116, 74}},
        // Less room than preferred: between minimum and preferred, alike for all.
        {false, TextAnchor::UPPER_LEFT, 93, {10, 15}, {29, 20}, {53, 30}},
        // Less than the minimum: the minimum, overflowing.
        {false, TextAnchor::UPPER_LEFT, 20, {10, 10}, {24, 10}, {38, 10}},
    };
    for (const Case& c : cases) {
        VerticalLayoutGroup* group = MakeColumn(c.expand, c.alignment);
        column->SizeDelta({100.0f, c.columnHeight});
        // Places the items at once, so no frame has to run after the column's height changed.
        group->SetLayout();
        EXPECT_EQ(TopAndHeight(*items[0]), c.a) << c.columnHeight << " " << c.expand;
        EXPECT_EQ(TopAndHeight(*items[1]), c.b) << c.columnHeight << " " << c.expand;
        EXPECT_EQ(TopAndHeight(*items[2]), c.c) << c.columnHeight << " " << c.expand;
        DestroyImmediate(&column->GetNode());
    }
}

TEST_F(GroupTest, WidthsFillTheInnerWidthOrKeepThePreferredOneAligned) {
    VerticalLayoutGroup* group = MakeColumn(false, TextAnchor::UPPER_RIGHT);
    group->SetLayout();
    // MakeColumn leaves the forced width at its default, which is on, so the item fills 100 - 5 -
    // 5 = 90 and not just the 40 it prefers.
    EXPECT_FLOAT_EQ(items[0]->Size().x, 90.0f);
    group->ChildForceExpandWidth(false);
    group->SetLayout();
    EXPECT_FLOAT_EQ(items[0]->Size().x, 40.0f);
    // Right-aligned: its right edge on the inner right edge (the column spans -50 .. 50).
    EXPECT_FLOAT_EQ(items[0]->GetNode().LocalPosition().x + items[0]->LocalRect().XMax(), 45.0f);
}

TEST_F(GroupTest, InactiveAndIgnoredChildrenTakeNoPart) {
    VerticalLayoutGroup* group = MakeColumn(false);
    items[1]->GetNode().SetActive(false);
    items[2]->GetNode().GetComponent<LayoutElement>()->IgnoreLayout(true);
    // Only the first item is left between the margins, and a gap belongs between two children, so
    // none is counted.
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 10 + 20 + 10);
    EXPECT_EQ(group->LayoutChildren().size(), 1u);
}

TEST_F(GroupTest, AForcedUpdatePlacesNestedGroupsFromTheTopDown) {
    RectTransform* outer = MakeRect("Outer", nullptr, {100.0f, 300.0f});
    auto* outerGroup = outer->GetNode().AddComponent<VerticalLayoutGroup>();
    outerGroup->ChildForceExpandHeight(false);
    // Starts at 10 high, too small for the leaf, so the 25 checked below can only come from the
    // outer group.
    RectTransform* inner = MakeRect("Inner", &outer->GetNode(), {10.0f, 10.0f});
    inner->GetNode().AddComponent<VerticalLayoutGroup>()->ChildForceExpandHeight(false);
    RectTransform* leaf = MakeItem("Leaf", &inner->GetNode(), 25.0f);
    MakeItem("Below", &outer->GetNode(), 5.0f);
    // Called on the leaf, yet the groups above it are laid out too. The outer one has to go first:
    // it gives the inner group its height of 25, which the inner one then shares out to the leaf.
    LayoutRebuilder::ForceUpdate(leaf->GetNode());
    EXPECT_FLOAT_EQ(inner->Size().y, 25.0f);
    EXPECT_EQ(TopAndHeight(*leaf), glm::vec2(0.0f, 25.0f));
}

TEST_F(GroupTest, ALayoutElementWinsOverATextsOwnSize) {
    RectTransform* rect = MakeRect("Label", nullptr, {200.0f, 50.0f});
    rect->GetNode().AddComponent<MeshRenderer>();
    auto* text = rect->GetNode().AddComponent<UiText>();
    text->Font(DejaVu());
    text->FontSize(20);
    text->Text("Statistik");
    // Measured and not written as a number, since it depends on the font. The check that follows
    // makes sure the text is wider than 50, and so wider than the 30 used below.
    const float natural = text->PreferredWidth();
    EXPECT_GT(natural, 50.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*rect, Axis::HORIZONTAL), natural);
    // 30 is less than the text's own width on purpose: taking the larger of the two would still
    // give the text's width, so 30 shows that the element goes before the text.
    rect->GetNode().AddComponent<LayoutElement>()->PreferredWidth(30.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*rect, Axis::HORIZONTAL), 30.0f);
}

TEST_F(GroupTest, ATextSitsInItsRectangleByItsAlignment) {
    struct Case {
        TextAnchor alignment;
        float left, top;  // of the text's box, in the rectangle's space (it spans -100 .. 100, -25 .. 25)
    };
    RectTransform* rect = MakeRect("Label", nullptr, {200.0f, 50.0f});
    rect->GetNode().AddComponent<MeshRenderer>();
    auto* text = rect->GetNode().AddComponent<UiText>();
    text->Font(DejaVu());
    text->FontSize(20);
    text->Text("60");
    // The size of the text comes from the font, so the expected edges are worked out from it:
    // centred, the box starts half its width left of 0; at the lower right, it starts its own
    // width before 100 and its top lies its own height above -25.
    const glm::vec2 size = {text->PreferredWidth(), text->PreferredHeight()};
    for (const Case c : {Case{TextAnchor::UPPER_LEFT, -100.0f, 25.0f},
                         Case{TextAnchor::MIDDLE_CENTER, -size.x / 2, size.y / 2},
                         Case{TextAnchor::LOWER_RIGHT, 100.0f - size.x, -25.0f + size.y}}) {
        text->Alignment(c.alignment);
        // Fetched again for each alignment, and no frame runs in between: the mesh already has its
        // new place when it is asked for.
        const BoundingBox& b = text->GetMesh()->Bounds();
        EXPECT_NEAR(b.Min().x, c.left, 1e-3f) << static_cast<int>(c.alignment);
        EXPECT_NEAR(b.Max().y, c.top, 1e-3f) << static_cast<int>(c.alignment);
    }
    // The rectangle grows: the text follows after the frame.
    text->Alignment(TextAnchor::UPPER_LEFT);
    // The pivot stays in the middle, so a width of 300 puts the left edge at -150, where the text
    // has to start.
    rect->SizeDelta({300.0f, 50.0f});
    engine.RunFrame();
    EXPECT_NEAR(text->GetMesh()->Bounds().Min().x, -150.0f, 1e-3f);
}

}  // namespace
