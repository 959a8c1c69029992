/*
 * Builds a font's glyph atlas and default text material on first request and keeps both for the
 * font's lifetime.
 */
#include "platform/render/Font.h"

#include "platform/render/GlyphAtlas.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

Font::Font(std::string name, std::vector<uint8_t> bytes) : mName(std::move(name)), mBytes(std::move(bytes)) {}

// Defined here, where GlyphAtlas is a complete type that unique_ptr can delete.
Font::~Font() = default;

GlyphAtlas& Font::Atlas() const {
    if (!mAtlas) mAtlas = std::make_unique<GlyphAtlas>(mBytes, mName);
    return *mAtlas;
}

const std::shared_ptr<Material>& Font::FontMaterial() const {
    if (!mMaterial) {
        mMaterial = std::make_shared<Material>("wuz/Text");
        mMaterial->Name(mName + " text");
        // Creates the atlas too, if no text has asked for it yet.
        mMaterial->MainTexture(Atlas().Texture());
    }
    return mMaterial;
}
