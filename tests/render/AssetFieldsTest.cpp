// Scene fields that name render assets (fonts, materials): null or an empty name is none; any
// other value either names an asset or stops the load with one line naming the file, node,
// field and the name as given.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/TempFolder.h"

namespace {

class AssetFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = Application::AssetRoot();
        Application::AssetRoot(folder.Path().string());
    }
    void TearDown() override { Application::AssetRoot(previousRoot); }

    TempFolder folder{"asset-fields"};
    std::string previousRoot;
    Engine engine;
};

TEST_F(AssetFieldsTest, AFieldNamingNoAssetStopsTheLoadInOneLine) {
    struct Case {
        const char* component;
        const char* value;  // the field's JSON
        const char* error;  // the whole error line; nullptr: it loads with no asset
    };
    const Case cases[] = {
        {R"("type": "TextMesh", "Font")", "null", nullptr},
        {R"("type": "TextMesh", "Font")", R"("")", nullptr},
        {R"("type": "TextMesh", "Font")", "5",
         "'scenes/demo.json': node /Label: component TextMesh: field 'Font': expected a font name"},
        {R"("type": "TextMesh", "Font")", R"("fonts/none")",
         "'scenes/demo.json': node /Label: component TextMesh: field 'Font': no font 'fonts/none' under "
         "the asset root"},
        // A name with a line feed or a tab is shown escaped: the error stays one line.
        {R"("type": "TextMesh", "Font")", R"("fonts/\nnone\t")",
         "'scenes/demo.json': node /Label: component TextMesh: field 'Font': no font 'fonts/\\x0anone\\x09' "
         "under the asset root"},
        {R"("type": "MeshRenderer", "Materials")", "[5]",
         "'scenes/demo.json': node /Label: component MeshRenderer: field 'Materials[0]': expected a "
         "material name"},
        {R"("type": "MeshRenderer", "Materials")", R"(["#9\ngone"])",
         "'scenes/demo.json': node /Label: component MeshRenderer: field 'Materials[0]': the material copy "
         "'#9\\x0agone' is gone"},
        {R"("type": "MeshRenderer", "Materials")", R"(["mats/\nnone"])",
         "'scenes/demo.json': node /Label: component MeshRenderer: field 'Materials[0]': material "
         "'mats/\\x0anone': no file mats/\\x0anone.mat under the asset root"},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"nodes": [{"name": "Label", "components": [{)") +
                                  c.component + ": " + c.value + "}]}]}";
        try {
            engine.LoadSceneFromText("demo", scene);
            EXPECT_FALSE(c.error) << scene << " loaded";
        } catch (const SceneError& e) {
            EXPECT_EQ(std::string(e.what()), c.error ? c.error : "(loads)") << scene;
        }
    }
}

}  // namespace
