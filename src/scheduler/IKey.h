#pragma once
// Marker of the keys that open a class's restricted operations to the one class able to make
// such a key (see CoroutineSchedulerPrivateKey).
class IKey {
protected:
    IKey() = default;
    ~IKey() = default;
};
