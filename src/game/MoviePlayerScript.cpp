/*
 * Runs one full-screen movie at a time as a coroutine that Update steps. Awake hides the follow-up
 * node, Play starts the task, and the task shows that node and messages the receiver once the
 * movie is over. Play's answer comes from mMovieShownFlag, which the task sets before its first
 * yield.
 */
#include "game/MoviePlayerScript.h"

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/video/FullScreenMovie.h"

void MoviePlayerScript::Describe(FieldTable<MoviePlayerScript>& f) {
    f.Field("NeverSleepFlag", &MoviePlayerScript::NeverSleepFlag);
    f.Field("PlayOnStartFlag", &MoviePlayerScript::PlayOnStartFlag);
    f.Field("MovieName", &MoviePlayerScript::MovieName);
    f.Field("StartObjAfterPlaying", &MoviePlayerScript::StartObjAfterPlaying);
    f.Field("StartOffsetSeconds", &MoviePlayerScript::StartOffsetSeconds);
    f.Field("OnMovieStoppedObj", &MoviePlayerScript::OnMovieStoppedObj);
}

REGISTER_COMPONENT(MoviePlayerScript, Component, &MoviePlayerScript::Describe);

void MoviePlayerScript::Awake() {
    if (NeverSleepFlag) Application::SleepTimeout(Application::NEVER_SLEEP);
    if (Node* after = StartObjAfterPlaying.Get()) after->SetActive(false);
}

void MoviePlayerScript::Start() {
    if (PlayOnStartFlag) Play();
}

void MoviePlayerScript::Update() {
    mCorScheduler->Update(CoroutineScheduler::UpdateType::NORMAL);
}

bool MoviePlayerScript::Play() {
    if (IsPlaying()) return true;
    // The task's first step runs inside StartCoroutine: it has tried to show the movie by now.
    mPlayMovieCorp = mCorScheduler->StartCoroutine([this] { return PlayMovieCoR(); });
    return mMovieShownFlag;
}

Routine MoviePlayerScript::PlayMovieCoR() {
    std::shared_ptr<FullScreenMovie> movie = FullScreenMovie::Play(
        MovieName, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), FullScreenMovie::ControlMode::CANCEL_ON_INPUT,
        FullScreenMovie::ScalingMode::ASPECT_FIT);
    mMovieShownFlag = movie != nullptr;
    // A null movie skips the wait, yet the steps below still run, so a game without its movie goes
    // on to the follow-up node and the message.
    while (movie && movie->IsPlaying())
        co_yield nullptr;
    co_yield nullptr;
    co_yield nullptr;
    if (Node* after = StartObjAfterPlaying.Get()) after->SetActive(true);
    if (Node* receiver = OnMovieStoppedObj.Get())
        receiver->SendMessage("OnMovieStopped", {}, SendMessageOptions::DONT_REQUIRE_RECEIVER);
    // One more yield keeps the task active past the message, so IsPlaying turns false only on a
    // later scheduler step.
    co_yield nullptr;
}
