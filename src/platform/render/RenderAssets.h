#pragma once
// The named assets that scene files give to render components: materials, textures, fonts.
// Render does not know where they come from; the resource store provides them (it plugs
// itself in when the program starts), so render stays below resources.
#include <memory>
#include <string>
#include <string_view>

class Font;
class Material;
class Texture2D;

class RenderAssets {
public:
    virtual ~RenderAssets() = default;

    // Uncounted loads for scene fields; a failed material load says why in `error`.
    virtual std::shared_ptr<Material> LoadMaterial(std::string_view name, std::string* error) = 0;
    virtual std::shared_ptr<Texture2D> LoadTexture(std::string_view name) = 0;
    virtual std::shared_ptr<Font> LoadFont(std::string_view name) = 0;
    // The name an asset was loaded under; nullptr for one that was not loaded by name.
    virtual const std::string* NameOf(const void* asset) = 0;
    // Materials made at run time (copies): a name that FindRuntimeMaterial resolves while the
    // material lives.
    virtual std::string RuntimeName(const std::shared_ptr<Material>& material) = 0;
    virtual std::shared_ptr<Material> FindRuntimeMaterial(std::string_view name) = 0;

    // The provider of the moment (the current engine's resource store). Fails loudly when no
    // provider was plugged in: a program that loads render components from scene files
    // must link the resources.
    static RenderAssets& Get();
    static void Provide(RenderAssets& (*provider)());
};
