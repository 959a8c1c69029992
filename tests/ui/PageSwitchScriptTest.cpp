// The page switcher: the history of visited pages, the slides, the callbacks around them and
// the page settings that drop pages from the history, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "ui/PageSwitchScript.h"

namespace {

// Sits on every page template, so each clone reports its "OnPageSwitchAwake".
class PageSwitchTestPage : public Component {
public:
    // Points at the running fixture's log, which it does not own. It is null outside a fixture's
    // lifetime, so the handler checks it before writing.
    static std::vector<std::string>* msLog;
    const MessageMap& Messages() const override {
        // Built once and shared by the instances. It starts from the base class's table, so
        // messages handled there stay handled.
        static const MessageMap map =
            MessageMap(Component::Messages()).On("OnPageSwitchAwake", &PageSwitchTestPage::OnPageSwitchAwake);
        return map;
    }
    // A clone carries its template's name, so the clone of A logs "awake A".
    void OnPageSwitchAwake(PageSwitchScript* switcher) {
        if (msLog && switcher) msLog->push_back("awake " + GetNode().Name());
    }
};
std::vector<std::string>* PageSwitchTestPage::msLog = nullptr;

}  // namespace

REGISTER_COMPONENT(PageSwitchTestPage, Component, [](FieldTable<PageSwitchTestPage>&) {});

namespace {

// The x at which pages are hidden, and so the length of a slide: the two pages in motion stay 1000
// units apart.
constexpr float kHidden = 1000.0f;

// Tests name a page by its template, and the helpers look up its clone, because positions, active
// flags and callbacks all belong to the clone.
class PageSwitchTest : public ::testing::Test {
public:
    PageSwitchTest() {
        // Set before any page exists, so that no awake message is missed.
        PageSwitchTestPage::msLog = &log;
        Node* templates = scene.CreateNode("Templates");
        // The order fixes the indices: pages[0] is A and pages[3] is D, which the accessors and
        // the moves of the history table rely on.
        for (const char* name : {"A", "B", "C", "D"}) {
            Node* page = scene.CreateNode(name, templates);
            page->AddComponent<PageSwitchTestPage>();
            pages.push_back(page);
        }
        templates->SetActive(false);
        Node* clones = scene.CreateNode("Clones");
        Node* blocker = scene.CreateNode("Blocker");
        blocker->SetActive(false);
        switcher = scene.CreateNode("Switcher")->AddComponent<PageSwitchScript>();
        // Both positions share y = 5, so a slide changes x alone and the tests can follow it
        // through X().
        switcher->HiddenPagePosition = {kHidden, 5, 0};
        switcher->VisiblePagePosition = {0, 5, 0};
        switcher->PageCloneParentObj = clones;
        switcher->TouchBlocker = blocker;
        engine.RunFrame();
    }
    // Members are destroyed in reverse order of declaration, so the log goes before the engine and
    // its nodes. Clearing the pointer first keeps a late awake message from writing into a
    // destroyed vector.
    ~PageSwitchTest() override { PageSwitchTestPage::msLog = nullptr; }

    Node* A() const { return pages[0]; }
    Node* B() const { return pages[1]; }
    Node* C() const { return pages[2]; }
    Node* D() const { return pages[3]; }
    std::string Name(Node* page) const { return page ? page->Name() : "none"; }
    // Names are joined oldest first with the current page last: A, then B, then A again reads
    // "ABA". An empty reference shows as "?".
    std::string History() const {
        std::string s;
        for (const Ref<Node>& p : switcher->HistoryList())
            s += p ? p->Name() : "?";
        return s;
    }
    // The page must already have a clone, since the result of GetPageClone is used unchecked.
    float X(Node* page) const { return switcher->GetPageClone(page)->LocalPosition().x; }
    bool Active(Node* page) const { return switcher->GetPageClone(page)->ActiveSelf(); }
    // Frames until the switcher is free; answers how many it took.
    int Settle(int limit = 600) {
        // Gives 0 when the switcher is already free. A switch that never ends gives the limit
        // instead of hanging the test, so it is the caller's next checks that notice it.
        int n = 0;
        while (!switcher->IsSwitched() && n < limit) {
            engine.RunFrame();
            ++n;
        }
        return n;
    }
    // Records the four notifications of a page's clone into the log.
    void Watch(Node* page) {
        // Makes the clone if the page has none yet, which logs an "awake" line; tests that want
        // only what follows clear the log after Watch.
        Node* clone = switcher->InstantiatePage(page);
        // Captured by value, since the callbacks run after this function has returned.
        const std::string n = page->Name();
        switcher->AddActivatePageCallback(clone,
                                          [this, n](PageSwitchScript&) { log.push_back("activate " + n); });
        switcher->AddDeactivatePageCallback(
            clone, [this, n](PageSwitchScript&) { log.push_back("deactivate " + n); });
        switcher->AddActivatePageAfterAnimationCallback(
            clone, [this, n](PageSwitchScript&) { log.push_back("activated " + n); });
        switcher->AddDeactivatePageAfterAnimationCallback(
            clone, [this, n](PageSwitchScript&) { log.push_back("deactivated " + n); });
    }

    // Declared first because the scene's initialiser uses it, and therefore destroyed last.
    Engine engine;
    Scene& scene = engine.NewScene("pages");
    std::vector<Node*> pages;
    // Shared by the awake messages and the callbacks of Watch, so one comparison checks the order
    // among both kinds.
    std::vector<std::string> log;
    PageSwitchScript* switcher = nullptr;
};

TEST_F(PageSwitchTest, FirstSwitchShowsThePageAtOnceAndASecondSwitchToItDoesNothing) {
    Watch(A());
    EXPECT_EQ(log, (std::vector<std::string>{"awake A"}));
    EXPECT_FALSE(switcher->Switch(A()));  // over within its first step
    EXPECT_TRUE(switcher->IsSwitched());
    EXPECT_EQ(History(), "A");
    EXPECT_EQ(switcher->GetPageClone(A())->LocalPosition(), glm::vec3(0, 5, 0));
    EXPECT_TRUE(Active(A()));
    EXPECT_EQ(log, (std::vector<std::string>{"awake A", "activate A", "activated A"}));
    // A is already the current page, so the call adds no history entry and runs no callback: the
    // log keeps its three lines.
    EXPECT_FALSE(switcher->Switch(A()));
    EXPECT_EQ(History(), "A");
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(switcher->IsBackPossible());
}

// The new page comes in from its hidden side and pushes the old one out; a back reverses the
// directions. The touch blocker is up while a slide runs.
TEST_F(PageSwitchTest, SwitchAndBackSlideThePagesAndRunTheCallbacksAroundTheSlide) {
    switcher->Switch(A());
    Watch(A());
    Watch(B());
    // Drops the awake lines of both clones: A's came with the first switch, B's with Watch.
    log.clear();
    EXPECT_TRUE(switcher->Switch(B()));
    // These two run inside Switch, before a frame has passed; their "after animation" partners
    // follow only when the slide is over.
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate A", "activate B"}));
    EXPECT_TRUE(switcher->TouchBlocker->ActiveSelf());
    EXPECT_FALSE(switcher->IsSwitched());
    // The first pass reads B before any frame has run and already wants it below 1000, so Switch
    // itself has to take the first step of the slide. With B at 900, A would stand at -100.
    float lastX = kHidden;
    for (int i = 0; i < 5; ++i) {
        const float x = X(B());
        EXPECT_LT(x, lastX);
        EXPECT_GT(x, 0.0f);
        EXPECT_FLOAT_EQ(X(A()), x - kHidden);  // the old page is pushed along
        lastX = x;
        engine.RunFrame();
    }
    const int frames = Settle();
    EXPECT_GT(frames, 10);  // a slide, not a jump
    EXPECT_FALSE(switcher->TouchBlocker->ActiveSelf());
    EXPECT_EQ(X(B()), 0.0f);
    // A left toward -1000 but ends at +1000: a hidden page has one resting place, whichever way it
    // went out.
    EXPECT_EQ(X(A()), kHidden);
    EXPECT_FALSE(Active(A()));
    EXPECT_TRUE(Active(B()));
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate A", "activate B", "deactivated A", "activated B"}));
    EXPECT_EQ(History(), "AB");
    EXPECT_EQ(switcher->PreviousPage(), A());

    log.clear();
    EXPECT_TRUE(switcher->Back());
    engine.RunFrame();
    EXPECT_LT(X(A()), 0.0f);  // from the other side
    EXPECT_GT(X(B()), 0.0f);  // leaving toward its own hidden side
    Settle();
    EXPECT_EQ(X(A()), 0.0f);
    EXPECT_EQ(X(B()), kHidden);
    EXPECT_EQ(History(), "A");
    // B is no longer in the history and is still the answer: after a back, the previous page is
    // the one just left, not the entry below the current one. After the switch above, both
    // readings gave A.
    EXPECT_EQ(switcher->PreviousPage(), B());
    EXPECT_EQ(switcher->CurrentPageClone(), switcher->GetPageClone(A()));
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate B", "activate A", "deactivated B", "activated A"}));
}

TEST_F(PageSwitchTest, SwitchesAskedInOneFrameRunOneAfterTheOther) {
    switcher->Switch(A());
    EXPECT_TRUE(switcher->Switch(B()));
    EXPECT_TRUE(switcher->Switch(C()));
    EXPECT_FALSE(switcher->IsSwitched());
    engine.RunFrame();
    EXPECT_EQ(History(), "AB");  // C waits
    // Settle stops as soon as the switcher is free, so it must stay busy between the two slides; a
    // stop after the first would leave "AB".
    Settle();
    EXPECT_EQ(History(), "ABC");
    EXPECT_EQ(switcher->GetPageClone(C())->LocalPosition().x, 0.0f);
    EXPECT_FALSE(Active(B()));
}

// What is left of the history, and which pages still have clones, after a few moves. Every move
// is forced (no slide) and settled before the next.
TEST_F(PageSwitchTest, HistoryAfterMovesAndPageSettings) {
    enum Op { SWITCH, SWITCH_REMOVE, BACK, BACK_REMOVE, BACK_TO, BACK_TO_REMOVE };
    struct Move {
        Op op;
        // Index into pages. BACK and BACK_REMOVE don't read it, so their 0 is only a filler.
        int page;
    };
    struct Case {
        const char* what;
        // May be empty. It gets the fixture as an argument, so the lambdas in the table need no
        // capture.
        std::function<void(PageSwitchTest&)> settings;
        std::vector<Move> moves;
        const char* history;
        // Listed from A to D, not in history order. A page can keep its clone after leaving the
        // history, as C does in "back drops the current entry".
        const char* clones;  // pages that still have a clone
    };
    // In "back to the nearest entry" the history is ABACD before the last move. Going down from D,
    // the first A met is the third entry, so C and D are dropped and ABA is left, not just A.
    const Case cases[] = {
        {"switches append", {}, {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 0}}, "ABA", "AB"},
        {"back drops the current entry", {}, {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 2}, {BACK, 0}}, "AB", "ABC"},
        {"back with one entry does nothing", {}, {{SWITCH, 0}, {BACK, 0}}, "A", "A"},
        {"a page with remove-from-history is skipped by a later back",
         [](PageSwitchTest& t) { t.switcher->SetRemoveFromHistory(t.B(), true); },
         {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 2}, {BACK, 0}},
         "A",
         "ABC"},
        {"back-remove-page survives switches",
         [](PageSwitchTest& t) { t.switcher->SetBackRemovePage(t.B(), true); },
         {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 2}},
         "ABC",
         "ABC"},
        {"back-remove-page goes when a back passes it",
         [](PageSwitchTest& t) { t.switcher->SetBackRemovePage(t.B(), true); },
         {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 2}, {BACK_TO, 0}},
         "A",
         "AC"},
        {"back-remove-page goes when a back leaves it",
         [](PageSwitchTest& t) { t.switcher->SetBackRemovePage(t.B(), true); },
         {{SWITCH, 0}, {SWITCH, 1}, {BACK, 0}},
         "A",
         "A"},
        {"remove-page goes on a switch",
         [](PageSwitchTest& t) { t.switcher->SetRemovePage(t.A(), true); },
         {{SWITCH, 0}, {SWITCH, 1}},
         "B",
         "B"},
        {"switch and remove", {}, {{SWITCH, 0}, {SWITCH, 1}, {SWITCH_REMOVE, 2}}, "AC", "AC"},
        {"back and remove", {}, {{SWITCH, 0}, {SWITCH, 1}, {BACK_REMOVE, 0}}, "A", "A"},
        {"back to the nearest entry",
         {},
         {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 0}, {SWITCH, 2}, {SWITCH, 3}, {BACK_TO, 0}},
         "ABA",
         "ABCD"},
        {"back to and remove",
         {},
         {{SWITCH, 0}, {SWITCH, 1}, {SWITCH, 2}, {SWITCH, 3}, {BACK_TO_REMOVE, 0}},
         "A",
         "A"},
        {"back to a page not in the history", {}, {{SWITCH, 0}, {SWITCH, 1}, {BACK_TO, 2}}, "AB", "AB"},
        {"back to the current page", {}, {{SWITCH, 0}, {SWITCH, 1}, {BACK_TO, 1}}, "AB", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must also undo the settings of the case before: one case marks A for removal on a
        // switch, and the next, "switch and remove", expects A to survive one.
        switcher->RemoveAllPages(false);
        engine.RunFrame();
        // Fatal on purpose: with entries left over, the results of the remaining cases would mean
        // nothing.
        ASSERT_EQ(History(), "");
        // Calling an empty std::function throws, so cases without settings are skipped here.
        if (c.settings) c.settings(*this);
        for (const Move& m : c.moves) {
            Node* p = pages[static_cast<size_t>(m.page)];
            switch (m.op) {
                case SWITCH:
                    // The null stands for the page that asks, so no check against the current page
                    // applies; the true forces the move without a slide.
                    switcher->Switch(p, nullptr, true);
                    break;
                case SWITCH_REMOVE:
                    switcher->SwitchAndRemove(p, nullptr, true);
                    break;
                case BACK:
                    switcher->Back(nullptr, true);
                    break;
                case BACK_REMOVE:
                    switcher->BackAndRemove(nullptr, true);
                    break;
                case BACK_TO:
                    switcher->BackTo(p, nullptr, true);
                    break;
                case BACK_TO_REMOVE:
                    switcher->BackToAndRemove(p, nullptr, true);
                    break;
            }
            // Needed even for forced moves, which leave the switcher busy until its next pass;
            // otherwise the next move would be asked while this one is still open.
            Settle();
        }
        engine.RunFrame();  // removed clones go at the end of the frame
        EXPECT_EQ(History(), c.history);
        std::string clones;
        for (Node* p : pages)
            if (switcher->GetPageClone(p)) clones += p->Name();
        EXPECT_EQ(clones, c.clones);
        // The current page is shown, every other clone hidden.
        for (Node* p : pages)
            if (Node* clone = switcher->GetPageClone(p)) {
                // CurrentPage answers the template, not the clone, so it can be compared with the
                // entries of pages.
                EXPECT_EQ(clone->ActiveSelf(), p == switcher->CurrentPage()) << p->Name();
                EXPECT_EQ(clone->LocalPosition().x, p == switcher->CurrentPage() ? 0.0f : kHidden)
                    << p->Name();
            }
    }
}

// Passed-over pages of a BackTo are hidden without a slide: only the current page and the
// target move; a page active in the background stays active.
TEST_F(PageSwitchTest, BackToHidesThePagesBetweenWithoutSlidingThem) {
    switcher->SetActiveInBackground(C(), true);
    for (Node* p : {A(), B(), C(), D()})
        switcher->Switch(p, nullptr, true), Settle();
    EXPECT_TRUE(Active(C()));  // active in the background
    EXPECT_FALSE(Active(B()));
    // Only the pages to be passed over are watched. A and D take part in the slide and would put
    // callbacks of their own into the log.
    Watch(B());
    Watch(C());
    log.clear();
    switcher->BackTo(A());
    engine.RunFrame();
    EXPECT_LT(X(A()), 0.0f);
    EXPECT_EQ(X(B()), kHidden);
    EXPECT_EQ(X(C()), kHidden);
    Settle();
    EXPECT_EQ(History(), "A");
    EXPECT_TRUE(log.empty());  // no callbacks for the pages passed over
    EXPECT_TRUE(Active(C()));
    EXPECT_FALSE(Active(B()));
    EXPECT_FALSE(Active(D()));
}

TEST_F(PageSwitchTest, APageThatIsNotReadyRefusesTheSwitch) {
    switcher->Switch(A());
    // The clone is made ahead of the switch, so that there is something to attach the ready
    // callbacks to.
    Node* clone = switcher->InstantiatePage(B());
    bool ready = false;
    // Answers yes while the callback after it answers no. The refusal below shows that a single
    // yes is not enough.
    switcher->AddPageReadyCallback(clone, [](PageSwitchScript&) { return true; });
    switcher->AddPageReadyCallback(clone, [&ready](PageSwitchScript&) { return ready; });  // the last answers
    EXPECT_FALSE(switcher->Switch(B()));
    EXPECT_TRUE(switcher->IsPageError());
    EXPECT_EQ(History(), "A");
    EXPECT_FALSE(clone->ActiveSelf());
    EXPECT_TRUE(switcher->IsSwitched());
    ready = true;
    // A switch that goes through also clears the error left by the refused one.
    switcher->Switch(B(), nullptr, true);
    EXPECT_FALSE(switcher->IsPageError());
    Settle();
    EXPECT_EQ(History(), "AB");
    // A back to a page that is not ready is refused the same way.
    switcher->AddPageReadyCallback(switcher->GetPageClone(A()), [](PageSwitchScript&) { return false; });
    // The refusal must come before the current entry is dropped, or the history would read "A".
    switcher->Back(nullptr, true);
    Settle();
    EXPECT_TRUE(switcher->IsPageError());
    EXPECT_EQ(History(), "AB");
}

TEST_F(PageSwitchTest, TheSlideWaitsWhileTheNewPageAsksForTime) {
    switcher->Switch(A());
    Node* clone = switcher->InstantiatePage(B());
    int wait = 5;
    // Kept in a variable because the same callback object is handed over again when it is removed.
    const PageSwitchScript::OnPageSwitchRequestCallback holdOn = [&wait](PageSwitchScript&) {
        return wait-- > 0;
    };
    switcher->AddWaitForActivatedPageCallback(clone, holdOn);
    switcher->Switch(B());
    // The callback says yes for wait = 5, 4, 3, 2 and 1, then no from 0 on. The loop reads x
    // before each frame, so it covers the moment after Switch and after each of the first four
    // frames.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(X(B()), kHidden) << i;
        engine.RunFrame();
    }
    engine.RunFrame();
    EXPECT_LT(X(B()), kHidden);
    Settle();
    EXPECT_EQ(X(B()), 0.0f);
    // Taken out again, it holds nothing.
    switcher->RemoveWaitForActivatedPageCallback(clone, holdOn);
    wait = 100;
    // Although A is in the history, this is a switch and not a back, so A comes in from the
    // positive side.
    switcher->Switch(A());
    engine.RunFrame();
    EXPECT_GT(X(A()), 0.0f);
    EXPECT_LT(X(A()), kHidden);
}

TEST_F(PageSwitchTest, AForcedSwitchJumpsAtOnceAndEndsAtTheNextPass) {
    switcher->Switch(A());
    EXPECT_TRUE(switcher->Switch(B(), nullptr, true));
    EXPECT_EQ(X(B()), 0.0f);
    EXPECT_EQ(X(A()), kHidden);
    // The pages are already in place, but the switch counts as finished only after the next frame,
    // which is also when A is found inactive.
    EXPECT_FALSE(switcher->IsSwitched());
    engine.RunFrame();
    EXPECT_TRUE(switcher->IsSwitched());
    EXPECT_FALSE(Active(A()));
}

TEST_F(PageSwitchTest, OnlyTheCurrentPageMaySwitchAwayFromItself) {
    switcher->Switch(A());
    Node* cloneA = switcher->CurrentPageClone();
    Node* cloneB = switcher->InstantiatePage(B());
    // B's clone asks while A is current, so nothing happens, forced or not. The same request from
    // A's clone goes through below.
    switcher->Switch(C(), cloneB, true);
    Settle();
    EXPECT_EQ(History(), "A");
    switcher->Switch(C(), cloneA, true);
    Settle();
    EXPECT_EQ(History(), "AC");
    // A was current when cloneA was fetched, but C is now, so its request for a back is ignored
    // too.
    switcher->Back(cloneA, true);
    Settle();
    EXPECT_EQ(History(), "AC");
}

TEST_F(PageSwitchTest, PreviousPageAndRemovePageTo) {
    switcher->Switch(A());
    // Puts D directly below the current page without showing it: "A" becomes "DA".
    switcher->SetPreviousPage(D());
    EXPECT_EQ(History(), "DA");
    EXPECT_FALSE(Active(D()));
    switcher->SetPreviousPage(D());  // already below the current page
    switcher->SetPreviousPage(A());  // the current page
    EXPECT_EQ(History(), "DA");
    for (Node* p : {B(), C()})
        switcher->Switch(p, nullptr, true), Settle();
    EXPECT_EQ(History(), "DABC");
    // The second argument tells whether the named page goes as well. With false, DABC loses only
    // B; with true, in the next call, DAC loses both D and A.
    switcher->RemovePageTo(A(), false, false);  // B goes; A and the current page stay
    EXPECT_EQ(History(), "DAC");
    switcher->RemovePageTo(D(), true, false);
    EXPECT_EQ(History(), "C");
    EXPECT_EQ(switcher->GetPageClone(A()), nullptr);
    switcher->RemoveAllPages(true);
    EXPECT_EQ(History(), "");
    EXPECT_EQ(switcher->CurrentPage(), nullptr);
}

TEST(PageSwitchMainTest, TheMainSwitcherIsClearedWhenItGoes) {
    Engine engine;
    Scene& scene = engine.NewScene("main");
    Node* node = scene.CreateNode("Main");
    // Inactive first, so that the flag is set before the component wakes up and may register
    // itself as the main switcher.
    node->SetActive(false);
    node->AddComponent<PageSwitchScript>()->MainSwitcherFlag = true;
    EXPECT_EQ(PageSwitchScript::MainSwitcher(), nullptr);
    node->SetActive(true);
    EXPECT_EQ(PageSwitchScript::MainSwitcher(), node->GetComponent<PageSwitchScript>());
    // The static pointer has to be cleared with the component, or it would go on pointing at a
    // destroyed object.
    DestroyImmediate(node);
    EXPECT_EQ(PageSwitchScript::MainSwitcher(), nullptr);
}

}  // namespace
