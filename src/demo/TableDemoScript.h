#pragma once
// The table scene's player: a pressed field lights (with what it stands for) or goes dark
// again and is named in the log ("field RFIELD_1 pressed"); Tab switches between the table
// and the racetrack; W shows or hides a winning chance on every number.
#include <vector>

#include "platform/core/Component.h"

class AFieldScript;
template <class T>
class FieldTable;

class TableDemoScript : public Component {
public:
    static void Describe(FieldTable<TableDemoScript>& f);

    Ref<Node> Layout1;  // the table
    Ref<Node> Layout2;  // the racetrack

    void OnFieldPressed(AFieldScript* field);
    const MessageMap& Messages() const override;
    void Update() override;

private:
    std::vector<Ref<AFieldScript>> mLit;
    bool mWinningChanceFlag = false;
};
