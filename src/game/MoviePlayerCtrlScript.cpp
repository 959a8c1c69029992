/*
 * Limits how often a movie player is started, by comparing real time with a next allowed time that
 * waking and each accepted attempt push one interval ahead.
 */
#include "game/MoviePlayerCtrlScript.h"

#include "game/MoviePlayerScript.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

void MoviePlayerCtrlScript::Describe(FieldTable<MoviePlayerCtrlScript>& f) {
    f.Field("MoviePlayer", &MoviePlayerCtrlScript::MoviePlayer);
}

REGISTER_COMPONENT(MoviePlayerCtrlScript, Component, &MoviePlayerCtrlScript::Describe);

void MoviePlayerCtrlScript::Awake() {
    mNextTime = static_cast<float>(Time::RealtimeSinceStartup()) + mNextTimeStep;
}

bool MoviePlayerCtrlScript::Play() {
    const float now = static_cast<float>(Time::RealtimeSinceStartup());
    // A refused call leaves mNextTime alone. Woken at 5 s with the default step, the first attempt
    // must come after 86405 s, as equality still refuses.
    if (now <= mNextTime) return false;
    MoviePlayerScript* player = MoviePlayer.Get();
    const bool started = player && player->Play();
    // A movie that could not be shown waits its interval too: one warning a day, not a round.
    mNextTime = now + mNextTimeStep;
    return started;
}

bool MoviePlayerCtrlScript::IsPlaying() const {
    const MoviePlayerScript* player = MoviePlayer.Get();
    return player && player->IsPlaying();
}
