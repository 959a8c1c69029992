// The help pages of assets/scenes/help.json, headless on the virtual clock: the next button turns
// the pages in a cycle, the back button closes the help, and every opening starts at the first
// page. Presses arrive as the pointer messages a button gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/HelpScript.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"
#include "sprites/ButtonScript.h"
#include "ui/OnButtonScript.h"

namespace {

class HelpPagesTest : public ::testing::Test {
protected:
    HelpPagesTest() {
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        engine.LoadSceneNow("help");
        engine.RunFrame();
    }

    Node& Help() { return *engine.Find("/Help"); }
    HelpScript& Script() { return *Help().GetComponent<HelpScript>(); }
    Node& Button(const char* name) { return *engine.Find(std::string("/Help/") + name); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // The pages shown, by index.
    std::vector<int> Shown() {
        std::vector<int> shown;
        for (size_t i = 0; i < Script().HelpPages.size(); ++i)
            if (Script().HelpPages[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // A tap: the finger goes down, and up after `holdFrames`; then the tip is waited out.
    void Tap(const char* name, int holdFrames = 1) {
        Button(name).SendMessage("OnMouseDown");
        Frames(holdFrames);
        Button(name).SendMessage("OnMouseUp");
        Frames(30);
    }

    LogCapture log;
    Engine engine;
};

TEST_F(HelpPagesTest, TheSceneLoadsWithTheFirstPageShown) {
    ASSERT_GE(Script().HelpPages.size(), 4u);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

TEST_F(HelpPagesTest, NextTurnsThePagesAndAfterTheLastComesTheFirst) {
    const int count = static_cast<int>(Script().HelpPages.size());
    for (int press = 1; press <= count + 1; ++press) {
        Tap("Next");
        EXPECT_EQ(Shown(), std::vector<int>{press % count}) << "after press " << press;
        EXPECT_EQ(Script().CurrentPageNr(), press % count);
    }
}

// One press moves one page whether the finger is lifted at once, during the button's tip
// (0.2 s, 12 frames) or long after it; and the next press works again.
TEST_F(HelpPagesTest, APressMovesOnePageHoweverLongTheFingerStays) {
    for (int hold : {0, 5, 40}) {
        const int before = Script().CurrentPageNr();
        Tap("Next", hold);
        EXPECT_EQ(Script().CurrentPageNr(), before + 1) << "held " << hold << " frames";
        EXPECT_FALSE(Script().IsButtonBusy());
    }
}

TEST_F(HelpPagesTest, APressWhileTheLastIsHandledIsIgnored) {
    Button("Next").SendMessage("OnMouseDown");
    Frames(2);
    Button("Next").SendMessage("OnMouseUp");
    Button("Next").SendMessage("OnMouseDown");  // during the first press's tip
    Frames(2);
    Button("Next").SendMessage("OnMouseUp");
    Frames(30);
    EXPECT_EQ(Script().CurrentPageNr(), 1);
}

TEST_F(HelpPagesTest, BackClosesTheHelpAndReopeningShowsTheFirstPage) {
    Tap("Next");
    Tap("Next");
    ASSERT_EQ(Script().CurrentPageNr(), 2);
    Tap("Back");
    EXPECT_FALSE(Help().ActiveSelf());
    Help().SetActive(true);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    // The buttons work as before.
    Tap("Next");
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

// Closing the help in the middle of a press (the round closing the bets, say) leaves the
// buttons free at the next opening.
TEST_F(HelpPagesTest, ClosingDuringAPressLeavesTheButtonsFree) {
    Button("Next").SendMessage("OnMouseDown");
    Frames(2);
    Help().SetActive(false);
    Frames(30);
    Help().SetActive(true);
    Button("Next").SendMessage("OnMouseUp");
    Tap("Next");
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(HelpPagesTest, NextPageCopesWithPagesGoneOrNone) {
    HelpScript& help = Script();
    const std::vector<Ref<Node>> pages = help.HelpPages;
    help.NextPage(false);
    pages[2]->SetActive(false);
    help.HelpPages.resize(1);  // the page shown is past the end now
    help.NextPage(false);
    EXPECT_EQ(help.CurrentPageNr(), 0);
    EXPECT_TRUE(pages[0]->ActiveSelf());
    help.HelpPages.clear();
    help.NextPage(false);
    help.NextPage(true);
    EXPECT_EQ(help.CurrentPageNr(), 0);
}

}  // namespace
