#pragma once
// A font file (TrueType or OpenType) as the resource store loaded it. Text meshes lay their
// glyphs out from its atlas, which FreeType fills from these bytes as texts ask for glyphs.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class GlyphAtlas;
class Material;

class Font {
public:
    Font(std::string name, std::vector<uint8_t> bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return mName; }
    std::span<const uint8_t> Bytes() const { return mBytes; }

    // The glyphs rasterised so far, every size and style in one texture; made on first use.
    GlyphAtlas& Atlas() const;
    // What the font's texts draw with unless they bring a material of their own: "wuz/Text"
    // showing the atlas's texture.
    const std::shared_ptr<Material>& FontMaterial() const;

private:
    std::string mName;
    std::vector<uint8_t> mBytes;
    mutable std::unique_ptr<GlyphAtlas> mAtlas;
    mutable std::shared_ptr<Material> mMaterial;
};
