// The buttons' atlas the build draws, loaded through its template: every region the game scene
// names, with its frames and size in units, and the three pictures of a button (off, lit,
// disabled) telling apart as a player sees them.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

namespace {

// Texels of the picture per unit in the scene: a button 104 units wide takes 208 texels a frame.
constexpr int kTexelsPerUnit = 2;

struct Expected {
    std::string name;
    int frames;
    // The size of one frame; a region's width in the picture is this times its frames.
    float w, h;  // units
};

// Three frames is what marks a button here: the brightness test picks its regions by that count.
// Any other region added with three frames would be tested as off, lit and disabled as well.
std::vector<Expected> ExpectedRegions() {
    std::vector<Expected> e;
    for (const char* n :
         {"BTN_START", "BTN_AUTOSTART", "BTN_LASTWAGER", "BTN_DOUBLEWAGER", "BTN_DELETELASTWAGER",
          "BTN_DELETEWAGER", "BTN_ANNONCEN", "BTN_ANNONCENBACK", "BTN_WINNINGCHANCE", "BTN_STATISTICS",
          "BTN_STATISTICSBACK", "BTN_HELP", "BTN_ANNONCENINFO", "BTN_WWW"})
        e.push_back({n, 3, 104, 56});
    for (int n = 1; n <= 4; ++n)
        e.push_back({"BTN_NACHB" + std::to_string(n), 3, 64, 44});
    for (int d = 0; d <= 9; ++d)
        e.push_back({"BTN_FINAL" + std::to_string(d), 3, 64, 44});
    e.push_back({"WINNING_MARKER", 1, 61, 76});
    e.push_back({"JUMPING_SUN", 8, 96, 96});
    e.push_back({"BALL", 1, 14, 14});
    e.push_back({"ANNONCEN_PANEL", 1, 420, 150});
    e.push_back({"COUNTER_PLATE", 1, 200, 44});
    for (const char* n : {"LABEL_CREDITS", "LABEL_WIN", "LABEL_BET"})
        e.push_back({n, 1, 90, 20});
    return e;
}

// Straight RGBA, rows from the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // The caller keeps x and y inside the picture. Four bytes a pixel: in a picture 10 wide, (1,
    // 2) begins at byte (2 * 10 + 1) * 4 = 84.
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// The alpha-weighted mean brightness and saturation (0 ... 1) of one frame.
struct Tone {
    double brightness = 0, saturation = 0;
};

class ButtonsAtlasTest : public ::testing::Test {
protected:
    // Gets the atlas twice: its regions through the engine and the sprite's template, its pixels
    // straight from the generated PNG. Fatal assertions cannot be used in a constructor, so a
    // failed load leaves `atlas` null or `rgba` empty, and each test asserts both before using
    // them.
    ButtonsAtlasTest() {
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        engine.LoadSceneFromText("buttons_test", R"({"nodes": [{"name": "Button", "components": [
            {"type": "SpriteScript", "TextureAtlas": "templates/buttons/ButtonsAtlas", "TextureName": "BTN_START"}]}]})");
        engine.RunFrame();
        atlas = engine.Find("/Button")->GetComponent<SpriteScript>()->TextureAtlas.Get();
        const std::string file = Application::GeneratedAssetRoot() + "/buttons/buttons.atlas_tex.png";
        int n = 0;
        // The 4 asks for RGBA whatever the file holds, which At relies on; `n` only receives the
        // file's own channel count.
        std::unique_ptr<unsigned char, void (*)(void*)> pixels(
            stbi_load(file.c_str(), &picture.w, &picture.h, &n, 4), stbi_image_free);
        if (pixels)
            picture.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(picture.w) * picture.h * 4);
    }

    Tone FrameTone(const TexAtlasScript::TexProperties& r, int frame) const {
        // Offsets count from the bottom of the picture, rows from the top, hence the flip: with a
        // picture 1000 high, an offset of 100 and a height of 112, the top row is 788. Frames lie
        // side by side, so a button 624 wide has frames of 208.
        const int fw = r.Width / r.Xframes, top = picture.h - r.OffsetY - r.Height;
        double weight = 0;
        Tone t;
        for (int y = top; y < top + r.Height; ++y)
            for (int x = r.OffsetX + frame * fw; x < r.OffsetX + (frame + 1) * fw; ++x) {
                const unsigned char* p = At(x, y);
                // Weighting by alpha keeps the clear texels around a rounded shape from counting
                // as dark or grey.
                const double a = p[3] / 255.0;
                const double hi = std::max({p[0], p[1], p[2]}) / 255.0,
                             lo = std::min({p[0], p[1], p[2]}) / 255.0;
                t.brightness += a * (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
                // Saturation is the spread of the channels relative to the brightest one; black
                // has none, and the check avoids dividing by zero.
                t.saturation += a * (hi > 0 ? (hi - lo) / hi : 0);
                weight += a;
            }
        // A fully transparent frame has no weight and keeps 0 for both values.
        if (weight > 0) t.brightness /= weight, t.saturation /= weight;
        return t;
    }
    const unsigned char* At(int x, int y) const { return picture.At(x, y); }

    // Declared before the engine, so it is already capturing when the constructor loads the atlas.
    LogCapture log;
    Engine engine;
    TexAtlasScript* atlas = nullptr;
    Picture picture;
};

TEST_F(ButtonsAtlasTest, EveryRegionHasItsFramesAndSize) {
    ASSERT_NE(atlas, nullptr);
    ASSERT_FALSE(picture.rgba.empty());
    for (const Expected& e : ExpectedRegions()) {
        SCOPED_TRACE(e.name);
        const TexAtlasScript::TexProperties* r = atlas->GetPropertiesByName(e.name);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->SpriteSizeEnabledFlag);
        EXPECT_EQ(r->SpriteWidth, e.w);
        EXPECT_EQ(r->SpriteHeight, e.h);
        // A region without the frames flag is a single picture, whatever its frame count says.
        EXPECT_EQ(r->FramesEnabledFlag ? r->NrOfFrames : 1, e.frames);
        // Texels over all frames, while SpriteWidth is units of one: 104 * 2 * 3 = 624 for
        // BTN_START.
        EXPECT_EQ(r->Width, static_cast<int>(e.w) * kTexelsPerUnit * e.frames);
        EXPECT_EQ(r->Height, static_cast<int>(e.h) * kTexelsPerUnit);
        EXPECT_LE(r->OffsetX + r->Width, picture.w);
        EXPECT_LE(r->OffsetY + r->Height, picture.h);
    }
    // Covers the loading in the constructor as well as the lookups above.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

// Lit is brighter than off; disabled is greyer and darker than off.
TEST_F(ButtonsAtlasTest, LitIsBrighterAndDisabledGreyer) {
    ASSERT_NE(atlas, nullptr);
    ASSERT_FALSE(picture.rgba.empty());
    for (const Expected& e : ExpectedRegions()) {
        if (e.frames != 3) continue;
        SCOPED_TRACE(e.name);
        const TexAtlasScript::TexProperties* r = atlas->GetPropertiesByName(e.name);
        ASSERT_NE(r, nullptr);
        // The order of the frames in the picture is fixed: off, lit, disabled.
        const Tone off = FrameTone(*r, 0), lit = FrameTone(*r, 1), disabled = FrameTone(*r, 2);
        EXPECT_GT(lit.brightness, off.brightness + 0.05);
        // Strictly less than half, so a button that is already grey when off fails too: 0 is not
        // below 0.
        EXPECT_LT(disabled.saturation, off.saturation * 0.5);
        EXPECT_LT(disabled.brightness, off.brightness);
    }
}

// The marker is a ring: clear in the middle, where the number shows through, gold on its edge.
TEST_F(ButtonsAtlasTest, WinningMarkerIsClearInside) {
    ASSERT_NE(atlas, nullptr);
    ASSERT_FALSE(picture.rgba.empty());
    const TexAtlasScript::TexProperties* r = atlas->GetPropertiesByName("WINNING_MARKER");
    ASSERT_NE(r, nullptr);
    // The same flip from bottom offset to top row as in FrameTone.
    const int top = picture.h - r->OffsetY - r->Height, midX = r->OffsetX + r->Width / 2;
    EXPECT_EQ(At(midX, top + r->Height / 2)[3], 0);
    // The ring runs along the field's edge, 4 units of glow inside the region's edge.
    const unsigned char* ring = At(midX, top + (4 + 1) * kTexelsPerUnit - 1);
    // The row probed is (4 + 1) * 2 - 1 = 9: rows 0 to 7 are the glow, 8 and 9 the first unit of
    // the ring.
    EXPECT_GT(ring[3], 200);
    EXPECT_GT(ring[0], ring[2] + 60);  // gold: red well above blue
}

}  // namespace
