#pragma once
// A series of the racetrack (FIELD_SERIES0 ... FIELD_SERIES3): it stands for the pieces of
// the table layout that its announced bet is made of, collected when it starts, and lights
// their numbers. Its bound is a point, so a chip laid on it alone goes exactly there.
#include "table/AFieldScript.h"

class RbSeriesFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<RbSeriesFieldScript>& f);

    FieldType FieldTyp = FieldType::FIELD_SERIES0;

    void SubAwake() override { mFieldType = FieldTyp; }
    void SubStart() override;
    void LightFieldAndSubFields(bool lightFlag) override;
    Rect Bound() const override;
};
