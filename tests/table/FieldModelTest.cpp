// The field model: the field types and their names, the number tables, the registry and what
// the game asks of the table (neighbours, finals, winning fields, the bet under a chip).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "table/AFieldScript.h"

namespace {

using FT = AFieldScript::FieldType;
// The numbers 0 to 36 are their own field types, so N(17) is the straight on 17. The cast checks
// no range; PlaceTable uses it for the types above 36 too.
constexpr FT N(int n) {
    return static_cast<FT>(n);
}

// Keeps the order of the list, so the expectations below check order as well as content. An empty
// reference becomes -1, which shows as a mismatch instead of being followed.
std::vector<int> Types(const std::vector<Ref<AFieldScript>>& fields) {
    std::vector<int> t;
    for (const auto& f : fields)
        t.push_back(f ? static_cast<int>(f->GetFieldType()) : -1);
    return t;
}

// A table of plain fields, one a type, registered as the scene enables them.
class FieldModelTest : public ::testing::Test {
protected:
    // The registry is static and outlives each test's engine; without clearing it, fields of an
    // earlier test could still hold slots.
    FieldModelTest() { AFieldScript::msFieldsArray.fill({}); }

    // The node is inactive while the type is set, because a field takes the slot of its type when
    // it is enabled. Added to an active node, it would register before mFieldType has its value.
    AFieldScript* Place(FT type) {
        Node* node = engine.ActiveScene().CreateNode(AFieldScript::Name(type));
        node->SetActive(false);
        auto* field = node->AddComponent<AFieldScript>();
        field->mFieldType = type;
        node->SetActive(true);
        return field;
    }
    // Places the types in ascending order, so that a field's index in `fields` equals its type.
    // R() and the direct indexing in the tests rely on this.
    void PlaceTable() {
        for (int t = 0; t < AFieldScript::kNrOfFieldTypes; ++t)
            fields.push_back(Place(N(t)));
    }
    // Needs PlaceTable() first: Place() alone does not fill `fields`, and at() then throws.
    Ref<AFieldScript> R(FT type) { return Ref<AFieldScript>(fields.at(static_cast<size_t>(type))); }
    std::vector<int> Selected(const std::vector<FT>& under) {
        std::vector<Ref<AFieldScript>> coin;
        for (FT t : under)
            coin.push_back(R(t));
        return Types(AFieldScript::GetSelectedFields(coin));
    }

    Engine engine;
    // Not owned: the nodes belong to the engine's scene, and a pointer here is good only as long
    // as its node lives.
    std::vector<AFieldScript*> fields;
};

TEST(FieldTypeTest, NamesAndColoursComeFromOneTable) {
    EXPECT_EQ(AFieldScript::kNrOfFieldTypes, 72);
    EXPECT_STREQ(AFieldScript::Name(FT::FIELD_0), "FIELD_0");
    EXPECT_STREQ(AFieldScript::Name(N(36)), "RFIELD_36");
    EXPECT_STREQ(AFieldScript::Name(FT::FIELD_COLUMN3), "FIELD_COLUMN3");
    EXPECT_STREQ(AFieldScript::Name(FT::FIELD_31_34), "FIELD_31_34");
    EXPECT_STREQ(AFieldScript::Name(FT::FIELDTYPE_END), "FIELDTYPE_END");
    EXPECT_EQ(AFieldScript::Name(static_cast<FT>(73)), nullptr);
    // Ascending, because it is also compared as a whole with NumbersOf(FIELD_RED) below.
    const std::vector<int> red = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    int blacks = 0;
    for (int n = 0; n <= 36; ++n) {
        const bool isRed = std::find(red.begin(), red.end(), n) != red.end();
        EXPECT_EQ(AFieldScript::IsRed(n), isRed) << n;
        // Zero has neither colour, so 37 numbers less 18 reds and the zero leave the 18 blacks
        // counted here.
        EXPECT_EQ(AFieldScript::IsBlack(n), n != 0 && !isRed) << n;
        blacks += AFieldScript::IsBlack(n);
    }
    EXPECT_EQ(blacks, 18);
    // The colour bets hold exactly the numbers their names colour.
    const auto reds = AFieldScript::NumbersOf(FT::FIELD_RED);
    EXPECT_EQ(std::vector<int>(reds.begin(), reds.end()), red);
    for (int n : AFieldScript::NumbersOf(FT::FIELD_BLACK))
        EXPECT_TRUE(AFieldScript::IsBlack(n)) << n;
}

TEST(FieldTypeTest, TheWheelOrderHoldsEveryNumberOnce) {
    const auto& wheel = AFieldScript::msRbFieldNumbers;
    EXPECT_EQ(wheel.front(), 34);
    EXPECT_EQ(wheel.back(), 6);
    // Comparing a sorted copy with 0 to 36 finds a missing and a repeated number in one step,
    // without writing out the wheel order again.
    std::vector<int> sorted(wheel.begin(), wheel.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(37);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
}

TEST(FieldTypeTest, TheOutsideBetsAndPiecesCoverTheirNumbers) {
    // `first` and `last` are the ends of the ascending number list, not a range: FIELD_0_2_3 has 3
    // numbers from 0 to 3, without the 1.
    struct Case {
        FT type;
        size_t count;
        int first, last;
    };
    for (const Case& c : {Case{FT::FIELD_FIRST12, 12, 1, 12}, Case{FT::FIELD_THIRD12, 12, 25, 36},
                          Case{FT::FIELD_1TO18, 18, 1, 18}, Case{FT::FIELD_19TO36, 18, 19, 36},
                          Case{FT::FIELD_EVEN, 18, 2, 36}, Case{FT::FIELD_ODD, 18, 1, 35},
                          Case{FT::FIELD_COLUMN1, 12, 1, 34}, Case{FT::FIELD_COLUMN2, 12, 2, 35},
                          Case{FT::FIELD_COLUMN3, 12, 3, 36}, Case{FT::FIELD_0_2_3, 3, 0, 3},
                          Case{FT::FIELD_25_26_28_29, 4, 25, 29}, Case{FT::FIELD_31_34, 2, 31, 34}}) {
        const auto n = AFieldScript::NumbersOf(c.type);
        ASSERT_EQ(n.size(), c.count) << AFieldScript::Name(c.type);
        EXPECT_EQ(n.front(), c.first) << AFieldScript::Name(c.type);
        EXPECT_EQ(n.back(), c.last) << AFieldScript::Name(c.type);
        EXPECT_TRUE(std::is_sorted(n.begin(), n.end()));
    }
    EXPECT_TRUE(AFieldScript::NumbersOf(FT::FIELD_OUTSIDE).empty());
    // A straight has no list of its own; callers must treat the number itself as its cover. In the
    // same way PiecesOf is empty for a type that is not a series.
    EXPECT_TRUE(AFieldScript::NumbersOf(N(17)).empty());
    EXPECT_EQ(AFieldScript::PiecesOf(FT::FIELD_SERIES0).size(), 4u);
    EXPECT_EQ(AFieldScript::PiecesOf(FT::FIELD_SERIES1).size(), 9u);
    EXPECT_EQ(AFieldScript::PiecesOf(FT::FIELD_SERIES2).size(), 5u);
    EXPECT_EQ(AFieldScript::PiecesOf(FT::FIELD_SERIES3).size(), 6u);
    EXPECT_TRUE(AFieldScript::PiecesOf(FT::FIELD_RED).empty());
}

// The answer holds the n numbers before the given one in wheel order, farthest first, then the n
// after it, nearest first, without the number itself. For 0 by 2 that is 15, 32, then 26, 3. The
// list closes into a ring: 6 is last and 34 first, so 6 by 1 gives 27 and 34. An n of 0 or 5, or a
// field that is no number, gives an empty list, while 4 is still answered.
TEST_F(FieldModelTest, NeighboursOnTheWheel) {
    PlaceTable();
    struct Case {
        int number, n;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{0, 2, {15, 32, 26, 3}}, Case{34, 2, {27, 6, 17, 25}}, Case{6, 1, {27, 34}},
                          Case{26, 4, {19, 15, 32, 0, 3, 35, 12, 28}}, Case{17, 3, {27, 6, 34, 25, 2, 21}},
                          Case{5, 0, {}}, Case{5, 5, {}}, Case{static_cast<int>(FT::FIELD_RED), 2, {}}})
        EXPECT_EQ(Types(AFieldScript::GetNeighbors(N(c.number), c.n)), c.expected)
            << "neighbours of " << c.number << " by " << c.n;
}

// A final is every number with the given last digit: 7 gives three, as 37 is off the table, while
// 0 and 6 give four. Anything but one digit gives an empty list.
TEST_F(FieldModelTest, Finals) {
    PlaceTable();
    EXPECT_EQ(Types(AFieldScript::GetFinal(7)), (std::vector<int>{7, 17, 27}));
    EXPECT_EQ(Types(AFieldScript::GetFinal(0)), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(Types(AFieldScript::GetFinal(6)), (std::vector<int>{6, 16, 26, 36}));
    EXPECT_TRUE(AFieldScript::GetFinal(10).empty());
    EXPECT_TRUE(AFieldScript::GetFinal(-1).empty());
}

TEST_F(FieldModelTest, TheBetUnderAChip) {
    PlaceTable();
    const FT OUT = FT::FIELD_OUTSIDE, D1 = FT::FIELD_FIRST12, D2 = FT::FIELD_SECOND12;
    struct Case {
        const char* what;
        std::vector<FT> under;
        // In the order GetSelectedFields answers, not sorted. By the strip a street counts down
        // from the number under the chip (36, 35, 34); by a dozen it counts up (4, 5, 6).
        std::vector<int> bet;
    };
    const std::vector<Case> cases = {
        {"the strip alone", {OUT}, {}},
        {"a straight", {N(17)}, {17}},
        {"an outside bet", {FT::FIELD_RED}, {static_cast<int>(FT::FIELD_RED)}},
        {"a series", {FT::FIELD_SERIES1}, {static_cast<int>(FT::FIELD_SERIES1)}},
        {"a split", {N(17), N(20)}, {17, 20}},
        {"a split in a column", {N(17), N(18)}, {17, 18}},
        {"the zero and 2", {N(0), N(2)}, {0, 2}},
        {"a trio", {N(0), N(2), N(3)}, {0, 2, 3}},
        {"a corner", {N(17), N(18), N(20), N(21)}, {17, 18, 20, 21}},
        {"two outside bets", {FT::FIELD_RED, FT::FIELD_BLACK}, {}},
        {"a street by the strip", {N(36), OUT}, {36, 35, 34}},
        {"a six-line by the strip", {N(33), N(36), OUT}, {33, 32, 31, 36, 35, 34}},
        {"a street by a dozen", {N(4), D1}, {4, 5, 6}},
        {"a six-line across two dozens", {N(10), N(13), D1, D2}, {10, 11, 12, 13, 14, 15}},
        {"the first four by the strip", {N(0), N(3), OUT}, {0, 3, 2, 1}},
        {"the first four by a dozen", {N(0), N(1), D1}, {0, 1, 2, 3}},
        {"numbers and a column", {N(34), FT::FIELD_COLUMN1}, {}},
        {"nothing", {}, {}},
        // Lists that repeat numbers or cover no bet of the table make no bet.
        {"two numbers of a column on the strip", {N(35), N(36), OUT}, {}},
        {"numbers far apart", {N(1), N(36)}, {}},
        {"a diagonal", {N(17), N(21)}, {}},
        {"a split across columns' ends", {N(3), N(4)}, {}},
        {"the zero and 4", {N(0), N(4)}, {}},
        {"a street off its row", {N(5), D1}, {}},
        {"three numbers of no street", {N(2), N(3), N(4)}, {}},
        {"the zero, 1 and 3", {N(0), N(1), N(3)}, {}},
    };
    // The refused cases turn on position, not on number: 3 and 4 follow each other but lie at
    // opposite ends of neighbouring streets, 5 does not touch the dozens, and zero borders only 1,
    // 2 and 3.
    for (const Case& c : cases)
        EXPECT_EQ(Selected(c.under), c.bet) << c.what;
}

TEST_F(FieldModelTest, WinningFields) {
    PlaceTable();
    // What stands for the pieces of the series: as a series field collects them.
    for (FT s : {FT::FIELD_SERIES0, FT::FIELD_SERIES2})
        for (FT piece : AFieldScript::PiecesOf(s))
            fields[static_cast<size_t>(s)]->mSubFields.push_back(R(piece));
    // Only these two outside bets get their numbers. The other dozens, columns and chances stay
    // without sub-fields, so they cannot win in this test.
    for (FT m : {FT::FIELD_COLUMN2, FT::FIELD_RED})
        for (int n : AFieldScript::NumbersOf(m))
            fields[static_cast<size_t>(m)]->mSubFields.push_back(R(N(n)));

    EXPECT_TRUE(fields[17]->IsWinningField(N(17)));
    EXPECT_FALSE(fields[17]->IsWinningField(N(18)));
    for (int n = 0; n <= 36; ++n)
        EXPECT_EQ(fields[static_cast<size_t>(FT::FIELD_COLUMN2)]->IsWinningField(N(n)), n % 3 == 2 && n > 0)
            << n;
    EXPECT_TRUE(fields[static_cast<size_t>(FT::FIELD_SERIES2)]->IsWinningField(N(1)));
    EXPECT_FALSE(
        fields[static_cast<size_t>(FT::FIELD_SERIES2)]->IsWinningField(N(6)));  // one level deep only
    EXPECT_TRUE(fields[static_cast<size_t>(FT::FIELD_SERIES0)]->IsWinningField(N(26)));

    // 5 is red and in column 2 (5 % 3 == 2). Its dozen is absent only because it was given no
    // sub-fields above; the same holds for column 1 when 1 wins.
    EXPECT_EQ(Types(AFieldScript::GetWinningFields(N(5))),
              (std::vector<int>{5, static_cast<int>(FT::FIELD_RED), static_cast<int>(FT::FIELD_COLUMN2)}));
    EXPECT_EQ(Types(AFieldScript::GetWinningFields(N(1))),
              (std::vector<int>{1, static_cast<int>(FT::FIELD_RED), static_cast<int>(FT::FIELD_SERIES2)}));
}

// Follows one slot through its life: the last field enabled takes it, disabling does not free it,
// enabling again takes it back, and destroying empties it.
TEST_F(FieldModelTest, TheFieldEnabledLastHoldsTheSlot) {
    AFieldScript* first = Place(N(7));
    EXPECT_EQ(AFieldScript::GetFieldByType(N(7)), first);
    EXPECT_EQ(AFieldScript::GetFieldByType(N(8)), nullptr);
    AFieldScript* second = Place(N(7));
    EXPECT_EQ(AFieldScript::GetFieldByType(N(7)), second);
    second->GetNode().SetActive(false);  // disabling leaves it registered
    EXPECT_EQ(AFieldScript::GetFieldByType(N(7)), second);
    first->GetNode().SetActive(false);
    first->GetNode().SetActive(true);
    EXPECT_EQ(AFieldScript::GetFieldByType(N(7)), first);
    // A destroyed field leaves an empty slot, which the walks over the registry skip.
    DestroyImmediate(&first->GetNode());
    EXPECT_EQ(AFieldScript::GetFieldByType(N(7)), nullptr);
    EXPECT_TRUE(AFieldScript::GetWinningFields(N(7)).empty());
    AFieldScript::HideAllWinningChances();
    // An empty slot answers nullptr, but a type beyond the table throws, so callers have to keep
    // the two apart.
    EXPECT_THROW(AFieldScript::GetFieldByType(FT::FIELDTYPE_END), std::out_of_range);
}

TEST_F(FieldModelTest, BoundIsTheAreaAroundThePosition) {
    AFieldScript* f = Place(N(1));
    f->GetNode().LocalPosition({100, 50, 3});
    f->mWidth = 53;
    f->mHeight = 68;
    // The position is the centre and the Rect starts at its lower corner: 100 - 53 / 2 = 73.5 and
    // 50 - 68 / 2 = 16. The z of 3 plays no part here and shows only in Position(). These values
    // are exact in binary, so plain equality holds.
    EXPECT_EQ(f->Bound(), (Rect{73.5f, 16.0f, 53.0f, 68.0f}));
    EXPECT_EQ(f->Position(), glm::vec3(100, 50, 3));
}

}  // namespace
