// Font bytes as the resource store hands them to a text: FreeType reads the face, glyphs of a
// few characters, sizes and styles go into the glyph atlas, with kerning and line metrics, and
// a rich text is laid out from them. Any bytes must either give a font or an invalid one that
// draws nothing; never a crash, a hang or memory out of proportion to the glyphs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/FontStyle.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An unreadable font is logged each time; the fuzzer makes thousands a second.
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Font font("fuzz", std::vector<uint8_t>(data, data + size));
    GlyphAtlas& atlas = font.Atlas();
    if (!atlas.Valid()) return 0;
    constexpr char32_t kCharacters[] = {U'A', U'V', U'o', U'0', U' ', U'\u00e9', U'\u20ac', U'\ufffd'};
    for (const int pixelSize : {11, 48}) {
        atlas.Metrics(pixelSize);
        for (const FontStyle style : {FontStyle::NORMAL, FontStyle::BOLD_AND_ITALIC}) {
            // A copy: the next GetGlyph may start the atlas afresh.
            std::optional<GlyphAtlas::Glyph> previous;
            for (const char32_t c : kCharacters) {
                const GlyphAtlas::Glyph* glyph = atlas.GetGlyph(c, pixelSize, style);
                if (!glyph) continue;
                if (previous) atlas.Kerning(*previous, *glyph, pixelSize);
                previous = *glyph;
            }
        }
    }
    TextLayout::Settings settings;
    settings.richText = true;
    settings.fontSize = 20;
    TextLayout layout;
    layout.Build(&font, "Rien ne va plus\n<b>AV</b>\t<i>0 \xe2\x82\xac</i> <size=30>o</size>", settings);
    return 0;
}
