// Scene and template files: what they build, and the one-line errors for broken ones.
#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

enum class Colour { RED, BLACK };

struct Entry {
    std::string Name;
    float Volume = 1.0f;
    static void Reflect(FieldTable<Entry>& f) {
        f.Field("Name", &Entry::Name);
        f.Field("Volume", &Entry::Volume);
    }
};

class Holder : public Component {
public:
    int Count = 0;
    bool OnFlag = false;
    glm::vec3 Offset{0.0f};
    Colour Kind = Colour::RED;
    std::vector<std::string> Texts;
    std::vector<Entry> Entries;
    Ref<Node> Target;
    Ref<Holder> Other;
    std::vector<Ref<Node>> Targets;
};
REGISTER_COMPONENT(Holder, Component, [](FieldTable<Holder>& f) {
    f.Field("Count", &Holder::Count);
    f.Field("OnFlag", &Holder::OnFlag);
    f.Field("Offset", &Holder::Offset);
    f.Field("Kind", &Holder::Kind);
    f.Field("Texts", &Holder::Texts);
    f.Field("Entries", &Holder::Entries);
    f.Field("Target", &Holder::Target);
    f.Field("Other", &Holder::Other);
    f.Field("Targets", &Holder::Targets);
});

class DerivedHolder : public Holder {
public:
    std::string Extra;
};
REGISTER_COMPONENT(DerivedHolder, Holder, [](FieldTable<DerivedHolder>& f) { f.Field("Extra", &DerivedHolder::Extra); });

TEST(SceneFileTest, FieldsAndReferencesLoad) {
    Engine engine;
    Scene& scene = engine.LoadSceneFromText("good", R"({"nodes": [
      {"name": "Game", "position": [1, 2, 3], "components": [
        {"type": "DerivedHolder", "Count": 5, "OnFlag": true, "Offset": [0.5, 0, -1], "Kind": 1,
         "Texts": ["IDS_A", "IDS_B"], "Entries": [{"Name": "Klick", "Volume": 0.5}],
         "Target": "/Game/Table/Field", "Other": "/Game/Table", "Targets": ["/Game", "/Game/Table"],
         "Extra": "x"}],
       "children": [{"name": "Table", "components": [{"type": "Holder", "Target": "/Game"}],
                     "children": [{"name": "Field", "active": false, "layer": 5}]}]}]})");
    Node* game = scene.Find("/Game");
    ASSERT_NE(game, nullptr);
    auto* h = game->GetComponent<DerivedHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(game->GetComponent<Holder>(), h);  // look-up by a base type
    EXPECT_EQ(h->Count, 5);
    EXPECT_TRUE(h->OnFlag);
    EXPECT_EQ(h->Offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(h->Kind, Colour::BLACK);
    EXPECT_EQ(h->Texts.size(), 2u);
    ASSERT_EQ(h->Entries.size(), 1u);
    EXPECT_EQ(h->Entries[0].Volume, 0.5f);
    EXPECT_EQ(h->Target.Get(), scene.Find("/Game/Table/Field"));
    EXPECT_EQ(h->Other.Get(), scene.Find("Table")->GetComponent<Holder>());
    ASSERT_EQ(h->Targets.size(), 2u);
    EXPECT_EQ(h->Targets[1].Get(), scene.Find("Table"));
    EXPECT_EQ(h->Extra, "x");
    EXPECT_EQ(scene.Find("Field")->Layer(), 5);
    EXPECT_FALSE(scene.Find("Field")->ActiveInHierarchy());
    EXPECT_EQ(game->Position(), glm::vec3(1, 2, 3));
}

TEST(SceneFileTest, CopyPointsInsideReferencesAtTheCopy) {
    Engine engine;
    Scene& scene = engine.LoadSceneFromText("good", R"({"nodes": [
      {"name": "Outside", "components": [{"type": "Holder"}]},
      {"name": "Chip", "components": [{"type": "Holder", "Target": "/Chip/Sprite", "Other": "/Outside:Holder"}],
       "children": [{"name": "Sprite"}]}]})");
    Node* copy = Instantiate(*scene.Find("Chip"));
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->Target.Get(), copy->FindChild("Sprite"));
    EXPECT_EQ(h->Other.Get(), scene.Find("Outside")->GetComponent<Holder>());
}

struct BrokenCase {
    const char* what;
    const char* json;
    const char* message;
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSceneTest, NamesFileNodeAndField) {
    Engine engine;
    try {
        engine.LoadSceneFromText("broken", GetParam().json);
        FAIL() << "loaded a broken scene";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"unknown component", R"({"nodes": [{"name": "T", "children": [{"name": "L", "components": [{"type": "FieldScript"}]}]}]})",
                   "'scenes/broken.json': node /T/L: unknown component 'FieldScript'"},
        BrokenCase{"unknown field", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Cuont": 1}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Cuont': unknown field"},
        BrokenCase{"wrong type", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Count": "five"}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Count': expected a whole number"},
        BrokenCase{"broken reference", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Target": "/T/Nope"}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Target': broken reference '/T/Nope'"},
        BrokenCase{"no such component on the node", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Other": "/U"}]}, {"name": "U"}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Other': node /U has no component of the field's type"},
        BrokenCase{"record member", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Entries": [{"Nmae": "x"}]}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Entries': unknown member 'Nmae'"},
        BrokenCase{"node key", R"({"nodes": [{"name": "T", "posiiton": [0, 0, 0]}]})",
                   "'scenes/broken.json': node /T: unknown node key 'posiiton'"},
        BrokenCase{"vector size", R"({"nodes": [{"name": "T", "position": [0, 0]}]})",
                   "'scenes/broken.json': node /T: field 'position': expected 3 numbers"},
        BrokenCase{"range", R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Count": 9999999999}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Count': number out of range"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(SceneFileTest, BrokenFileLeavesTheRunningSceneAlone) {
    Engine engine;
    engine.LoadSceneFromText("good", R"({"nodes": [{"name": "Keep"}]})");
    EXPECT_THROW(engine.LoadSceneFromText("bad", R"({"nodes": [{"name": 3}]})"), SceneError);
    EXPECT_EQ(engine.ActiveScene().Name(), "good");
    EXPECT_NE(engine.Find("Keep"), nullptr);
}

TEST(SceneFileTest, SceneFilesAreFoundByName) {
    Engine engine;
    EXPECT_TRUE(engine.CanLoadScene("start"));
    EXPECT_FALSE(engine.CanLoadScene("nonexistent"));
    EXPECT_FALSE(engine.CanLoadScene(""));
    EXPECT_THROW(engine.LoadSceneNow("nonexistent"), SceneError);
}

}  // namespace
