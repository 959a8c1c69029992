/*
 * Plays endless rounds on a number strip and a timer. Start fills the strip and starts the timer,
 * then a coroutine waits on each in turn and ends once either is gone.
 */
#include "demo/DisplaysDemoScript.h"

#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "statistics/LastNumbersDisplayScript.h"
#include "statistics/RouletteTimerScript.h"
#include "table/AFieldScript.h"

REGISTER_COMPONENT(DisplaysDemoScript, Component, &DisplaysDemoScript::Describe);

void DisplaysDemoScript::Describe(FieldTable<DisplaysDemoScript>& f) {
    f.Field("Strip", &DisplaysDemoScript::Strip);
    f.Field("Timer", &DisplaysDemoScript::Timer);
    f.Field("History", &DisplaysDemoScript::History);
    f.Field("Spins", &DisplaysDemoScript::Spins);
}

namespace {
// Anything outside 0 to 36 becomes 0, so 37 in the scene data shows as 0.
AFieldScript::FieldType Number(int n) {
    return static_cast<AFieldScript::FieldType>(n >= 0 && n <= 36 ? n : 0);
}
}  // namespace

void DisplaysDemoScript::Start() {
    if (!Strip || !Timer) return;
    std::vector<AFieldScript::FieldType> history;
    for (int n : History)
        history.push_back(Number(n));
    Strip->Init(history);
    Timer->Reset();
    Timer->StartTimer();
    StartTask("RoundsCoR", [this] { return RoundsCoR(); });
}

Routine DisplaysDemoScript::RoundsCoR() {
    for (size_t spin = 0;; ++spin) {
        // A missing timer also ends the wait, so that the check below can end the routine.
        co_yield std::make_shared<WaitUntil>([this] { return !Timer || Timer->IsTimeElapsed(); });
        if (!Strip || !Timer) co_return;
        Strip->WaitForNewNumber();
        co_yield std::make_shared<WaitUntil>([this] { return !Strip || Strip->IsReady(); });
        if (!Strip || !Timer) co_return;
        // The sequence wraps: with three numbers, spin 3 takes index 0 again. An empty one gives 0
        // and avoids a modulo by zero.
        Strip->SetNewNumber(Number(Spins.empty() ? 0 : Spins[spin % Spins.size()]));
        Timer->Reset();
        Timer->StartTimer();
    }
}
