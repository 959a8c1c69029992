/*
 * Spins the wheel over and over for a demo: Start launches SpinCoR, which sets wheel and ball
 * going, lets a SpinReader watch them frame by frame until it has ended, logs the result and
 * pauses before the next spin.
 */
#include "demo/WheelDemoScript.h"

#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "wheel/BallScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelScript.h"

REGISTER_COMPONENT(WheelDemoScript, Component, &WheelDemoScript::Describe);

void WheelDemoScript::Describe(FieldTable<WheelDemoScript>& f) {
    f.Field("Wheel", &WheelDemoScript::Wheel);
    f.Field("Ball", &WheelDemoScript::Ball);
    f.Field("PauseSeconds", &WheelDemoScript::PauseSeconds);
}

void WheelDemoScript::Start() {
    StartTask("SpinCoR", [this] { return SpinCoR(); });
}

Routine WheelDemoScript::SpinCoR() {
    for (;;) {
        if (!Wheel || !Ball) co_return;
        Wheel->Init();
        Ball->Init();
        SpinReader reader;
        reader.Begin();
        // Both references are tested again after each yield, since either may have gone meanwhile;
        // the loop then ends and the spin is logged as read so far.
        while (Wheel && Ball && !reader.Ended()) {
            reader.Look(*Wheel, *Ball);
            co_yield nullptr;
        }
        ++mSpins;
        Log::Info("spin " + std::to_string(mSpins) + ": " +
                  (reader.Number() >= 0 ? std::to_string(reader.Number()) : std::string("no pocket")));
        co_yield std::make_shared<WaitForSeconds>(PauseSeconds);
    }
}
