#pragma once
// The table scene's player: a pressed field lights (with what it stands for) or goes dark
// again and is named in the log ("field RFIELD_1 pressed"); Tab switches between the table
// and the racetrack; W shows or hides what each number would bring back with the chips on the
// table. A chip button pulls out a chip as the game does, and every chip that comes to rest is
// named in the log with its bet ("chip 10 on BFIELD_17 BFIELD_20").
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class AFieldScript;
class CoinScript;
class OnButtonScript;
template <class T>
class FieldTable;

class TableDemoScript : public Component {
public:
    static void Describe(FieldTable<TableDemoScript>& f);

    Ref<Node> Layout1;  // the table
    Ref<Node> Layout2;  // the racetrack
    Ref<Node> CoinPrefab;
    Ref<Node> CoinsContainer;  // where the chips in play hang

    void OnFieldPressed(AFieldScript* field);
    void OnButton(OnButtonScript* button);
    const MessageMap& Messages() const override;
    void Update() override;

private:
    std::vector<Ref<AFieldScript>> mLit;
    // The chips named in the log, each with the wager and bet it was named with.
    struct Logged {
        Ref<CoinScript> chip;
        int32_t wager = 0;
        std::vector<Ref<AFieldScript>> bet;
    };
    std::vector<Logged> mLogged;
};
