/*
 * Turns the list of animations edited in the scene into a table keyed by name. Apply copies the
 * entries, so later edits to Animations show only after another Apply. GetPropertiesByName answers
 * from the table and builds it first if need be.
 */
#include "sprites/FrameAniContainerScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void FrameAniContainerScript::AniProperties::Reflect(FieldTable<AniProperties>& f) {
    f.Field("Name", &AniProperties::Name);
    f.Field("AtlasTex", &AniProperties::AtlasTex);
    f.Field("IgnoreTimeScaleFlag", &AniProperties::IgnoreTimeScaleFlag);
    f.Field("NrOfFramesToPlay", &AniProperties::NrOfFramesToPlay);
    f.Field("BeginFrameNr", &AniProperties::BeginFrameNr);
    f.Field("EndFrameNr", &AniProperties::EndFrameNr);
    f.Field("EnablePauseFrameNrFlag", &AniProperties::EnablePauseFrameNrFlag);
    f.Field("PauseFrameNr", &AniProperties::PauseFrameNr);
    f.Field("TimePerFrame", &AniProperties::TimePerFrame);
    f.Field("DropFrameFlag", &AniProperties::DropFrameFlag);
    f.Field("DecFrameNrFlag", &AniProperties::DecFrameNrFlag);
    f.Field("PingPongFrameAniModeFlag", &AniProperties::PingPongFrameAniModeFlag);
    f.Field("LastFrameWaitFlag", &AniProperties::LastFrameWaitFlag);
    f.Field("EnableAniSequenceNrOfFramesToPlayFlag", &AniProperties::EnableAniSequenceNrOfFramesToPlayFlag);
    f.Field("EnableAniSequenceFlag", &AniProperties::EnableAniSequenceFlag);
    f.Field("AniSequence", &AniProperties::AniSequence);
}

REGISTER_COMPONENT(FrameAniContainerScript, Component, &FrameAniContainerScript::Describe);

void FrameAniContainerScript::Describe(FieldTable<FrameAniContainerScript>& f) {
    f.Field("Animations", &FrameAniContainerScript::Animations);
}

void FrameAniContainerScript::Awake() {
    // A look-up may have built the table already; rebuilding it here would invalidate the pointers
    // handed out.
    if (mAnimations.empty() && !Animations.empty()) Apply();
}

void FrameAniContainerScript::Apply() {
    // Clearing destroys the entries that earlier GetPropertiesByName results point to.
    mAnimations.clear();
    for (const AniProperties& animation : Animations) {
        if (!mAnimations.count(animation.Name)) {
            mAnimations.emplace(animation.Name, animation);
            continue;
        }
        // Once every 3 seconds at most: a table rebuilt every frame would flood the log.
        const float now = static_cast<float>(Time::RealtimeSinceStartup());
        // The limit is shared by all names: three duplicates in one Apply log only the first. The
        // starting value of minus infinity lets the very first message through.
        if (now - mLastTimeErrorMessage > 3.0f) {
            Log::Warning("AnimationName: " + animation.Name + "   already exists!");
            mLastTimeErrorMessage = now;
        }
    }
}

const FrameAniContainerScript::AniProperties* FrameAniContainerScript::GetPropertiesByName(
    const std::string& name) {
    // Another component may ask before this one's Awake has run, so the table is built on demand.
    // With an empty list it stays empty and the answer is nullptr.
    if (mAnimations.empty() && !Animations.empty()) Apply();
    auto it = mAnimations.find(name);
    return it == mAnimations.end() ? nullptr : &it->second;
}
