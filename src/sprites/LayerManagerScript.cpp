/*
 * Passes the scene's layer names to the engine and answers look-ups from the singleton's own list,
 * not from the engine's names.
 */
#include "sprites/LayerManagerScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Layers.h"

REGISTER_COMPONENT(LayerManagerScript, Component, &LayerManagerScript::Describe);

void LayerManagerScript::Describe(FieldTable<LayerManagerScript>& f) {
    BaseSingletonScript<LayerManagerScript>::SingletonFields(f);
    f.Field("Layers", &LayerManagerScript::Layers);
}

void LayerManagerScript::Awake() {
    // The base class settles which instance is the singleton, so it must run before the check
    // below; another instance leaves the engine's names alone.
    BaseSingletonScript<LayerManagerScript>::Awake();
    if (Instance() != this) return;
    const int count = std::min(static_cast<int>(Layers.size()), NR_OF_LAYERS);
    // An empty entry leaves the engine's name for that layer as it is.
    for (int i = 0; i < count; ++i)
        if (!Layers[i].empty()) ::Layers::LayerName(i, Layers[i]);
}

void LayerManagerScript::GetLayers() {
    Layers.assign(NR_OF_LAYERS, std::string());
    for (int i = 0; i < NR_OF_LAYERS; ++i)
        Layers[i] = ::Layers::LayerToName(i);
}

int LayerManagerScript::GetLayerNr(std::string_view layerName) {
    const LayerManagerScript* instance = Instance();
    if (!instance || layerName.empty()) return -1;
    // The match is exact, and the lowest index wins when a name is listed twice.
    for (size_t i = 0; i < instance->Layers.size(); ++i)
        if (instance->Layers[i] == layerName) return static_cast<int>(i);
    return -1;
}

int32_t LayerManagerScript::GetLayerValue(std::string_view layerName) {
    const int nr = GetLayerNr(layerName);
    return nr < 0 ? 0 : GetLayerValue(nr);
}

int32_t LayerManagerScript::GetLayerValue(int layerNr) {
    if (layerNr < 0) return 0;
    // The unsigned shift keeps layer 31 well defined; its mask is negative as an int32_t. Layer 33
    // wraps to layer 1 and gives 2.
    return static_cast<int32_t>(1u << (layerNr % NR_OF_LAYERS));
}

const std::vector<std::string>& LayerManagerScript::GetLayerNames() {
    static const std::vector<std::string> kNone;
    const LayerManagerScript* instance = Instance();
    return instance ? instance->Layers : kNone;
}
