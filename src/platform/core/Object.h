#pragma once
// Objects of a scene (nodes and components) and the checked handles that refer to them.
//
// A Ref<T> reads as empty once its object is destroyed, as a game engine's destroyed objects
// compare equal to none. Keep a Ref for anything held across frames; raw pointers are fine
// inside one call.
//
// Dereferencing an empty Ref (-> or *) is the caller's mistake: test it or Get() first. A Debug
// build stops there with a line that names the handle's type; a Release build does not check.
#include <memory>
#include <type_traits>
#include <typeinfo>

class Object {
public:
    Object() : mAlive(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Shared by the handles; expires when this object is deleted.
    std::weak_ptr<char> AliveToken() const { return mAlive; }

private:
    std::shared_ptr<char> mAlive;
};

// Reports "Ref<T>: dereferenced while empty" (or "after its object was destroyed") on standard
// error and aborts. Debug builds only.
[[noreturn]] void RefDereferencedWhileEmpty(const std::type_info& type, bool destroyed);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : mObject(object) {
        if (object) mAlive = static_cast<const Object*>(object)->AliveToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return mAlive.expired() ? nullptr : mObject; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        mObject = nullptr;
        mAlive.reset();
    }

    // Two handles are equal when they reach the same live object, or both none.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* object) const { return Get() == object; }

private:
    T* Checked() const {
#ifndef NDEBUG
        T* object = Get();
        if (!object) RefDereferencedWhileEmpty(typeid(T), mObject != nullptr);
        return object;
#else
        return Get();
#endif
    }

    T* mObject = nullptr;
    std::weak_ptr<char> mAlive;
};

// A handle of the object's most derived kind asked for, or empty when it is not one.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}
