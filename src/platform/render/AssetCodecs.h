#pragma once
// How scene files name assets: a material or texture field (and a font field, FontCodec.h)
// holds the asset's name under the asset root ("demo/DemoAtlas"), or null for none. A name
// that leads to no asset is a load error naming the file, node and field. Copies of
// templates write the same names again; a material made at run time (a copy) is written
// under a name the store resolves while the material lives.
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture2D.h"

// The name an asset field holds: empty for none (null or an empty text); any other value
// than a text is a load error.
inline std::string AssetName(const Json& v, LoadContext& ctx, const char* kind) {
    if (v.is_null()) return {};
    if (!v.is_string()) ctx.Fail(std::string("expected a ") + kind + " name");
    return v.get<std::string>();
}

// The load error of a name that leads to no asset; the name as error lines show texts.
inline void FailNoAsset(LoadContext& ctx, const char* kind, const std::string& name) {
    ctx.Fail(std::string("no ") + kind + " '" + ErrorText(name) + "' under the asset root");
}

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& v, std::shared_ptr<Material>& out, LoadContext& ctx) {
        out.reset();
        const std::string name = AssetName(v, ctx, "material");
        if (name.empty()) return;
        RenderAssets& store = RenderAssets::Get();
        if (name.starts_with('#')) {
            out = store.FindRuntimeMaterial(name);
            if (!out) ctx.Fail("the material copy '" + ErrorText(name) + "' is gone");
            return;
        }
        std::string error;
        out = store.LoadMaterial(name, &error);
        if (!out) ctx.Fail(error);
    }
    static Json Write(const std::shared_ptr<Material>& m, SaveContext&) {
        if (!m) return Json();
        RenderAssets& store = RenderAssets::Get();
        if (const std::string* name = store.NameOf(m.get())) return *name;
        return store.RuntimeName(m);
    }
};

template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
    static void Read(const Json& v, std::shared_ptr<Texture2D>& out, LoadContext& ctx) {
        out.reset();
        const std::string name = AssetName(v, ctx, "texture");
        if (name.empty()) return;
        out = RenderAssets::Get().LoadTexture(name);
        if (!out) FailNoAsset(ctx, "image", name);
    }
    static Json Write(const std::shared_ptr<Texture2D>& t, SaveContext&) {
        if (!t) return Json();
        if (const std::string* name = RenderAssets::Get().NameOf(t.get())) return *name;
        return Json();
    }
};
