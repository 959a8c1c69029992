/*
 * Rebuilds the table's fields under its own node: it checks the templates, removes the children,
 * then copies a template for each field and registers each active copy under its own type. Places
 * are local to the root and come from the offsets plus multiples of the cell size; the pieces are
 * given none and derive theirs from the number fields. The loops cast running integers to
 * FieldType, so they depend on the order of its enumerators.
 */
#include "table/FieldsScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "table/AFieldScript.h"

REGISTER_COMPONENT(FieldsScript, Component, &FieldsScript::Describe);

void FieldsScript::Describe(FieldTable<FieldsScript>& f) {
    f.Field("NumberFieldPrefab", &FieldsScript::NumberFieldPrefab);
    f.Field("MixedFieldPrefab", &FieldsScript::MixedFieldPrefab);
    f.Field("CombiFieldPrefab", &FieldsScript::CombiFieldPrefab);
    f.Field("OutsideFieldPrefab", &FieldsScript::OutsideFieldPrefab);
    f.Field("NumberOffsetX", &FieldsScript::NumberOffsetX);
    f.Field("NumberOffsetY", &FieldsScript::NumberOffsetY);
    f.Field("TopRowOffsetX", &FieldsScript::TopRowOffsetX);
    f.Field("TopRowOffsetY", &FieldsScript::TopRowOffsetY);
    f.Field("BottomRowOffsetX", &FieldsScript::BottomRowOffsetX);
    f.Field("BottomRowOffsetY", &FieldsScript::BottomRowOffsetY);
    f.Field("ColumnOffsetX", &FieldsScript::ColumnOffsetX);
    f.Field("ColumnOffsetY", &FieldsScript::ColumnOffsetY);
    f.Field("OutsideFieldOffsetX", &FieldsScript::OutsideFieldOffsetX);
    f.Field("OutsideFieldOffsetY", &FieldsScript::OutsideFieldOffsetY);
    f.Field("SetFieldsAtLoadFlag", &FieldsScript::SetFieldsAtLoadFlag);
}

namespace {
using FieldType = AFieldScript::FieldType;

// A copy of `prefab` under `root`, of type `type`, named after it, at (x, y, 0).
void MakeField(Node& root, const Ref<Node>& prefab, FieldType type, int x, int y, bool setType = true) {
    Node* node = Instantiate(*prefab, &root);
    node->Name(AFieldScript::Name(type));
    // The copy registered under its template's type as it was made; now under its own.
    if (auto* field = node->GetComponent<AFieldScript>()) {
        // The type has to be in place before Register; an inactive or disabled copy is not
        // registered here.
        if (setType) field->SetFieldType(type);
        if (field->IsActiveAndEnabled()) field->Register();
    }
    node->LocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
}
}  // namespace

void FieldsScript::SetFields() {
    const std::pair<const Ref<Node>*, const char*> prefabs[] = {{&NumberFieldPrefab, "NumberFieldPrefab"},
                                                                {&MixedFieldPrefab, "MixedFieldPrefab"},
                                                                {&CombiFieldPrefab, "CombiFieldPrefab"},
                                                                {&OutsideFieldPrefab, "OutsideFieldPrefab"}};
    // The templates are checked before anything is destroyed, so a missing one leaves the existing
    // fields untouched.
    for (const auto& [prefab, name] : prefabs)
        if (!*prefab) {
            Log::Error("FieldsScript on " + GetNode().Path() + ": no " + name +
                       "; the table layout stays as it is");
            return;
        }
    Node& root = GetNode();
    // The pointers are collected first, since destroying children while indexing them could shift
    // the rest and skip some.
    std::vector<Node*> children;
    for (size_t i = 0; i < root.ChildCount(); ++i)
        children.push_back(root.Child(i));
    for (Node* child : children)
        DestroyImmediate(child);

    for (int i = 0; i <= 36; ++i) {
        // Three numbers to a grid column: 17 gives 16 / 3 = 5 cells along x (265) and 16 % 3 = 1
        // cell along y (68). Zero stands before the first column, level with the middle row (2, 5,
        // 8 and so on).
        const int dx = i == 0 ? kZeroOffsetX : ((i - 1) / 3) * kCellWidth;
        const int dy = i == 0 ? kCellHeight : ((i - 1) % 3) * kCellHeight;
        MakeField(root, NumberFieldPrefab, static_cast<FieldType>(i), NumberOffsetX + dx, NumberOffsetY + dy);
    }
    // A dozen spans four grid columns, 212 units, so the third starts 424 from the first.
    for (int k = 0; k < 3; ++k)
        MakeField(root, MixedFieldPrefab,
                  static_cast<FieldType>(static_cast<int>(FieldType::FIELD_FIRST12) + k),
                  TopRowOffsetX + 4 * kCellWidth * k, TopRowOffsetY);
    // Each of these spans two grid columns, 106 units, so the six cover the same twelve columns as
    // the dozens.
    for (int k = 0; k < 6; ++k)
        MakeField(root, MixedFieldPrefab,
                  static_cast<FieldType>(static_cast<int>(FieldType::FIELD_1TO18) + k),
                  BottomRowOffsetX + 2 * kCellWidth * k, BottomRowOffsetY);
    // These step by the height of a number row, one field to a row.
    for (int k = 0; k < 3; ++k)
        MakeField(root, MixedFieldPrefab,
                  static_cast<FieldType>(static_cast<int>(FieldType::FIELD_COLUMN1) + k), ColumnOffsetX,
                  ColumnOffsetY + kCellHeight * k);
    // The strip's kind gives itself its type.
    MakeField(root, OutsideFieldPrefab, FieldType::FIELD_OUTSIDE, OutsideFieldOffsetX, OutsideFieldOffsetY,
              false);
    // MakeField is not used here because it would set a place on the copy.
    for (int t = static_cast<int>(FieldType::FIELD_0_3); t <= static_cast<int>(FieldType::FIELD_31_34); ++t) {
        // A piece keeps its template's place: it reports its position from its numbers.
        Node* node = Instantiate(*CombiFieldPrefab, &root);
        node->Name(AFieldScript::Name(static_cast<FieldType>(t)));
        if (auto* field = node->GetComponent<AFieldScript>()) {
            field->SetFieldType(static_cast<FieldType>(t));
            if (field->IsActiveAndEnabled()) field->Register();
        }
    }
}

void FieldsScript::Awake() {
    if (SetFieldsAtLoadFlag) SetFields();
}
