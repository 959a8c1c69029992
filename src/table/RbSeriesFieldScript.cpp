/*
 * Collects the layout fields behind a racetrack series at start and passes the light flag on to
 * each that is still there; the series node itself only supplies the position.
 */
#include "table/RbSeriesFieldScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(RbSeriesFieldScript, AFieldScript, &RbSeriesFieldScript::Describe);

void RbSeriesFieldScript::Describe(FieldTable<RbSeriesFieldScript>& f) {
    f.Field("FieldTyp", &RbSeriesFieldScript::FieldTyp);
}

void RbSeriesFieldScript::SubStart() {
    mWidth = 0.0f;
    mHeight = 0.0f;
    // Appends without clearing the list, so a second run would enter the pieces twice.
    for (const FieldType piece : PiecesOf(FieldTyp))
        mSubFields.emplace_back(GetFieldByType(piece));
}

void RbSeriesFieldScript::LightFieldAndSubFields(bool lightFlag) {
    for (const Ref<AFieldScript>& f : mSubFields)
        if (f) f->LightField(lightFlag);
}

Rect RbSeriesFieldScript::Bound() const {
    const glm::vec3 p = GetNode().Position();
    return Rect{p.x, p.y, 0.0f, 0.0f};
}
