// Panels as large as their content, groups whose minimum follows their content, and the
// frame-rate read-out, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "LayoutTestScene.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/layout/UiText.h"
#include "platform/layout/VerticalLayoutGroup.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "sprites/ContentSizeScript.h"
#include "sprites/VerticalLayoutGroupScript.h"
#include "util/FPSScript.h"

namespace {

using Axis = RectTransform::Axis;

class ContentSizeTest : public LayoutTestScene {
protected:
    // A panel with one content rectangle of `content` height; `setUp` sets the panel's fields
    // before it wakes.
    template <class F>
    ContentSizeScript* MakePanel(float content, F setUp) {
        panel = MakeRect("Panel", nullptr, {300.0f, 40.0f});
        Node& node = panel->GetNode();
        // Inactive while it is put together, so the script first wakes and is enabled with its
        // fields set and the content already below it.
        node.SetActive(false);
        auto* script = node.AddComponent<ContentSizeScript>();
        setUp(*script);
        MakeRect("Content", &node, {120.0f, content});
        node.SetActive(true);
        return script;
    }
    // The tests give a panel three frames to reach its size after it starts or is enabled.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // The panel made last. After DestroyImmediate it points at a node that is gone, until the next
    // MakePanel sets it.
    RectTransform* panel = nullptr;
};

TEST_F(ContentSizeTest, ThePanelIsItsContentPlusTheOffsetWithinMinimumAndMaximum) {
    struct Case {
        float content, minY, maxY, offsetY;
        float height;
    };
    // Content plus offset is worked out first and then held to the limits: 60 + 10 = 70 is raised
    // to 100, and 200 + 10 = 210 is cut to 150 or, with a maximum of 0, stays 210.
    const Case cases[] = {
        {60, 100, 0, 10, 100},     // at least the minimum
        {200, 100, 150, 10, 150},  // at most the maximum
        {200, 100, 0, 10, 210},    // no maximum
        {200, 0, -5, 0, 200},      // a negative maximum is none too
    };
    for (const Case& c : cases) {
        MakePanel(c.content, [&](ContentSizeScript& s) {
            s.MinSize = {0.0f, c.minY};
            s.MaxSize = {0.0f, c.maxY};
            s.SizeOffset = {0.0f, c.offsetY};
        });
        RunFrames(3);
        EXPECT_FLOAT_EQ(panel->Size().y, c.height) << c.content << " " << c.minY << " " << c.maxY;
        EXPECT_FLOAT_EQ(panel->Size().x, 300.0f);  // not flagged
        // Each case builds its own panel, so the old one goes with its script and content.
        DestroyImmediate(&panel->GetNode());
    }
}

TEST_F(ContentSizeTest, BothAxesWhenBothAreFlaggedAndTheBoxHoldsEveryActiveRectangle) {
    // The vertical axis is on without being asked for; this adds the horizontal one.
    MakePanel(50.0f, [](ContentSizeScript& s) { s.HorizontalFlag = true; });
    RectTransform* wide = MakeRect("Wide", &panel->GetNode(), {20.0f, 20.0f});
    // Centred 200 to the right and 20 wide, it spans 190 to 210, outside the content's -60 to 60.
    // So the panel needs the box round both and not the widest child, which would give 120.
    wide->AnchoredPosition({200.0f, 0.0f});
    RectTransform* hidden = MakeRect("Hidden", &panel->GetNode(), {1000.0f, 1000.0f});
    // If inactive rectangles counted, the panel would be 1000 wide and high.
    hidden->GetNode().SetActive(false);
    panel->GetNode().GetComponent<ContentSizeScript>()->SetSize();
    // From the content's left edge (-60) to the wide one's right edge (210).
    EXPECT_FLOAT_EQ(panel->Size().x, 270.0f);
    // The wide one spans only -10 to 10 in height, inside the content's -25 to 25, so it adds
    // nothing here.
    EXPECT_FLOAT_EQ(panel->Size().y, 50.0f);
}

TEST_F(ContentSizeTest, WithoutContentThePanelIsItsMinimum) {
    panel = MakeRect("Empty", nullptr, {300.0f, 40.0f});
    auto* s = panel->GetNode().AddComponent<ContentSizeScript>();
    s->MinSize = {0.0f, 12.0f};
    s->SetSize();
    // With no children the content counts as nothing, and the 40 the rectangle was made with gives
    // way to the minimum of 12.
    EXPECT_FLOAT_EQ(panel->Size().y, 12.0f);
}

TEST_F(ContentSizeTest, AColumnGrowsAndThePanelFollowsWithinThreeFrames) {
    panel = MakeRect("Panel", nullptr, {300.0f, 40.0f});
    Node& node = panel->GetNode();
    node.SetActive(false);
    node.AddComponent<ContentSizeScript>();
    // The panel's own group sizes the column by the column's minimum height.
    node.AddComponent<VerticalLayoutGroup>()->ChildForceExpandHeight(false);
    RectTransform* column = MakeRect("Column", &node, {300.0f, 10.0f});
    // Inactive until its fields are set, like the panel above it, so that it starts with the right
    // margins and spacing.
    column->GetNode().SetActive(false);
    auto* script = column->GetNode().AddComponent<VerticalLayoutGroupScript>();
    script->AdjustHeightFlag = true;
    script->Top = 4;
    script->Buttom = 6;
    script->Spacing = 2.0f;
    script->ChildForceExpandHeight = false;
    column->GetNode().SetActive(true);
    for (float h : {30.0f, 40.0f, 50.0f})
        MakeItem("Row", &column->GetNode(), h);
    node.SetActive(true);
    RunFrames(3);
    // The margins 4 and 6, the rows 30, 40 and 50 and two gaps of 2 make 134. The column passes
    // this on as its minimum height, the panel's group gives the column that height, and the panel
    // then measures it.
    EXPECT_FLOAT_EQ(script->Element()->MinHeight(), 4 + 30 + 2 + 40 + 2 + 50 + 6);
    EXPECT_FLOAT_EQ(panel->Size().y, 134.0f);
    EXPECT_EQ(script->Group()->Padding().bottom, 6);

    // One more row; the group adjusts every frame, a refresh resizes the panel.
    MakeItem("Row", &column->GetNode(), 20.0f);
    // The frame lets the column's script take the new row into its minimum; the refresh then
    // measures the panel at once, with no further frame. One more gap and row: 134 + 2 + 20 = 156.
    engine.RunFrame();
    ContentSizeScript::Refresh();
    EXPECT_FLOAT_EQ(panel->Size().y, 156.0f);
}

TEST_F(ContentSizeTest, EnablingRefreshesAgainAndWithoutTheFlagOnlyStartDoes) {
    ContentSizeScript* s = MakePanel(80.0f, [](ContentSizeScript&) {});
    RunFrames(3);
    EXPECT_FLOAT_EQ(panel->Size().y, 80.0f);
    // Changes the content behind the panel's back; turning the script off and on is what makes it
    // measure again.
    panel->GetNode().Child(0)->GetComponent<RectTransform>()->SizeDelta({120.0f, 90.0f});
    s->Enabled(false);
    s->Enabled(true);
    RunFrames(3);
    EXPECT_FLOAT_EQ(panel->Size().y, 90.0f);

    DestroyImmediate(&panel->GetNode());
    // The first measurement comes from the start and still gives 70. Enabling again then does
    // nothing, so the panel keeps 70 although its content is now 90 high.
    s = MakePanel(70.0f, [](ContentSizeScript& f) { f._RefreshOnEnableFlag = false; });
    RunFrames(3);
    EXPECT_FLOAT_EQ(panel->Size().y, 70.0f);
    panel->GetNode().Child(0)->GetComponent<RectTransform>()->SizeDelta({120.0f, 90.0f});
    s->Enabled(false);
    s->Enabled(true);
    RunFrames(3);
    EXPECT_FLOAT_EQ(panel->Size().y, 70.0f);
}

TEST_F(ContentSizeTest, ANewScreenSizeRefreshesWhenAsked) {
    // The screen size belongs to the whole application and not to this engine, so it is noted here
    // and put back at the end; later tests would otherwise run with the changed width.
    const int width = Application::ScreenWidth(), height = Application::ScreenHeight();
    MakePanel(80.0f, [](ContentSizeScript& s) { s.RefreshIfScreenSizeChangedFlag = true; });
    RunFrames(3);
    panel->GetNode().Child(0)->GetComponent<RectTransform>()->SizeDelta({120.0f, 99.0f});
    // A frame without a new screen size leaves the panel at 80 although its content has grown.
    engine.RunFrame();
    EXPECT_FLOAT_EQ(panel->Size().y, 80.0f);
    // One pixel of width is enough to count as a new size, and the panel follows within the next
    // frame.
    Application::ScreenSize(width + 1, height);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(panel->Size().y, 99.0f);
    Application::ScreenSize(width, height);
}

TEST(FpsTest, TheReadOutShowsTheRateOfTheSmoothedFrameTime) {
    Engine engine;
    Node* label = engine.ActiveScene().CreateNode("Fps");
    label->AddComponent<MeshRenderer>();
    auto* text = label->AddComponent<UiText>();
    Node* node = engine.ActiveScene().CreateNode("Meter");
    auto* fps = node->AddComponent<FPSScript>();
    fps->FpsText = Ref<UiText>(text);
    engine.RunFrame();
    // The average starts at 0 and moves a tenth of the way to the new frame time in each frame, so
    // after the first it is a tenth of 1/60.
    EXPECT_FLOAT_EQ(fps->AvgDeltaTime(), 0.1f / 60.0f);
    for (int i = 0; i < 100; ++i)
        engine.RunFrame();
    // What is missing shrinks by the factor 0.9 in each frame. After 101 frames it is about
    // 0.00002 of 1/60, or 4e-7 seconds, inside the tolerance.
    EXPECT_NEAR(fps->AvgDeltaTime(), 1.0f / 60.0f, 1e-6f);
    // The average is still a little below 1/60, so the rate is a little above 60 and rounds up to
    // 61. The expected text is therefore worked out from the average and not written as 60.
    EXPECT_EQ(text->Text(), std::to_string(static_cast<int>(std::ceil(1.0f / fps->AvgDeltaTime()))));
}

}  // namespace
