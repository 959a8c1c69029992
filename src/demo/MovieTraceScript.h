#pragma once
// Writes one info line when the movie it is told about has stopped, with the real time since the
// start ("movie stopped at 1.6 s"): the movie scene's window test reads it to see that a click
// cancelled the movie before its end.
#include "platform/core/Component.h"

class MovieTraceScript : public Component {
public:
    void OnMovieStopped();
    const MessageMap& Messages() const override;
};
