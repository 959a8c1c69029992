#pragma once
// The movie between rounds: plays MovieName full screen on black, the aspect kept, until it
// ends or a touch, click or key cancels it; then shows StartObjAfterPlaying and tells
// OnMovieStoppedObj ("OnMovieStopped"). The play is a task on the component's own scheduler,
// so the main loop waits on IsPlaying while frames go on.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "scheduler/CoroutineScheduler.h"

template <class T>
class FieldTable;

class MoviePlayerScript : public Component {
public:
    static void Describe(FieldTable<MoviePlayerScript>& f);

    bool NeverSleepFlag = false;  // keep the screen awake while the component exists
    bool PlayOnStartFlag = false;
    std::string MovieName;           // the movie's asset name ("movies/roulette")
    Ref<Node> StartObjAfterPlaying;  // hidden at creation, shown after each play
    float StartOffsetSeconds = 0.0f;
    Ref<Node> OnMovieStoppedObj;  // told "OnMovieStopped" after each play
    std::shared_ptr<CoroutineScheduler> mCorScheduler = CoroutineScheduler::Create();
    std::shared_ptr<CoroutineProperties> mPlayMovieCorp;

    // Starts the play task unless one is active. False when no movie could be shown (a missing
    // or broken file, reported once as a warning): the task then only runs out its frames.
    bool Play();
    bool IsPlaying() const { return mPlayMovieCorp && mPlayMovieCorp->IsActive(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine PlayMovieCoR();

    bool mMovieShownFlag = false;  // the last play task found a movie to show
};
