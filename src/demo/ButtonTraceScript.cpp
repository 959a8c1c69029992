/*
 * Turns each OnButton message into one log line that gives the button's name and its state.
 */
#include "demo/ButtonTraceScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "ui/OnButtonScript.h"

REGISTER_COMPONENT(ButtonTraceScript, Component, nullptr);

const MessageMap& ButtonTraceScript::Messages() const {
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnButton", &ButtonTraceScript::OnButton);
    return map;
}

void ButtonTraceScript::OnButton(OnButtonScript* button) {
    if (!button) return;
    // The first flag set wins: a button both held and pressed is logged as held, and released is
    // what remains when none is set.
    const char* state = button->ButtonHeldFlag      ? "held"
                        : button->ButtonPressedFlag ? "pressed"
                        : button->ButtonExitFlag    ? "cancelled"
                                                    : "released";
    Log::Info("button " + button->ButtonName + " " + state);
}
