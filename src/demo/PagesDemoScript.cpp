/*
 * Switches pages on button releases and logs what came of it. The handlers just ask the switcher
 * for a page; Update polls the switcher and the page's scroller each frame and logs a line when
 * the shown page or the rest position has changed.
 */
#include "demo/PagesDemoScript.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "ui/OnButtonScript.h"
#include "ui/PageMoveScript.h"
#include "ui/PageSwitchScript.h"
#include "ui/TransformAnimationScript.h"

REGISTER_COMPONENT(PagesDemoScript, Component, [](FieldTable<PagesDemoScript>& f) {
    f.Field("Switcher", &PagesDemoScript::Switcher);
    f.Field("Pages", &PagesDemoScript::Pages);
});

const MessageMap& PagesDemoScript::Messages() const {
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnButton", &PagesDemoScript::OnButton);
    return map;
}

void PagesDemoScript::Start() {
    if (Switcher && !Pages.empty() && Pages.front()) Switcher->Switch(Pages.front().Get(), nullptr, true);
}

void PagesDemoScript::OnButton(OnButtonScript* button) {
    // A release that is not a cancel.
    if (!button || button->ButtonPressedFlag || button->ButtonExitFlag || !Switcher) return;
    if (Node* page = button->UserObject.Get()) Switcher->Switch(page);
}

void PagesDemoScript::Update() {
    if (!Switcher || !Switcher->IsSwitched()) return;
    Node* page = Switcher->CurrentPage();
    if (!page) return;
    if (mShownPage.Get() != page) {
        mShownPage = page;
        mRestLoggedFlag = false;
        Log::Info("page " + page->Name() + " shown");
    }
    // The scroller is looked for in the switcher's clone, while the log names the page itself.
    Node* clone = Switcher->CurrentPageClone();
    PageMoveScript* mover = clone ? clone->GetComponentInChildren<PageMoveScript>() : nullptr;
    if (!mover || mover->IsMouseButtonDownFlag()) return;
    // A spring counts as moving for as long as it runs, whatever its speed; another move counts as
    // ended once its speed is down to 0.
    const auto* ani = mover->GetNode().GetComponent<TransformAnimationScript>();
    if (ani && ani->IsMovingFlag() &&
        (ani->MoveType() == TransformAnimationScript::EnumMoveType::MT_SPRING ||
         ani->CurLinearVelocity() > 0.0f))
        return;
    // Whole units keep small drifts out of the log: 419.6 and 420.3 both count as 420.
    const int y = static_cast<int>(std::lround(mover->CurrentPosition().y));
    if (!mRestLoggedFlag) {
        mRestLoggedFlag = true;
        mRestY = y;
        return;  // where the page starts is no news
    }
    if (y == mRestY) return;
    mRestY = y;
    Log::Info("page " + page->Name() + " rests at y=" + std::to_string(y));
}
