/*
 * Measures the rectangles below a panel and writes the resulting size to the panel's own
 * RectTransform. Each refresh goes through the same order: the flagged axes are set to zero, the
 * layout is rebuilt, then SetSize measures with GetTotalDim and stores the size. OnEnableCoR does
 * this for one panel over several frames, driven by Update through mCors; the static Refresh does
 * it at once for the active panels in msInstanceList. SetSize also records the screen size, which
 * Update compares to notice a change.
 */
#include "sprites/ContentSizeScript.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/layout/LayoutRebuilder.h"
#include "platform/layout/RectTransform.h"
#include "scheduler/CoroutineScheduler.h"
#include "scheduler/YIBreakIfNew.h"
#include "sprites/VerticalLayoutGroupScript.h"

std::vector<Ref<ContentSizeScript>> ContentSizeScript::msInstanceList;

REGISTER_COMPONENT(ContentSizeScript, Component, &ContentSizeScript::Describe);

void ContentSizeScript::Describe(FieldTable<ContentSizeScript>& f) {
    using C = ContentSizeScript;
    f.Field("VerticalFlag", &C::VerticalFlag);
    f.Field("HorizontalFlag", &C::HorizontalFlag);
    f.Field("MinSize", &C::MinSize);
    f.Field("MaxSize", &C::MaxSize);
    f.Field("SizeOffset", &C::SizeOffset);
    f.Field("RefreshIfScreenSizeChangedFlag", &C::RefreshIfScreenSizeChangedFlag);
    f.Field("_RefreshOnEnableFlag", &C::_RefreshOnEnableFlag);
}

namespace {
constexpr int kRefreshPasses = 3;

glm::ivec2 ScreenSize() {
    return {Application::ScreenWidth(), Application::ScreenHeight()};
}
}  // namespace

void ContentSizeScript::Awake() {
    msInstanceList.emplace_back(this);
    mCors = CoroutineScheduler::Create();
}

// OnEnable and Start test the flag in opposite ways, so just one of them starts the refresh.
void ContentSizeScript::OnEnable() {
    if (_RefreshOnEnableFlag) StartRefresh();
}

void ContentSizeScript::Start() {
    if (!_RefreshOnEnableFlag) StartRefresh();
}

void ContentSizeScript::OnDestroy() {
    // Entries whose component is already gone are dropped along with this one.
    std::erase_if(msInstanceList, [this](const Ref<ContentSizeScript>& c) { return !c || c.Get() == this; });
    // The running coroutine captures this, so its scheduler must not outlive the component.
    mCors.reset();
}

void ContentSizeScript::Update() {
    // The passes of OnEnableCoR advance only here, so they need this component to be updated.
    if (mCors) mCors->Update(CoroutineScheduler::UpdateType::NORMAL);
    if (RefreshIfScreenSizeChangedFlag && ScreenSize() != mCurScreenSize) Refresh();
}

RectTransform* ContentSizeScript::Rect() const {
    return GetNode().GetComponent<RectTransform>();
}

void ContentSizeScript::StartRefresh() {
    if (mCors) mCors->StartCoroutine([this] { return OnEnableCoR(); });
}

Routine ContentSizeScript::OnEnableCoR() {
    // A newer refresh of this panel ends this one.
    co_yield std::make_shared<YIBreakIfNew>("OnEnableCoR", false);
    for (int pass = 0; pass < kRefreshPasses; ++pass) {
        ZeroFlaggedAxes();
        LayoutRebuilder::ForceUpdate(GetNode());
        SetSize();
        co_yield nullptr;
    }
}

// Content anchored to the panel's edges would otherwise report the panel's old size, and the panel
// could not shrink.
void ContentSizeScript::ZeroFlaggedAxes() {
    RectTransform* rect = Rect();
    if (!rect) return;
    if (HorizontalFlag) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::HORIZONTAL, 0.0f);
    if (VerticalFlag) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::VERTICAL, 0.0f);
}

void ContentSizeScript::Refresh() {
    std::vector<ContentSizeScript*> active;
    for (const Ref<ContentSizeScript>& c : msInstanceList)
        if (ContentSizeScript* s = c.Get(); s && s->IsActiveAndEnabled()) active.push_back(s);
    // Each step finishes for all panels before the next begins, so a nested panel is not measured
    // while another still has its old size.
    for (ContentSizeScript* s : active)
        s->ZeroFlaggedAxes();
    for (ContentSizeScript* s : active)
        LayoutRebuilder::ForceUpdate(s->GetNode());
    for (ContentSizeScript* s : active)
        s->SetSize();
}

void ContentSizeScript::SetSize() {
    BoundingBox bounds;
    bool startFlag = true;
    GetTotalDim(GetNode(), bounds, startFlag);
    // True when at least one active rectangle was found.
    mInitBoundsFlag = !startFlag;
    const glm::vec3 content = bounds.Size();
    if (RectTransform* rect = Rect()) {
        for (const auto& [axis, flagged] : {std::pair{RectTransform::Axis::HORIZONTAL, HorizontalFlag},
                                            std::pair{RectTransform::Axis::VERTICAL, VerticalFlag}}) {
            if (!flagged) continue;
            // The axis doubles as the vector index: x for HORIZONTAL, y for VERTICAL.
            const int a = static_cast<int>(axis);
            float size = std::max(MinSize[a], content[a] + SizeOffset[a]);
            // The maximum is applied last and wins over the minimum: content 300, offset 20,
            // minimum 100 and maximum 250 give 320, then 250.
            if (MaxSize[a] > 0.0f && MaxSize[a] < size) size = MaxSize[a];
            rect->SetSizeWithCurrentAnchors(axis, size);
        }
    }
    mCurScreenSize = ScreenSize();
}

void ContentSizeScript::GetTotalDim(Node& currentTransf, BoundingBox& bounds, bool& startFlag) {
    for (size_t i = 0; i < currentTransf.ChildCount(); ++i) {
        Node& child = *currentTransf.Child(i);
        // Children come before the child itself, so inner groups are adjusted before an outer
        // group is.
        GetTotalDim(child, bounds, startFlag);
        if (!child.ActiveInHierarchy()) continue;
        const RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect) continue;
        // Adjust has to come before the corners are read, as it may move or resize them.
        if (VerticalLayoutGroupScript* group = child.GetComponent<VerticalLayoutGroupScript>())
            group->Adjust();
        std::array<glm::vec3, 4> corners = rect->GetWorldCorners();
        for (glm::vec3& c : corners)
            c = GetNode().InverseTransformDirection(c);
        // The box starts at the first rectangle's centre; starting at the origin would count the
        // distance to it as content.
        if (startFlag) {
            const glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
            bounds = BoundingBox{centre, glm::vec3(0.0f)};
            startFlag = false;
        }
        for (const glm::vec3& c : corners)
            bounds = BoundingBox::FromMinMax(glm::min(bounds.Min(), c), glm::max(bounds.Max(), c));
    }
}
