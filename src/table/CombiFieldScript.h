#pragma once
// A piece of the announced bets (FIELD_0_3 ... FIELD_31_34): a split, the trio 0-2-3 or the
// corner 25-26-28-29. It has no area of its own; it marks where the chip of the piece is set
// (between its numbers) and lights its numbers.
#include "table/AFieldScript.h"

class CombiFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<CombiFieldScript>& f);

    void SetFieldType(FieldType type) override { mFieldType = type; }
    void LightField(bool lightFlag) override;
    void LightFieldAndSubFields(bool lightFlag) override { LightField(lightFlag); }
    // Between the registered fields of its numbers, at depth 0; (0, 0, 0) for another type.
    glm::vec3 Position() const override;
};
