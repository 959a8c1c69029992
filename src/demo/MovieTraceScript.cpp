/*
 * Logs one line with the real time since the start for each OnMovieStopped message it gets.
 */
#include "demo/MovieTraceScript.h"

#include <cstdio>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

REGISTER_COMPONENT(MovieTraceScript, Component, nullptr);

const MessageMap& MovieTraceScript::Messages() const {
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnMovieStopped", &MovieTraceScript::OnMovieStopped);
    return map;
}

void MovieTraceScript::OnMovieStopped() {
    char line[64];
    // One decimal is kept, so 1.64 is written as 1.6.
    std::snprintf(line, sizeof line, "movie stopped at %.1f s", Time::RealtimeSinceStartup());
    Log::Info(line);
}
