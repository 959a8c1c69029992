/*
 * Steers a highlight's animation through its end and pause frames: starting a flash calls Run,
 * while stopping one just changes the limits of an animation already under way.
 */
#include "table/FieldLights.h"

#include "platform/core/Node.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"

namespace FieldLights {

SpriteScript* DestinationOf(const SpriteFrameAniScript* ani) {
    if (!ani) return nullptr;
    if (ani->DestSpriteScript) return ani->DestSpriteScript.Get();
    return ani->GetNode().GetComponent<SpriteScript>();
}

void StartFlash(SpriteFrameAniScript& ani) {
    ani.EndFrameNr = kDarkFrame;
    // An earlier stop leaves the pause switched on, which could halt the new flash.
    ani.EnablePauseFrameNrFlag = false;
    ani.Run(SpriteFrameAniScript::EnumStartFrame::SF_BEGIN);
}

void StopFlash(SpriteFrameAniScript& ani) {
    ani.EndFrameNr = kRestFrame;
    ani.PauseFrameNr = kRestFrame;
    ani.EnablePauseFrameNrFlag = true;
}

void StopFlashAt(SpriteFrameAniScript& ani, bool lightFlag) {
    // Lit keeps the end at frame 1 and pauses on 0; resting moves the end to 2 and pauses there.
    ani.EndFrameNr = lightFlag ? kDarkFrame : kRestFrame;
    ani.PauseFrameNr = lightFlag ? kLitFrame : kRestFrame;
    ani.EnablePauseFrameNrFlag = true;
}

}  // namespace FieldLights
