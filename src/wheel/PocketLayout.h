#pragma once
// Where the 37 pockets lie on the wheel, in the wheel body's own frame (it turns about z, -z is
// up): the numbers in wheel order, the fret and pocket angles and the ring the pocket boxes are
// built on. WheelCollidersScript builds the physics from these figures and the wheel view's art
// tool draws the rotor from them, so what is seen and what decides a number cannot part.
// Plain C++, no engine headers: the art tool includes it too.
#include <array>
#include <cmath>
#include <cstdint>

namespace PocketLayout {

inline constexpr int kPockets = 37;
// Degrees between two frets (360/37) and half of it, as single floats: the physics uses
// exactly these values.
inline constexpr float kFretStep = 9.72973f;
inline constexpr float kHalfStep = 4.864865f;

// The numbers in wheel order: index k is the pocket at angle PocketAngle(k).
inline constexpr std::array<uint8_t, kPockets> kWheelNumbers = {
    34, 17, 25, 2,  21, 4,  19, 15, 32, 0,  26, 3, 35, 12, 28, 7,  29, 18, 22,
    9,  31, 14, 20, 1,  33, 16, 24, 5,  10, 23, 8, 30, 11, 36, 13, 27, 6};

// Angles in degrees about the wheel's axis: the fret before pocket k and the pocket's middle.
inline constexpr float FretAngle(int k) {
    return float(k) * kFretStep - 4.0f;
}
inline constexpr float PocketAngle(int k) {
    return FretAngle(k) + kHalfStep;
}

// The index k of a number in wheel order; -1 for no number of the wheel.
inline constexpr int IndexOf(int number) {
    for (int k = 0; k < kPockets; ++k)
        if (kWheelNumbers[k] == number) return k;
    return -1;
}

// The pocket boxes: built in a frame of their own ("WheelColliders") that sits kCollidersZ
// below the wheel's origin and is scaled by kCollidersScale; in it every box stands at
// kRingRadius along its angle, tilted kTilt degrees about its own y axis.
inline constexpr float kRingRadius = 290.0f;
inline constexpr float kTilt = 11.0f;
inline constexpr float kCollidersZ = 25.0f;
inline constexpr float kCollidersScale = 0.45f;
// A pocket floor box: its length along the radius, the offset of its centre (x along the
// radius, z the height) in its own frame.
inline constexpr float kFloorLength = 70.0f;
inline constexpr float kFloorCentreX = 35.0f;
inline constexpr float kFloorCentreZ = -58.0f;

// The radius in the wheel's frame of a point x along a box of the ring, at height z in the
// box's own (tilted) frame.
inline float RingRadius(float x, float z) {
    const float t = kTilt * 0.017453292f;
    return kCollidersScale * (kRingRadius + x * std::cos(t) + z * std::sin(t));
}
// Where a pocket floor begins and ends along the radius, in the wheel's frame (about 125.5
// and 156.4): the pocket ring as the ball finds it.
inline float PocketInnerRadius() {
    return RingRadius(kFloorCentreX - kFloorLength / 2, kFloorCentreZ);
}
inline float PocketOuterRadius() {
    return RingRadius(kFloorCentreX + kFloorLength / 2, kFloorCentreZ);
}

}  // namespace PocketLayout
