#pragma once
// The platform log: info, warnings and errors, one line each, to standard error by default.
// Tests put a sink of their own in place to read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { INFO, WARNING, ERROR };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink; an empty sink restores standard error. Answers the previous sink.
    static Sink SetSink(Sink sink);
    // Messages below this level are dropped (the command line can quieten the program).
    static void MinimumLevel(LogLevel level);
};

// Collects what is logged while it exists; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return mLines; }
    // Whether some line at `level` contains `part`.
    bool Contains(std::string_view part, LogLevel level) const;
    size_t Count(LogLevel level) const;
    void Clear() { mLines.clear(); }

private:
    std::vector<Line> mLines;
    Log::Sink mPrevious;
};
