// Atlases: regions found through linked atlases, and the counted loading of their textures
// by device memory and scene, as sprites and resource managers register and go.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "SpriteTestScene.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneError.h"
#include "platform/resources/Resources.h"
#include "sprites/SysInfo.h"
#include "sprites/TexAtlasResManagerScript.h"
#include "sprites/TextureResourceLoaderScript.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using HelperClasses::SysInfo;

// The reported size is a static setting shared by the whole process: -1000 gives 4096 - 1000 =
// 3096, a positive value is taken as it is, and nullopt returns to the machine's own size. Ending
// on nullopt also leaves no made-up size for later tests.
TEST(SysInfoTest, NegativeReportCountsFrom4096) {
    SysInfo::ReportedMemorySize(-1000);
    EXPECT_EQ(SysInfo::SystemMemorySize(), 3096);
    SysInfo::ReportedMemorySize(2048);
    EXPECT_EQ(SysInfo::SystemMemorySize(), 2048);
    SysInfo::ReportedMemorySize(std::nullopt);
    EXPECT_GT(SysInfo::SystemMemorySize(), 0);
}

// Gives each test its own asset folder with small pictures and a device of 3000 MB, so loading
// goes through real files and the memory limits do not depend on the machine.
class TexAtlasTest : public SpriteTestScene {
protected:
    void SetUp() override {
        fs::create_directories(root / "atlas");
        // Must be read before the root is replaced on the next line, or TearDown would restore the
        // temporary folder.
        previousRoot = Application::AssetRoot();
        Application::AssetRoot(root.string());
        // One buffer serves all three pictures: 16 * 16 * 4 = 1024 bytes cover the RGBA one, and
        // the others need 256 and 32 * 8 * 3 = 768.
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        // The last argument is the length of a row in bytes, 16 * 4. For the JPEG below the last
        // argument is the quality instead.
        stbi_write_png(Path("atlas/table.atlas_tex.png").c_str(), 16, 16, 4, pixels.data(), 64);
        stbi_write_png(Path("atlas/photo.atlas_tex_alpha8.png").c_str(), 16, 16, 1, pixels.data(), 16);
        // 32 pixels wide where the other pictures are 16, so a test can tell by width which one
        // was loaded.
        stbi_write_jpg(Path("atlas/photo.atlas_tex_jpg.bytes").c_str(), 32, 8, 3, pixels.data(), 90);
        std::ofstream(Path("atlas/junk.atlas_tex_jpg.bytes")) << "no picture";
        SysInfo::ReportedMemorySize(3000);
    }
    // Both settings are static and outlive the fixture, so they are put back for the tests that
    // follow.
    void TearDown() override {
        SysInfo::ReportedMemorySize(std::nullopt);
        Application::AssetRoot(previousRoot);
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    // An atlas that loads `resource` into its one material.
    TexAtlasScript* LoadingAtlas(const std::string& resource) {
        TexAtlasScript* atlas = MakeAtlas("Table", {Region("Field", 16, 16)});
        // MakeAtlas has put a texture in the material; taking it out means a texture seen later
        // can only come from loading.
        atlas->AtlasMaterials[0]->MainTexture(nullptr);
        atlas->LoadAsResourceFlag = true;
        atlas->AtlasResources.emplace_back(resource, 0, 0, 0);
        return atlas;
    }
    // Returns a shared owner, so a result kept in a variable holds the texture alive. Tests that
    // check release use a raw or weak pointer instead.
    std::shared_ptr<Texture> MainTexture(TexAtlasScript* atlas) {
        return atlas->AtlasMaterials[0]->MainTexture();
    }

    // Declared before root, which refers to the path inside it; members are initialized in this
    // order.
    TempFolder folder{"atlas"};
    const fs::path& root = folder.Path();
    std::string previousRoot;
};

TEST_F(TexAtlasTest, LinkedAtlasesAreSearchedAndACycleEnds) {
    TexAtlasScript* a = MakeAtlas("A", {Region("Chip", 8, 8)});
    TexAtlasScript* b = MakeAtlas("B", {Region("Digit", 8, 8)});
    a->LinkedTexAtlasList.emplace_back(b);
    // Closes the circle A, B, A. The search for a name neither atlas has must still come to an end
    // and answer null.
    b->LinkedTexAtlasList.emplace_back(a);
    TexAtlasScript* holder = nullptr;
    const auto* digit = a->GetPropertiesByName("Digit", holder);
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->Name, "Digit");
    EXPECT_EQ(holder, b);
    EXPECT_EQ(a->GetPropertiesByName("Nowhere", holder), nullptr);
    // Without the holder argument only the atlas's own regions are searched, so a name held by a
    // linked atlas is not found.
    EXPECT_EQ(a->GetPropertiesByName("Digit"), nullptr);
}

TEST_F(TexAtlasTest, RegionNamedTwiceKeepsTheFirstAndLogsTheSecond) {
    // Starts capturing before the atlas exists, so the warning is caught whether it comes while
    // the atlas is set up or at the lookup.
    LogCapture log;
    auto first = Region("Chip", 8, 8), second = Region("Chip", 16, 16);
    TexAtlasScript* atlas = MakeAtlas("Atlas", {first, second});
    EXPECT_EQ(atlas->GetPropertiesByName("Chip")->Width, 8);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("TextureName: Chip   already exists!", LogLevel::WARNING));
}

TEST_F(TexAtlasTest, TextureIsLoadedForTheFirstUserAndGoesWithTheLast) {
    TexAtlasScript* atlas = LoadingAtlas("atlas/table.atlas_tex");
    std::vector<SpriteScript*> sprites;
    for (const char* name : {"A", "B", "C"})
        sprites.push_back(MakeSprite(name, atlas, "Field"));
    // Each sprite registers itself in Apply, so three sprites make three users.
    EXPECT_EQ(atlas->ResDependencyCounter(), 3);
    ASSERT_TRUE(MainTexture(atlas));
    EXPECT_EQ(MainTexture(atlas)->Width(), 16);
    // Kept as a bare address so that the test owns nothing. After the texture is gone the address
    // serves only as a key for the store and is not followed.
    const void* texture = MainTexture(atlas).get();
    // Three users, but one reference in the store: the atlas loads once and shares.
    EXPECT_EQ(Resources::Store().ReferenceCount(texture), 1);

    engine.DestroyImmediate(sprites[0]->GetNode());
    engine.DestroyImmediate(sprites[1]->GetNode());
    EXPECT_TRUE(MainTexture(atlas));
    engine.DestroyImmediate(sprites[2]->GetNode());
    EXPECT_EQ(MainTexture(atlas), nullptr);
    EXPECT_FALSE(Resources::Store().Holds(texture));
}

TEST_F(TexAtlasTest, OnlyTheFirstPlainCallAndAReloadForPresentUsersLoad) {
    TexAtlasScript* atlas = LoadingAtlas("atlas/table.atlas_tex");
    // With true the call reloads for users already counted. There are none yet, so it loads
    // nothing and counts nobody.
    EXPECT_FALSE(atlas->LoadResources(true));
    EXPECT_EQ(MainTexture(atlas), nullptr);
    EXPECT_EQ(atlas->ResDependencyCounter(), 0);

    EXPECT_TRUE(atlas->LoadResources());
    // False here means that this call loaded nothing, not that it failed; the caller is still
    // counted as the second user.
    EXPECT_FALSE(atlas->LoadResources());
    EXPECT_EQ(atlas->ResDependencyCounter(), 2);
    const auto before = MainTexture(atlas);
    // The reload answers true and leaves the count at 2, so it needs no matching UnloadResources.
    EXPECT_TRUE(atlas->LoadResources(true));
    EXPECT_EQ(atlas->ResDependencyCounter(), 2);
    EXPECT_TRUE(MainTexture(atlas));
    atlas->UnloadResources();
    atlas->UnloadResources();
    // One call more than there are users: the count stops at 0 instead of going negative.
    atlas->UnloadResources();
    EXPECT_EQ(atlas->ResDependencyCounter(), 0);
    EXPECT_EQ(MainTexture(atlas), nullptr);
}

TEST_F(TexAtlasTest, WithoutLoadAsResourceTheUserIsCountedAndNothingLoads) {
    TexAtlasScript* atlas = LoadingAtlas("atlas/table.atlas_tex");
    atlas->LoadAsResourceFlag = false;
    EXPECT_FALSE(atlas->LoadResources());
    // The user is counted even when the flag turns loading off, so registering and releasing stay
    // in balance.
    EXPECT_EQ(atlas->ResDependencyCounter(), 1);
    EXPECT_EQ(MainTexture(atlas), nullptr);
}

TEST_F(TexAtlasTest, SceneEntryDecidesOverTheResourcesOwnLimits) {
    // A 3000 MB device. In scene T only up to 1024 MB; elsewhere from 2048 MB.
    struct Case {
        const char* what;
        const char* scene;
        bool loaded;
    };
    const Case cases[] = {{"in scene T the scene entry refuses", "T", false},
                          {"in another scene the own limits allow", "Game", true}};
    for (const Case& k : cases) {
        // The scene is changed first because the atlas node is created in the active scene.
        engine.NewScene(k.scene);
        TexAtlasScript* atlas = LoadingAtlas("atlas/table.atlas_tex");
        auto& resource = atlas->AtlasResources[0];
        resource.MinDeviceMemorySize = 2048;
        // In T the range 0 to 1024 replaces the resource's own, and 3000 lies above it. In the
        // other scene the entry does not match, and the own minimum of 2048 lets 3000 through.
        resource.Scenes.push_back({"T", 0, 1024});
        EXPECT_EQ(atlas->LoadResources(), k.loaded) << k.what;
        EXPECT_EQ(MainTexture(atlas) != nullptr, k.loaded) << k.what;
    }
}

TEST_F(TexAtlasTest, JpegBytesBecomeATextureOfOurOwnWithTheAlphaCompanion) {
    TexAtlasScript* atlas = LoadingAtlas("atlas/photo.atlas_tex_jpg");
    ASSERT_TRUE(atlas->LoadResources());
    const auto& resource = atlas->AtlasResources[0];
    EXPECT_TRUE(resource.mNewTextureCreatedFlag);
    // Weak, so that the test itself does not keep the texture alive and can see it go on
    // unloading.
    std::weak_ptr<Texture> colour = MainTexture(atlas);
    ASSERT_FALSE(colour.expired());
    EXPECT_EQ(colour.lock()->Width(), 32);
    // The atlas decodes this texture from the bytes itself, so the store does not know it; the
    // alpha picture beside it does come from the store.
    EXPECT_FALSE(Resources::Store().Holds(colour.lock().get()));
    const auto alpha = atlas->AtlasMaterials[0]->GetTexture("_Alpha8Tex");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(std::static_pointer_cast<Texture2D>(alpha)->Format(), TextureFormat::ALPHA8);

    atlas->UnloadResources();
    EXPECT_TRUE(colour.expired());
    EXPECT_EQ(atlas->AtlasMaterials[0]->GetTexture("_Alpha8Tex"), nullptr);
    // The local pointer still keeps the alpha texture alive; what is checked is that the store has
    // let go of it.
    EXPECT_FALSE(Resources::Store().Holds(alpha.get()));
}

TEST_F(TexAtlasTest, AtlasThatFindsNoTextureAnswersFalseWithOneWarning) {
    struct Case {
        const char* what;
        const char* resource;
        const char* warning;
    };
    const Case cases[] = {
        {"missing", "atlas/nowhere.atlas_tex", "atlas resource 'atlas/nowhere.atlas_tex' not found"},
        {"bytes that are no picture", "atlas/junk.atlas_tex_jpg",
         "'atlas/junk.atlas_tex_jpg' holds no PNG or JPEG"},
    };
    for (const Case& k : cases) {
        LogCapture log;
        TexAtlasScript* atlas = LoadingAtlas(k.resource);
        EXPECT_FALSE(atlas->LoadResources()) << k.what;
        // A failed load still counts the user, so the caller has to release it as after a
        // successful one.
        EXPECT_EQ(atlas->ResDependencyCounter(), 1) << k.what;
        // Back to 0 users, so the next call is a first user again and makes a second attempt,
        // which must not log the warning again.
        atlas->UnloadResources();
        atlas->LoadResources();
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1u) << k.what;
        EXPECT_TRUE(log.Contains(k.warning, LogLevel::WARNING)) << k.what;
    }
}

TEST_F(TexAtlasTest, ResourceManagerHoldsTheAtlasForItsObjectsLifetime) {
    TexAtlasScript* atlas = LoadingAtlas("atlas/table.atlas_tex");
    Node* holder = NewNode("HelpPages");
    // The component is added while its node is inactive, so the atlas is set before the manager
    // wakes and registers. Activating the node then runs that step.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<TexAtlasResManagerScript>();
    manager->TexAtlas = Ref<TexAtlasScript>(atlas);
    holder->SetActive(true);
    EXPECT_EQ(atlas->ResManager(), holder);
    EXPECT_TRUE(atlas->LoadResOnAwakeFlag);
    SpriteScript* sprite = MakeSprite("Page", atlas, "Field");
    // The sprite was the second user. The manager still counts, so the texture stays until its own
    // node is destroyed.
    engine.DestroyImmediate(sprite->GetNode());
    EXPECT_TRUE(MainTexture(atlas));
    engine.DestroyImmediate(*holder);
    EXPECT_EQ(MainTexture(atlas), nullptr);
}

// Sprites multiply frames and add pixel sizes as ints: a scene or region table that asks for more
// than a texture can hold is a load error naming the region's field.
TEST_F(TexAtlasTest, RegionsOfFilesStayWithinTheLimits) {
    // 1e400 is too large for a double, so this table already fails as JSON. The next one parses,
    // but its 5000 frames are above the limit of 4096.
    std::ofstream(Path("atlas/huge.regions.json")) << R"([{"Name": "Chip", "Width": 1e400}])";
    std::ofstream(Path("atlas/frames.regions.json"))
        << R"([{"Name": "Digits", "Xframes": 10, "Yframes": 5000}])";
    // Returns the error text or "(loaded)", so both outcomes compare as one string. The argument
    // is raw JSON: an array of regions or a quoted table name.
    const auto error = [&](const std::string& atlas) {
        try {
            engine.LoadSceneFromText("atlas", R"({"nodes": [{"name": "Atlas", "components": [
                {"type": "TexAtlasScript", "Atlas": )" +
                                                  atlas + "}]}]}");
        } catch (const SceneError& e) {
            return std::string(e.what());
        }
        return std::string("(loaded)");
    };
    const std::string where = "'scenes/atlas.json': node /Atlas: component TexAtlasScript: field ";
    // Values exactly at the limits are accepted. 4096 * 4096 is 16777216, which is also the limit
    // for NrOfFrames below.
    EXPECT_EQ(error(R"([{"Name": "Chip", "Width": 16384, "Xframes": 4096, "Yframes": 4096}])"), "(loaded)");
    EXPECT_EQ(
        error(R"("atlas/huge.regions")"),
        where +
            "'Atlas': region table 'atlas/huge.regions': not valid JSON: number overflow parsing '1e400'");
    // A bad value in a table file is reported under the same field path as one written in the
    // scene itself. The index counts from 0.
    EXPECT_EQ(error(R"("atlas/frames.regions")"), where + "'Atlas[0].Yframes': expected 0 to 4096");
    EXPECT_EQ(error(R"([{"Name": "A"}, {"Name": "B", "Width": 100000}])"),
              where + "'Atlas[1].Width': expected 0 to 16384");
    EXPECT_EQ(error(R"([{"Name": "A", "NrOfFrames": -1}])"),
              where + "'Atlas[0].NrOfFrames': expected 0 to 16777216");
}

TEST_F(TexAtlasTest, TextureLoaderFillsMaterialsWithinTheirMemoryRange) {
    auto near = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    auto far = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
    Node* n = NewNode("Loader");
    // Inactive until the entries are filled in, since the loader reads them when it wakes.
    n->SetActive(false);
    auto* loader = n->AddComponent<TextureResourceLoaderScript>();
    loader->Textures.resize(2);
    loader->Textures[0].TextureRes = "atlas/table.atlas_tex";
    loader->Textures[0].AssociatedMaterial = near;
    loader->Textures[1].TextureRes = "atlas/table.atlas_tex";
    loader->Textures[1].TextureName = "_Alpha8Tex";
    loader->Textures[1].AssociatedMaterial = far;
    // Both entries name the same picture; this maximum is below the device's 3000 MB, so the
    // second material stays empty.
    loader->Textures[1].MaxDeviceMemorySize = 1024;
    n->SetActive(true);
    EXPECT_TRUE(near->MainTexture());
    // An entry without a texture name gets the main texture's name filled in.
    EXPECT_EQ(loader->Textures[0].TextureName, "_MainTex");
    EXPECT_EQ(far->GetTexture("_Alpha8Tex"), nullptr);
    const void* texture = near->MainTexture().get();
    engine.DestroyImmediate(*n);
    // The test still owns the material, so the loader must have taken the texture out of it and
    // returned it to the store.
    EXPECT_EQ(near->MainTexture(), nullptr);
    EXPECT_FALSE(Resources::Store().Holds(texture));
}

}  // namespace
