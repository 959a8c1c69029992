#pragma once
// How scene files name a font: its asset name ("fonts/DejaVuSans"), or null for none. A name
// that leads to no font is a load error naming the file, node and field.
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Font.h"
#include "platform/render/RenderAssets.h"

template <>
struct FieldCodec<std::shared_ptr<Font>> {
    static void Read(const Json& v, std::shared_ptr<Font>& out, LoadContext& ctx) {
        out.reset();
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) ctx.Fail("expected a font name");
        const std::string name = v.get<std::string>();
        out = RenderAssets::Get().LoadFont(name);
        if (!out) ctx.Fail("no font '" + name + "' under the asset root");
    }
    static Json Write(const std::shared_ptr<Font>& font, SaveContext&) {
        if (!font) return Json();
        if (const std::string* name = RenderAssets::Get().NameOf(font.get())) return *name;
        return font->Name();
    }
};
