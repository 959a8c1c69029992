#pragma once
// The strip of the last winning numbers, newest first. Before a spin it moves its numbers one
// place along, one step every 0.07 s with the oldest nearest the end first, and then shows a
// question mark in place 0 for 2 s until the new number is known; the round controller polls
// IsReady() and then calls SetNewNumber. The statistics page shows the same strip (Init on
// every opening).
//
// The strip's node has one child a place, named "0", "1", ... and carrying the place's sprite.
// The child "0" may instead hold two children: "Number" (the sprite of place 0) and "?" (the
// question mark); without them the strip has no question mark. A number is shown by its
// sprite's frame: n for 1 ... 36, 37 for 0.
//
// The shift runs as an engine task of this component (game time), not on the controller's
// scheduler.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "table/AFieldScript.h"

class SpriteScript;
template <class T>
class FieldTable;

class LastNumbersDisplayScript : public Component {
public:
    static constexpr float kStepSeconds = 0.07f;         // between two steps of the shift
    static constexpr float kQuestionMarkSeconds = 2.0f;  // the question mark before the strip is ready
    static constexpr int kZeroFrame = 37;                // the frame that shows 0

    static void Describe(FieldTable<LastNumbersDisplayScript>& f);

    std::vector<Ref<SpriteScript>> mSpriteNumbersList;  // the places, index 0 the newest
    Ref<Node> mQuM;                                     // the question mark of place 0, or none
    bool mReadyFlag = false;                            // room made for a new number
    int32_t mNumbersCount = 0;                          // places filled (after Init: the history's length)
    int32_t mMaxNumbers = 0;                            // places: the strip node's children

    // Fills the strip from a history, newest first; entries past the last place are not shown.
    void Init(const std::vector<AFieldScript::FieldType>& numbersList);
    // Starts the shift (MoveNumbersCoR); IsReady() turns true when it is done.
    void WaitForNewNumber();
    bool IsReady() const { return mReadyFlag; }
    // Puts the new number into place 0 and hides the question mark.
    void SetNewNumber(AFieldScript::FieldType number);

    // The frame that shows `number`: the number itself, 37 for 0.
    static int FrameOf(AFieldScript::FieldType number);

private:
    Routine MoveNumbersCoR();
    SpriteScript* Place(int i) const;
    void ShowQuestionMark(bool show);
};
