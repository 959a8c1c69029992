#pragma once
// The 32 layers a node can be on, by number and by name. A camera draws the layers of its
// culling mask; ray casts test the layers of theirs. Layer 0 is "Default"; the scene's layer
// manager names the others at start-up.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int32_t ALL = -1;  // a mask with every layer

    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static const std::string& LayerToName(int layer);
    // Names a layer; a number outside 0..31 is ignored.
    static void LayerName(int layer, std::string name);
    // The mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    // Whether `mask` holds `layer`.
    static bool InMask(int32_t mask, int layer) {
        return layer >= 0 && layer < COUNT && (static_cast<uint32_t>(mask) >> layer & 1u) != 0;
    }
};
