#pragma once
// The first scene's hand-over: after LoadSceneDelay seconds of game time it loads the scene
// named StartSceneName. It keeps the screen awake from the start, and hides a node (a
// "loading" picture, say) until then.
//
// A name that names no scene file is one error line at the moment of loading, and the start
// scene stays: the program does not retry a scene that is not there.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

template <class T>
class FieldTable;

class StartSceneLoader : public Component {
public:
    static void Describe(FieldTable<StartSceneLoader>& f);

    std::string StartSceneName;           // the scene to load
    float LoadSceneDelay = 0.0f;          // seconds before it loads
    bool SplitAndroidVersionFlag = true;  // a build setting of other platforms; not read
    Ref<Node> EnableObjectForLoading;     // hidden when this wakes

    // Loads the scene now (at the end of this frame).
    void LoadNextLevel();

    void Awake() override;
    void Start() override;

private:
    Routine LoadCoR();

    int32_t mLoadLevel = 0;  // kept for scene data of other builds; not read
};
