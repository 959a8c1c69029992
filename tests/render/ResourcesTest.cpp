// The resource store: assets by name under the asset root, shared and counted, released
// when their last user gives them back; broken images skipped with one warning; scenes
// naming materials and textures.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary asset folder with a small set of good and broken files, and the
// application's asset root points there while it runs. The files are written before any load, and
// loads name them without the folder and mostly without the extension.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // WritePng makes no folders, so this one must exist before the first image is written.
        fs::create_directories(root / "atlas");
        // The asset root belongs to the application, not to this fixture, so it is kept here and
        // put back in TearDown for whatever runs next.
        previousRoot = Application::AssetRoot();
        Application::AssetRoot(root.string());
        WritePng("atlas/chips.png", 8, 4);
        Write("atlas/broken.png", "not a picture");
        Write("lang/texts.csv", "\"textid\";\"German\"\n");
        Write("atlas/chips.mat", R"({"shader": "wuz/UnlitTransparentAlpha", "color": [1, 0.5, 0, 1],
                                     "mainTexture": "atlas/chips", "vectors": {"_XyWidthHeight": [1, 2, 3, 4]}})");
        // This file is sound but names an image that does not exist; the next one names a shader
        // that does not exist.
        Write("atlas/lost.mat", R"({"shader": "wuz/UnlitTransparentAlpha", "mainTexture": "atlas/gone"})");
        Write("atlas/odd.mat", R"({"shader": "wuz/Shiny"})");
    }
    void TearDown() override { Application::AssetRoot(previousRoot); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        // The stream is a temporary: it closes at the end of the statement, so the text is on disk
        // before anything loads it.
        std::ofstream(root / name) << text;
    }
    void WritePng(const std::string& name, int w, int h) {
        // Four channels of one byte each. The last argument below is the length of a row in bytes,
        // 32 for a width of 8.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 200);
        stbi_write_png((root / name).string().c_str(), w, h, 4, pixels.data(), w * 4);
    }

    TempFolder folder{"resources"};
    // A reference into folder, so folder has to be declared before it.
    const fs::path& root = folder.Path();
    std::string previousRoot;
    Engine engine;
};

TEST_F(ResourcesTest, CountedTexturesAreSharedAndGoWithTheirLastUser) {
    ResourceStore& store = Resources::Store();
    auto a = Resources::LoadTexture("atlas/chips");
    auto b = Resources::LoadTexture("atlas/chips");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Width(), 8);
    EXPECT_EQ(a->Name(), "atlas/chips");
    // Each load counts as one use, even when it returns a texture that is already held.
    EXPECT_EQ(store.ReferenceCount(a.get()), 2);
    // The count goes from 2 to 1 and the store keeps the texture; the second release brings it to
    // 0 and the store lets go.
    Resources::Release(a);
    EXPECT_TRUE(store.Holds(a.get()));
    Resources::Release(b);
    EXPECT_FALSE(store.Holds(a.get()));
    // The variables a and b still keep the old texture alive, so its address cannot be used again
    // and a different pointer really means a new load.
    EXPECT_NE(Resources::LoadTexture("atlas/chips"), a);
}

TEST_F(ResourcesTest, UnusedAssetsGoWhenNothingHoldsThem) {
    ResourceStore& store = Resources::Store();
    auto text = Resources::LoadText("lang/texts");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text().substr(0, 8), "\"textid\"");
    // Kept only to ask the store about it later; it must not be read through once the text is
    // gone.
    const void* address = text.get();
    // The variable text still holds the asset, so nothing may go yet. After the reset the store is
    // the last holder and drops it.
    EXPECT_EQ(store.UnloadUnusedAssets(), 0);
    text.reset();
    EXPECT_EQ(store.UnloadUnusedAssets(), 1);
    EXPECT_FALSE(store.Holds(address));
}

TEST_F(ResourcesTest, MissingAssetIsNoneAndABrokenImageOneWarningNamingTheFile) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadTexture("atlas/nothing"), nullptr);
    // A name that leads out of the asset root gives none, as quietly as a missing file does.
    EXPECT_EQ(Resources::LoadTexture("../outside"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(Resources::LoadTexture("atlas/broken"), nullptr);
    // The second try returns none again but adds no warning, so an image asked for repeatedly does
    // not fill the log.
    EXPECT_EQ(Resources::LoadTexture("atlas/broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("atlas/broken.png", LogLevel::WARNING));
    // The bytes are still there for whoever reads them as bytes.
    EXPECT_TRUE(Resources::LoadBytes("atlas/broken.png"));
}

// A text, byte or font file larger than any honest one is refused before a byte of it is read:
// a region table of gigabytes costs no gigabytes. (The files are sparse: they take no disk.)
TEST_F(ResourcesTest, OversizedFilesAreRefusedUnreadWithOneWarning) {
    // The table is 17 * 1048576 = 17825792 bytes, one MiB over the 16777216 a text file may hold.
    for (const auto& [name, size] : {std::pair{"huge/table.json", uintmax_t{17} << 20},
                                     std::pair{"huge/atlas.bytes", uintmax_t{129} << 20},
                                     std::pair{"huge/font.ttf", uintmax_t{65} << 20}}) {
        // resize_file needs an existing file, and Write also makes the folder.
        Write(name, "");
        fs::resize_file(root / name, size);
    }
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("huge/table"), nullptr);
    EXPECT_EQ(Resources::LoadText("huge/table"), nullptr);
    EXPECT_EQ(Resources::LoadBytes("huge/atlas"), nullptr);
    EXPECT_EQ(Resources::LoadFont("huge/font"), nullptr);
    // Four loads but three warnings: the second try at the table stays silent.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 3u);
    EXPECT_TRUE(log.Contains("huge/table.json: 17825792 bytes is more than such a file may hold (16777216)",
                             LogLevel::WARNING));
}

TEST_F(ResourcesTest, MaterialFilesNameShaderColourTexturesAndVectors) {
    auto m = Resources::LoadMaterial("atlas/chips");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetShader().Name(), "wuz/UnlitTransparentAlpha");
    EXPECT_EQ(m->Color(), glm::vec4(1, 0.5f, 0, 1));
    ASSERT_TRUE(m->MainTexture());
    EXPECT_EQ(m->MainTexture()->Width(), 8);
    EXPECT_EQ(m->GetVector("_XyWidthHeight"), glm::vec4(1, 2, 3, 4));
    // Loading the name again gives the same object, so a change to it is seen by everyone who uses
    // it.
    EXPECT_EQ(Resources::LoadMaterial("atlas/chips"), m);

    LogCapture log;
    // A missing texture is not fatal: the material loads without it and a warning names the image.
    auto lost = Resources::LoadMaterial("atlas/lost");
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->MainTexture(), nullptr);
    EXPECT_TRUE(log.Contains("no image 'atlas/gone'", LogLevel::WARNING));

    std::string error;
    // An unknown shader in a file fails the load, whereas a Material constructed in code with one
    // falls back to Unlit/Transparent. The reason comes back through the error string.
    EXPECT_EQ(Resources::Store().LoadMaterial("atlas/odd", false, &error), nullptr);
    EXPECT_EQ(error, "material 'atlas/odd': field 'shader': unknown shader 'wuz/Shiny'");
}

// Whatever a material file holds, it loads or gives one line naming the material and the key.
TEST_F(ResourcesTest, BrokenMaterialFilesNameTheKey) {
    struct Case {
        std::string json;
        const char* error;
    };
    // The numbers sit at the edges of their types. 1e400 is too large for a double, so the parser
    // refuses it; 1e39 fits a double but not a float, whose limit is about 3.4e38.
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 as a signed 64-bit number and
    // pass as a valid queue. The 300 open brackets go past the nesting limit of 256.
    const Case cases[] = {
        {R"({"shader": 5})", "material 'atlas/bad': field 'shader': expected the name of a shader"},
        {R"({"color": [1e400, 0, 0, 1]})",
         "material 'atlas/bad': not valid JSON: number overflow parsing '1e400'"},
        {R"({"color": [1e39, 0, 0, 1]})", "material 'atlas/bad': field 'color': expected 4 numbers"},
        {R"({"renderQueue": 1e300})",
         "material 'atlas/bad': field 'renderQueue': expected a whole number from -1 to 5000"},
        {R"({"renderQueue": 18446744073709551615})",
         "material 'atlas/bad': field 'renderQueue': expected a whole number from -1 to 5000"},
        {R"({"textures": {"_Alpha8Tex": 5}})",
         "material 'atlas/bad': field 'textures': expected the name of a texture"},
        {R"({"mainTexture": ["atlas/chips"]})",
         "material 'atlas/bad': field 'mainTexture': expected the name of a texture"},
        {R"({"vectors": [1, 2, 3, 4]})",
         "material 'atlas/bad': field 'vectors': expected {\"_Property\": [x, y, z, w], ...}"},
        {R"({"floats": {"_Cutoff": "half"}})",
         "material 'atlas/bad': field 'floats': '_Cutoff': expected a number"},
        {std::string(300, '['), "material 'atlas/bad': arrays and objects nested more than 256 deep"},
    };
    for (const Case& c : cases) {
        // The same file is written over each round, so a failed load must not be remembered: the
        // next one has to read the new text.
        Write("atlas/bad.mat", c.json);
        std::string error;
        EXPECT_EQ(Resources::Store().LoadMaterial("atlas/bad", false, &error), nullptr) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST_F(ResourcesTest, ScenesNameMaterialsAndAMissingOneIsALoadError) {
    Scene& scene = engine.LoadSceneFromText("demo", R"({"nodes": [
        {"name": "Chip", "components": [{"type": "MeshRenderer", "Materials": ["atlas/chips"]}]}]})");
    auto* r = scene.Find("Chip")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r->SharedMaterial());
    // The scene gets its material from the same store, so it is the very object a direct load
    // returns.
    EXPECT_EQ(r->SharedMaterial(), Resources::LoadMaterial("atlas/chips"));

    try {
        engine.LoadSceneFromText("demo", R"({"nodes": [
            {"name": "Chip", "components": [{"type": "MeshRenderer", "Materials": ["atlas/none"]}]}]})");
        // Without this the test would pass when nothing is thrown.
        FAIL() << "a scene naming a missing material loaded";
    } catch (const SceneError& e) {
        // The message leads from the scene through node, component and list index to the file
        // looked for, so the faulty entry can be found from this one line.
        EXPECT_EQ(std::string(e.what()),
                  "'scenes/demo.json': node /Chip: component MeshRenderer: field 'Materials[0]': material "
                  "'atlas/none': "
                  "no file atlas/none.mat under the asset root");
    }
}

TEST_F(ResourcesTest, CopiesKeepAssetMaterialsAndMaterialsMadeAtRunTime) {
    Scene& scene = engine.LoadSceneFromText("demo", R"({"nodes": [
        {"name": "Chip", "components": [{"type": "MeshRenderer", "Materials": ["atlas/chips"]}]},
        {"name": "Own", "components": [{"type": "MeshRenderer", "Materials": ["atlas/chips"]}]}]})");
    // Taken before the copies are made, so Own already carries its run-time material when it is
    // copied.
    auto own = scene.Find("Own")->GetComponent<MeshRenderer>()->InstanceMaterial();
    Node* chip = Instantiate(*scene.Find("Chip"));
    Node* ownCopy = Instantiate(*scene.Find("Own"));
    EXPECT_EQ(chip->GetComponent<MeshRenderer>()->SharedMaterial(), Resources::LoadMaterial("atlas/chips"));
    // The copied node shares the run-time material itself; it neither goes back to the asset nor
    // gets another copy.
    EXPECT_EQ(ownCopy->GetComponent<MeshRenderer>()->SharedMaterial(), own);
}

}  // namespace
