#pragma once
// A headless scene for sprite tests: an engine on the virtual clock with the headless
// renderer, atlases whose material shows a texture of a known size, and sprites on them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

inline void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class SpriteTestScene : public ::testing::Test {
protected:
    SpriteTestScene() {
        engine.AddService(std::make_unique<Renderer>());
        renderer = engine.GetService<Renderer>();
    }

    Node* NewNode(const std::string& name) { return engine.ActiveScene().CreateNode(name); }

    static TexAtlasScript::TexProperties Region(std::string name, int w, int h, int x = 0, int y = 0) {
        TexAtlasScript::TexProperties r;
        r.Name = std::move(name);
        r.Width = w;
        r.Height = h;
        r.OffsetX = x;
        r.OffsetY = y;
        return r;
    }

    // An atlas whose one material shows a size x size texture.
    TexAtlasScript* MakeAtlas(const std::string& name,
                              std::initializer_list<TexAtlasScript::TexProperties> regions, int size = 256) {
        auto* atlas = NewNode(name)->AddComponent<TexAtlasScript>();
        atlas->Atlas = regions;
        auto material = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
        material->MainTexture(std::make_shared<Texture2D>(size, size));
        atlas->AtlasMaterials.push_back(material);
        return atlas;
    }

    // A sprite showing `region` of `atlas`; `setUp` sets further fields before Apply.
    template <class F>
    SpriteScript* MakeSprite(const std::string& name, TexAtlasScript* atlas, const std::string& region,
                             F setUp) {
        auto* sprite = NewNode(name)->AddComponent<SpriteScript>();
        sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
        sprite->TextureName = region;
        setUp(*sprite);
        sprite->Apply();
        return sprite;
    }
    SpriteScript* MakeSprite(const std::string& name, TexAtlasScript* atlas, const std::string& region) {
        return MakeSprite(name, atlas, region, [](SpriteScript&) {});
    }

    static const std::vector<glm::vec2>& Uv(const SpriteScript& s) { return s.GetMesh()->Uv(); }
    static const std::vector<glm::vec3>& Corners(const SpriteScript& s) { return s.GetMesh()->Vertices(); }

    Engine engine;
    Renderer* renderer = nullptr;
};
