#pragma once
// The resource store of the current engine, as game code calls it (Resources::LoadTexture).
// The store is an engine service, made on first use; without an engine a store of the
// process serves (tools and tests that build no engine). See ResourceStore.h.
#include <memory>
#include <string_view>

#include "platform/resources/ResourceStore.h"

class Resources {
public:
    static ResourceStore& Store();

    static std::shared_ptr<Texture2D> LoadTexture(std::string_view name) { return Store().LoadTexture(name); }
    static std::shared_ptr<TextAsset> LoadBytes(std::string_view name) { return Store().LoadBytes(name); }
    static std::shared_ptr<TextAsset> LoadText(std::string_view name) { return Store().LoadText(name); }
    static std::shared_ptr<Font> LoadFont(std::string_view name) { return Store().LoadFont(name); }
    static std::shared_ptr<Material> LoadMaterial(std::string_view name) {
        return Store().LoadMaterial(name);
    }

    // Gives a counted asset back; what the store does not hold is ignored.
    template <class T>
    static void Release(const std::shared_ptr<T>& asset) {
        if (asset) Store().Release(asset.get());
    }
    static int UnloadUnusedAssets() { return Store().UnloadUnusedAssets(); }
};
