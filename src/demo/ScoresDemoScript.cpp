/*
 * Fills a score list from scene data, shows it and sets a slide going. The stop message of that
 * slide then starts the spring, so the second half of the motion depends on the message reaching
 * this component.
 */
#include "demo/ScoresDemoScript.h"

#include "platform/core/ComponentRegistry.h"
#include "statistics/ScoreListScript.h"
#include "ui/TransformAnimationScript.h"

REGISTER_COMPONENT(ScoresDemoScript, Component, &ScoresDemoScript::Describe);

void ScoresDemoScript::Describe(FieldTable<ScoresDemoScript>& f) {
    f.Field("ScoreList", &ScoresDemoScript::ScoreList);
    f.Field("Scores", &ScoresDemoScript::Scores);
    f.Field("Names", &ScoresDemoScript::Names);
    f.Field("Slide", &ScoresDemoScript::Slide);
    f.Field("SlideTo", &ScoresDemoScript::SlideTo);
}

const MessageMap& ScoresDemoScript::Messages() const {
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnTransformAniStopped", &ScoresDemoScript::OnTransformAniStopped);
    return map;
}

void ScoresDemoScript::Start() {
    if (ScoreListScript* list = ScoreList.Get()) {
        list->Init();
        list->ClearScoreList();
        // Scores and names pair by index. With three scores and one name, the second and third go
        // in as Guest.
        for (size_t i = 0; i < Scores.size(); ++i)
            list->InsertScore(
                ScoreListScript::CleanName(i < Names.size() ? Names[i] : "Guest", list->EnterNameLength),
                Scores[i]);
        list->WriteScores();
        list->Show(true);
    }
    if (TransformAnimationScript* slide = Slide.Get()) slide->MoveTo(SlideTo);
}

void ScoresDemoScript::OnTransformAniStopped(TransformAnimationScript* ani) {
    // The spring starts once. Without the flag, a later stop message, such as one sent when the
    // spring ends, would start it again.
    if (mSprungFlag || !ani) return;
    mSprungFlag = true;
    ani->Spring();
}
