#pragma once
// The page switcher: one page at a time out of a set of page templates, a history of visited
// pages for going back, and a slide in which the new page pushes the old one out.
//
// Each page template is copied once into a page clone under PageCloneParentObj; the switcher
// works on the clones and keeps them (hidden, or active in the background) until the page is
// removed. A new clone receives "OnPageSwitchAwake" with the switcher as argument. Owners and
// pages take part through callbacks per clone: before and after the slide, to hold the slide
// until a page is ready, and to refuse a switch.
//
// All switching runs as tasks on the switcher's own scheduler, advanced once a frame. Only one
// switch or back runs at a time; later ones wait until the switcher is free, one after the
// other. The switch operations start their task at once and answer whether it is still under
// way after its first step.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "scheduler/CoroutineScheduler.h"

class PageSwitchScript : public Component {
public:
    // A callback compares equal to its copies only, so a copy given to Add can be taken out
    // again by Remove.
    template <class R>
    class Callback {
    public:
        Callback() = default;
        template <class F>
        requires std::is_invocable_r_v<R, F, PageSwitchScript&> Callback(F f)
            : mFn(std::make_shared<std::function<R(PageSwitchScript&)>>(std::move(f))) {}
        R operator()(PageSwitchScript& switcher) const { return (*mFn)(switcher); }
        explicit operator bool() const { return mFn && *mFn; }
        bool operator==(const Callback& other) const { return mFn == other.mFn; }

    private:
        std::shared_ptr<std::function<R(PageSwitchScript&)>> mFn;
    };
    // Activate, deactivate, activate-after-animation, deactivate-after-animation.
    using OnPageSwitchCallback = Callback<void>;
    // Wait-for-activated and wait-for-deactivated (true: keep waiting one more frame), page
    // ready (false: refuse the switch). Several in one slot answer with the last one's answer.
    using OnPageSwitchRequestCallback = Callback<bool>;
    using CallbackList = std::vector<OnPageSwitchCallback>;
    using RequestCallbackList = std::vector<OnPageSwitchRequestCallback>;

    // This switcher becomes the main switcher at creation.
    bool MainSwitcherFlag = false;
    // Local position of the shown clone; its x is 0 (the slide ends within 0.01 of it).
    glm::vec3 VisiblePagePosition{0.0f};
    // Local position of hidden clones; its x is the slide distance.
    glm::vec3 HiddenPagePosition{0.0f};
    // Parent of all page clones (none: roots of the scene).
    Ref<Node> PageCloneParentObj;
    // Shown while a slide runs.
    Ref<Node> TouchBlocker;

    static PageSwitchScript* MainSwitcher() { return msMainSwitcherInstance.Get(); }

    // ---- switching ----
    // ifCurrentPageClone: if given, nothing happens unless it is the current page's clone.
    // forceFlag: no slide; the pages jump to their end positions.
    bool Switch(Node* newPage, Node* ifCurrentPageClone = nullptr, bool forceFlag = false);
    // The same, and the page left is removed afterwards.
    bool SwitchAndRemove(Node* newPage, Node* ifCurrentPageClone = nullptr, bool forceFlag = false);
    bool Back(Node* ifCurrentPageClone = nullptr, bool forceFlag = false);
    bool BackAndRemove(Node* ifCurrentPageClone = nullptr, bool forceFlag = false);
    // Back to the nearest history entry of `page` below the current one; the pages between are
    // dropped from the history without a slide of their own.
    bool BackTo(Node* page, Node* ifCurrentPageClone = nullptr, bool forceFlag = false);
    bool BackToAndRemove(Node* page, Node* ifCurrentPageClone = nullptr, bool forceFlag = false);

    // ---- page settings (kept until the page is removed) ----
    // The clone stays active while hidden. With createPageCloneFlag and a page other than the
    // current one, the clone is made at once, hidden.
    void SetActiveInBackground(Node* page, bool activeFlag, bool createPageCloneFlag = false);
    // Leaving the page by a switch drops all its history entries.
    void SetRemoveFromHistory(Node* page, bool removeFlag);
    // Leaving the page by a switch or a back removes it entirely.
    void SetRemovePage(Node* page, bool removeFlag);
    // Leaving (or passing over) the page by a back removes it entirely.
    void SetBackRemovePage(Node* page, bool removeFlag);
    void SetHiddenPagePosition(Node* page, const glm::vec3& position);

    // ---- callbacks per page clone ----
    void AddActivatePageCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void RemoveActivatePageCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void AddDeactivatePageCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void RemoveDeactivatePageCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void AddActivatePageAfterAnimationCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void RemoveActivatePageAfterAnimationCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void AddDeactivatePageAfterAnimationCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void RemoveDeactivatePageAfterAnimationCallback(Node* pageClone, const OnPageSwitchCallback& callback);
    void AddWaitForActivatedPageCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);
    void RemoveWaitForActivatedPageCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);
    void AddWaitForDeactivatedPageCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);
    void RemoveWaitForDeactivatedPageCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);
    void AddPageReadyCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);
    void RemovePageReadyCallback(Node* pageClone, const OnPageSwitchRequestCallback& callback);

    // ---- queries ----
    // The last switch or back was refused by a page-ready callback.
    bool IsPageError() const { return mPageErrorFlag; }
    bool IsBackPossible() const { return mHistoryList.size() > 1; }
    // No switch or back runs or waits.
    bool IsSwitched() const { return !mCorBusyFlag && mCorWaitingCounter == 0; }
    Node* PreviousPage() const { return mPrevPage.Get(); }
    Node* CurrentPage() const;
    Node* CurrentPageClone() const { return GetPageClone(CurrentPage()); }
    Node* GetPageClone(Node* page) const;
    Node* GetPage(Node* pageClone) const;
    // A copy of the page -> clone map.
    std::vector<std::pair<Ref<Node>, Ref<Node>>> GetPagesList() const { return mPagesDict; }
    const std::vector<Ref<Node>>& HistoryList() const { return mHistoryList; }

    // ---- page management ----
    void RemovePageTo(Node* toPage, bool includeToPageFlag, bool includeCurrentPageFlag);
    void RemovePage(Node* page);
    void RemoveAllPages(bool onlyInHistoryFlag);
    void RemoveFromHistory(Node* page);
    // Puts previousPage into the history just below the current page (its clone hidden).
    void SetPreviousPage(Node* previousPage);
    // Makes the clone, hidden, and answers it.
    Node* InstantiatePage(Node* page);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    int32_t CorWaitingCounter() const { return mCorWaitingCounter; }
    virtual Routine SwitchAnimationCoR(Ref<Node> oldPageClone, Ref<Node> newPageClone, bool backFlag,
                                       bool forceFlag);
    virtual glm::vec3 GetHiddenPageClonePosition(Node* pageClone) const;
    virtual RequestCallbackList GetWaitForActivatedPageCallback(Node* newPageClone) const;
    virtual RequestCallbackList GetWaitForDeactivatedPageCallback(Node* oldPageClone) const;

    std::shared_ptr<CoroutineScheduler> mCors;

private:
    // A small map by node handle, in insertion order.
    template <class V>
    using NodeMap = std::vector<std::pair<Ref<Node>, V>>;
    template <class V>
    static const V* Find(const NodeMap<V>& map, const Node* key);
    template <class V>
    static V* Find(NodeMap<V>& map, const Node* key);
    template <class V>
    static void Erase(NodeMap<V>& map, const Node* key);
    template <class V>
    static void Put(NodeMap<V>& map, Node* key, V value);
    static bool Flag(const NodeMap<bool>& map, const Node* page);
    template <class C>
    static void AddTo(NodeMap<std::vector<C>>& map, Node* pageClone, const C& callback);
    template <class C>
    static void RemoveFrom(NodeMap<std::vector<C>>& map, Node* pageClone, const C& callback);
    void Run(const NodeMap<CallbackList>& map, Node* pageClone);
    // No callbacks answer `whenEmpty`; otherwise the last one's answer.
    bool Ask(const RequestCallbackList& callbacks, bool whenEmpty);

    bool StartSwitch(RoutineBody body);
    Node* CreatePageClone(Node* page, bool visibleFlag);
    void SetBackgroundActive(Node* page, Node* pageClone);
    Routine SwitchCoR(Ref<Node> newPage, bool removePageFlag, Ref<Node> ifCurrentPageClone, bool forceFlag);
    Routine BackCoR(bool removePageFlag, Ref<Node> destPage, Ref<Node> ifCurrentPageClone, bool forceFlag);
    // Stops the previous slide and starts the new one.
    void StartAnimation(Node* oldPageClone, Node* newPageClone, bool backFlag, bool forceFlag);
    void EraseHistory(const Node* page);

    static Ref<PageSwitchScript> msMainSwitcherInstance;

    std::shared_ptr<CoroutineProperties> mAniCorp;  // the running slide
    NodeMap<Ref<Node>> mPagesDict;                  // page template -> its clone
    std::vector<Ref<Node>> mHistoryList;            // visited pages; the last is the current one
    NodeMap<bool> mActiveInBackgroundDict;
    NodeMap<bool> mRemoveFromHistoryDict;
    NodeMap<bool> mRemovePageDict;
    NodeMap<bool> mBackRemovePageDict;
    NodeMap<glm::vec3> mHiddenPagePosDict;
    NodeMap<CallbackList> mActivatePageDict;  // keyed by clone, as the other callback maps
    NodeMap<CallbackList> mDeactivatePageDict;
    NodeMap<CallbackList> mActivatePageAfterAniDict;
    NodeMap<CallbackList> mDeactivatePageAfterAniDict;
    NodeMap<RequestCallbackList> mWaitForActivatedPageDict;
    NodeMap<RequestCallbackList> mWaitForDeactivatedPageDict;
    NodeMap<RequestCallbackList> mPageReadyDict;
    bool mCorBusyFlag = false;
    int32_t mCorWaitingCounter = 0;
    Ref<Node> mPrevPage;  // current when the last switch or back began
    bool mPageErrorFlag = false;
};
