#pragma once
// The help pages that the help button opens: one page shown at a time, "BTN_HELPNEXT" turns to
// the next (after the last the first follows), "BTN_HELPBACK" hides the help node, which the
// round controller takes as the help being closed. Every showing of the help node starts at the
// first page.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class OnButtonScript;
template <class T>
class FieldTable;

class HelpScript : public Component {
public:
    static void Describe(FieldTable<HelpScript>& f);

    std::vector<Ref<Node>> HelpPages;  // in the order they are turned

    // Hides the page shown and shows the next one, or the first with resetFlag.
    void NextPage(bool resetFlag);
    // The press of a help button: a short task that waits for the button's tip.
    Routine OnButton(OnButtonScript* button);
    const MessageMap& Messages() const override;

    int32_t CurrentPageNr() const { return mCurrentPageNr; }
    bool IsButtonBusy() const { return mButtonBusyFlag; }

    void OnEnable() override;

private:
    int32_t mCurrentPageNr = 0;
    bool mButtonBusyFlag = false;  // a press of a help button is being handled
};
