#pragma once
// A betting field: the base of every field of the table and of the racetrack, the field types
// and the number tables of the game, and the registry of the fields in use.
//
// A field's FieldType says which numbers it stands for; its kind (NumberFieldScript,
// MixedFieldScript, ...) how it looks, lights, flashes and shows a winning chance. When its
// object is enabled a field takes the registry's slot of its type, so the registry always
// holds the fields of the layout shown last (the racetrack's numbers while the racetrack is
// shown, the table's again once it is back). The registry holds handles only: a destroyed
// field reads as an empty slot.
//
//   for (const Ref<AFieldScript>& f : AFieldScript::GetWinningFields(number)) f->LightField(true);
//   auto bet = AFieldScript::GetSelectedFields(fieldsUnderTheChip);   // empty: no bet
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Rect.h"

template <class T>
class FieldTable;

class AFieldScript : public Component {
public:
    // The fields of the table, 0 to 36 the single numbers (the value is the number; the first
    // letter of the name gives the colour: R red, B black, F the zero).
    enum class FieldType : int32_t {
        FIELD_0,
        RFIELD_1,
        BFIELD_2,
        RFIELD_3,
        BFIELD_4,
        RFIELD_5,
        BFIELD_6,
        RFIELD_7,
        BFIELD_8,
        RFIELD_9,
        BFIELD_10,
        BFIELD_11,
        RFIELD_12,
        BFIELD_13,
        RFIELD_14,
        BFIELD_15,
        RFIELD_16,
        BFIELD_17,
        RFIELD_18,
        RFIELD_19,
        BFIELD_20,
        RFIELD_21,
        BFIELD_22,
        RFIELD_23,
        BFIELD_24,
        RFIELD_25,
        BFIELD_26,
        RFIELD_27,
        BFIELD_28,
        BFIELD_29,
        RFIELD_30,
        BFIELD_31,
        RFIELD_32,
        BFIELD_33,
        RFIELD_34,
        BFIELD_35,
        RFIELD_36,
        FIELD_FIRST12,
        FIELD_SECOND12,
        FIELD_THIRD12,
        FIELD_1TO18,
        FIELD_EVEN,
        FIELD_RED,
        FIELD_BLACK,
        FIELD_ODD,
        FIELD_19TO36,
        FIELD_COLUMN1,
        FIELD_COLUMN2,
        FIELD_COLUMN3,
        FIELD_OUTSIDE,  // the strip along the row 3, 6, ... 36: no bet, it makes streets and six-lines
        FIELD_SERIES0,  // the racetrack's series
        FIELD_SERIES1,
        FIELD_SERIES2,
        FIELD_SERIES3,
        FIELD_0_3,  // the pieces of the announced bets: splits, a trio and a corner
        FIELD_0_2_3,
        FIELD_12_15,
        FIELD_4_7,
        FIELD_18_21,
        FIELD_19_22,
        FIELD_25_26_28_29,
        FIELD_32_35,
        FIELD_5_8,
        FIELD_10_11,
        FIELD_13_16,
        FIELD_23_24,
        FIELD_27_30,
        FIELD_33_36,
        FIELD_6_9,
        FIELD_14_17,
        FIELD_17_20,
        FIELD_31_34,
        FIELDTYPE_END,  // the number of field types; never a field
    };
    static constexpr int kNrOfFieldTypes = static_cast<int>(FieldType::FIELDTYPE_END);
    static constexpr int kNrOfNumbers = 37;

    static void Describe(FieldTable<AFieldScript>& f);

    // ---- the number tables ------------------------------------------------------------------

    // The numbers in the order they stand around the wheel, from 34 on; cyclic.
    static const std::array<int32_t, kNrOfNumbers> msRbFieldNumbers;

    // The name of a type ("RFIELD_1"), or nullptr outside the enumeration.
    static const char* Name(FieldType type);
    static bool IsNumber(FieldType type) {
        return type >= FieldType::FIELD_0 && type <= FieldType::RFIELD_36;
    }
    static bool IsRed(int number);    // by the first letter of its name
    static bool IsBlack(int number);  // likewise; the zero is neither
    // The numbers an outside bet or a piece covers, ascending as the game lists them; empty for
    // other types.
    static std::span<const int32_t> NumbersOf(FieldType type);
    // The pieces of a series, in order (FIELD_SERIES1 lists two of its pieces twice); empty for
    // other types.
    static std::span<const FieldType> PiecesOf(FieldType type);

    // ---- the registry and what the game asks of the table ------------------------------------

    // For each type the field of that type enabled last; empty slots until one is.
    static std::array<Ref<AFieldScript>, kNrOfFieldTypes> msFieldsArray;

    // The registered field of a type; empty if none was ever enabled. A type outside 0 to 71
    // is the caller's mistake.
    static AFieldScript* GetFieldByType(FieldType fieldType);
    // The n numbers before `fieldType` on the wheel (farthest first), then the n after it
    // (nearest first); empty for n outside 1 to 4 or a type that is no number.
    static std::vector<Ref<AFieldScript>> GetNeighbors(FieldType fieldType, int nrOfNeighbors);
    // The fields of the numbers ending in `finalNr`, ascending; empty outside 0 to 9.
    static std::vector<Ref<AFieldScript>> GetFinal(int finalNr);
    // Every registered field that wins with the number, in registry order.
    static std::vector<Ref<AFieldScript>> GetWinningFields(FieldType winFieldType);
    // The fields of the bet that a chip lying over `coinFields` makes (in the order found), or
    // an empty list when they make none. Numbers make a bet only as one bet of the table:
    // straight, split, street, trio, corner, first four or six-line.
    static std::vector<Ref<AFieldScript>> GetSelectedFields(const std::vector<Ref<AFieldScript>>& coinFields);
    static void HideAllWinningChances();
    static void ResetAllWinningChances();

    // ---- the field --------------------------------------------------------------------------

    FieldType mFieldType = FieldType::FIELD_0;
    float mWidth = 0.0f;  // of the field's area, world units; the kind sets it at start
    float mHeight = 0.0f;
    // What the field stands for: the numbers of an outside bet, the pieces of a series.
    std::vector<Ref<AFieldScript>> mSubFields;

    FieldType GetFieldType() const { return mFieldType; }
    // The list itself, not a copy.
    std::vector<Ref<AFieldScript>>& GetSubFields() { return mSubFields; }
    float Width() const { return mWidth; }
    float Height() const { return mHeight; }
    // Its own type, or the type of one of its sub-fields (one level deep).
    bool IsWinningField(FieldType winFieldType) const;

    // What the kinds override.
    virtual void SubAwake() {}
    virtual void SubStart() {}
    virtual void SubUpdate() {}
    virtual bool IsSingleField() const { return false; }
    virtual bool IsFlashing() const { return false; }
    virtual void SetFieldType(FieldType type) { mFieldType = type; }
    virtual void LightField(bool /*lightFlag*/) {}
    virtual void LightFieldAndSubFields(bool /*lightFlag*/) {}
    virtual void FlashField(bool /*flashFlag*/) {}
    virtual void ResetWinningChance() {}
    virtual void AddWinningChance(int32_t /*winningChance*/) {}
    virtual void ShowWinningChance(bool /*showFlag*/) {}
    // The field's area: mWidth x mHeight around Position.
    virtual Rect Bound() const;
    // Where the field lies (a chip set on it goes there): its object's world position.
    virtual glm::vec3 Position() const;

    // Takes the registry's slot of its type, as enabling the field does (a generator that
    // gives a live copy its type registers it so).
    void Register();

    // A press on the field's collision area, unless every button is locked.
    virtual void OnMouseDown();
    const MessageMap& Messages() const override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
};

template <>
struct EnumNames<AFieldScript::FieldType> {
    static const std::vector<std::pair<AFieldScript::FieldType, const char*>>& Get();
};
