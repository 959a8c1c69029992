/*
 * Shows a row of past numbers as sprite frames and makes room for the next one. Init finds the
 * sprites among the node's children and fills them, and the other methods work on the references
 * it kept. WaitForNewNumber starts the routine that copies frames one place along and then raises
 * mReadyFlag; SetNewNumber fills the place this has emptied. Init therefore has to come first, and
 * again when the children change.
 */
#include "statistics/LastNumbersDisplayScript.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Node.h"
#include "sprites/SpriteScript.h"

REGISTER_COMPONENT(LastNumbersDisplayScript, Component, &LastNumbersDisplayScript::Describe);

// Everything the strip keeps is found from its children by Init; nothing is set in the scene.
void LastNumbersDisplayScript::Describe(FieldTable<LastNumbersDisplayScript>&) {}

int LastNumbersDisplayScript::FrameOf(AFieldScript::FieldType number) {
    const int n = static_cast<int>(number);
    return n == 0 ? kZeroFrame : n;
}

// Null for an index outside the list and for a place without a sprite, so callers test the result.
SpriteScript* LastNumbersDisplayScript::Place(int i) const {
    if (i < 0 || i >= static_cast<int>(mSpriteNumbersList.size())) return nullptr;
    return mSpriteNumbersList[static_cast<size_t>(i)].Get();
}

void LastNumbersDisplayScript::ShowQuestionMark(bool show) {
    if (Node* q = mQuM.Get()) q->SetActive(show);
}

void LastNumbersDisplayScript::Init(const std::vector<AFieldScript::FieldType>& numbersList) {
    Node& strip = GetNode();
    mMaxNumbers = static_cast<int32_t>(strip.ChildCount());
    mSpriteNumbersList.clear();
    mQuM = Ref<Node>();
    mReadyFlag = false;
    mNumbersCount = 0;

    for (int i = 0; i < mMaxNumbers; ++i) {
        Node* child = strip.FindChild(std::to_string(i));
        SpriteScript* sprite = nullptr;
        if (i == 0 && child && child->ChildCount() > 0) {
            if (Node* number = child->FindChild("Number")) sprite = number->GetComponent<SpriteScript>();
            if (Node* q = child->FindChild("?")) mQuM = Ref<Node>(q);
        } else if (child) {
            sprite = child->GetComponent<SpriteScript>();
        }
        // A missing sprite is stored as an empty reference too, which keeps list index and place
        // number equal.
        mSpriteNumbersList.push_back(Ref<SpriteScript>(sprite));
    }

    for (int i = 0; i < mMaxNumbers; ++i)
        if (SpriteScript* s = Place(i)) s->Visible(false);
    ShowQuestionMark(false);

    for (size_t i = 0; i < numbersList.size() && i < static_cast<size_t>(mMaxNumbers); ++i)
        if (SpriteScript* s = Place(static_cast<int>(i))) {
            s->FrameNr = FrameOf(numbersList[i]);
            s->Apply();
            s->Visible(true);
        }

    // This may exceed the number of places: the shift skips the surplus, and SetNewNumber brings
    // the count down to mMaxNumbers.
    mNumbersCount = static_cast<int32_t>(std::min<size_t>(numbersList.size(), INT32_MAX));
    ShowQuestionMark(false);
}

void LastNumbersDisplayScript::WaitForNewNumber() {
    StartTask("MoveNumbersCoR", [this] { return MoveNumbersCoR(); });
}

Routine LastNumbersDisplayScript::MoveNumbersCoR() {
    mReadyFlag = false;
    // Going from the end down copies each frame before its place is overwritten. With 3 numbers in
    // 10 places the steps are 2 to 3, 1 to 2, 0 to 1; with 10 numbers, t = 10 is skipped without a
    // wait and the frame in place 9 is lost.
    for (int32_t t = mNumbersCount; t >= 1; --t) {
        if (t >= mMaxNumbers) continue;
        SpriteScript* to = Place(t);
        SpriteScript* from = Place(t - 1);
        if (to && from) {
            to->Visible(true);
            to->FrameNr = from->FrameNr;
            to->Apply();
            // The hidden source is the gap that the next step fills; after the last step the gap
            // is place 0.
            from->Visible(false);
        }
        co_yield std::make_shared<WaitForSeconds>(kStepSeconds);
    }
    if (mQuM) {
        ShowQuestionMark(true);
        co_yield std::make_shared<WaitForSeconds>(kQuestionMarkSeconds);
    }
    mReadyFlag = true;
}

void LastNumbersDisplayScript::SetNewNumber(AFieldScript::FieldType number) {
    ShowQuestionMark(false);
    if (SpriteScript* s = Place(0)) {
        s->FrameNr = FrameOf(number);
        s->Apply();
        s->Visible(true);
    }
    mNumbersCount = std::min(mMaxNumbers, mNumbersCount + 1);
}
