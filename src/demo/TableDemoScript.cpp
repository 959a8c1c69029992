#include "demo/TableDemoScript.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "table/AFieldScript.h"

REGISTER_COMPONENT(TableDemoScript, Component, &TableDemoScript::Describe);

void TableDemoScript::Describe(FieldTable<TableDemoScript>& f) {
    f.Field("Layout1", &TableDemoScript::Layout1);
    f.Field("Layout2", &TableDemoScript::Layout2);
}

const MessageMap& TableDemoScript::Messages() const {
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnFieldPressed", &TableDemoScript::OnFieldPressed);
    return map;
}

void TableDemoScript::OnFieldPressed(AFieldScript* field) {
    if (!field) return;
    const char* name = AFieldScript::Name(field->GetFieldType());
    Log::Info(std::string("field ") + (name ? name : "?") + " pressed");
    const Ref<AFieldScript> ref(field);
    const auto lit = std::find(mLit.begin(), mLit.end(), ref);
    field->LightFieldAndSubFields(lit == mLit.end());
    if (lit == mLit.end())
        mLit.push_back(ref);
    else
        mLit.erase(lit);
}

void TableDemoScript::Update() {
    if (Input::GetKeyDown(KeyCode::TAB) && Layout1 && Layout2) {
        for (const Ref<AFieldScript>& f : mLit)
            if (f) f->LightFieldAndSubFields(false);
        mLit.clear();
        const bool table = !Layout1->ActiveSelf();
        Layout2->SetActive(!table);
        Layout1->SetActive(table);
    }
    if (Input::GetKeyDown(static_cast<KeyCode>('w'))) {
        // What a chip of 10 on each number would pay: 350 on every number.
        mWinningChanceFlag = !mWinningChanceFlag;
        AFieldScript::ResetAllWinningChances();
        AFieldScript::HideAllWinningChances();
        if (mWinningChanceFlag)
            for (int n = 0; n < AFieldScript::kNrOfNumbers; ++n)
                if (AFieldScript* f = AFieldScript::GetFieldByType(static_cast<AFieldScript::FieldType>(n))) {
                    f->AddWinningChance(350);
                    f->ShowWinningChance(true);
                }
    }
}
