/*
 * Routes each message to one process-wide sink when one is set, otherwise to standard error;
 * LogCapture works by installing a sink that stores lines and putting the previous one back when
 * it ends.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace {
Log::Sink gSink;
LogLevel gMinimum = LogLevel::INFO;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::INFO: return "info";
        case LogLevel::WARNING: return "warning";
        case LogLevel::ERROR: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::INFO, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::WARNING, message); }
void Log::Error(std::string_view message) { Write(LogLevel::ERROR, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // A sink receives messages of every level; the minimum below filters only standard error.
    if (gSink) {
        gSink(level, message);
        return;
    }
    if (level < gMinimum) return;
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

void Log::MinimumLevel(LogLevel level) { gMinimum = level; }

LogCapture::LogCapture() {
    mPrevious = Log::SetSink([this](LogLevel level, std::string_view text) {
        mLines.push_back(Line{level, std::string(text)});
    });
}

// Nested captures must end in reverse order of creation, since each puts back the sink it found.
LogCapture::~LogCapture() { Log::SetSink(std::move(mPrevious)); }

bool LogCapture::Contains(std::string_view part, LogLevel level) const {
    for (const Line& line : mLines)
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const Line& line : mLines) n += line.level == level;
    return n;
}
