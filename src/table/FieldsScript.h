#pragma once
// The generator of the table layout: on the layout's root, SetFields() makes the 68 fields of
// the table from four templates and a few offsets (the 37 numbers on their grid, the dozens,
// the even chances, the columns, the outside strip and the eighteen pieces), after removing
// everything under the root, so running it again gives the same fields.
//
// There is no scene editor to run it and store the result: with SetFieldsAtLoadFlag the
// scene's layout root runs it when it is created, so the fields exist (and register) in the
// same load as the rest of the scene.
#include "platform/core/Component.h"

template <class T>
class FieldTable;

class FieldsScript : public Component {
public:
    static void Describe(FieldTable<FieldsScript>& f);

    // The grid of the numbers.
    static constexpr int kCellWidth = 53;
    static constexpr int kCellHeight = 68;
    static constexpr int kZeroOffsetX = -59;

    Ref<Node> NumberFieldPrefab;
    Ref<Node> MixedFieldPrefab;
    Ref<Node> CombiFieldPrefab;
    Ref<Node> OutsideFieldPrefab;
    int NumberOffsetX = 0;  // number 1
    int NumberOffsetY = 0;
    int TopRowOffsetX = 0;  // the first dozen
    int TopRowOffsetY = 0;
    int BottomRowOffsetX = 0;  // FIELD_1TO18, the first of the even chances
    int BottomRowOffsetY = 0;
    int ColumnOffsetX = 0;  // FIELD_COLUMN1
    int ColumnOffsetY = 0;
    int OutsideFieldOffsetX = 0;
    int OutsideFieldOffsetY = 0;
    bool SetFieldsAtLoadFlag = false;

    void SetFields();

    void Awake() override;
};
