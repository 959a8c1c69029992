#pragma once
// Shaders by name. The game names a shader ("wuz/UnlitTransparentAlpha") and sets the
// properties it declares on a material; the GL backend holds the programs, the headless one
// none. Properties are interned: PropertyToID gives a number that stays the same for the
// run, so hot paths never compare names.
#include <string>
#include <string_view>
#include <vector>

class Shader {
public:
    // Drawing orders (render queues) of the usual kinds; a larger one is drawn later.
    static constexpr int QUEUE_GEOMETRY = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;
    // Queues above this one are sorted back to front.
    static constexpr int QUEUE_LAST_OPAQUE = 2500;

    // The built-in shader of that name, or nullptr.
    static const Shader* Find(std::string_view name);
    // Every built-in shader, for the backends that compile them.
    static const std::vector<Shader>& All();

    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& Name() const { return mName; }
    int RenderQueue() const { return mRenderQueue; }
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    // Blended, drawn without writing depth.
    bool Transparent() const { return mRenderQueue > QUEUE_LAST_OPAQUE; }

    Shader(std::string name, int renderQueue, std::vector<std::string_view> properties);

private:
    std::string mName;
    int mRenderQueue;
    std::vector<int> mProperties;  // property ids the shader reads
};
