#pragma once
// What the field kinds share about their highlights: the sprite an animation draws on, and
// the lit, flashing and resting frames of a highlight.
#include "platform/core/Object.h"

class SpriteFrameAniScript;
class SpriteScript;

namespace FieldLights {
// The frames of every highlight.
constexpr int kLitFrame = 0;
constexpr int kDarkFrame = 1;
constexpr int kRestFrame = 2;

// The sprite `ani` draws on: its destination, or the sprite of its own object.
SpriteScript* DestinationOf(const SpriteFrameAniScript* ani);
// Starts a flash between the lit and the dark frame.
void StartFlash(SpriteFrameAniScript& ani);
// Lets a flash run on to the resting frame and stop there.
void StopFlash(SpriteFrameAniScript& ani);
// While a flash runs: where it will stop, lit (frame 0) or resting.
void StopFlashAt(SpriteFrameAniScript& ani, bool lightFlag);
}  // namespace FieldLights
