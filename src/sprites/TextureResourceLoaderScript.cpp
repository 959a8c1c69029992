/*
 * Goes through the Textures list once at creation, putting each loaded texture on its entry's
 * material, and undoes that at destruction. The mTexture handle in the entry links the two steps:
 * Awake leaves it empty for an entry it skips or cannot load, and OnDestroy touches only entries
 * that hold one.
 */
#include "sprites/TextureResourceLoaderScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "sprites/SysInfo.h"
#include "util/DebugScript.h"

void TextureResourceLoaderScript::TexProperties::Reflect(FieldTable<TexProperties>& f) {
    f.Field("TextureName", &TexProperties::TextureName);
    f.Field("TextureRes", &TexProperties::TextureRes);
    f.Field("AssociatedMaterial", &TexProperties::AssociatedMaterial);
    f.Field("MinDeviceMemorySize", &TexProperties::MinDeviceMemorySize);
    f.Field("MaxDeviceMemorySize", &TexProperties::MaxDeviceMemorySize);
}

REGISTER_COMPONENT(TextureResourceLoaderScript, Component, &TextureResourceLoaderScript::Describe);

void TextureResourceLoaderScript::Describe(FieldTable<TextureResourceLoaderScript>& f) {
    f.Field("Textures", &TextureResourceLoaderScript::Textures);
}

void TextureResourceLoaderScript::Awake() {
    for (TexProperties& entry : Textures) {
        const int memory = HelperClasses::SysInfo::SystemMemorySize();
        DebugScript::Log("SystemMemory", memory);
        if (entry.TextureRes.empty()) continue;
        // A bound of 0 or less is off, and both bounds are inclusive: with 1024 and 2048, a device
        // reporting 2048 loads the texture and one reporting 2049 skips it.
        if ((entry.MinDeviceMemorySize > 0 && memory < entry.MinDeviceMemorySize) ||
            (entry.MaxDeviceMemorySize > 0 && memory > entry.MaxDeviceMemorySize))
            continue;
        // Written back into the entry because OnDestroy clears the material's property by the same
        // name.
        if (entry.TextureName.empty()) entry.TextureName = "_MainTex";
        entry.mTexture = Resources::LoadTexture(entry.TextureRes);
        if (!entry.mTexture) {
            Resources::Store().WarnOnce(
                "texture:" + entry.TextureRes,
                "texture resource '" + entry.TextureRes + "' not found under the asset root; skipped");
            continue;
        }
        if (entry.AssociatedMaterial) entry.AssociatedMaterial->SetTexture(entry.TextureName, entry.mTexture);
    }
}

void TextureResourceLoaderScript::OnDestroy() {
    for (TexProperties& entry : Textures) {
        if (!entry.mTexture) continue;
        // The material is shared and may outlive this component, so its property is cleared before
        // the texture is released.
        if (entry.AssociatedMaterial) entry.AssociatedMaterial->SetTexture(entry.TextureName, nullptr);
        Resources::Release(entry.mTexture);
        entry.mTexture.reset();
    }
}
