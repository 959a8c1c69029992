#pragma once
// Named messages: the handlers a component type answers, registered once per type.
//
//   const MessageMap& GameScript::Messages() const {
//       static const MessageMap map = MessageMap(Component::Messages())
//           .On("OnButton", &GameScript::OnButton)        // void OnButton(OnButtonScript*)
//           .On("OnMovieStopped", &GameScript::OnMovieStopped);
//       return map;
//   }
//
// A handler takes no argument or one; the argument travels as std::any and must hold the
// handler's parameter type exactly (a pointer to the sender's own type, say). A handler may
// return a Routine: the engine then runs it as a task of the receiving component.
#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/core/Routine.h"

class Component;

class MessageMap {
public:
    // Runs the handler; answers a routine to start when the handler is a task. Throws
    // std::invalid_argument when the argument does not fit the handler.
    using Handler = std::function<std::optional<Routine>(Component&, const std::any&)>;

    MessageMap() = default;

    template <class T, class R>
    MessageMap& On(std::string name, R (T::*fn)()) {
        mHandlers[std::move(name)] = [fn](Component& c, const std::any&) -> std::optional<Routine> {
            return Call(static_cast<T&>(c), fn);
        };
        return *this;
    }
    template <class T, class R, class A>
    MessageMap& On(std::string name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        mHandlers[std::move(name)] = [fn](Component& c, const std::any& arg) -> std::optional<Routine> {
            if (const Arg* value = std::any_cast<Arg>(&arg)) return Call(static_cast<T&>(c), fn, *value);
            if constexpr (std::is_pointer_v<Arg>) {
                if (!arg.has_value()) return Call(static_cast<T&>(c), fn, Arg{});
            }
            throw std::invalid_argument(arg.has_value() ? "argument of the wrong type" : "argument missing");
        };
        return *this;
    }

    const Handler* Find(std::string_view name) const {
        auto it = mHandlers.find(std::string(name));
        return it == mHandlers.end() ? nullptr : &it->second;
    }

private:
    template <class T, class R, class... P, class... A>
    static std::optional<Routine> Call(T& target, R (T::*fn)(P...), A&&... args) {
        if constexpr (std::is_same_v<R, Routine>) {
            return (target.*fn)(std::forward<A>(args)...);
        } else {
            (target.*fn)(std::forward<A>(args)...);
            return std::nullopt;
        }
    }

    std::unordered_map<std::string, Handler> mHandlers;
};
