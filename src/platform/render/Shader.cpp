/*
 * Keeps the fixed set of built-in shaders and the numbers that stand for property names. Building
 * a shader turns its property names into ids through one table shared by the whole process, and
 * property tests then compare plain ints. Table and shader list are both made on first use, so
 * neither depends on the order in which other statics are set up.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {
// Lets the map be searched with a string_view, so looking up a known name builds no std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct PropertyTable {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};

PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}
}  // namespace

// Ids count up from 0 and double as indices into `names`: with three names known, a fourth gets id
// 3. An unknown name is added, so even HasProperty by name can grow the table.
int Shader::PropertyToID(std::string_view name) {
    PropertyTable& t = Properties();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const PropertyTable& t = Properties();
    return id >= 0 && static_cast<size_t>(id) < t.names.size() ? t.names[id] : none;
}

Shader::Shader(std::string name, int renderQueue, std::vector<std::string_view> properties)
    : mName(std::move(name)), mRenderQueue(renderQueue) {
    for (std::string_view p : properties)
        mProperties.push_back(PropertyToID(p));
}

bool Shader::HasProperty(int id) const {
    return std::find(mProperties.begin(), mProperties.end(), id) != mProperties.end();
}

const std::vector<Shader>& Shader::All() {
    // The GL backend has a program for each of these names (GlShaderSources.cpp).
    static const std::vector<Shader> shaders = {
        Shader("Unlit/Texture", QUEUE_GEOMETRY, {"_MainTex", "_Color"}),
        Shader("Unlit/Transparent", QUEUE_TRANSPARENT, {"_MainTex", "_Color"}),
        Shader("wuz/UnlitTransparentAlpha", QUEUE_TRANSPARENT, {"_MainTex", "_Color", "_Alpha8Tex"}),
        Shader("wuz/UnlitTransparentAlphaClip", QUEUE_TRANSPARENT,
               {"_MainTex", "_Color", "_Alpha8Tex", "_XyWidthHeight", "_RangeLeftBottomRightTop",
                "_WorldToLocal"}),
        Shader("wuz/Text", QUEUE_TRANSPARENT, {"_MainTex", "_Color"}),
    };
    return shaders;
}

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : All())
        if (s.Name() == name) return &s;
    return nullptr;
}
