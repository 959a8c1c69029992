#pragma once
// The switchable debug log of the toolkit. Development builds write it to the platform log;
// release builds, and any build with DebugEnabledFlag cleared, write nothing and build no text.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Log.h"
#include "util/detail/EnumText.h"

class DebugScript {
public:
    DebugScript() = delete;

    // Cleared to silence the debug log of a development build (a noisy test, a demo).
    static inline bool DebugEnabledFlag = true;

    template <class M>
    static void Log(const M& message) {
        Write(LogLevel::INFO, message);
    }
    template <class M>
    static void LogWarning(const M& message) {
        Write(LogLevel::WARNING, message);
    }
    template <class M>
    static void LogError(const M& message) {
        Write(LogLevel::ERROR, message);
    }

    // `text`, a blank and the message's text form: Log("Ball speed", 1400.5f).
    template <class M>
    static void Log(std::string_view text, const M& message) {
        Write(LogLevel::INFO, text, message);
    }
    template <class M>
    static void LogWarning(std::string_view text, const M& message) {
        Write(LogLevel::WARNING, text, message);
    }
    template <class M>
    static void LogError(std::string_view text, const M& message) {
        Write(LogLevel::ERROR, text, message);
    }

    // Whether a call writes anything now.
    static bool Enabled();

private:
    template <class M>
    static void Write(LogLevel level, const M& message) {
        // Checked first: callers log on hot paths and must not pay for text they never see.
        if (!Enabled()) return;
        if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            Emit(level, std::string_view(message));
        } else {
            std::ostringstream out;
            Append(out, message);
            Emit(level, out.str());
        }
    }

    template <class M>
    static void Write(LogLevel level, std::string_view text, const M& message) {
        if (!Enabled()) return;
        std::ostringstream out;
        out << text << ' ';
        Append(out, message);
        Emit(level, out.str());
    }

    // The message's text form: texts as they are, enumerations by name where their table
    // gives one, everything else as it prints to a stream.
    template <class M>
    static void Append(std::ostringstream& out, const M& message) {
        if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            out << std::string_view(message);
        } else if constexpr (std::is_enum_v<M>) {
            const char* name = nullptr;
            if constexpr (util::detail::HasNames<M>::value) name = util::detail::NameOf(message);
            if (name)
                out << name;
            else
                out << static_cast<std::underlying_type_t<M>>(message);
        } else {
            out << std::boolalpha << message;
        }
    }

    static void Emit(LogLevel level, std::string_view text);
};
