#pragma once
// Writes every button message it receives to the log, one info line each:
//   "button BTN_START pressed", "... held", "... released", "... cancelled"
// A tool for demo scenes and window tests, which read the program's log to see that a real
// click went all the way through.
#include "platform/core/Component.h"

class OnButtonScript;

class ButtonTraceScript : public Component {
public:
    void OnButton(OnButtonScript* button);
    const MessageMap& Messages() const override;
};
