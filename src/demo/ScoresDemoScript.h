#pragma once
// The scores scene: a score list after a few rounds, sliding in from the side and settling on a
// spring. At the start it writes a fresh table with the rounds set in the scene (a score and a
// name each), opens the list and starts the slide; when the slide stops it starts the spring.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class ScoreListScript;
class TransformAnimationScript;
template <class T>
class FieldTable;

class ScoresDemoScript : public Component {
public:
    static void Describe(FieldTable<ScoresDemoScript>& f);

    Ref<ScoreListScript> ScoreList;
    std::vector<int32_t> Scores;     // of the rounds played, in order
    std::vector<std::string> Names;  // who played them; "Guest" where none is given
    Ref<TransformAnimationScript> Slide;
    glm::vec3 SlideTo{0.0f};  // where the slide ends

    const MessageMap& Messages() const override;
    void OnTransformAniStopped(TransformAnimationScript* ani);
    void Start() override;

private:
    bool mSprungFlag = false;
};
