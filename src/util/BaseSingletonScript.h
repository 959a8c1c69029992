#pragma once
// The base of components of which one instance serves the whole game (the sound manager, the
// screenshot taker):
//
//   class SoundsScript : public BaseSingletonScript<SoundsScript> { ... };
//
// The first instance to wake becomes SoundsScript::Instance(); a later one is reported and
// destroyed. Components that still need the instance while their own objects are torn down
// hold a dependency (SetDependency at start, ReleaseDependency in their OnDestroy): the
// instance then stays reachable after its own OnDestroy until the last dependency is
// released. The handle never outlives the object itself, so Instance() reads as none once
// the engine has freed it, dependency or not.
//
// A derived type that overrides Awake or OnDestroy calls the base's first; after Awake it goes
// on only if `Instance() == this`.
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

template <class T>
class FieldTable;

template <class T>
class BaseSingletonScript : public Component {
public:
    // The instance survives scene changes (only when its node is a root).
    bool DontDestroyOnLoadFlag = false;
    // A duplicate destroys its whole node, not only itself.
    bool DestroyWholeGameObjectFlag = false;

    static T* Instance() { return msInstance.Get(); }

    static void SetDependency() {
        if (T* instance = Instance()) ++instance->mDependencyCounter;
    }

    static void ReleaseDependency() {
        T* instance = Instance();
        if (!instance || instance->mDependencyCounter <= 0) return;
        if (--instance->mDependencyCounter == 0 && instance->mOnDestroyFlag) msInstance.Reset();
    }

    void Awake() override {
        if (!msInstance) {
            msInstance = Self();
        } else if (msInstance.Get() != Self()) {
            if (Application::IsDevelopmentBuild())
                Log::Warning("An instance of the Singleton class " + msInstance->GetNode().Name() +
                             " already exists!");
            if (DestroyWholeGameObjectFlag)
                Destroy(&GetNode());
            else
                Destroy(this);
            return;
        }
        T* instance = msInstance.Get();
        if (instance->DontDestroyOnLoadFlag && !instance->GetNode().Parent())
            DontDestroyOnLoad(&instance->GetNode());
    }

    void OnDestroy() override {
        mOnDestroyFlag = true;
        // A duplicate going away must not take the instance's place with it.
        if (msInstance.Get() == Self() && mDependencyCounter == 0) msInstance.Reset();
    }

    // The scene fields of the base, for the derived type's registration:
    //   REGISTER_COMPONENT(SoundsScript, Component, [](FieldTable<SoundsScript>& f) {
    //       BaseSingletonScript<SoundsScript>::SingletonFields(f);
    //       f.Field(...);
    //   });
    static void SingletonFields(FieldTable<T>& f) {
        f.Field("DontDestroyOnLoadFlag", static_cast<bool T::*>(&BaseSingletonScript::DontDestroyOnLoadFlag));
        f.Field("DestroyWholeGameObjectFlag",
                static_cast<bool T::*>(&BaseSingletonScript::DestroyWholeGameObjectFlag));
    }

private:
    T* Self() { return static_cast<T*>(this); }

    static inline Ref<T> msInstance;
    // Components that still need the instance while they are torn down.
    int mDependencyCounter = 0;
    // This object has had its OnDestroy.
    bool mOnDestroyFlag = false;
};
