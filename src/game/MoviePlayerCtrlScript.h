#pragma once
// When the movie between rounds may play: at most once a day of running time (mNextTimeStep
// seconds of real time since the start or the last play).
#include "platform/core/Component.h"

class MoviePlayerScript;
template <class T>
class FieldTable;

class MoviePlayerCtrlScript : public Component {
public:
    static void Describe(FieldTable<MoviePlayerCtrlScript>& f);

    Ref<MoviePlayerScript> MoviePlayer;
    float mNextTime = 0.0f;          // real time since start from which the movie may play again
    float mNextTimeStep = 86400.0f;  // shortest interval between two plays, seconds

    // Plays the movie if its interval has passed; whether a movie was started (false too when
    // the movie could not be shown).
    bool Play();
    bool IsPlaying() const;

    void Awake() override;
};
