#pragma once
// The wheel picture of the statistics page: every pocket of a drawn wheel gets a radial bar,
// drawn further out the more often its number came, in a colour running from red at the hub
// through yellow to green at the rim; the rest of the bar is dark brown. The bars are painted
// straight into the pixels of the sprite's atlas texture each time the page opens, on a fresh
// copy of the texture.
//
// Pixels are counted from the texture's lower-left corner (y up); pocket i lies along the
// direction 3 + i x 360/37 degrees, counter-clockwise from the x axis, around the centre
// (189, 189), between radii 30 and 110, and holds the number at index i of the wheel order.
// A pixel may be painted when its blue channel is 0 and it is not opaque black, or when it is
// opaque magenta; anything else is an outline, where a bar stops spreading sideways.
//
// Lifetime: the first Init takes the atlas as a user (once, however often the page opens);
// the component lets it go when it is destroyed.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class SpriteScript;
class TexAtlasScript;
class Texture2D;
template <class T>
class FieldTable;

class StatisticsWheelScript : public Component {
public:
    static constexpr float kPocketAngle = 9.72973f;  // 360 / 37
    static constexpr float kFirstPocketAngle = 3.0f;

    static void Describe(FieldTable<StatisticsWheelScript>& f);

    Ref<SpriteScript> StatisticsWheel;  // shows the picture

    // Paints all 37 bars; the list holds one value in [0, 1] per number 0..36, by the number
    // (a number the list lacks counts as 0).
    void Init(const std::vector<float>& wheelStatisticsList);
    // The pocket frame of what follows turned by -a degrees.
    void SetTmatrix(float a);
    // Paints one bar in the current rotation.
    void Fill(float value);
    // The pixel under a point of the pocket's frame; outside the texture it reads as an
    // outline and is never written.
    glm::vec4 GetPixel(float localPosX, float localPosY) const;
    void SetPixel(float localPosX, float localPosY, const glm::vec4& colour);
    glm::vec2 LocalToWorld(float localPosX, float localPosY) const;
    static glm::vec4 CalcColor(float value, float min, float max);
    static bool IsPaintable(const glm::vec4& colour);

    const std::shared_ptr<Texture2D>& Texture() const { return mTex; }
    TexAtlasScript* Atlas() const { return mTexAtlas.Get(); }

    void OnDestroy() override;

private:
    Ref<TexAtlasScript> mTexAtlas;
    bool mAtlasTakenFlag = false;  // this component is one of the atlas's users
    std::shared_ptr<Texture2D> mTex;
    glm::vec2 mOrigin{189.0f, 189.0f};
    float mMin = 30.0f;
    float mMax = 110.0f;
    glm::mat4 mTmatrix{1.0f};
    glm::vec4 mFillColor{0.2f, 0.1f, 0.0f, 1.0f};
    std::array<uint8_t, 37> mWheelNumbers{34, 17, 25, 2,  21, 4,  19, 15, 32, 0,  26, 3,  35,
                                          12, 28, 7,  29, 18, 22, 9,  31, 14, 20, 1,  33, 16,
                                          24, 5,  10, 23, 8,  30, 11, 36, 13, 27, 6};
};
