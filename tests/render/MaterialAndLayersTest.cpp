// Materials as sprites and clipping panels use them, and layers by name and number.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace {

TEST(MaterialTest, PropertiesReadNeutralUntilSetAndCopiesAreNewMaterials) {
    Material m("wuz/UnlitTransparentAlphaClip");
    // Each kind of property has its own neutral value while unset: white for the colour, identity
    // for a matrix, zero for a vector, null for the texture.
    EXPECT_EQ(m.Color(), glm::vec4(1.0f));
    EXPECT_EQ(m.GetMatrix("_WorldToLocal"), glm::mat4(1.0f));
    EXPECT_EQ(m.GetVector("_XyWidthHeight"), glm::vec4(0.0f));
    EXPECT_EQ(m.MainTexture(), nullptr);

    auto texture = std::make_shared<Texture2D>(4, 4);
    m.MainTexture(texture);
    m.SetTexture("_Alpha8Tex", texture);
    m.SetVector("_XyWidthHeight", {1, 2, 3, 4});
    m.Color({1, 0, 0, 1});

    // The copy takes over the values set so far under an id of its own. Its texture is the same
    // object, shared by pointer.
    Material copy(m);
    EXPECT_NE(copy.InstanceId(), m.InstanceId());
    EXPECT_EQ(copy.GetVector("_XyWidthHeight"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(copy.MainTexture(), texture);
    // Writing to the copy must not reach the original, whose vector still reads 1, 2, 3, 4.
    copy.SetVector("_XyWidthHeight", {0, 0, 0, 0});
    EXPECT_EQ(m.GetVector("_XyWidthHeight"), glm::vec4(1, 2, 3, 4));

    // Clearing the main texture empties that slot alone; the same texture under _Alpha8Tex stays.
    m.MainTexture(nullptr);
    EXPECT_EQ(m.MainTexture(), nullptr);
    EXPECT_EQ(m.GetTexture("_Alpha8Tex"), texture);
}

TEST(MaterialTest, DrawingOrderIsTheShadersUntilSetAndMinusOneGivesItBack) {
    Material m("wuz/UnlitTransparentAlpha");
    EXPECT_EQ(m.RenderQueue(), Shader::QUEUE_TRANSPARENT);
    m.RenderQueue(3001);
    EXPECT_EQ(m.RenderQueue(), 3001);
    // -1 is no queue number but the sign to drop the 3001 set above.
    m.RenderQueue(-1);
    EXPECT_EQ(m.RenderQueue(), Shader::QUEUE_TRANSPARENT);
    EXPECT_EQ(Material("Unlit/Texture").RenderQueue(), Shader::QUEUE_GEOMETRY);
}

TEST(MaterialTest, HasPropertyAsksTheShader) {
    // What a clipping panel tells clipping-capable materials by.
    EXPECT_TRUE(Material("wuz/UnlitTransparentAlphaClip").HasProperty("_XyWidthHeight"));
    Material plain("wuz/UnlitTransparentAlpha");
    // The value is stored although the shader has no such property, so having a value must not
    // make HasProperty true.
    plain.SetVector("_XyWidthHeight", {1, 1, 1, 1});
    EXPECT_FALSE(plain.HasProperty("_XyWidthHeight"));
    EXPECT_TRUE(plain.HasProperty("_Alpha8Tex"));
}

TEST(MaterialTest, UnknownShaderNameIsAnErrorAndDrawsUnlitTransparent) {
    // The capture must stand before the material is made, or an error logged during construction
    // would be missed.
    LogCapture log;
    Material m("wuz/NoSuchShader");
    EXPECT_EQ(m.GetShader().Name(), "Unlit/Transparent");
    EXPECT_TRUE(log.Contains("no shader 'wuz/NoSuchShader'", LogLevel::ERROR));
}

TEST(LayersTest, NamesNumbersAndMasks) {
    Layers::LayerName(8, "Chips");
    Layers::LayerName(9, "Fields");
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Chips"), 8);
    EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(Layers::LayerToName(9), "Fields");
    EXPECT_EQ(Layers::LayerToName(32), "");
    // An unknown name adds no bit: 256 for layer 8 and 512 for layer 9 give 768.
    EXPECT_EQ(Layers::GetMask({"Chips", "Fields", "Nowhere"}), (1 << 8) | (1 << 9));
    EXPECT_TRUE(Layers::InMask(Layers::ALL, 31));
    EXPECT_FALSE(Layers::InMask(1 << 8, 9));
    // Layers run from 0 to 31, one bit each, so 32 is in no mask, not even ALL.
    EXPECT_FALSE(Layers::InMask(Layers::ALL, 32));
}

}  // namespace
