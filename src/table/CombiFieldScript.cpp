/*
 * Works out where a piece's chip lies from the positions its numbers' fields report at the moment
 * of the call, and passes lighting on to those same fields, so it keeps no geometry or highlight
 * of its own.
 */
#include "table/CombiFieldScript.h"

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(CombiFieldScript, AFieldScript, &CombiFieldScript::Describe);

void CombiFieldScript::Describe(FieldTable<CombiFieldScript>&) {}

namespace {
// An unregistered number counts as the origin and would drag the midpoint there, so the number
// fields have to be registered before a position is asked for.
glm::vec3 At(int number) {
    const AFieldScript* f = AFieldScript::GetFieldByType(static_cast<AFieldScript::FieldType>(number));
    return f ? f->Position() : glm::vec3(0.0f);
}
}  // namespace

glm::vec3 CombiFieldScript::Position() const {
    const auto numbers = NumbersOf(mFieldType);
    if (numbers.empty()) return glm::vec3(0.0f);
    switch (mFieldType) {
        case FieldType::FIELD_0_3:
            return {(At(0).x + At(3).x) / 2.0f, At(3).y, 0.0f};
        case FieldType::FIELD_0_2_3:
            // With the cells of FieldsScript, measured from number 1: 0 lies at x -59 and 3 at x
            // 0, giving -29.5; 2 and 3 lie at y 68 and 136, giving 102.
            return {(At(0).x + At(3).x) / 2.0f, (At(2).y + At(3).y) / 2.0f, 0.0f};
        case FieldType::FIELD_25_26_28_29:
            return {(At(26).x + At(29).x) / 2.0f, (At(25).y + At(26).y) / 2.0f, 0.0f};
        case FieldType::FIELD_10_11:
            return {At(10).x, (At(10).y + At(11).y) / 2.0f, 0.0f};
        case FieldType::FIELD_23_24:
            return {At(23).x, (At(23).y + At(24).y) / 2.0f, 0.0f};
        default: {
            // Two numbers side by side in a row: halfway between them, at the row's height.
            const glm::vec3 a = At(numbers[0]), b = At(numbers[1]);
            return {(a.x + b.x) / 2.0f, a.y, 0.0f};
        }
    }
}

void CombiFieldScript::LightField(bool lightFlag) {
    for (const int32_t n : NumbersOf(mFieldType))
        if (AFieldScript* f = GetFieldByType(static_cast<FieldType>(n))) f->LightField(lightFlag);
}
