#pragma once
// Drives the pages scene: shows the first page at start, switches to the page a tab button
// carries as its UserObject when the button is released, and logs what a player sees:
//   "page PageB shown"                  the switcher has ended a switch on that page
//   "page PageA rests at y=420"         the page's scroller has come to rest after a drag
// Window tests read these lines to see that a real drag went all the way through.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class OnButtonScript;
class PageSwitchScript;

class PagesDemoScript : public Component {
public:
    Ref<PageSwitchScript> Switcher;
    // Page templates; the first is shown at start.
    std::vector<Ref<Node>> Pages;

    void OnButton(OnButtonScript* button);
    const MessageMap& Messages() const override;
    void Start() override;
    void Update() override;

private:
    Ref<Node> mShownPage;  // the page last logged as shown
    int mRestY = 0;        // the scroller's rest position last logged
    bool mRestLoggedFlag = false;
};
