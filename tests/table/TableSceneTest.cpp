// The table scene (assets/scenes/table.json on the atlas the build draws): the generated table
// layout, the racetrack, how each kind of field sizes, lights, flashes and shows its winning
// chance, and a press that reaches the game through a ray cast.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"
#include "table/AFieldScript.h"
#include "table/FieldsScript.h"
#include "table/NumberFieldScript.h"
#include "table/RbNumberFieldScript.h"
#include "ui/OnButtonScript.h"

namespace {

using FT = AFieldScript::FieldType;
// The first enum values are the numbers themselves, so N(17) is the type named BFIELD_17. The
// loops below also pass other enum values through it, up to kNrOfFieldTypes, not just 0 to 36.
constexpr FT N(int n) {
    return static_cast<FT>(n);
}

// Receives what the game controller receives from the fields.
class PressReceiver : public Component {
public:
    // Names in order of arrival. The list is not cleared within a test, so later checks still see
    // the earlier presses.
    std::vector<std::string> pressed;
    void OnFieldPressed(AFieldScript* field) {
        pressed.emplace_back(AFieldScript::Name(field->GetFieldType()));
    }
    const MessageMap& Messages() const override {
        // Starts from the base class's map so that the messages Component handles are kept. It is
        // static, so it is built once, on the first call.
        static const MessageMap map =
            MessageMap(Component::Messages()).On("OnFieldPressed", &PressReceiver::OnFieldPressed);
        return map;
    }
};

// Each test gets a fresh engine and scene, but the field registry and the lock on all buttons are
// static and outlive them. The constructor therefore empties the registry and the destructor lifts
// the lock.
class TableSceneTest : public ::testing::Test {
protected:
    TableSceneTest() {
        // Must come before the scene loads: entries left by an earlier test would make slots look
        // taken that this scene has not filled, such as those of the series.
        AFieldScript::msFieldsArray.fill({});
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        auto in = std::make_unique<InputService>();
        // The engine takes ownership in the next step. The raw pointer stays usable for scripting
        // clicks as long as the engine lives.
        input = in.get();
        engine.AddService(std::move(in));
        engine.AddService(std::make_unique<PointerEvents>());
        engine.AddService(std::make_unique<PhysicsWorld>());
        engine.LoadSceneNow("table");
        // The tests read registered fields and their sizes straight away, so one frame runs here
        // to let the components start.
        engine.RunFrame();
    }
    ~TableSceneTest() override { OnButtonScript::LockAll(false, false); }

    static AFieldScript* F(FT type) { return AFieldScript::GetFieldByType(type); }
    static AFieldScript* F(int number) { return F(N(number)); }
    Node& Layout1() { return *engine.Find("/Table/Layout1"); }
    Node& Layout2() { return *engine.Find("/Table/Layout2"); }
    // Leaves exactly one of the two layouts active. The frame lets the layout just shown take over
    // the number slots, so a pointer fetched with F() before the call may belong to the hidden
    // layout afterwards.
    void ShowRacetrack(bool racetrack) {
        Layout1().SetActive(!racetrack);
        Layout2().SetActive(racetrack);
        engine.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // Only for a number while the table layout is shown. For any other kind of field the cast
    // gives null, which is dereferenced here.
    static SpriteScript& Light(FT type) { return *dynamic_cast<NumberFieldScript*>(F(type))->mSprite; }
    // The two layouts show light differently: a table number activates the node of its highlight,
    // a racetrack number makes its sprite visible. The cast finds out which kind is registered at
    // the moment.
    static bool IsLit(int number) {
        AFieldScript* f = F(number);
        if (auto* n = dynamic_cast<NumberFieldScript*>(f)) return n->mSprite->GetNode().ActiveInHierarchy();
        return dynamic_cast<RbNumberFieldScript*>(f)->mSprite->Visible();
    }
    // Goes through the numbers in ascending order, so the tests can compare against a sorted list,
    // and a number lit by mistake fails as surely as a missing one.
    static std::vector<int> LitNumbers() {
        std::vector<int> lit;
        for (int n = 0; n <= 36; ++n)
            if (IsLit(n)) lit.push_back(n);
        return lit;
    }

    // Declared before the engine, so it is constructed first and destroyed last: it also hears
    // what is logged while the scene loads.
    LogCapture log;
    Engine engine;
    InputService* input = nullptr;
};

TEST_F(TableSceneTest, TheTableLayoutHoldsTheGeneratedFields) {
    Node& layout = Layout1();
    ASSERT_EQ(layout.ChildCount(), 68u);
    // A set hides duplicates, so the child count above is what catches a field generated twice,
    // while the loops catch a missing one. The two ranges leave out the series, whose slots are
    // expected to be empty further down.
    std::set<std::string> names;
    for (size_t i = 0; i < layout.ChildCount(); ++i)
        names.insert(layout.Child(i)->Name());
    for (int t = 0; t <= static_cast<int>(FT::FIELD_OUTSIDE); ++t)
        EXPECT_TRUE(names.count(AFieldScript::Name(N(t)))) << AFieldScript::Name(N(t));
    for (int t = static_cast<int>(FT::FIELD_0_3); t <= static_cast<int>(FT::FIELD_31_34); ++t)
        EXPECT_TRUE(names.count(AFieldScript::Name(N(t)))) << AFieldScript::Name(N(t));
    // Every field of the table is registered, and the racetrack's are not yet.
    for (int t = 0; t < AFieldScript::kNrOfFieldTypes; ++t) {
        const bool series =
            t >= static_cast<int>(FT::FIELD_SERIES0) && t <= static_cast<int>(FT::FIELD_SERIES3);
        // One comparison covers both directions: a slot is empty exactly when its type is one of
        // the four series.
        ASSERT_EQ(F(N(t)) == nullptr, series) << AFieldScript::Name(N(t));
        // A series has no field yet, so there is no node to ask for its parent.
        if (!series) {
            EXPECT_EQ(F(N(t))->GetNode().Parent(), &layout) << AFieldScript::Name(N(t));
        }
    }
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

// With every offset 0 the fields lie on the grid the generator promises.
TEST_F(TableSceneTest, TheGeneratorPlacesTheFieldsOnItsGrid) {
    Node* root = engine.ActiveScene().CreateNode("Grid");
    auto* gen = root->AddComponent<FieldsScript>();
    gen->NumberFieldPrefab = Ref<Node>(engine.Template("table/NumberField"));
    gen->MixedFieldPrefab = Ref<Node>(engine.Template("table/MixedField"));
    gen->CombiFieldPrefab = Ref<Node>(engine.Template("table/CombiField"));
    gen->OutsideFieldPrefab = Ref<Node>(engine.Template("table/OutsideField"));
    gen->SetFields();
    gen->SetFields();  // everything under the root goes first: no field twice
    // Still 68 after two runs, so the second run replaced the fields of the first.
    ASSERT_EQ(root->ChildCount(), 68u);
    struct Case {
        FT type;
        float x, y;
    };
    // Columns are 53 apart and rows 68. Number n sits in column (n - 1) / 3 and row (n - 1) % 3,
    // so 36 is in column 11, row 2: x = 583, y = 136. A dozen spans four columns, which puts the
    // second at 4 * 53 = 212, and 19 to 36 begins ten columns in, at 530. Zero stands left of the
    // first column at the height of the middle row.
    for (const Case& c :
         {Case{N(1), 0, 0}, Case{N(2), 0, 68}, Case{N(3), 0, 136}, Case{N(4), 53, 0}, Case{N(36), 583, 136},
          Case{N(0), -59, 68}, Case{FT::FIELD_FIRST12, 0, 0}, Case{FT::FIELD_SECOND12, 212, 0},
          Case{FT::FIELD_THIRD12, 424, 0}, Case{FT::FIELD_1TO18, 0, 0}, Case{FT::FIELD_19TO36, 530, 0},
          Case{FT::FIELD_COLUMN1, 0, 0}, Case{FT::FIELD_COLUMN2, 0, 68}, Case{FT::FIELD_COLUMN3, 0, 136}}) {
        Node* n = root->FindChild(AFieldScript::Name(c.type));
        ASSERT_NE(n, nullptr) << AFieldScript::Name(c.type);
        EXPECT_EQ(n->LocalPosition(), glm::vec3(c.x, c.y, 0)) << AFieldScript::Name(c.type);
        EXPECT_EQ(n->GetComponent<AFieldScript>()->GetFieldType(), c.type);
    }
    // The copies took the registry's slots under their own types.
    EXPECT_EQ(F(N(17))->GetNode().Parent(), root);
    EXPECT_EQ(F(FT::FIELD_OUTSIDE)->GetNode().Parent(), root);
}

TEST_F(TableSceneTest, NumberFieldsTakeTheSizeOfTheirHighlight) {
    for (int n : {0, 1, 2, 17, 36}) {
        AFieldScript* f = F(n);
        const SpriteScript& light = Light(N(n));
        // Zero's highlight is 30 higher than its field: the field is 204 high, three rows of 68,
        // and the highlight 234.
        const float cut = n == 0 ? 30.0f : 0.0f;
        EXPECT_EQ(f->Width(), light.Width) << n;
        EXPECT_EQ(f->Height(), light.Height - cut) << n;
        // The collider has to follow the computed size, since it is what a ray cast hits.
        EXPECT_EQ(f->GetNode().GetComponent<BoxCollider>()->Size(), glm::vec3(f->Width(), f->Height(), 1))
            << n;
        // The highlight is off at the start, yet its size can already be read.
        EXPECT_FALSE(IsLit(n)) << n;
    }
    EXPECT_EQ(F(1)->Width(), 53.0f);
    EXPECT_EQ(F(1)->Height(), 68.0f);
    EXPECT_EQ(F(0)->Height(), 204.0f);
    auto* red = dynamic_cast<NumberFieldScript*>(F(1));
    EXPECT_TRUE(red->mRedFieldFlag);
    // The colour flag and the chosen animation must agree, or a field would light up in the wrong
    // colour.
    EXPECT_EQ(red->mAni, red->RedField);
    auto* black = dynamic_cast<NumberFieldScript*>(F(2));
    EXPECT_TRUE(black->mBlackFieldFlag);
    EXPECT_EQ(black->mAni, black->BlackField);
    EXPECT_EQ(red->Number->Value(), 1);
    EXPECT_EQ(dynamic_cast<NumberFieldScript*>(F(36))->Number->Value(), 36);
}

TEST_F(TableSceneTest, ANumberLightsFlashesAndStopsLitOrDark) {
    AFieldScript* f = F(17);
    SpriteScript& light = Light(N(17));
    f->LightField(true);
    EXPECT_TRUE(IsLit(17));
    EXPECT_EQ(light.FrameNr, 0);
    f->LightField(false);
    EXPECT_FALSE(IsLit(17));

    // A flash steps between the lit and the dark frame until it is told where to stop.
    f->FlashField(true);
    EXPECT_TRUE(f->IsFlashing());
    // Collects which frames appear, not when, so the test does not depend on the speed of the
    // flash. The resting frame 2 must not turn up before the flash is told to stop.
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame();
        seen.insert(light.FrameNr);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    f->LightField(true);  // while flashing: it stops lit
    // The flash does not have to end at once; 60 frames give it time to reach the frame where it
    // stops.
    Frames(60);
    EXPECT_FALSE(f->IsFlashing());
    EXPECT_EQ(light.FrameNr, 0);
    EXPECT_TRUE(IsLit(17));

    f->FlashField(true);
    Frames(10);
    f->FlashField(false);  // it runs on to the resting frame
    Frames(60);
    EXPECT_FALSE(f->IsFlashing());
    // The two ways to stop end on different frames: LightField(true) on 0, FlashField(false) on 2.
    EXPECT_EQ(light.FrameNr, 2);
    f->LightField(false);
    EXPECT_FALSE(IsLit(17));
}

TEST_F(TableSceneTest, OutsideBetsStandForTheirNumbersAndLightThem) {
    AFieldScript* red = F(FT::FIELD_RED);
    // Two columns wide: 2 * 53 = 106.
    EXPECT_EQ(red->Width(), 106.0f);
    EXPECT_EQ(red->Height(), 56.0f);
    EXPECT_EQ(red->GetNode().GetComponent<BoxCollider>()->Size(), glm::vec3(106, 56, 1));
    std::vector<int> subs;
    for (const auto& s : red->GetSubFields())
        subs.push_back(static_cast<int>(s->GetFieldType()));
    // Comparing vectors pins the order of the sub fields as well as their members.
    EXPECT_EQ(subs, (std::vector<int>{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}));
    subs.clear();
    for (const auto& s : F(FT::FIELD_COLUMN3)->GetSubFields())
        subs.push_back(static_cast<int>(s->GetFieldType()));
    EXPECT_EQ(subs, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36}));
    EXPECT_EQ(F(FT::FIELD_FIRST12)->Width(), 212.0f);
    EXPECT_EQ(F(FT::FIELD_COLUMN1)->Height(), 68.0f);

    F(FT::FIELD_COLUMN3)->LightFieldAndSubFields(true);
    EXPECT_EQ(LitNumbers(), (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36}));
    // The bet has a light of its own in a child node, apart from the highlights of its numbers, so
    // LitNumbers() does not cover it.
    EXPECT_TRUE(F(FT::FIELD_COLUMN3)->GetNode().FindChild("Light")->ActiveSelf());
    F(FT::FIELD_COLUMN3)->LightFieldAndSubFields(false);
    EXPECT_TRUE(LitNumbers().empty());
}

TEST_F(TableSceneTest, PiecesLieBetweenTheirNumbersAndLightThem) {
    const auto at = [](int n) { return F(n)->Position(); };
    struct Case {
        FT piece;
        glm::vec3 expected;
    };
    // A pair across two columns lies halfway in x, a pair within a column halfway in y, a corner
    // halfway in both. On the grid without offsets 17 is at x = 265 and 20 at 318, so their piece
    // would be at 291.5. Next to zero, x is halfway between 0 and 3 and y comes from the numbers
    // of the first column.
    for (const Case& c :
         {Case{FT::FIELD_17_20, {(at(17).x + at(20).x) / 2, at(17).y, 0}},
          Case{FT::FIELD_10_11, {at(10).x, (at(10).y + at(11).y) / 2, 0}},
          Case{FT::FIELD_0_3, {(at(0).x + at(3).x) / 2, at(3).y, 0}},
          Case{FT::FIELD_0_2_3, {(at(0).x + at(3).x) / 2, (at(2).y + at(3).y) / 2, 0}},
          Case{FT::FIELD_25_26_28_29, {(at(26).x + at(29).x) / 2, (at(25).y + at(26).y) / 2, 0}}})
        EXPECT_EQ(F(c.piece)->Position(), c.expected) << AFieldScript::Name(c.piece);
    EXPECT_EQ(F(FT::FIELD_17_20)->Position().y, F(17)->Position().y);
    // Without a collider a ray cast cannot hit a piece, so it does not take presses away from the
    // numbers around it.
    EXPECT_TRUE(F(FT::FIELD_17_20)->GetNode().GetComponent<BoxCollider>() == nullptr);
    F(FT::FIELD_0_2_3)->LightFieldAndSubFields(true);
    EXPECT_EQ(LitNumbers(), (std::vector<int>{0, 2, 3}));
}

TEST_F(TableSceneTest, WinningChancesShowOnTheNumbers) {
    AFieldScript* f = F(17);
    // The digits sit inside the badge, so showing or hiding the chance switches their parent node.
    Node& badge = *dynamic_cast<NumberFieldScript*>(f)->WinningChance->GetNode().Parent();
    EXPECT_FALSE(badge.ActiveSelf());
    // Adding accumulates, so the sum has to start from zero: 350 + 180 = 530.
    f->ResetWinningChance();
    f->AddWinningChance(350);
    f->AddWinningChance(180);
    f->ShowWinningChance(true);
    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_EQ(dynamic_cast<NumberFieldScript*>(f)->WinningChance->Value(), 530);
    // Resetting clears the value and hiding switches the badge off. They are separate static calls
    // that name no field, and 17 stands here for those they reach.
    AFieldScript::ResetAllWinningChances();
    EXPECT_EQ(dynamic_cast<NumberFieldScript*>(f)->WinningChance->Value(), 0);
    AFieldScript::HideAllWinningChances();
    EXPECT_FALSE(badge.ActiveSelf());
}

TEST_F(TableSceneTest, TheRacetrackTakesTheNumbersWhileItIsShown) {
    // Kept from before the switch, to tell later which layout a registry slot points to.
    AFieldScript* table17 = F(17);
    AFieldScript* tableRed = F(FT::FIELD_RED);
    ShowRacetrack(true);
    ASSERT_NE(F(17), table17);
    for (int n = 0; n <= 36; ++n) {
        ASSERT_TRUE(dynamic_cast<RbNumberFieldScript*>(F(n))) << n;
        EXPECT_TRUE(F(n)->IsSingleField());
        EXPECT_EQ(F(n)->Width(), 0.0f);
        // A racetrack number has no extent of its own: its bound is a point at its position.
        EXPECT_EQ(F(n)->Bound(), (Rect{F(n)->Position().x, F(n)->Position().y, 0, 0})) << n;
    }
    EXPECT_EQ(F(FT::FIELD_RED), tableRed);  // the outside bets stay the table's
    for (FT s : {FT::FIELD_SERIES0, FT::FIELD_SERIES1, FT::FIELD_SERIES2, FT::FIELD_SERIES3}) {
        ASSERT_NE(F(s), nullptr);
        EXPECT_EQ(F(s)->Bound().width, 0.0f);
    }
    // The series gather the table's pieces, which light the numbers of the layout shown.
    std::vector<int> pieces;
    for (const auto& p : F(FT::FIELD_SERIES1)->GetSubFields())
        pieces.push_back(static_cast<int>(p->GetFieldType()));
    // Nine entries but seven different pieces, as 55 and 60 are each listed twice. The list must
    // keep such repeats, although lighting a number twice changes nothing.
    EXPECT_EQ(pieces, (std::vector<int>{55, 55, 57, 56, 58, 59, 60, 60, 61}));
    F(FT::FIELD_SERIES1)->LightFieldAndSubFields(true);
    EXPECT_EQ(LitNumbers(),
              (std::vector<int>{0, 2, 3, 4, 7, 12, 15, 18, 19, 21, 22, 25, 26, 28, 29, 32, 35}));
    auto* rb = dynamic_cast<RbNumberFieldScript*>(F(26));
    // On the racetrack 26 plays an animation of its own, where a black table number uses the
    // shared BlackField.
    EXPECT_EQ(rb->mAni, rb->BlackField26);
    F(FT::FIELD_SERIES1)->LightFieldAndSubFields(false);
    EXPECT_TRUE(LitNumbers().empty());

    ShowRacetrack(false);
    EXPECT_EQ(F(17), table17);
    EXPECT_NE(dynamic_cast<RbNumberFieldScript*>(F(FT::FIELD_SERIES2)->GetSubFields().back().Get()), nullptr)
        << "a series collects when it starts, from the layout shown then";
}

TEST_F(TableSceneTest, RacetrackNumbersLightTheirCellAndDigits) {
    ShowRacetrack(true);
    auto* f = dynamic_cast<RbNumberFieldScript*>(F(32));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mAni, f->RedField32);
    const auto* box = f->mSprite->GetNode().GetComponent<BoxCollider>();
    // The field's position is the middle of the cell's collider, which need not be the origin of
    // the sprite's node.
    EXPECT_EQ(f->Position(), f->mSprite->GetNode().Position() + box->Center());
    EXPECT_FALSE(f->mSprite->Visible());
    const SpriteScript& ones = *f->Number->Digits().begin()->second.Sprite();
    // Read while the number is dark. The checks are relative to it, so they hold wherever the
    // digit frames begin, and darkening must bring back exactly this value.
    const int offset = ones.FrameOffset;
    f->LightField(true);
    EXPECT_TRUE(f->mSprite->Visible());
    EXPECT_EQ(ones.FrameOffset, offset + 10);  // the lit digits
    f->LightField(false);
    EXPECT_FALSE(f->mSprite->Visible());
    EXPECT_EQ(ones.FrameOffset, offset);
}

// The racetrack in the scene is the one the art draws: every cell where the drawing has it.
TEST_F(TableSceneTest, TheRacetrackCellsSitWhereTheArtDrawsThem) {
    std::ifstream in(Application::GeneratedAssetRoot() + "/table/racetrack.json");
    ASSERT_TRUE(in) << "the build draws table/racetrack.json";
    const auto art = nlohmann::json::parse(in);
    // Fatal on a mismatch, because the loop below indexes 37 cells.
    ASSERT_EQ(art["cells"].size(), 37u);
    // Needed before the loop: while the table is shown, F() returns table fields and the cast
    // below gives null.
    ShowRacetrack(true);
    // The drawing's coordinates are relative to the layout, so its world position is taken off
    // each cell.
    const glm::vec3 root = Layout2().Position();
    for (size_t i = 0; i < 37; ++i) {
        const auto& cell = art["cells"][i];
        const int number = cell["number"];
        // The drawing must list its cells in the same order as msRbFieldNumbers, index by index.
        EXPECT_EQ(number, AFieldScript::msRbFieldNumbers[i]);
        auto* f = dynamic_cast<RbNumberFieldScript*>(F(number));
        ASSERT_NE(f, nullptr) << number;
        const glm::vec3 p = f->mSprite->GetNode().Position() - root;
        EXPECT_EQ(p.x, cell["position"][0].get<float>()) << number;
        EXPECT_EQ(p.y, cell["position"][1].get<float>()) << number;
        EXPECT_EQ(f->mSprite->TextureName, cell["region"].get<std::string>()) << number;
    }
}

TEST_F(TableSceneTest, APressReachesTheGameUpTheParentsUnlessAllIsLocked) {
    // Sits above both layouts, so one receiver hears the fields of either.
    auto* receiver = engine.Find("/Table")->AddComponent<PressReceiver>();
    const auto click = [&](const glm::vec3& world) {
        // The current frame has already run, so the click is scripted for the next one. The four
        // frames that follow leave time for both press and release.
        const int64_t frame = Time::FrameCount() + 1;
        input->ScriptClick(frame, PointerEvents::ScreenPointOf(world, "Camera"));
        Frames(4);
    };
    click(F(17)->Position());
    click(F(FT::FIELD_RED)->Position());
    click(F(FT::FIELD_OUTSIDE)->Position());  // the strip sends nothing
    EXPECT_EQ(receiver->pressed, (std::vector<std::string>{"BFIELD_17", "FIELD_RED"}));
    OnButtonScript::LockAll(true, false);
    click(F(20)->Position());
    // Still the two presses from before the lock.
    EXPECT_EQ(receiver->pressed.size(), 2u);
    OnButtonScript::LockAll(false, false);
    ShowRacetrack(true);
    click(F(26)->Position());
    click(F(FT::FIELD_SERIES3)->GetNode().Position());
    // The press on 20 is absent here too: a locked press is dropped, not delivered after
    // unlocking.
    EXPECT_EQ(receiver->pressed,
              (std::vector<std::string>{"BFIELD_17", "FIELD_RED", "BFIELD_26", "FIELD_SERIES3"}));
}

TEST_F(TableSceneTest, TheWholeTableIsAFewDrawCalls) {
    // Lights, a flash and 37 badges together, so that as many kinds of sprite as possible are on
    // screen at once.
    F(FT::FIELD_RED)->LightFieldAndSubFields(true);
    F(17)->FlashField(true);
    AFieldScript::ResetAllWinningChances();
    for (int n = 0; n <= 36; ++n) {
        F(n)->AddWinningChance(350);
        F(n)->ShowWinningChance(true);
    }
    Frames(2);
    const RenderFrame& frame = engine.GetService<Renderer>()->LastFrame();
    // The lower bound keeps the next check honest: an almost empty frame would also need few draw
    // calls.
    EXPECT_GT(frame.draws.size(), 150u);
    EXPECT_LE(frame.DrawCalls(), 3u);
}

}  // namespace
