/*
 * Paints radial bars into the pixels of a texture. Init finds the atlas, loads a fresh texture,
 * then for each pocket turns the frame with SetTmatrix and calls Fill. Fill reads and writes
 * through GetPixel and SetPixel, which both go through LocalToWorld and so depend on the matrix
 * set last. The colours already in the texture steer the work, as IsPaintable decides from them
 * how far a bar may spread.
 */
#include "statistics/StatisticsWheelScript.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

REGISTER_COMPONENT(StatisticsWheelScript, Component, &StatisticsWheelScript::Describe);

void StatisticsWheelScript::Describe(FieldTable<StatisticsWheelScript>& f) {
    f.Field("StatisticsWheel", &StatisticsWheelScript::StatisticsWheel);
}

namespace {

bool SameColour(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    return glm::dot(d, d) < 9.9999994e-11f;
}

}  // namespace

bool StatisticsWheelScript::IsPaintable(const glm::vec4& colour) {
    return (colour.b == 0.0f && !SameColour(colour, {0.0f, 0.0f, 0.0f, 1.0f})) ||
           SameColour(colour, {1.0f, 0.0f, 1.0f, 1.0f});
}

glm::vec4 StatisticsWheelScript::CalcColor(float value, float min, float max) {
    // With min 30 and max 110, 30 gives u = 0, pure red; 70 gives u = 1, yellow; 110 would give u
    // = 2, green. Equal limits would divide by zero, which Fill rules out beforehand.
    const float u = (value - min) / (max - min) * 2.0f;
    const float green = u < 0.0f ? 0.0f : std::min(u, 1.0f);
    const float red = u - 1.0f < 0.0f ? 1.0f : 1.0f - std::min(u - 1.0f, 1.0f);
    return {red, green, 0.0f, 1.0f};
}

void StatisticsWheelScript::SetTmatrix(float a) {
    const float rad = a * 0.017453292f;
    const float c = std::cos(rad), s = std::sin(rad);
    mTmatrix = glm::mat4(0.0f);
    mTmatrix[0] = glm::vec4(c, -s, 0.0f, 0.0f);
    mTmatrix[1] = glm::vec4(s, c, 0.0f, 0.0f);
}

glm::vec2 StatisticsWheelScript::LocalToWorld(float localPosX, float localPosY) const {
    // Pocket 9, which holds number 0, lies at about 90.6 degrees, so the local point (30, 0) lands
    // near (188.7, 219), almost straight above the origin.
    const glm::vec4 turned = mTmatrix * glm::vec4(localPosX, localPosY, 0.0f, 0.0f);
    return glm::vec2(turned.x, turned.y) + mOrigin;
}

namespace {

// The pixel's column and row, cut toward zero; false outside the texture.
bool PixelOf(const Texture2D* tex, glm::vec2 p, int& column, int& row) {
    // Non-finite and far-off points are turned away before the casts, because converting a float
    // that does not fit an int is undefined.
    if (!tex || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (p.x <= -1.0f || p.y <= -1.0f || p.x >= static_cast<float>(tex->Width()) ||
        p.y >= static_cast<float>(tex->Height()))
        return false;
    column = static_cast<int>(p.x);
    row = static_cast<int>(p.y);
    return column >= 0 && row >= 0 && column < tex->Width() && row < tex->Height();
}

}  // namespace

glm::vec4 StatisticsWheelScript::GetPixel(float localPosX, float localPosY) const {
    int column = 0, row = 0;
    // Beyond the edge is an outline: a bar never spreads out of the picture.
    if (!PixelOf(mTex.get(), LocalToWorld(localPosX, localPosY), column, row))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return mTex->GetPixel(column, row);
}

void StatisticsWheelScript::SetPixel(float localPosX, float localPosY, const glm::vec4& colour) {
    int column = 0, row = 0;
    if (PixelOf(mTex.get(), LocalToWorld(localPosX, localPosY), column, row))
        mTex->SetPixel(column, row, colour);
}

void StatisticsWheelScript::Fill(float value) {
    if (mMin >= mMax) return;
    for (float x = mMin; x < mMax; x += 1.0f) {
        // A value of 0.5 colours x from 30 to 69 and leaves 70 to 109 in the fill colour. The
        // colour follows x alone, so a longer bar adds colours at its outer end without changing
        // the inner ones.
        const glm::vec4 colour = x < mMin + (mMax - mMin) * value ? CalcColor(x, mMin, mMax) : mFillColor;
        for (float y = 0.0f; y < 20.0f; y += 0.4f) {
            // Both colours painted here have a blue of 0 and are not black, so a pixel hit again
            // by the 0.4 steps still counts as paintable and does not end the walk.
            if (!IsPaintable(GetPixel(x, y))) break;
            SetPixel(x, y, colour);
        }
        for (float y = 0.0f; y > -20.0f; y -= 0.4f) {
            if (!IsPaintable(GetPixel(x, y))) break;
            SetPixel(x, y, colour);
        }
    }
}

void StatisticsWheelScript::Init(const std::vector<float>& wheelStatisticsList) {
    SpriteScript* sprite = StatisticsWheel.Get();
    TexAtlasScript* atlas = sprite ? sprite->GetCurrentTextureAtlas() : nullptr;
    if (!atlas && sprite) atlas = sprite->TextureAtlas.Get();
    if (atlas != mTexAtlas.Get()) {
        // Another atlas than the one taken before: let that one go.
        if (mAtlasTakenFlag)
            if (TexAtlasScript* old = mTexAtlas.Get()) old->UnloadResources();
        mAtlasTakenFlag = false;
        mTexAtlas = Ref<TexAtlasScript>(atlas);
    }
    // Dropped before the early returns, so an Init that finds nothing to paint leaves no texture
    // of the previous one behind.
    mTex.reset();
    if (!atlas) return;
    // A fresh copy of the texture for the bars: reloaded for the users it has. Only when that
    // loads nothing does this component become a user, and only once.
    if (!atlas->LoadResources(true) && !mAtlasTakenFlag) {
        atlas->LoadResources();
        mAtlasTakenFlag = true;
    }
    if (atlas->AtlasMaterials.empty() || !atlas->AtlasMaterials[0]) return;
    mTex = std::dynamic_pointer_cast<Texture2D>(atlas->AtlasMaterials[0]->MainTexture());
    if (!mTex) return;
    for (int i = 0; i < static_cast<int>(mWheelNumbers.size()); ++i) {
        // SetTmatrix turns by minus its argument, so the negative angle places the pocket
        // counter-clockwise.
        SetTmatrix(-static_cast<float>(i) * kPocketAngle - kFirstPocketAngle);
        const size_t number = mWheelNumbers[i];
        Fill(number < wheelStatisticsList.size() ? wheelStatisticsList[number] : 0.0f);
    }
    mTex->Apply();
}

void StatisticsWheelScript::OnDestroy() {
    if (mAtlasTakenFlag)
        if (TexAtlasScript* atlas = mTexAtlas.Get()) atlas->UnloadResources();
    mAtlasTakenFlag = false;
}
