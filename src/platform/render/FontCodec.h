#pragma once
// How scene files name a font: its asset name ("fonts/DejaVuSans"), or null for none. A name
// that leads to no font is a load error naming the file, node and field.
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Font.h"
#include "platform/render/RenderAssets.h"

template <>
struct FieldCodec<std::shared_ptr<Font>> {
    static void Read(const Json& v, std::shared_ptr<Font>& out, LoadContext& ctx) {
        out.reset();
        const std::string name = AssetName(v, ctx, "font");
        if (name.empty()) return;
        out = RenderAssets::Get().LoadFont(name);
        if (!out) FailNoAsset(ctx, "font", name);
    }
    static Json Write(const std::shared_ptr<Font>& font, SaveContext&) {
        if (!font) return Json();
        if (const std::string* name = RenderAssets::Get().NameOf(font.get())) return *name;
        return font->Name();
    }
};
