#pragma once
// The coroutine task type shared by the engine's component tasks and the game's scheduler.
//
// A task body is a coroutine returning Routine; it suspends with `co_yield value`:
//   co_yield nullptr;                  wait one frame (the scheduler: one NORMAL update)
//   co_yield someWait;                 a std::shared_ptr to anything derived from YieldObject
//   co_yield std::any(42);             any other plain value (the scheduler's return values)
// A restartable body is a RoutineBody: a factory that makes a fresh coroutine from the same
// arguments ([=] { return MainCoR(); }), so a restart begins again from the top.
//
// g++ 12 miscompiles `co_yield T{"text"}` for aggregates holding strings: give yielded types a
// constructor or yield a named local.
#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

// Base of every object a task can yield by pointer: the scheduler's wait objects and task
// records, the engine's own waits. Core knows nothing else about them.
class YieldObject {
public:
    virtual ~YieldObject() = default;
};

// What a body yielded last: nothing (one frame), an object, or a plain value.
using Yielded = std::variant<std::monostate, std::shared_ptr<YieldObject>, std::any>;

class Routine {
public:
    struct promise_type {
        Yielded current;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) {
            current = std::monostate{};
            return {};
        }
        std::suspend_always yield_value(std::monostate) {
            current = std::monostate{};
            return {};
        }
        template <class T>
            requires std::is_base_of_v<YieldObject, T>
        std::suspend_always yield_value(std::shared_ptr<T> object) {
            current = std::shared_ptr<YieldObject>(std::move(object));
            return {};
        }
        std::suspend_always yield_value(std::any value) {
            current = std::move(value);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Runs the body to its next yield; false once it has ended (or for an empty routine).
    // Rethrows what the body threw; the routine has then ended.
    bool MoveNext() {
        if (!mHandle || mHandle.done()) return false;
        mHandle.resume();
        if (mHandle.promise().error) std::rethrow_exception(std::exchange(mHandle.promise().error, nullptr));
        return !mHandle.done();
    }
    // The value yielded last (nothing before the first step and after the end).
    const Yielded& Current() const {
        static const Yielded kNothing;
        return mHandle ? mHandle.promise().current : kNothing;
    }
    bool Valid() const { return static_cast<bool>(mHandle); }
    bool Done() const { return !mHandle || mHandle.done(); }

private:
    explicit Routine(Handle handle) : mHandle(handle) {}
    void Reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// Makes a fresh Routine each time it is called; a restart asks it again.
using RoutineBody = std::function<Routine()>;

// The object a task yielded, cast to T, or nullptr when it yielded something else.
template <class T>
std::shared_ptr<T> YieldedAs(const Yielded& y) {
    if (auto* object = std::get_if<std::shared_ptr<YieldObject>>(&y)) return std::dynamic_pointer_cast<T>(*object);
    return nullptr;
}

