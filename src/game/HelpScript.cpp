/*
 * Steps through a list of page nodes and answers the presses of the help buttons. Enabling the
 * component clears the busy flag and shows page 0. A press then runs as a task that holds the busy
 * flag through the button's tip, and only afterwards turns the page or hides the node.
 */
#include "game/HelpScript.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/MessageMap.h"
#include "platform/core/Node.h"
#include "sound/SoundsScript.h"
#include "sprites/ButtonScript.h"
#include "ui/OnButtonScript.h"

REGISTER_COMPONENT(HelpScript, Component, &HelpScript::Describe);

void HelpScript::Describe(FieldTable<HelpScript>& f) {
    f.Field("HelpPages", &HelpScript::HelpPages);
}

const MessageMap& HelpScript::Messages() const {
    static const MessageMap map = MessageMap(Component::Messages()).On("OnButton", &HelpScript::OnButton);
    return map;
}

void HelpScript::OnEnable() {
    // A press still being handled when the help was closed must not lock the buttons when it
    // opens again.
    mButtonBusyFlag = false;
    NextPage(true);
}

void HelpScript::NextPage(bool resetFlag) {
    const auto count = static_cast<int32_t>(HelpPages.size());
    // Only the page at the current number is hidden, so another page that is already active stays
    // visible.
    if (mCurrentPageNr >= 0 && mCurrentPageNr < count)
        if (Node* page = HelpPages[mCurrentPageNr].Get()) page->SetActive(false);
    // With three pages, 2 becomes 3 and wraps to 0; an empty list also ends at 0 and shows
    // nothing.
    int32_t next = resetFlag ? 0 : std::max(mCurrentPageNr + 1, 0);
    if (next >= count) next = 0;
    mCurrentPageNr = next;
    if (next < count)
        if (Node* page = HelpPages[next].Get()) page->SetActive(true);
}

Routine HelpScript::OnButton(OnButtonScript* pressed) {
    if (!pressed || !pressed->ButtonPressedFlag || mButtonBusyFlag) co_return;
    mButtonBusyFlag = true;
    // Copied before the wait, so the choice below does not need the button to outlive its tip.
    const std::string name = pressed->ButtonName;
    SoundsScript::Play("RouletteTastenKlick");
    if (auto* visual = dynamic_cast<ButtonScript*>(pressed)) {
        const Ref<ButtonScript> tipped(visual);
        tipped->Tip();
        while (tipped && tipped->IsTipActiveFlag())
            co_yield nullptr;
    }
    mButtonBusyFlag = false;
    if (name == "BTN_HELPNEXT") {
        NextPage(false);
    } else if (name == "BTN_HELPBACK") {
        // The round controller sees the help node hidden and returns to the table.
        GetNode().SetActive(false);
    }
}
