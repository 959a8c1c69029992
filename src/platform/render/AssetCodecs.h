#pragma once
// How scene files name assets: a material or texture field holds the asset's name under the
// asset root ("demo/DemoAtlas"), or null for none. A name that leads to no asset is a load
// error naming the file, node and field. Copies of templates write the same names again;
// a material made at run time (a copy) is written under a name the store resolves while
// the material lives.
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture2D.h"

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& v, std::shared_ptr<Material>& out, LoadContext& ctx) {
        out.reset();
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) ctx.Fail("expected a material name");
        const std::string name = v.get<std::string>();
        RenderAssets& store = RenderAssets::Get();
        if (name.starts_with('#')) {
            out = store.FindRuntimeMaterial(name);
            if (!out) ctx.Fail("the material copy '" + name + "' is gone");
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
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) ctx.Fail("expected a texture name");
        const std::string name = v.get<std::string>();
        out = RenderAssets::Get().LoadTexture(name);
        if (!out) ctx.Fail("no image '" + name + "' under the asset root");
    }
    static Json Write(const std::shared_ptr<Texture2D>& t, SaveContext&) {
        if (!t) return Json();
        if (const std::string* name = RenderAssets::Get().NameOf(t.get())) return *name;
        return Json();
    }
};
