/*
 * Lets a player try the betting table without a round running. Field presses toggle lights, chip
 * buttons put a chip on the pointer, and Update logs the chips that lie on the table and handles
 * the keys. Two lists carry state between calls: the fields now lit, and each chip's wager and bet
 * as last logged.
 */
#include "demo/TableDemoScript.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "sprites/ButtonScript.h"
#include "table/AFieldScript.h"
#include "table/CoinButtonScript.h"
#include "table/CoinScript.h"

REGISTER_COMPONENT(TableDemoScript, Component, &TableDemoScript::Describe);

void TableDemoScript::Describe(FieldTable<TableDemoScript>& f) {
    f.Field("Layout1", &TableDemoScript::Layout1);
    f.Field("Layout2", &TableDemoScript::Layout2);
    f.Field("CoinPrefab", &TableDemoScript::CoinPrefab);
    f.Field("CoinsContainer", &TableDemoScript::CoinsContainer);
}

const MessageMap& TableDemoScript::Messages() const {
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnFieldPressed", &TableDemoScript::OnFieldPressed)
                                      .On("OnButton", &TableDemoScript::OnButton);
    return map;
}

void TableDemoScript::OnFieldPressed(AFieldScript* field) {
    if (!field) return;
    const char* name = AFieldScript::Name(field->GetFieldType());
    Log::Info(std::string("field ") + (name ? name : "?") + " pressed");
    const Ref<AFieldScript> ref(field);
    const auto lit = std::find(mLit.begin(), mLit.end(), ref);
    // A field not in the list is lit and added; one in the list goes dark and is removed. Pressing
    // the same field twice therefore restores both the light and the list.
    field->LightFieldAndSubFields(lit == mLit.end());
    if (lit == mLit.end())
        mLit.push_back(ref);
    else
        mLit.erase(lit);
}

// A press on a chip button: a chip of its value follows the pointer from the button, the one
// chip of a new betting action.
void TableDemoScript::OnButton(OnButtonScript* button) {
    // Just the first press counts: releases and the repeats of a held button would otherwise each
    // bring another chip.
    if (!button || !button->ButtonPressedFlag || button->ButtonHeldFlag || !CoinPrefab) return;
    const auto* chips = button->GetNode().GetComponent<CoinButtonScript>();
    if (!chips) return;
    CoinScript::StoreLastValidCoins(true);
    CoinScript::SetCoin(chips->CoinValue, *CoinPrefab, CoinsContainer.Get(), button->GetNode().Position(),
                        true);
    CoinScript::StoreLastValidCoins(false);
}

void TableDemoScript::Update() {
    // Entries of chips that are gone go first, so the list does not grow with every chip ever
    // laid.
    std::erase_if(mLogged, [](const Logged& l) { return !l.chip; });
    for (const Ref<CoinScript>& chip : CoinScript::msCoinsList) {
        // A chip still being placed or held by the mouse is passed over, so the fields it crosses
        // on the way are not logged.
        if (!chip || chip->IsNewAndActive() || chip->mMouseDownFlag) continue;
        auto logged =
            std::find_if(mLogged.begin(), mLogged.end(), [&](const Logged& l) { return l.chip == chip; });
        // Named once a change: nothing is built while a chip lies as it was.
        if (logged != mLogged.end() && logged->wager == chip->GetWager() &&
            logged->bet == chip->GetFieldsList())
            continue;
        // The new entry's wager and bet are filled in just below, so the next frame finds the chip
        // unchanged.
        if (logged == mLogged.end()) logged = mLogged.insert(mLogged.end(), Logged{chip, 0, {}});
        logged->wager = chip->GetWager();
        logged->bet = chip->GetFieldsList();
        std::vector<AFieldScript::FieldType> fields;
        for (const Ref<AFieldScript>& f : logged->bet)
            if (f) fields.push_back(f->GetFieldType());
        // Sorted by field type, so the line does not depend on the order in which the chip lists
        // its fields. A chip on no field gives a line that ends after "on".
        std::sort(fields.begin(), fields.end());
        std::string line = "chip " + std::to_string(logged->wager) + " on";
        for (const AFieldScript::FieldType t : fields)
            line += std::string(" ") + AFieldScript::Name(t);
        Log::Info(line);
    }
    if (Input::GetKeyDown(KeyCode::TAB) && Layout1 && Layout2) {
        // Lights go out before the layouts change, or fields of the hidden layout would still be
        // lit when it comes back.
        for (const Ref<AFieldScript>& f : mLit)
            if (f) f->LightFieldAndSubFields(false);
        mLit.clear();
        // Layout1 alone decides: if it is shown, it is hidden and Layout2 shown, else the reverse.
        // One layout is thus left switched on even if both were on before.
        const bool table = !Layout1->ActiveSelf();
        Layout2->SetActive(!table);
        Layout1->SetActive(table);
    }
    // What every number would bring back with the chips on the table.
    if (Input::GetKeyDown(static_cast<KeyCode>('w')))
        CoinScript::ShowWinningChance(!CoinScript::IsWinningChanceShown());
}
