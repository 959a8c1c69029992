#pragma once
// The scene's names of the 32 layers, and the look-ups by name: a layer's number and its bit in
// a culling or ray-cast mask. One instance serves the game (a singleton); it names the engine's
// layers from its list when it wakes, so cameras and ray casts read the same names.
#include <string>
#include <string_view>
#include <vector>

#include "util/BaseSingletonScript.h"

template <class T>
class FieldTable;

class LayerManagerScript : public BaseSingletonScript<LayerManagerScript> {
public:
    static constexpr int NR_OF_LAYERS = 32;

    static void Describe(FieldTable<LayerManagerScript>& f);

    std::vector<std::string> Layers;  // index = layer number

    // The layer of that name; -1 without an instance, for an empty name or one not listed.
    static int GetLayerNr(std::string_view layerName);
    // The mask bit of the named layer; 0 when GetLayerNr finds none.
    static int32_t GetLayerValue(std::string_view layerName);
    // The mask bit of a layer number (taken modulo 32); 0 for a negative number.
    static int32_t GetLayerValue(int layerNr);
    // The list (empty without an instance).
    static const std::vector<std::string>& GetLayerNames();

    // Fills Layers with the engine's names of layers 0 to 31.
    void GetLayers();

    void Awake() override;
};
