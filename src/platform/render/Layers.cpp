/*
 * Keeps one table of layer names, which the lookups search and LayerName changes.
 */
#include "platform/render/Layers.h"

#include <array>

namespace {
std::array<std::string, Layers::COUNT>& Names() {
    // Built on first use; layers not set here start with an empty name.
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty names, so an empty search would otherwise match layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < COUNT; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < COUNT ? Names()[layer] : none;
}

void Layers::LayerName(int layer, std::string name) {
    if (layer >= 0 && layer < COUNT) Names()[layer] = std::move(name);
}

// "Default" and "UI" give 1 | 32 = 33 with the initial names. The unsigned shift keeps layer 31
// well defined.
int32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int32_t>(mask);
}
