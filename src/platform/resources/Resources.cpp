/*
 * Finds the store that belongs to the current engine, adding one on first use, and hooks the same
 * lookup into RenderAssets. The adapter keeps no store of its own: each call asks again, so it
 * follows a change of current engine.
 */
#include "platform/resources/Resources.h"

#include "platform/render/RenderAssets.h"

ResourceStore& Resources::Store() {
    Engine* engine = Engine::Current();
    if (!engine) {
        static ResourceStore processStore;
        return processStore;
    }
    if (auto* store = engine->GetService<ResourceStore>()) return *store;
    auto store = std::make_unique<ResourceStore>();
    // Taken before the move empties `store`; the object keeps its address when ownership passes
    // on.
    ResourceStore& s = *store;
    engine->AddService(std::move(store));
    return s;
}

namespace {
// Scene fields of render components name their assets through the store of the moment.
class StoreAssets final : public RenderAssets {
public:
    std::shared_ptr<Material> LoadMaterial(std::string_view name, std::string* error) override {
        // The false in these loads means no Release is owed for them.
        return Resources::Store().LoadMaterial(name, false, error);
    }
    std::shared_ptr<Texture2D> LoadTexture(std::string_view name) override {
        return Resources::Store().LoadTexture(name, false);
    }
    std::shared_ptr<Font> LoadFont(std::string_view name) override {
        return Resources::Store().LoadFont(name, false);
    }
    const std::string* NameOf(const void* asset) override { return Resources::Store().NameOf(asset); }
    std::string RuntimeName(const std::shared_ptr<Material>& material) override {
        return Resources::Store().RuntimeName(material);
    }
    std::shared_ptr<Material> FindRuntimeMaterial(std::string_view name) override {
        return Resources::Store().FindRuntimeMaterial(name);
    }
};

RenderAssets& StoreProvider() {
    static StoreAssets assets;
    return assets;
}

// Runs at static initialisation; the comma yields true whatever Provide returns. Only a function
// address is passed, so StoreAssets is built on the first call.
[[maybe_unused]] const bool gProvided = (RenderAssets::Provide(&StoreProvider), true);
}  // namespace
