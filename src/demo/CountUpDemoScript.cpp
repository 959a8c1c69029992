/*
 * Starts one animated count on a digit display, a set delay after the component starts.
 */
#include "demo/CountUpDemoScript.h"

#include "platform/core/ComponentRegistry.h"
#include "sprites/SpriteDigitsScript.h"

REGISTER_COMPONENT(CountUpDemoScript, Component, &CountUpDemoScript::Describe);

void CountUpDemoScript::Describe(FieldTable<CountUpDemoScript>& f) {
    f.Field("Digits", &CountUpDemoScript::Digits);
    f.Field("Target", &CountUpDemoScript::Target);
    f.Field("Delay", &CountUpDemoScript::Delay);
}

void CountUpDemoScript::Start() {
    Invoke("CountUp", Delay, [this] {
        // The display is looked up when the delay has run out, so one that is gone by then is
        // skipped.
        if (SpriteDigitsScript* digits = Digits.Get()) digits->SetValue(Target, true);
    });
}
