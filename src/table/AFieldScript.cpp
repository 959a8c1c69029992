/*
 * Describes the betting fields of a roulette table and answers which numbers they cover and which
 * of them a bet or a win touches. Each field enters itself into the slot of its type in one static
 * array when it is enabled, and the lookups by type, wheel neighbour, final digit and winner read
 * that array, so they find only fields enabled before. GetSelectedFields turns the fields under a
 * coin into a bet and checks it against the layout. A press is passed up the node tree as a
 * message.
 */
#include "table/AFieldScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "ui/OnButtonScript.h"

using FieldType = AFieldScript::FieldType;

// The first letter of a name carries meaning: R marks a red number, B a black one, and IsRed,
// IsBlack and the statistics components read it, so renaming an entry can change a colour. The
// list is built on the first call.
const std::vector<std::pair<FieldType, const char*>>& EnumNames<FieldType>::Get() {
    using T = FieldType;
    static const std::vector<std::pair<FieldType, const char*>> names = {
        {T::FIELD_0, "FIELD_0"},
        {T::RFIELD_1, "RFIELD_1"},
        {T::BFIELD_2, "BFIELD_2"},
        {T::RFIELD_3, "RFIELD_3"},
        {T::BFIELD_4, "BFIELD_4"},
        {T::RFIELD_5, "RFIELD_5"},
        {T::BFIELD_6, "BFIELD_6"},
        {T::RFIELD_7, "RFIELD_7"},
        {T::BFIELD_8, "BFIELD_8"},
        {T::RFIELD_9, "RFIELD_9"},
        {T::BFIELD_10, "BFIELD_10"},
        {T::BFIELD_11, "BFIELD_11"},
        {T::RFIELD_12, "RFIELD_12"},
        {T::BFIELD_13, "BFIELD_13"},
        {T::RFIELD_14, "RFIELD_14"},
        {T::BFIELD_15, "BFIELD_15"},
        {T::RFIELD_16, "RFIELD_16"},
        {T::BFIELD_17, "BFIELD_17"},
        {T::RFIELD_18, "RFIELD_18"},
        {T::RFIELD_19, "RFIELD_19"},
        {T::BFIELD_20, "BFIELD_20"},
        {T::RFIELD_21, "RFIELD_21"},
        {T::BFIELD_22, "BFIELD_22"},
        {T::RFIELD_23, "RFIELD_23"},
        {T::BFIELD_24, "BFIELD_24"},
        {T::RFIELD_25, "RFIELD_25"},
        {T::BFIELD_26, "BFIELD_26"},
        {T::RFIELD_27, "RFIELD_27"},
        {T::BFIELD_28, "BFIELD_28"},
        {T::BFIELD_29, "BFIELD_29"},
        {T::RFIELD_30, "RFIELD_30"},
        {T::BFIELD_31, "BFIELD_31"},
        {T::RFIELD_32, "RFIELD_32"},
        {T::BFIELD_33, "BFIELD_33"},
        {T::RFIELD_34, "RFIELD_34"},
        {T::BFIELD_35, "BFIELD_35"},
        {T::RFIELD_36, "RFIELD_36"},
        {T::FIELD_FIRST12, "FIELD_FIRST12"},
        {T::FIELD_SECOND12, "FIELD_SECOND12"},
        {T::FIELD_THIRD12, "FIELD_THIRD12"},
        {T::FIELD_1TO18, "FIELD_1TO18"},
        {T::FIELD_EVEN, "FIELD_EVEN"},
        {T::FIELD_RED, "FIELD_RED"},
        {T::FIELD_BLACK, "FIELD_BLACK"},
        {T::FIELD_ODD, "FIELD_ODD"},
        {T::FIELD_19TO36, "FIELD_19TO36"},
        {T::FIELD_COLUMN1, "FIELD_COLUMN1"},
        {T::FIELD_COLUMN2, "FIELD_COLUMN2"},
        {T::FIELD_COLUMN3, "FIELD_COLUMN3"},
        {T::FIELD_OUTSIDE, "FIELD_OUTSIDE"},
        {T::FIELD_SERIES0, "FIELD_SERIES0"},
        {T::FIELD_SERIES1, "FIELD_SERIES1"},
        {T::FIELD_SERIES2, "FIELD_SERIES2"},
        {T::FIELD_SERIES3, "FIELD_SERIES3"},
        {T::FIELD_0_3, "FIELD_0_3"},
        {T::FIELD_0_2_3, "FIELD_0_2_3"},
        {T::FIELD_12_15, "FIELD_12_15"},
        {T::FIELD_4_7, "FIELD_4_7"},
        {T::FIELD_18_21, "FIELD_18_21"},
        {T::FIELD_19_22, "FIELD_19_22"},
        {T::FIELD_25_26_28_29, "FIELD_25_26_28_29"},
        {T::FIELD_32_35, "FIELD_32_35"},
        {T::FIELD_5_8, "FIELD_5_8"},
        {T::FIELD_10_11, "FIELD_10_11"},
        {T::FIELD_13_16, "FIELD_13_16"},
        {T::FIELD_23_24, "FIELD_23_24"},
        {T::FIELD_27_30, "FIELD_27_30"},
        {T::FIELD_33_36, "FIELD_33_36"},
        {T::FIELD_6_9, "FIELD_6_9"},
        {T::FIELD_14_17, "FIELD_14_17"},
        {T::FIELD_17_20, "FIELD_17_20"},
        {T::FIELD_31_34, "FIELD_31_34"},
        {T::FIELDTYPE_END, "FIELDTYPE_END"},
    };
    return names;
}

REGISTER_COMPONENT(AFieldScript, Component, &AFieldScript::Describe);

void AFieldScript::Describe(FieldTable<AFieldScript>& f) {
    f.Field("mFieldType", &AFieldScript::mFieldType);
    f.Field("mWidth", &AFieldScript::mWidth);
    f.Field("mHeight", &AFieldScript::mHeight);
}

// ---- the number tables ----------------------------------------------------------------------

const std::array<int32_t, AFieldScript::kNrOfNumbers> AFieldScript::msRbFieldNumbers = {
    34, 17, 25, 2,  21, 4,  19, 15, 32, 0,  26, 3, 35, 12, 28, 7,  29, 18, 22,
    9,  31, 14, 20, 1,  33, 16, 24, 5,  10, 23, 8, 30, 11, 36, 13, 27, 6};

std::array<Ref<AFieldScript>, AFieldScript::kNrOfFieldTypes> AFieldScript::msFieldsArray;

namespace {
// These tables live as long as the program, which is what lets NumbersOf and PiecesOf hand out
// spans that own nothing.
constexpr int32_t kFirst12[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int32_t kSecond12[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr int32_t kThird12[] = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
constexpr int32_t k1To18[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr int32_t kEven[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36};
constexpr int32_t kRed[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
constexpr int32_t kBlack[] = {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35};
constexpr int32_t kOdd[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35};
constexpr int32_t k19To36[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
constexpr int32_t kColumn1[] = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34};
constexpr int32_t kColumn2[] = {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35};
constexpr int32_t kColumn3[] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36};

// The numbers of the pieces, FIELD_0_3 to FIELD_31_34 in order, as their names say.
constexpr int32_t kPieces[][4] = {{0, 3},           {0, 2, 3}, {12, 15}, {4, 7},   {18, 21}, {19, 22},
                                  {25, 26, 28, 29}, {32, 35},  {5, 8},   {10, 11}, {13, 16}, {23, 24},
                                  {27, 30},         {33, 36},  {6, 9},   {14, 17}, {17, 20}, {31, 34}};
// Rows shorter than four are padded with zeros, and 0 is also a real number, so the length must
// come from here: the row of FIELD_0_3 is 0, 3, 0, 0 with size 2. Both tables have to keep the
// same order.
constexpr size_t kPieceSizes[] = {2, 3, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

constexpr FieldType kSeries0[] = {FieldType::FIELD_0_3, FieldType::FIELD_12_15, FieldType::FIELD_32_35,
                                  FieldType::BFIELD_26};
// Two pieces are listed twice, so whoever walks the span meets them twice: nine entries for seven
// different pieces.
constexpr FieldType kSeries1[] = {
    FieldType::FIELD_0_2_3,       FieldType::FIELD_0_2_3,       FieldType::FIELD_4_7,
    FieldType::FIELD_12_15,       FieldType::FIELD_18_21,       FieldType::FIELD_19_22,
    FieldType::FIELD_25_26_28_29, FieldType::FIELD_25_26_28_29, FieldType::FIELD_32_35};
constexpr FieldType kSeries2[] = {FieldType::FIELD_6_9, FieldType::FIELD_14_17, FieldType::FIELD_17_20,
                                  FieldType::FIELD_31_34, FieldType::RFIELD_1};
constexpr FieldType kSeries3[] = {FieldType::FIELD_5_8,   FieldType::FIELD_10_11, FieldType::FIELD_13_16,
                                  FieldType::FIELD_23_24, FieldType::FIELD_27_30, FieldType::FIELD_33_36};

// The casts both ways rest on the types of 0 to 36 having the number itself as their value.
int Index(FieldType type) {
    return static_cast<int>(type);
}
FieldType TypeOf(int value) {
    return static_cast<FieldType>(value);
}

// Whether a set of distinct numbers, ascending, is one bet of a European table.
bool IsTableBet(const std::vector<int>& n) {
    const auto is = [&](std::initializer_list<int> bet) {
        return std::equal(n.begin(), n.end(), bet.begin(), bet.end());
    };
    switch (n.size()) {
        case 1:
            return true;
        case 2:  // a split: 0 beside 1, 2 or 3; side by side in a row; one above the other
            if (n[0] == 0) return n[1] <= 3;
            // Rows run from 3k + 1 to 3k + 3, so a multiple of 3 ends its row: 17 and 18 are a
            // split, 18 and 19 are not, and 17 and 20 lie one above the other.
            return n[1] - n[0] == 3 || (n[1] - n[0] == 1 && n[0] % 3 != 0);
        case 3:  // a street, or the zero with two numbers beside it
            if (n[0] == 0) return is({0, 1, 2}) || is({0, 2, 3});
            // The numbers are distinct and ascending, so first and last settle the middle: 16 and
            // 18 leave only 17.
            return n[0] % 3 == 1 && n[2] == n[0] + 2;
        case 4:  // a corner, or the first four
            if (n[0] == 0) return is({0, 1, 2, 3});
            return n[0] % 3 != 0 && n[1] == n[0] + 1 && n[2] == n[0] + 3 && n[3] == n[0] + 4;
        case 6:  // a six-line: two streets side by side
            // Six distinct ascending numbers within a span of 5 have no gap, so 16 and 21 at the
            // ends are enough.
            return n[0] % 3 == 1 && n[5] == n[0] + 5;
        default:
            return false;
    }
}
}  // namespace

const char* AFieldScript::Name(FieldType type) {
    return EnumName(type);
}

bool AFieldScript::IsRed(int number) {
    // The range is checked before the cast, so a number outside 0 to 36 is not red; neither is 0,
    // whose name starts with F.
    const char* name = number >= 0 && number < kNrOfNumbers ? Name(TypeOf(number)) : nullptr;
    return name && name[0] == 'R';
}

bool AFieldScript::IsBlack(int number) {
    const char* name = number >= 0 && number < kNrOfNumbers ? Name(TypeOf(number)) : nullptr;
    return name && name[0] == 'B';
}

std::span<const int32_t> AFieldScript::NumbersOf(FieldType type) {
    switch (type) {
        case FieldType::FIELD_FIRST12:
            return kFirst12;
        case FieldType::FIELD_SECOND12:
            return kSecond12;
        case FieldType::FIELD_THIRD12:
            return kThird12;
        case FieldType::FIELD_1TO18:
            return k1To18;
        case FieldType::FIELD_EVEN:
            return kEven;
        case FieldType::FIELD_RED:
            return kRed;
        case FieldType::FIELD_BLACK:
            return kBlack;
        case FieldType::FIELD_ODD:
            return kOdd;
        case FieldType::FIELD_19TO36:
            return k19To36;
        case FieldType::FIELD_COLUMN1:
            return kColumn1;
        case FieldType::FIELD_COLUMN2:
            return kColumn2;
        case FieldType::FIELD_COLUMN3:
            return kColumn3;
        default:
            break;
    }
    if (type >= FieldType::FIELD_0_3 && type <= FieldType::FIELD_31_34) {
        // The types from FIELD_0_3 on follow the rows of kPieces, so the distance is the row:
        // FIELD_4_7 is 3 further on and yields 4 and 7.
        const int piece = Index(type) - Index(FieldType::FIELD_0_3);
        return {kPieces[piece], kPieceSizes[piece]};
    }
    return {};
}

std::span<const FieldType> AFieldScript::PiecesOf(FieldType type) {
    switch (type) {
        case FieldType::FIELD_SERIES0:
            return kSeries0;
        case FieldType::FIELD_SERIES1:
            return kSeries1;
        case FieldType::FIELD_SERIES2:
            return kSeries2;
        case FieldType::FIELD_SERIES3:
            return kSeries3;
        default:
            return {};
    }
}

// ---- the registry -----------------------------------------------------------------------------

AFieldScript* AFieldScript::GetFieldByType(FieldType fieldType) {
    // The bounds check of at throws for a type outside the array, also for a negative one, which
    // the cast turns into a huge index; a type that no field has registered gives null.
    return msFieldsArray.at(static_cast<size_t>(Index(fieldType))).Get();
}

// Lists the fields up to nrOfNeighbors places to either side on the wheel, without the field
// itself. A count outside 1 to 4 or a type that is not a number gives an empty list; a neighbour
// whose field is not registered still takes its place as an empty reference.
std::vector<Ref<AFieldScript>> AFieldScript::GetNeighbors(FieldType fieldType, int nrOfNeighbors) {
    std::vector<Ref<AFieldScript>> list;
    if (nrOfNeighbors < 1 || nrOfNeighbors > 4) return list;
    const auto at = std::find(msRbFieldNumbers.begin(), msRbFieldNumbers.end(), Index(fieldType));
    if (at == msRbFieldNumbers.end()) return list;
    const int i = static_cast<int>(at - msRbFieldNumbers.begin());
    for (int j = i - nrOfNeighbors; j <= i + nrOfNeighbors; ++j) {
        if (j == i) continue;
        // The wheel closes on itself: for 34 at index 0 with two neighbours, -2 and -1 become 35
        // and 36, giving 27, 6, 17, 25. One wrap is enough, as the reach is at most 4.
        const int k = j < 0 ? j + kNrOfNumbers : (j >= kNrOfNumbers ? j - kNrOfNumbers : j);
        list.emplace_back(GetFieldByType(TypeOf(msRbFieldNumbers[k])));
    }
    return list;
}

std::vector<Ref<AFieldScript>> AFieldScript::GetFinal(int finalNr) {
    std::vector<Ref<AFieldScript>> list;
    // As unsigned, a negative digit becomes huge, so one comparison refuses both ends. 6 gives 6,
    // 16, 26 and 36; 7 stops at 27.
    if (static_cast<unsigned>(finalNr) > 9u) return list;
    for (int t = finalNr; t < kNrOfNumbers; t += 10)
        list.emplace_back(GetFieldByType(TypeOf(t)));
    return list;
}

bool AFieldScript::IsWinningField(FieldType winFieldType) const {
    if (mFieldType == winFieldType) return true;
    return std::any_of(mSubFields.begin(), mSubFields.end(),
                       [&](const Ref<AFieldScript>& f) { return f && f->mFieldType == winFieldType; });
}

std::vector<Ref<AFieldScript>> AFieldScript::GetWinningFields(FieldType winFieldType) {
    std::vector<Ref<AFieldScript>> list;
    for (const Ref<AFieldScript>& slot : msFieldsArray) {
        AFieldScript* f = slot.Get();
        // One field can stand in two slots, since Register does not clear the old one when a type
        // changes; the search keeps it from being listed twice.
        if (!f || std::find(list.begin(), list.end(), slot) != list.end()) continue;
        if (f->IsWinningField(winFieldType)) list.push_back(slot);
    }
    return list;
}

// Splits the fields under a coin into numbers and others, completes a street or six-line where the
// coin touches an outside field, and returns the fields only if their numbers form a bet of the
// table. A single field skips that check and is returned as it is, except the outside strip, which
// is no bet.
std::vector<Ref<AFieldScript>> AFieldScript::GetSelectedFields(
    const std::vector<Ref<AFieldScript>>& coinFields) {
    std::vector<AFieldScript*> fields;
    for (const Ref<AFieldScript>& f : coinFields)
        if (f) fields.push_back(f.Get());
    std::vector<Ref<AFieldScript>> bet;
    if (fields.size() == 1) {
        if (fields[0]->mFieldType != FieldType::FIELD_OUTSIDE) bet.emplace_back(fields[0]);
        return bet;
    }
    std::vector<AFieldScript*> numbers, others;
    for (AFieldScript* f : fields)
        (IsNumber(f->mFieldType) ? numbers : others).push_back(f);
    if (others.empty()) {
        for (AFieldScript* f : numbers)
            bet.emplace_back(f);
    } else if (numbers.empty()) {
        if (others.size() == 1) bet.emplace_back(others[0]);
        return bet;
    } else {
        // Numbers and one outside field (or the border of two dozens): the street or six-line
        // that the outside strip or the dozens complete.
        const auto isDozen = [](const AFieldScript* f) {
            return f->mFieldType >= FieldType::FIELD_FIRST12 && f->mFieldType <= FieldType::FIELD_THIRD12;
        };
        const bool oneOrTwoDozens =
            others.size() == 1 || (others.size() == 2 && isDozen(others[0]) && isDozen(others[1]));
        const FieldType first = others[0]->mFieldType;
        if (!oneOrTwoDozens || (first >= FieldType::FIELD_COLUMN1 && first <= FieldType::FIELD_COLUMN3))
            return bet;
        const int step = first == FieldType::FIELD_OUTSIDE ? -1 : 1;
        for (AFieldScript* f : numbers) {
            const int t = Index(f->mFieldType);
            for (int k = 0; k < 3; ++k) {
                const int n = t + step * k;
                if (n < 0 || n >= kNrOfNumbers) break;
                if (AFieldScript* found = GetFieldByType(TypeOf(n))) bet.emplace_back(found);
                // Zero is no part of a street, so the walk ends there; 0 and 1 beside a dozen thus
                // give 0, 1, 2, 3, the first four.
                if (n == 0) break;
            }
        }
    }
    // Only a real bet of the table pays: the distinct numbers, in the order found.
    std::vector<Ref<AFieldScript>> distinct;
    std::vector<int> covered;
    for (const Ref<AFieldScript>& f : bet)
        if (std::find(distinct.begin(), distinct.end(), f) == distinct.end()) {
            distinct.push_back(f);
            covered.push_back(Index(f->mFieldType));
        }
    // IsTableBet expects ascending order, and the duplicate test, which refuses two fields of the
    // same number, needs equal values side by side. Only this copy is sorted, so the returned
    // fields keep the order they were found in.
    std::sort(covered.begin(), covered.end());
    if (std::adjacent_find(covered.begin(), covered.end()) != covered.end() || !IsTableBet(covered))
        return {};
    return distinct;
}

void AFieldScript::HideAllWinningChances() {
    for (const Ref<AFieldScript>& f : msFieldsArray)
        if (f) f->ShowWinningChance(false);
}

void AFieldScript::ResetAllWinningChances() {
    for (const Ref<AFieldScript>& f : msFieldsArray)
        if (f) f->ResetWinningChance();
}

// ---- the field --------------------------------------------------------------------------------

Rect AFieldScript::Bound() const {
    const glm::vec3 p = Position();
    // The position is the centre and the rectangle starts at its lower x and y: centre (10, 4),
    // width 6 and height 2 give (7, 3, 6, 2).
    return Rect{p.x - mWidth / 2.0f, p.y - mHeight / 2.0f, mWidth, mHeight};
}

glm::vec3 AFieldScript::Position() const {
    return GetNode().Position();
}

void AFieldScript::OnMouseDown() {
    if (OnButtonScript::IsLockedAll()) return;
    // The message carries a std::any holding an AFieldScript pointer, so a handler has to ask for
    // exactly that type.
    GetNode().SendMessageUpwards("OnFieldPressed", std::any(this), SendMessageOptions::DONT_REQUIRE_RECEIVER);
}

const MessageMap& AFieldScript::Messages() const {
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnMouseDown", &AFieldScript::OnMouseDown);
    return map;
}

// Awake, Start and Update do no work of their own but call their Sub counterpart; entering the
// registry is left to OnEnable.
void AFieldScript::Awake() {
    SubAwake();
}

void AFieldScript::OnEnable() {
    Register();
}

// The field enabled last takes the slot of its type and replaces an earlier one. A type outside
// the array is left out, so the index stays valid.
void AFieldScript::Register() {
    const int slot = Index(mFieldType);
    if (slot >= 0 && slot < kNrOfFieldTypes)
        msFieldsArray[static_cast<size_t>(slot)] = Ref<AFieldScript>(this);
}

void AFieldScript::Start() {
    SubStart();
}

void AFieldScript::Update() {
    SubUpdate();
}
