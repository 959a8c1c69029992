/*
 * Keeps the first tracker to wake as the singleton and carries its node across scene changes.
 * Later ones leave Awake early.
 */
#include "game/WuzTrackerScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"

void WuzTrackerScript::Describe(FieldTable<WuzTrackerScript>& f) {
    f.Field("AndroidAppID", &WuzTrackerScript::AndroidAppID);
    f.Field("IPhoneAppID", &WuzTrackerScript::IPhoneAppID);
    f.Field("DontTrackInEditorFlag", &WuzTrackerScript::DontTrackInEditorFlag);
}

REGISTER_COMPONENT(WuzTrackerScript, Component, &WuzTrackerScript::Describe);

void WuzTrackerScript::Awake() {
    if (msSingleton) return;
    msSingleton = Ref<WuzTrackerScript>(this);
    DontDestroyOnLoad(&GetNode());
    StartSession();
}

void WuzTrackerScript::OnDestroy() {
    // A later tracker going away must not clear the reference to the first.
    if (msSingleton.Get() == this) msSingleton.Reset();
}
