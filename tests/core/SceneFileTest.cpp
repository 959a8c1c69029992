// Scene and template files: what they build, and the one-line errors for broken ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "support/TempFolder.h"

namespace {
// Builds scenes and templates from JSON and checks the nodes, field values and references that
// result, along with the error text for input that is refused. The registered components give the
// loader fields of many kinds, and the EnumNames specialisations tell it which enumeration values
// exist. Most scenes are passed as text, while templates are read from a temporary asset root that
// AssetFolder sets up and takes down. LoadError turns a refused load into its message, so that
// tests can compare it as a string.
enum class Colour { RED, BLACK };
// X, Y and Z are single bits and ALL is the three together: 1 + 2 + 4 = 7.
enum class Freeze { NONE = 0, X = 1, Y = 2, Z = 4, ALL = 7 };
}  // namespace

// A specialisation must stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and opened again afterwards. It also has to come before the
// registrations whose fields use the enumeration.
template <>
struct EnumNames<Colour> {
    static const std::vector<std::pair<Colour, const char*>>& Get() {
        // The table is static because the function returns a reference to it. Its values are the
        // numbers a scene may give, here 0 and 1, and its texts are the names it may give instead.
        static const std::vector<std::pair<Colour, const char*>> names = {{Colour::RED, "RED"},
                                                                          {Colour::BLACK, "BLACK"}};
        return names;
    }
};

// A set of flags: single bits and a combination of them.
template <>
struct EnumNames<Freeze> {
    static const std::vector<std::pair<Freeze, const char*>>& Get() {
        // Values need not all be listed: 3 is accepted as X with Y, because its bits are covered
        // by the entries, while 8 is a bit that no entry has.
        static const std::vector<std::pair<Freeze, const char*>> names = {{Freeze::NONE, "NONE"},
                                                                          {Freeze::X, "X"},
                                                                          {Freeze::Y, "Y"},
                                                                          {Freeze::Z, "Z"},
                                                                          {Freeze::ALL, "ALL"}};
        return names;
    }
};

namespace {

// A plain record and not a component: it describes its members through its own Reflect and needs
// no registration. Members may be left out, as the empty {} in one of the broken cases shows,
// where only the entry after it is refused.
struct Entry {
    std::string Name;
    float Volume = 1.0f;
    static void Reflect(FieldTable<Entry>& f) {
        f.Field("Name", &Entry::Name);
        f.Field("Volume", &Entry::Volume);
    }
};

// Collects the kinds of field a scene can fill: numbers, flags, vectors, enumerations, lists,
// records, and references to nodes and to components. Fields that the text leaves out are not an
// error.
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
// The strings are the keys used in the JSON. A key that is not in the table is refused as an
// unknown field, so a renamed entry breaks the scenes that use the old name.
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
// The second argument names the base, whose fields come along: a DerivedHolder in a scene can set
// Count or Target although only Extra is listed here.
REGISTER_COMPONENT(DerivedHolder, Holder,
                   [](FieldTable<DerivedHolder>& f) { f.Field("Extra", &DerivedHolder::Extra); });

TEST(SceneFileTest, FieldsAndReferencesLoad) {
    Engine engine;
    // The references in Game point at nodes that stand further down in the same text, so they can
    // be resolved only after the whole tree has been built.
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
    // The fractions used in this text, such as 0.5, are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(h->Offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(h->Kind, Colour::BLACK);
    EXPECT_EQ(h->Texts.size(), 2u);
    ASSERT_EQ(h->Entries.size(), 1u);
    EXPECT_EQ(h->Entries[0].Volume, 0.5f);
    EXPECT_EQ(h->Target.Get(), scene.Find("/Game/Table/Field"));
    // The text gives only the path of a node; the type of the field decides which of that node's
    // components is meant.
    EXPECT_EQ(h->Other.Get(), scene.Find("Table")->GetComponent<Holder>());
    ASSERT_EQ(h->Targets.size(), 2u);
    EXPECT_EQ(h->Targets[1].Get(), scene.Find("Table"));
    EXPECT_EQ(h->Extra, "x");
    // Find reaches inactive nodes too.
    EXPECT_EQ(scene.Find("Field")->Layer(), 5);
    EXPECT_FALSE(scene.Find("Field")->ActiveInHierarchy());
    EXPECT_EQ(game->Position(), glm::vec3(1, 2, 3));
}

TEST(SceneFileTest, CopyPointsInsideReferencesAtTheCopy) {
    Engine engine;
    // A colon and a type name after the path, as in "/Outside:Holder", pick the component
    // explicitly.
    Scene& scene = engine.LoadSceneFromText("good", R"({"nodes": [
      {"name": "Outside", "components": [{"type": "Holder"}]},
      {"name": "Chip", "components": [{"type": "Holder", "Target": "/Chip/Sprite", "Other": "/Outside:Holder"}],
       "children": [{"name": "Sprite"}]}]})");
    Node* copy = Instantiate(*scene.Find("Chip"));
    auto* h = copy->GetComponent<Holder>();
    // "/Chip/Sprite" lies inside the copied tree, so the copy gets its own Sprite. "/Outside" is
    // not part of the tree, so the copy shares that target with the original.
    EXPECT_EQ(h->Target.Get(), copy->FindChild("Sprite"));
    EXPECT_EQ(h->Other.Get(), scene.Find("Outside")->GetComponent<Holder>());
}

// One refused scene. The description becomes the name of the test, and the message is compared in
// full, so a change of wording in the loader has to be made here as well.
struct BrokenCase {
    const char* what;
    std::string json;
    const char* message;
};

// `levels` arrays, one inside the other.
std::string NestedArrays(int levels) {
    // Two levels give "[[]]". The text is valid JSON but no scene, so it shows that depth is
    // judged before content.
    return std::string(levels, '[') + std::string(levels, ']');
}

// A scene of one chain of nodes, each the only child of the one before.
std::string NestedChildren(int levels) {
    // The outer object and its node list are two levels, and each node adds two more, its object
    // and its list of children. A chain of n nodes is therefore 2 + 2n deep: 127 nodes reach 256,
    // and 128 would reach 258.
    std::string json = R"({"nodes": [)";
    for (int i = 0; i < levels; ++i)
        json += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i)
        json += "]}";
    return json + "]}";
}

class BrokenSceneTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSceneTest, NamesFileNodeAndField) {
    Engine engine;
    // Only SceneError is caught. An exception of another type, such as one from the JSON library,
    // leaves the test body and fails the test.
    try {
        // The messages name 'scenes/broken.json' although no such file is read: the name passed
        // here stands in for the file.
        engine.LoadSceneFromText("broken", GetParam().json);
        FAIL() << "loaded a broken scene";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The messages narrow down from file to node path, component and field. The numbers are picked to
// fail at different stages: 1e400 is too large for a double and stops the parser, 1e39 fits a
// double but not a float, and 9999999999 does not fit an int. 257 arrays are one level over the
// limit and 200 nested nodes are 402 deep. A rate of 1e30 must give the same message as 1e9, so
// the range has to be checked before converting to an int.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{
            "unknown component",
            R"({"nodes": [{"name": "T", "children": [{"name": "L", "components": [{"type": "FieldScript"}]}]}]})",
            "'scenes/broken.json': node /T/L: unknown component 'FieldScript'"},
        BrokenCase{"unknown field",
                   R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Cuont": 1}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Cuont': unknown field"},
        BrokenCase{"wrong type",
                   R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Count": "five"}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Count': expected a whole number"},
        BrokenCase{
            "broken reference",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Target": "/T/Nope"}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Target': broken reference '/T/Nope'"},
        BrokenCase{
            "no such component on the node",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Other": "/U"}]}, {"name": "U"}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Other': node /U has no component of the "
            "field's type"},
        BrokenCase{
            "record member",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Entries": [{"Nmae": "x"}]}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Entries[0]': unknown member 'Nmae'"},
        BrokenCase{
            "record member value",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Entries": [{}, {"Volume": "x"}]}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Entries[1].Volume': expected a number"},
        BrokenCase{"node key", R"({"nodes": [{"name": "T", "posiiton": [0, 0, 0]}]})",
                   "'scenes/broken.json': node /T: unknown node key 'posiiton'"},
        BrokenCase{"vector size", R"({"nodes": [{"name": "T", "position": [0, 0]}]})",
                   "'scenes/broken.json': node /T: field 'position': expected 3 numbers"},
        BrokenCase{"range",
                   R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Count": 9999999999}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Count': number out of range"},
        // Whatever the JSON library refuses is a load error too.
        BrokenCase{"number too large for a double",
                   R"({"nodes": [{"name": "T", "position": [1e400, 0, 0]}]})",
                   "'scenes/broken.json': not valid JSON: number overflow parsing '1e400'"},
        BrokenCase{
            "number too large for a float",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Offset": [0, 1e39, 0]}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Offset': number out of range"},
        BrokenCase{
            "reference of the wrong type",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Target": {"$object": "abc"}}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Target': expected a path "
            "(\"/Root/Child\") or null"},
        BrokenCase{
            "copy reference in a file",
            R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Target": {"$copy": 0}}]}]})",
            "'scenes/broken.json': node /T: component Holder: field 'Target': expected a path "
            "(\"/Root/Child\") or null"},
        BrokenCase{"arrays nested too deep", NestedArrays(257),
                   "'scenes/broken.json': arrays and objects nested more than 256 deep"},
        BrokenCase{"children nested too deep", NestedChildren(200),
                   "'scenes/broken.json': arrays and objects nested more than 256 deep"},
        BrokenCase{"steps a second beyond the limit", R"({"fixedRate": 1e9, "nodes": []})",
                   "'scenes/broken.json': field 'fixedRate': expected 1 to 1000 steps a second"},
        BrokenCase{"steps a second beyond an int", R"({"fixedRate": 1e30, "nodes": []})",
                   "'scenes/broken.json': field 'fixedRate': expected 1 to 1000 steps a second"},
        BrokenCase{"enumeration value out of range",
                   R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Kind": 2}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Kind': 2 is not one of the "
                   "enumeration's values"},
        BrokenCase{"slash in a name", R"({"nodes": [{"name": "T", "children": [{"name": "a/b"}]}]})",
                   "'scenes/broken.json': node /T: node name 'a/b' holds a '/', which separates the names of "
                   "a path"},
        BrokenCase{"reference that fits two nodes",
                   R"({"nodes": [{"name": "T", "components": [{"type": "Holder", "Target": "/A/B"}]},
                       {"name": "A", "children": [{"name": "B"}]}, {"name": "A", "children": [{"name": "B"}]}]})",
                   "'scenes/broken.json': node /T: component Holder: field 'Target': reference '/A/B' fits 2 "
                   "nodes; give them names of their own"},
        BrokenCase{"control characters shown escaped",
                   "{\"nodes\": [{\"name\": \"T\", \"components\": [{\"type\": \"Field\\nScript\"}]}]}",
                   "'scenes/broken.json': node /T: unknown component 'Field\\x0aScript'"}),
    [](const auto& info) {
        // Parameter names in gtest may hold only letters, digits and underscores, so "unknown
        // component" becomes "unknown_component". They must also be unique, so two cases cannot
        // share a description.
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(SceneFileTest, BrokenFileLeavesTheRunningSceneAlone) {
    Engine engine;
    engine.LoadSceneFromText("good", R"({"nodes": [{"name": "Keep"}]})");
    // The name is a number, so the load fails. The checks below find the former scene still active
    // with its node, so the loader may replace it only after the new text has been accepted.
    EXPECT_THROW(engine.LoadSceneFromText("bad", R"({"nodes": [{"name": 3}]})"), SceneError);
    EXPECT_EQ(engine.ActiveScene().Name(), "good");
    EXPECT_NE(engine.Find("Keep"), nullptr);
}

// A fresh asset root under the temporary folder for one test.
class AssetFolder {
public:
    // The old root is read in the initialiser, before the body sets the new one. The other way
    // round, the destructor would put back the temporary folder.
    AssetFolder() : mPrevious(Application::AssetRoot()) { Application::AssetRoot(mFolder.Path().string()); }
    // The folder goes after the old root is back.
    ~AssetFolder() { Application::AssetRoot(mPrevious); }
    void Write(const std::string& name, const std::string& text) const {
        // Names such as "templates/table/cell.json" need their folders first, because opening a
        // stream does not create them.
        std::filesystem::create_directories((mFolder.Path() / name).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before an engine reads it. Binary mode keeps line ends as given.
        std::ofstream(mFolder.File(name), std::ios::binary) << text;
    }

private:
    TempFolder mFolder{"core-assets"};
    std::string mPrevious;
};

// Runs the load and returns the message of its SceneError. A load that goes through gives
// "(loaded)", which differs from the messages expected, so an unexpected success fails the
// comparison. Other exceptions pass through to the test.
std::string LoadError(const std::function<void()>& load) {
    try {
        load();
    } catch (const SceneError& e) {
        return e.what();
    }
    return "(loaded)";
}

// Each of these overflowed the stack once: the scene file's document was written out and read
// again, and the nodes are built recursively. The depth is refused as the text is read.
TEST(SceneFileTest, DeepFilesAreRefusedBeforeAnythingRecurses) {
    // Declared before the engine, so the new root is in place when the engine is made and stays
    // until the engine has gone.
    AssetFolder assets;
    // The arrays come from a file and the nested children below are passed as text, so both ways
    // of loading are held to the limit.
    assets.Write("scenes/arrays.json", NestedArrays(60000));
    Engine engine;
    EXPECT_EQ(LoadError([&] { engine.LoadSceneNow("arrays"); }),
              "'scenes/arrays.json': arrays and objects nested more than 256 deep");
    // 17500 nodes in a chain are 35002 levels deep.
    EXPECT_EQ(LoadError([&] { engine.LoadSceneFromText("children", NestedChildren(17500)); }),
              "'scenes/children.json': arrays and objects nested more than 256 deep");
    // As deep as the limit allows still loads.
    Scene& deep = engine.LoadSceneFromText("deep", NestedChildren(127));
    // Builds "/N/N/..." with 127 names, the path of the innermost node, to show that the tree is
    // complete down to the limit.
    std::string path;
    for (int i = 0; i < 127; ++i)
        path += "/N";
    EXPECT_NE(deep.Find(path), nullptr);
}

TEST(SceneFileTest, TemplateFilesGiveTheSameErrors) {
    AssetFolder assets;
    // A template file holds one node directly, without the "nodes" list of a scene.
    assets.Write("templates/huge.json", R"({"name": "Chip", "position": [0, 1e400, 0]})");
    assets.Write("templates/typed.json",
                 R"({"name": "Chip", "components": [{"type": "Holder", "Other": {"$object": "abc"}}]})");
    // Two children share the name Seg, so the path fits both, and the loader refuses it instead of
    // taking the first.
    assets.Write("templates/shared.json",
                 R"({"name": "Chip", "components": [{"type": "Holder", "Target": "/Chip/Seg"}],
                                             "children": [{"name": "Seg"}, {"name": "Seg"}]})");
    Engine engine;
    EXPECT_EQ(LoadError([&] { engine.Template("huge"); }),
              "'templates/huge.json': not valid JSON: number overflow parsing '1e400'");
    EXPECT_EQ(LoadError([&] { engine.Template("typed"); }),
              "'templates/typed.json': node /Chip: component Holder: field 'Other': expected a path "
              "(\"/Root/Child\") or null");
    EXPECT_EQ(
        LoadError([&] { engine.Template("shared"); }),
        "'templates/shared.json': node /Chip: component Holder: field 'Target': reference '/Chip/Seg' fits 2 "
        "nodes; give them names of their own");
}

// A scene names the templates its components copy from ("templates/NAME"); a copy of the
// component keeps pointing at the template, and a template that names itself is an error.
TEST(SceneFileTest, ReferencesNameTemplates) {
    AssetFolder assets;
    // The template's name is its path under "templates" without the ending, so this one is
    // "table/cell".
    assets.Write("templates/table/cell.json",
                 R"({"name": "Cell", "components": [{"type": "Holder", "Count": 3}]})");
    assets.Write("templates/loop.json",
                 R"({"name": "Loop", "components": [{"type": "Holder", "Target": "templates/loop"}]})");
    // This template is not part of the circle itself; it only refers to one that is, which gives a
    // message with several stages.
    assets.Write("templates/outer.json",
                 R"({"name": "Outer", "components": [{"type": "Holder", "Target": "templates/loop"}]})");
    Engine engine;
    Scene& scene = engine.LoadSceneFromText("t", R"({"nodes": [{"name": "Maker", "components": [
        {"type": "Holder", "Target": "templates/table/cell", "Other": "templates/table/cell:Holder"}]}]})");
    auto* maker = scene.Find("/Maker")->GetComponent<Holder>();
    ASSERT_TRUE(maker->Target);
    // Asking for a template again gives the same node, so the reference and the engine agree on
    // one shared object.
    EXPECT_EQ(maker->Target.Get(), engine.Template("table/cell"));
    EXPECT_EQ(maker->Other->Count, 3);
    Node* copy = Instantiate(maker->GetNode());
    EXPECT_EQ(copy->GetComponent<Holder>()->Target.Get(), engine.Template("table/cell"));

    // rfind with position 0 returns 0 only if the message starts with the given text. What follows
    // "cannot open " is left out of the comparison.
    EXPECT_EQ(LoadError([&] {
                  engine.LoadSceneFromText("missing", R"({"nodes": [{"name": "M", "components": [
                      {"type": "Holder", "Target": "templates/none"}]}]})");
              })
                  .rfind("'scenes/missing.json': node /M: component Holder: field 'Target': template 'none': "
                         "'templates/none.json': cannot open ",
                         0),
              0u);
    // Names from files stay inside the templates folder.
    for (const char* name : {"../scenes/x", "/etc/x", "table//cell", "a/../../b", ""})
        EXPECT_EQ(LoadError([&] { engine.Template(name); }),
                  "'" + std::string(name) + "' is not a template name");
    // Each template being loaded puts its own place in front of the message, so it reads from
    // outer to loop and then to loop's reference to itself. The circle is noticed when loop is
    // asked for while it is still loading, which ends what would otherwise be an endless
    // recursion.
    EXPECT_EQ(LoadError([&] { engine.Template("outer"); }),
              "'templates/outer.json': node /Outer: component Holder: field 'Target': template 'loop': "
              "'templates/loop.json': node /Loop: component Holder: field 'Target': template 'loop': "
              "'templates/loop.json': refers to itself through its template references");
}

// One tree used by two scenes (the physics wheel of the spin runs and of the game) is a
// template that each scene places as a node of its own ("copyOf"), renamed and moved there.
TEST(SceneFileTest, NodesCopyTemplates) {
    AssetFolder assets;
    assets.Write("templates/rig.json", R"({"name": "Rig", "position": [1, 2, 3], "components": [
        {"type": "Holder", "Count": 4, "Target": "/Rig/Arm"}], "children": [{"name": "Arm"}]})");
    Engine engine;
    // Left gives a position of its own, which replaces the one in the template; Right gives none
    // and keeps (1, 2, 3).
    Scene& scene = engine.LoadSceneFromText("t", R"({"nodes": [
        {"name": "Left", "copyOf": "templates/rig", "position": [-5, 0, 0]},
        {"name": "Right", "copyOf": "templates/rig"},
        {"name": "User", "components": [{"type": "Holder", "Target": "/Right/Arm", "Other": "/Left:Holder"}]}]})");
    Node* left = scene.Find("/Left");
    Node* right = scene.Find("/Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->LocalPosition(), glm::vec3(-5, 0, 0));
    EXPECT_EQ(right->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(left->GetComponent<Holder>()->Count, 4);
    // The template's "/Rig/Arm" ends up at the Arm of each copy, although the root no longer has
    // the name Rig.
    EXPECT_EQ(left->GetComponent<Holder>()->Target.Get(), scene.Find("/Left/Arm"));
    EXPECT_EQ(right->GetComponent<Holder>()->Target.Get(), scene.Find("/Right/Arm"));
    auto* user = scene.Find("/User")->GetComponent<Holder>();
    // Other nodes reach into a copy by the name it has in the scene, so the copies must be in
    // place before the references are resolved.
    EXPECT_EQ(user->Target.Get(), scene.Find("/Right/Arm"));
    EXPECT_EQ(user->Other.Get(), left->GetComponent<Holder>());
    // The template itself stays apart from the nodes made from it.
    EXPECT_NE(engine.Template("rig"), left);

    // Pairs of a node's JSON and the error it must give. A copy may change its name and position,
    // but it may not list components or children, not even an empty list.
    const std::pair<const char*, const char*> wrong[] = {
        {R"({"name": "A", "copyOf": "rig"})",
         "'scenes/w.json': node /A: field 'copyOf': expected the name of a template, \"templates/NAME\""},
        {R"({"name": "A", "copyOf": "templates/rig", "components": []})",
         "'scenes/w.json': node /A: a copy of a template takes its components from the template"},
        {R"({"name": "A", "copyOf": "templates/rig", "children": []})",
         "'scenes/w.json': node /A: a copy of a template takes its children from the template"},
    };
    for (const auto& [node, error] : wrong)
        EXPECT_EQ(
            LoadError([&] { engine.LoadSceneFromText("w", std::string(R"({"nodes": [)") + node + "]}"); }),
            error);
    // The missing file is reported under the field 'copyOf'; only the start of the message is
    // compared, as its end names what could not be opened.
    EXPECT_EQ(LoadError([&] {
                  engine.LoadSceneFromText("w", R"({"nodes": [{"name": "A", "copyOf": "templates/none"}]})");
              })
                  .rfind("'scenes/w.json': node /A: field 'copyOf': template 'none': 'templates/none.json': "
                         "cannot open ",
                         0),
              0u);
}
// Chips and timer segments are made and renamed at run time and share names: a copy finds the
// nodes its references meant by their place, not by their names.
TEST(SceneFileTest, CopiesKeepReferencesAmongNodesOfTheSameName) {
    AssetFolder assets;
    // Both children are called Seg, so no path could tell them apart. The file therefore leaves
    // the references out, and the test sets them by index.
    assets.Write("templates/timer.json", R"({"name": "Timer", "components": [{"type": "Holder"}],
                                            "children": [{"name": "Seg", "components": [{"type": "Holder"}]},
                                                         {"name": "Seg", "components": [{"type": "DerivedHolder"}]}]})");
    Engine engine;
    Node* timer = engine.Template("timer");
    // This is the component of the template itself, so the two assignments below change what later
    // copies are made from.
    auto* h = timer->GetComponent<Holder>();
    h->Target = Ref<Node>(timer->Child(1));
    // The second child holds a DerivedHolder, which is found and referred to by its base type.
    h->Other = Ref<Holder>(timer->Child(1)->GetComponent<Holder>());
    Node* copy = Instantiate(*timer);
    auto* copied = copy->GetComponent<Holder>();
    // The target must be the second child of the copy: neither the template's child nor the first
    // one of the same name.
    EXPECT_EQ(copied->Target.Get(), copy->Child(1));
    EXPECT_EQ(copied->Other.Get(), copy->Child(1)->GetComponent<Holder>());
    // Names given at run time may hold anything.
    copy->Child(1)->Name("left/top");
    // The copied tree now holds a name with a slash, which a scene file would be refused for.
    // Copying still works because it does not go through paths.
    Node* again = Instantiate(*copy);
    EXPECT_EQ(again->Child(1)->Name(), "left/top");
    EXPECT_EQ(again->GetComponent<Holder>()->Target.Get(), again->Child(1));
}

// Puts a set of flags beside a counted enumeration, so the two rules for valid numbers can be
// compared in one component.
class FreezeHolder : public Component {
public:
    Freeze Axes = Freeze::NONE;
    Colour Kind = Colour::RED;
};
REGISTER_COMPONENT(FreezeHolder, Component, [](FieldTable<FreezeHolder>& f) {
    f.Field("Axes", &FreezeHolder::Axes);
    f.Field("Kind", &FreezeHolder::Kind);
});

// A counted enumeration takes the numbers it lists; a set of flags any combination of its bits.
TEST(SceneFileTest, EnumerationsTakeTheirValuesOnly) {
    Engine engine;
    // The fields are pasted into the JSON right after the type, so they must be complete "key":
    // value pairs without a comma at the end. Each load that succeeds replaces the scene of the
    // one before.
    const auto load = [&](const std::string& fields) {
        return LoadError([&] {
            engine.LoadSceneFromText(
                "enums",
                R"({"nodes": [{"name": "T", "components": [{"type": "FreezeHolder", )" + fields + "}]}]}");
        });
    };
    EXPECT_EQ(load(R"("Axes": 3, "Kind": 1)"), "(loaded)");
    // 3 has no name of its own and arrives unchanged as X and Y together.
    EXPECT_EQ(engine.Find("T")->GetComponent<FreezeHolder>()->Axes, static_cast<Freeze>(3));
    // The names from the EnumNames table are accepted in place of numbers.
    EXPECT_EQ(load(R"("Axes": "ALL", "Kind": "BLACK")"), "(loaded)");
    EXPECT_EQ(load(R"("Axes": 8)"),
              "'scenes/enums.json': node /T: component FreezeHolder: field 'Axes': 8 is not one of the "
              "enumeration's values");
    // In two's complement -1 has all bits set, including those outside X, Y and Z, so it is not a
    // combination of the flags.
    EXPECT_EQ(load(R"("Axes": -1)"),
              "'scenes/enums.json': node /T: component FreezeHolder: field 'Axes': -1 is not one of the "
              "enumeration's values");
    // 3 would pass as a set of flags, but Colour counts its values, and only 0 and 1 are listed.
    EXPECT_EQ(load(R"("Kind": 3)"),
              "'scenes/enums.json': node /T: component FreezeHolder: field 'Kind': 3 is not one of the "
              "enumeration's values");
    // This is 2 to the power of 32. Cut down to 32 bits it would become 0 and pass as RED, so the
    // range has to be checked before the number is narrowed.
    EXPECT_EQ(load(R"("Kind": 4294967296)"),
              "'scenes/enums.json': node /T: component FreezeHolder: field 'Kind': number out of range");
}

TEST(SceneFileTest, SceneFilesAreFoundByName) {
    Engine engine;
    // No AssetFolder is used here, so the look-up goes to the asset root the tests run with, which
    // must hold a scene called "start".
    EXPECT_TRUE(engine.CanLoadScene("start"));
    EXPECT_FALSE(engine.CanLoadScene("nonexistent"));
    EXPECT_FALSE(engine.CanLoadScene(""));
    // Loading a name that CanLoadScene turns down throws a SceneError, the same type that a broken
    // file gives.
    EXPECT_THROW(engine.LoadSceneNow("nonexistent"), SceneError);
}

}  // namespace
