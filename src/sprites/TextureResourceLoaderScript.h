#pragma once
// Loads single textures into materials when its object is created, each only on devices
// whose memory lies in its range, and gives them back when the object goes.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Material;
class Texture2D;
template <class T>
class FieldTable;

class TextureResourceLoaderScript : public Component {
public:
    struct TexProperties {
        std::string TextureName;  // the material's texture property; empty: "_MainTex"
        std::string TextureRes;   // the resource name
        std::shared_ptr<Material> AssociatedMaterial;
        int MinDeviceMemorySize = 0;  // megabytes; 0 or less: no limit
        int MaxDeviceMemorySize = 0;
        std::shared_ptr<Texture2D> mTexture;
        static void Reflect(FieldTable<TexProperties>& f);
    };

    static void Describe(FieldTable<TextureResourceLoaderScript>& f);

    std::vector<TexProperties> Textures;

    void Awake() override;
    void OnDestroy() override;
};
