// The wheel picture's painter on a synthetic atlas: the colour of a bar along its radius, which
// pixels it may paint, that painting stays inside a texture of any size, and that a page
// opened many times holds its atlas once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"
#include "statistics/StatisticsWheelScript.h"

namespace {

using W = StatisticsWheelScript;

TEST(StatisticsWheelTest, BarColourRunsFromRedThroughYellowToGreen) {
    struct Case {
        float radius;
        glm::vec4 colour;
    } cases[] = {{30, {1, 0, 0, 1}},       {50, {1, 0.5f, 0, 1}}, {70, {1, 1, 0, 1}}, {90, {0.5f, 1, 0, 1}},
                 {109, {0.025f, 1, 0, 1}}, {20, {1, 0, 0, 1}},    {130, {0, 1, 0, 1}}};
    for (const Case& c : cases) {
        const glm::vec4 got = W::CalcColor(c.radius, 30, 110);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.colour[k], 1e-5f) << "radius " << c.radius << " channel " << k;
    }
}

TEST(StatisticsWheelTest, PaintableIsNoBlueAndNotBlackOrMagenta) {
    struct Case {
        glm::vec4 colour;
        bool paintable;
    } cases[] = {
        {{0.2f, 0.1f, 0, 1}, true}, {{1, 1, 0, 1}, true},       {{0, 0, 0, 0}, true},
        {{1, 0, 1, 1}, true},       {{0, 0, 0, 1}, false},      {{0.8f, 0.7f, 0.35f, 1}, false},
        {{1, 0, 1, 0.5f}, false},   {{0, 0, 0.001f, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::IsPaintable(c.colour), c.paintable)
            << c.colour.r << "," << c.colour.g << "," << c.colour.b << "," << c.colour.a;
}

// A wheel sprite on an atlas whose material shows a texture of its own, filled with one colour
// (magenta: all paintable); the painter on a node of its own.
class WheelFixture : public ::testing::Test {
protected:
    WheelFixture() { engine.AddService(std::make_unique<Renderer>()); }

    W* MakeWheel(int width, int height, glm::vec4 fill = {1, 0, 1, 1}) {
        Node* atlasNode = engine.ActiveScene().CreateNode("Atlas");
        atlas = atlasNode->AddComponent<TexAtlasScript>();
        TexAtlasScript::TexProperties region;
        region.Name = "WHEEL";
        region.Width = width;
        region.Height = height;
        atlas->Atlas = {region};
        atlas->Apply();
        texture = std::make_shared<Texture2D>(width, height);
        std::vector<glm::vec4> magenta(static_cast<size_t>(width) * height, fill);
        texture->SetPixels(magenta);
        auto material = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
        material->MainTexture(texture);
        atlas->AtlasMaterials.push_back(material);
        Node* node = engine.ActiveScene().CreateNode("Wheel");
        auto* sprite = node->AddComponent<SpriteScript>();
        sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
        sprite->TextureName = "WHEEL";
        sprite->Apply();
        W* wheel = engine.ActiveScene().CreateNode("Painter")->AddComponent<W>();
        wheel->StatisticsWheel = Ref<SpriteScript>(sprite);
        return wheel;
    }

    Engine engine;
    TexAtlasScript* atlas = nullptr;
    std::shared_ptr<Texture2D> texture;
};

TEST_F(WheelFixture, APageOpenedManyTimesHoldsItsAtlasOnce) {
    W* wheel = MakeWheel(378, 378);
    const int before = atlas->ResDependencyCounter();
    for (int i = 0; i < 5; ++i)
        wheel->Init(std::vector<float>(37, 0.5f));
    EXPECT_EQ(atlas->ResDependencyCounter(), before + 1);
    engine.DestroyImmediate(wheel->GetNode());
    EXPECT_EQ(atlas->ResDependencyCounter(), before);
}

TEST_F(WheelFixture, PaintingStaysInsideATextureOfAnySize) {
    // Too small for the wheel, cut through its middle, and a single pixel: whatever part of
    // the picture lies inside is painted, nothing outside is touched.
    for (auto [w, h] : {std::pair{200, 200}, std::pair{378, 150}, std::pair{1, 1}, std::pair{64, 500}}) {
        W* wheel = MakeWheel(w, h);
        wheel->Init(std::vector<float>(37, 1.0f));
        EXPECT_EQ(texture->Width(), w);
        EXPECT_EQ(texture->GetPixels().size(), static_cast<size_t>(w) * h);
        if (w == 200) {
            // Pocket 23 at radius 30 lies at (168, 167): inside, and painted red.
            const glm::vec4 p = texture->GetPixel(168, 167);
            EXPECT_EQ(p.r, 1.0f);
            EXPECT_LT(p.g, 0.05f);
        }
        engine.DestroyImmediate(wheel->GetNode());
        engine.DestroyImmediate(atlas->GetNode());
    }
}

TEST_F(WheelFixture, ABarSpreadsSidewaysUntilAnOutline) {
    // All outline (opaque black) but a paintable band up through pocket 9, whose centre line
    // runs near column 188, closed on the right by a blue outline column.
    W* wheel = MakeWheel(378, 378, {0, 0, 0, 1});
    const glm::vec4 blue{0, 0, 1, 1};
    for (int y = 200; y < 300; ++y) {
        for (int x = 180; x < 191; ++x)
            texture->SetPixel(x, y, {1, 0, 1, 1});
        texture->SetPixel(191, y, blue);
        texture->SetPixel(192, y, {1, 0, 1, 1});
    }
    wheel->Init(std::vector<float>(37, 1.0f));
    for (int x : {180, 185, 188, 190}) {
        const glm::vec4 p = texture->GetPixel(x, 259);
        EXPECT_NEAR(p.g, 1.0f, 0.03f) << "column " << x;
        EXPECT_EQ(p.b, 0.0f) << "column " << x;
    }
    EXPECT_EQ(texture->GetPixel(191, 259), blue) << "the outline";
    EXPECT_EQ(texture->GetPixel(192, 259), glm::vec4(1, 0, 1, 1)) << "beyond the outline";
    EXPECT_EQ(texture->GetPixel(179, 259), glm::vec4(0, 0, 0, 1)) << "the black outline";
}

}  // namespace
