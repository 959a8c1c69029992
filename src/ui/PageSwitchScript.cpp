/*
 * Shows pages by cloning their nodes and moves between them with coroutines on a scheduler created
 * in Awake and advanced in Update. The Switch and Back variants start SwitchCoR or BackCoR, which
 * take mCorBusyFlag, edit mHistoryList, run the clones' callbacks, wait for SwitchAnimationCoR and
 * then hide or remove the page left. Settings are keyed by page and callbacks by clone, with
 * mPagesDict linking the two, so a clone must exist before callbacks can be added for it. Because
 * a switch can last many frames, the coroutines read the history again after waiting their turn.
 */
#include "ui/PageSwitchScript.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/SmoothDamp.h"
#include "platform/core/Time.h"

Ref<PageSwitchScript> PageSwitchScript::msMainSwitcherInstance;

REGISTER_COMPONENT(PageSwitchScript, Component, [](FieldTable<PageSwitchScript>& f) {
    f.Field("MainSwitcherFlag", &PageSwitchScript::MainSwitcherFlag);
    f.Field("VisiblePagePosition", &PageSwitchScript::VisiblePagePosition);
    f.Field("HiddenPagePosition", &PageSwitchScript::HiddenPagePosition);
    f.Field("PageCloneParentObj", &PageSwitchScript::PageCloneParentObj);
    f.Field("TouchBlocker", &PageSwitchScript::TouchBlocker);
});

namespace {

// Changes x alone, so a slide keeps the y and z that CreatePageClone set.
void SetLocalX(Node* node, float x) {
    if (!node) return;
    glm::vec3 p = node->LocalPosition();
    p.x = x;
    node->LocalPosition(p);
}

}  // namespace

// ---- small maps -------------------------------------------------------------------------------

template <class V>
const V* PageSwitchScript::Find(const NodeMap<V>& map, const Node* key) {
    // A null key must match nothing: entries of destroyed nodes also read as null, and the
    // comparison below would return one of them.
    if (!key) return nullptr;
    for (const auto& [k, v] : map)
        if (k.Get() == key) return &v;
    return nullptr;
}

template <class V>
V* PageSwitchScript::Find(NodeMap<V>& map, const Node* key) {
    return const_cast<V*>(Find(static_cast<const NodeMap<V>&>(map), key));
}

template <class V>
void PageSwitchScript::Erase(NodeMap<V>& map, const Node* key) {
    // Entries of destroyed nodes go as well.
    std::erase_if(map, [key](const auto& e) { return !e.first || e.first.Get() == key; });
}

template <class V>
void PageSwitchScript::Put(NodeMap<V>& map, Node* key, V value) {
    if (!key) return;
    if (V* v = Find(map, key))
        *v = std::move(value);
    else
        map.emplace_back(Ref<Node>(key), std::move(value));
}

bool PageSwitchScript::Flag(const NodeMap<bool>& map, const Node* page) {
    const bool* v = Find(map, page);
    return v && *v;
}

// There is no check for duplicates: a callback added twice runs twice, and RemoveFrom takes out
// one copy per call.
template <class C>
void PageSwitchScript::AddTo(NodeMap<std::vector<C>>& map, Node* pageClone, const C& callback) {
    if (!pageClone) return;
    if (auto* list = Find(map, pageClone))
        list->push_back(callback);
    else
        map.emplace_back(Ref<Node>(pageClone), std::vector<C>{callback});
}

template <class C>
void PageSwitchScript::RemoveFrom(NodeMap<std::vector<C>>& map, Node* pageClone, const C& callback) {
    auto* list = Find(map, pageClone);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), callback);
    if (it != list->end()) list->erase(it);
}

// Because the loop goes over a copy, a callback added meanwhile first runs the next time, and one
// removed meanwhile still runs this time.
void PageSwitchScript::Run(const NodeMap<CallbackList>& map, Node* pageClone) {
    const CallbackList* list = Find(map, pageClone);
    if (!list) return;
    const CallbackList copy = *list;  // a callback may change the slots
    for (const OnPageSwitchCallback& cb : copy)
        if (cb) cb(*this);
}

// An early answer does not end the loop: false followed by true gives true. An unset callback does
// not count as an answer. Callers pass whenEmpty as true for page ready (go ahead) and false for
// the two waits (do not hold the slide).
bool PageSwitchScript::Ask(const RequestCallbackList& callbacks, bool whenEmpty) {
    bool answer = whenEmpty;
    bool any = false;
    for (const OnPageSwitchRequestCallback& cb : callbacks)
        if (cb) {
            answer = cb(*this);
            any = true;
        }
    return any ? answer : whenEmpty;
}

// ---- life ---------------------------------------------------------------------------------------

void PageSwitchScript::Awake() {
    // StartSwitch answers false while there is no scheduler, so switching works from here until
    // OnDestroy.
    mCors = CoroutineScheduler::Create();
    if (MainSwitcherFlag) msMainSwitcherInstance = this;
}

void PageSwitchScript::Update() {
    if (mCors) mCors->Update(CoroutineScheduler::UpdateType::NORMAL);
}

void PageSwitchScript::OnDestroy() {
    // Another switcher may have taken over the role since; then its handle must stay.
    if (msMainSwitcherInstance.Get() == this) msMainSwitcherInstance.Reset();
    if (mCors) mCors->Dispose();
    mCors.reset();
}

// ---- queries ------------------------------------------------------------------------------------

Node* PageSwitchScript::CurrentPage() const {
    return mHistoryList.empty() ? nullptr : mHistoryList.back().Get();
}

Node* PageSwitchScript::GetPageClone(Node* page) const {
    const Ref<Node>* clone = Find(mPagesDict, page);
    return clone ? clone->Get() : nullptr;
}

Node* PageSwitchScript::GetPage(Node* pageClone) const {
    if (!pageClone) return nullptr;
    for (const auto& [page, clone] : mPagesDict)
        if (clone.Get() == pageClone) return page.Get();
    return nullptr;
}

// ---- settings and callbacks ---------------------------------------------------------------------

void PageSwitchScript::SetActiveInBackground(Node* page, bool activeFlag, bool createPageCloneFlag) {
    if (!page) return;
    Put(mActiveInBackgroundDict, page, activeFlag);
    // The current page is left out because CreatePageClone would move its shown clone to the
    // hidden position.
    if (createPageCloneFlag && page != CurrentPage()) {
        Node* clone = CreatePageClone(page, false);
        SetBackgroundActive(page, clone);
    }
}

void PageSwitchScript::SetRemoveFromHistory(Node* page, bool removeFlag) {
    Put(mRemoveFromHistoryDict, page, removeFlag);
}
void PageSwitchScript::SetRemovePage(Node* page, bool removeFlag) {
    Put(mRemovePageDict, page, removeFlag);
}
void PageSwitchScript::SetBackRemovePage(Node* page, bool removeFlag) {
    Put(mBackRemovePageDict, page, removeFlag);
}
void PageSwitchScript::SetHiddenPagePosition(Node* page, const glm::vec3& position) {
    Put(mHiddenPagePosDict, page, position);
}

// Generates the public pair for one slot: ActivatePageCallback becomes AddActivatePageCallback and
// RemoveActivatePageCallback, both working on mActivatePageDict. TYPE must match the callback type
// held in MAP.
#define PAGE_SWITCH_CALLBACK_SLOT(NAME, MAP, TYPE)                               \
    void PageSwitchScript::Add##NAME(Node* pageClone, const TYPE& callback) {    \
        AddTo(MAP, pageClone, callback);                                         \
    }                                                                            \
    void PageSwitchScript::Remove##NAME(Node* pageClone, const TYPE& callback) { \
        RemoveFrom(MAP, pageClone, callback);                                    \
    }
PAGE_SWITCH_CALLBACK_SLOT(ActivatePageCallback, mActivatePageDict, OnPageSwitchCallback)
PAGE_SWITCH_CALLBACK_SLOT(DeactivatePageCallback, mDeactivatePageDict, OnPageSwitchCallback)
PAGE_SWITCH_CALLBACK_SLOT(ActivatePageAfterAnimationCallback, mActivatePageAfterAniDict, OnPageSwitchCallback)
PAGE_SWITCH_CALLBACK_SLOT(DeactivatePageAfterAnimationCallback, mDeactivatePageAfterAniDict,
                          OnPageSwitchCallback)
PAGE_SWITCH_CALLBACK_SLOT(WaitForActivatedPageCallback, mWaitForActivatedPageDict,
                          OnPageSwitchRequestCallback)
PAGE_SWITCH_CALLBACK_SLOT(WaitForDeactivatedPageCallback, mWaitForDeactivatedPageDict,
                          OnPageSwitchRequestCallback)
PAGE_SWITCH_CALLBACK_SLOT(PageReadyCallback, mPageReadyDict, OnPageSwitchRequestCallback)
#undef PAGE_SWITCH_CALLBACK_SLOT

// ---- clones -------------------------------------------------------------------------------------

glm::vec3 PageSwitchScript::GetHiddenPageClonePosition(Node* pageClone) const {
    const glm::vec3* pos = Find(mHiddenPagePosDict, GetPage(pageClone));
    return pos ? *pos : HiddenPagePosition;
}

PageSwitchScript::RequestCallbackList PageSwitchScript::GetWaitForActivatedPageCallback(
    Node* newPageClone) const {
    const RequestCallbackList* list = Find(mWaitForActivatedPageDict, newPageClone);
    return list ? *list : RequestCallbackList{};
}

PageSwitchScript::RequestCallbackList PageSwitchScript::GetWaitForDeactivatedPageCallback(
    Node* oldPageClone) const {
    const RequestCallbackList* list = Find(mWaitForDeactivatedPageDict, oldPageClone);
    return list ? *list : RequestCallbackList{};
}

Node* PageSwitchScript::CreatePageClone(Node* page, bool visibleFlag) {
    if (!page) return nullptr;
    Node* clone = GetPageClone(page);
    bool created = false;
    if (!clone) {
        // The clone is also null when it was destroyed from outside, so a stale entry goes before
        // a new one is made.
        Erase(mPagesDict, page);
        clone = Instantiate(*page, PageCloneParentObj.Get());
        // The entry must be in place before the next steps: GetHiddenPageClonePosition finds the
        // page through it, and a receiver of OnPageSwitchAwake can already use GetPage on its
        // clone.
        Put(mPagesDict, page, Ref<Node>(clone));
        created = true;
    }
    clone->LocalPosition(visibleFlag ? VisiblePagePosition : GetHiddenPageClonePosition(clone));
    // A reused clone gets no second message. A page can add its callbacks here, as SwitchCoR asks
    // the page-ready ones right afterwards.
    if (created)
        clone->SendMessage("OnPageSwitchAwake", std::any(this), SendMessageOptions::DONT_REQUIRE_RECEIVER);
    return clone;
}

Node* PageSwitchScript::InstantiatePage(Node* page) {
    return CreatePageClone(page, false);
}

void PageSwitchScript::SetBackgroundActive(Node* page, Node* pageClone) {
    if (pageClone) pageClone->SetActive(Flag(mActiveInBackgroundDict, page));
}

// ---- page management ----------------------------------------------------------------------------

void PageSwitchScript::EraseHistory(const Node* page) {
    std::erase_if(mHistoryList, [page](const Ref<Node>& p) { return p.Get() == page; });
}

void PageSwitchScript::RemoveFromHistory(Node* page) {
    EraseHistory(page);
}

void PageSwitchScript::RemovePage(Node* page) {
    if (!page) return;
    // The callback maps are keyed by clone, so they are cleared while the clone can still be
    // looked up and before it is destroyed.
    if (Node* clone = GetPageClone(page)) {
        Erase(mActivatePageDict, clone);
        Erase(mDeactivatePageDict, clone);
        Erase(mActivatePageAfterAniDict, clone);
        Erase(mDeactivatePageAfterAniDict, clone);
        Erase(mWaitForActivatedPageDict, clone);
        Erase(mWaitForDeactivatedPageDict, clone);
        Erase(mPageReadyDict, clone);
        Destroy(clone);
    }
    Erase(mPagesDict, page);
    EraseHistory(page);
    Erase(mActiveInBackgroundDict, page);
    Erase(mRemoveFromHistoryDict, page);
    Erase(mRemovePageDict, page);
    Erase(mBackRemovePageDict, page);
    Erase(mHiddenPagePosDict, page);
}

void PageSwitchScript::RemoveAllPages(bool onlyInHistoryFlag) {
    if (onlyInHistoryFlag) {
        // RemovePage erases all history entries of the page, so the list shrinks with each pass
        // and the loop ends. Pages with a clone but no history entry are kept.
        while (!mHistoryList.empty()) {
            Node* page = mHistoryList.front().Get();
            if (page)
                RemovePage(page);
            else
                mHistoryList.erase(mHistoryList.begin());  // a page destroyed from outside
        }
    } else {
        while (!mPagesDict.empty()) {
            Node* page = mPagesDict.front().first.Get();
            if (page)
                RemovePage(page);
            else {
                // RemovePage does nothing for a null page, so the clone of a destroyed template is
                // destroyed here directly.
                if (Node* clone = mPagesDict.front().second.Get()) Destroy(clone);
                mPagesDict.erase(mPagesDict.begin());
            }
        }
    }
}

void PageSwitchScript::RemovePageTo(Node* toPage, bool includeToPageFlag, bool includeCurrentPageFlag) {
    if (!toPage || toPage == CurrentPage()) return;
    if (std::none_of(mHistoryList.begin(), mHistoryList.end(),
                     [toPage](const Ref<Node>& p) { return p == toPage; }))
        return;
    // Removes from the end towards toPage. With history A, B, C, D and toPage B, a need of 2
    // spares D and removes C, leaving A, B, D; includeToPageFlag then removes B as well, leaving
    // A, D. With a need of 1, D goes first. After a removal the next older entry sits at the same
    // distance from the end.
    for (;;) {
        const size_t need = includeCurrentPageFlag ? 1 : 2;
        if (mHistoryList.size() < need) return;
        Node* page = mHistoryList[mHistoryList.size() - need].Get();
        if (page == toPage && !includeToPageFlag) return;
        if (page)
            RemovePage(page);
        else
            mHistoryList.erase(mHistoryList.end() - static_cast<std::ptrdiff_t>(need));
        if (page == toPage) return;
    }
}

void PageSwitchScript::SetPreviousPage(Node* previousPage) {
    if (!previousPage || previousPage == CurrentPage() || mHistoryList.empty()) return;
    if (mHistoryList.size() > 1 && mHistoryList[mHistoryList.size() - 2] == previousPage) return;
    Node* clone = CreatePageClone(previousPage, false);
    SetBackgroundActive(previousPage, clone);
    // History A, C becomes A, B, C for page B. The current page stays last, and PreviousPage keeps
    // its answer because mPrevPage is not touched.
    mHistoryList.insert(mHistoryList.end() - 1, Ref<Node>(previousPage));
}

// ---- switching ----------------------------------------------------------------------------------

bool PageSwitchScript::StartSwitch(RoutineBody body) {
    if (!mCors) return false;
    const auto corp = mCors->StartCoroutine(std::move(body));
    // False need not mean a refusal: with no current page and nothing else running, the first page
    // appears without a slide and the task ends in its first step. True can also mean that the
    // task is waiting for its turn and may still end without effect.
    return corp && corp->IsActive();
}

bool PageSwitchScript::Switch(Node* newPage, Node* ifCurrentPageClone, bool forceFlag) {
    // The task holds handles instead of raw pointers, so a page destroyed while it waits is seen
    // as null.
    Ref<Node> page(newPage), ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return SwitchCoR(page, false, ifClone, forceFlag); });
}

bool PageSwitchScript::SwitchAndRemove(Node* newPage, Node* ifCurrentPageClone, bool forceFlag) {
    Ref<Node> page(newPage), ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return SwitchCoR(page, true, ifClone, forceFlag); });
}

bool PageSwitchScript::Back(Node* ifCurrentPageClone, bool forceFlag) {
    Ref<Node> ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return BackCoR(false, nullptr, ifClone, forceFlag); });
}

bool PageSwitchScript::BackAndRemove(Node* ifCurrentPageClone, bool forceFlag) {
    Ref<Node> ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return BackCoR(true, nullptr, ifClone, forceFlag); });
}

// A null page makes this an ordinary Back, since BackCoR then stops at the entry just below the
// current one.
bool PageSwitchScript::BackTo(Node* page, Node* ifCurrentPageClone, bool forceFlag) {
    Ref<Node> dest(page), ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return BackCoR(false, dest, ifClone, forceFlag); });
}

bool PageSwitchScript::BackToAndRemove(Node* page, Node* ifCurrentPageClone, bool forceFlag) {
    Ref<Node> dest(page), ifClone(ifCurrentPageClone);
    return StartSwitch([=, this] { return BackCoR(true, dest, ifClone, forceFlag); });
}

void PageSwitchScript::StartAnimation(Node* oldPageClone, Node* newPageClone, bool backFlag, bool forceFlag) {
    if (mAniCorp) mCors->StopCoroutine(mAniCorp);
    Ref<Node> oldClone(oldPageClone), newClone(newPageClone);
    mAniCorp = mCors->StartCoroutine(
        [=, this] { return SwitchAnimationCoR(oldClone, newClone, backFlag, forceFlag); });
}

Routine PageSwitchScript::SwitchCoR(Ref<Node> newPage, bool removePageFlag, Ref<Node> ifCurrentPageClone,
                                    bool forceFlag) {
    if (!newPage) co_return;
    // Checked at the start and not again after waiting, so the condition refers to the moment of
    // the call.
    if (ifCurrentPageClone && ifCurrentPageClone.Get() != CurrentPageClone()) co_return;
    // The clone is made before queueing, so a page-ready callback added during its
    // OnPageSwitchAwake is already asked here. The current page is skipped, as CreatePageClone
    // would shift it out of place.
    if (newPage.Get() != CurrentPage()) {
        Node* clone = CreatePageClone(newPage.Get(), false);
        const RequestCallbackList* ready = Find(mPageReadyDict, clone);
        if (ready && !Ask(*ready, true)) {
            SetBackgroundActive(newPage.Get(), clone);
            mPageErrorFlag = true;
            co_return;
        }
    }
    mPageErrorFlag = false;
    if (mCorBusyFlag) {
        // Counted so that IsSwitched stays false while tasks wait. There is no yield between
        // seeing the flag cleared and setting it again below, so two waiting tasks cannot both go
        // on.
        ++mCorWaitingCounter;
        while (mCorBusyFlag)
            co_yield nullptr;
        --mCorWaitingCounter;
    }
    mCorBusyFlag = true;
    // Read after the wait, because earlier tasks may have changed the current page and newPage may
    // have been destroyed.
    Ref<Node> current(CurrentPage());
    if (!newPage || newPage == current) {
        mCorBusyFlag = false;
        co_return;
    }
    mPrevPage = current;
    Ref<Node> newClone(CreatePageClone(newPage.Get(), !current));
    // The history changes before the callbacks run, so in them CurrentPage is already the new page
    // and PreviousPage the old one.
    mHistoryList.push_back(newPage);
    newClone->SetActive(true);
    if (!current) {
        Run(mActivatePageDict, newClone.Get());
        Run(mActivatePageAfterAniDict, newClone.Get());
        mCorBusyFlag = false;
        co_return;
    }
    Ref<Node> oldClone(GetPageClone(current.Get()));
    // Read now, so a change of the setting by a callback or during the slide does not affect how
    // this page is left.
    const bool oldActiveInBackground = Flag(mActiveInBackgroundDict, current.Get());
    // The new entry survives because newPage differs from current: A, B, A, C with A flagged
    // becomes B, C.
    if (Flag(mRemoveFromHistoryDict, current.Get())) EraseHistory(current.Get());
    Run(mDeactivatePageDict, oldClone.Get());
    Run(mActivatePageDict, newClone.Get());

    StartAnimation(oldClone.Get(), newClone.Get(), false, forceFlag);
    {
        // Yielding the slide's task holds this one until the slide ends, so the after-animation
        // callbacks come in their place.
        const std::shared_ptr<CoroutineProperties> ani = mAniCorp;
        if (ani) co_yield ani;
    }

    Run(mDeactivatePageAfterAniDict, oldClone.Get());
    Run(mActivatePageAfterAniDict, newClone.Get());
    if (oldClone) oldClone->SetActive(oldActiveInBackground);
    // Removal comes after the callbacks, because RemovePage clears their slots and destroys the
    // clone. The busy flag is released last, so a waiting task finds the maps and history in their
    // final state.
    if (removePageFlag || Flag(mRemovePageDict, current.Get())) RemovePage(current.Get());
    mCorBusyFlag = false;
}

Routine PageSwitchScript::BackCoR(bool removePageFlag, Ref<Node> destPage, Ref<Node> ifCurrentPageClone,
                                  bool forceFlag) {
    if (ifCurrentPageClone && ifCurrentPageClone.Get() != CurrentPageClone()) co_return;
    // Asks the page that is the target now; the history is checked again after the wait, since
    // other tasks may shorten it.
    if (mHistoryList.size() > 1) {
        Node* target = destPage ? destPage.Get() : mHistoryList[mHistoryList.size() - 2].Get();
        const RequestCallbackList* ready = Find(mPageReadyDict, GetPageClone(target));
        if (ready && !Ask(*ready, true)) {
            mPageErrorFlag = true;
            co_return;
        }
    }
    mPageErrorFlag = false;
    if (mCorBusyFlag) {
        ++mCorWaitingCounter;
        while (mCorBusyFlag)
            co_yield nullptr;
        --mCorWaitingCounter;
    }
    mCorBusyFlag = true;
    if (mHistoryList.size() <= 1) {
        mCorBusyFlag = false;
        co_return;
    }
    if (destPage) {
        // The first entry is enough to tell whether the page occurs below the current one. If the
        // first is also the last, there is nowhere to go back to.
        auto first = std::find(mHistoryList.begin(), mHistoryList.end(), destPage);
        if (first == mHistoryList.end() || first == mHistoryList.end() - 1) {
            mCorBusyFlag = false;
            co_return;
        }
    }
    Ref<Node> oldPage = mHistoryList.back();
    Ref<Node> oldClone(GetPageClone(oldPage.Get()));
    mPrevPage = oldPage;
    mHistoryList.pop_back();

    Ref<Node> newClone;
    // With history A, B, C, D and destPage B, D was popped above, C is passed over and dropped,
    // and the loop stops at B with A, B left. Without destPage it stops in its first pass.
    while (!mHistoryList.empty()) {
        Node* candidate = mHistoryList.back().Get();
        newClone = GetPageClone(candidate);
        if (!destPage || candidate == destPage.Get()) break;
        // Passed over: hidden without a slide of its own.
        SetBackgroundActive(candidate, newClone.Get());
        if (removePageFlag || Flag(mRemovePageDict, candidate) || Flag(mBackRemovePageDict, candidate)) {
            // RemovePage also drops the candidate's deeper entries; destPage is a different page,
            // so its entries remain to stop the loop.
            if (candidate)
                RemovePage(candidate);
            else
                mHistoryList.pop_back();
        } else {
            mHistoryList.pop_back();
        }
        newClone.Reset();
    }

    if (newClone) newClone->SetActive(true);
    Run(mDeactivatePageDict, oldClone.Get());
    Run(mActivatePageDict, newClone.Get());

    StartAnimation(oldClone.Get(), newClone.Get(), true, forceFlag);
    {
        const std::shared_ptr<CoroutineProperties> ani = mAniCorp;
        if (ani) co_yield ani;
    }

    Run(mDeactivatePageAfterAniDict, oldClone.Get());
    Run(mActivatePageAfterAniDict, newClone.Get());
    if (oldClone) oldClone->SetActive(Flag(mActiveInBackgroundDict, oldPage.Get()));
    // SetBackRemovePage counts here and not in SwitchCoR.
    if (removePageFlag || Flag(mRemovePageDict, oldPage.Get()) || Flag(mBackRemovePageDict, oldPage.Get()))
        RemovePage(oldPage.Get());
    mCorBusyFlag = false;
}

Routine PageSwitchScript::SwitchAnimationCoR(Ref<Node> oldPageClone, Ref<Node> newPageClone, bool backFlag,
                                             bool forceFlag) {
    if (TouchBlocker) TouchBlocker->SetActive(true);
    // The list is fetched again for each test, so callbacks added or removed during the wait take
    // effect. With no callbacks the slide starts at once.
    while (Ask(GetWaitForActivatedPageCallback(newPageClone.Get()), false))
        co_yield nullptr;
    while (Ask(GetWaitForDeactivatedPageCallback(oldPageClone.Get()), false))
        co_yield nullptr;
    if (!forceFlag) {
        // Forward, the new page comes in from its hidden position; back, the old page leaves
        // towards its own. With h.x 1000, forward x runs from 1000 to 0 and the old clone from 0
        // to -1000; back, x runs from -1000 to 0 and the old clone from 0 to 1000.
        const float s = backFlag ? -1.0f : 1.0f;
        const glm::vec3 h = GetHiddenPageClonePosition(backFlag ? oldPageClone.Get() : newPageClone.Get());
        float x = h.x * s;
        float velocity = 0.0f;
        while (std::fabs(x) > 0.01f) {
            x = SmoothDamp(x, VisiblePagePosition.x, velocity, 0.1f, Time::DeltaTime());
            SetLocalX(newPageClone.Get(), x);
            SetLocalX(oldPageClone.Get(), x - h.x * s);
            co_yield nullptr;
        }
    }
    // With forceFlag this is the whole movement; after a slide it removes the last fraction left
    // by the 0.01 limit.
    SetLocalX(newPageClone.Get(), VisiblePagePosition.x);
    SetLocalX(oldPageClone.Get(), HiddenPagePosition.x);
    if (TouchBlocker) TouchBlocker->SetActive(false);
}
