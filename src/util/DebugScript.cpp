/*
 * Decides whether debug messages are written and passes finished text to the platform log.
 */
#include "util/DebugScript.h"

#include "platform/core/Application.h"

bool DebugScript::Enabled() {
    return DebugEnabledFlag && Application::IsDevelopmentBuild();
}

void DebugScript::Emit(LogLevel level, std::string_view text) {
    ::Log::Write(level, text);
}
