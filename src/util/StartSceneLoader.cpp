/*
 * On waking it hides the chosen node and keeps the screen on; on start it begins a task that waits
 * LoadSceneDelay seconds and then calls LoadNextLevel. That method is public, so other code can
 * load the scene without the wait.
 */
#include "util/StartSceneLoader.h"

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(StartSceneLoader, Component, &StartSceneLoader::Describe);

void StartSceneLoader::Describe(FieldTable<StartSceneLoader>& f) {
    f.Field("StartSceneName", &StartSceneLoader::StartSceneName);
    f.Field("LoadSceneDelay", &StartSceneLoader::LoadSceneDelay);
    f.Field("SplitAndroidVersionFlag", &StartSceneLoader::SplitAndroidVersionFlag);
    f.Field("EnableObjectForLoading", &StartSceneLoader::EnableObjectForLoading);
}

void StartSceneLoader::Awake() {
    if (Node* shown = EnableObjectForLoading.Get()) shown->SetActive(false);
    Application::SleepTimeout(Application::NEVER_SLEEP);
}

void StartSceneLoader::Start() {
    StartTask("LoadCoR", [this] { return LoadCoR(); });
}

Routine StartSceneLoader::LoadCoR() {
    co_yield std::make_shared<WaitForSeconds>(LoadSceneDelay);
    LoadNextLevel();
}

void StartSceneLoader::LoadNextLevel() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The name is scene data, so it is checked before loading: an unknown one leaves an error with
    // this node's path and never reaches LoadScene.
    if (!engine->CanLoadScene(StartSceneName)) {
        Log::Error("StartSceneLoader on " + GetNode().Path() + ": no scene '" + StartSceneName + "' to load");
        return;
    }
    engine->LoadScene(StartSceneName);
}
