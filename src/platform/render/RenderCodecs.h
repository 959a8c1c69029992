#pragma once
// How scene files write the render types that are plain values: a rectangle is
// [x, y, width, height].
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Rect.h"

template <>
struct FieldCodec<Rect> {
    static void Read(const Json& v, Rect& out, LoadContext& ctx) {
        if (!v.is_array() || v.size() != 4) ctx.Fail("expected a rectangle [x, y, width, height]");
        for (const auto& e : v)
            if (!e.is_number()) ctx.Fail("expected a rectangle [x, y, width, height]");
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }
    static Json Write(const Rect& r, SaveContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};
