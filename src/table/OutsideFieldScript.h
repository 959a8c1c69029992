#pragma once
// The outside strip along the row 3, 6, ... 36. It is no bet: a chip that lies on it and on
// numbers of that row makes their street or six-line. Its area is its box collider's.
#include "table/AFieldScript.h"

class OutsideFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<OutsideFieldScript>& f);

    void SubAwake() override { mFieldType = FieldType::FIELD_OUTSIDE; }
    void SubStart() override;
    // A press on the strip sends nothing.
    void OnMouseDown() override {}
};
