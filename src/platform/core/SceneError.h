#pragma once
// A broken scene or template file: one line naming the file, the node path and the field.
#include <stdexcept>
#include <string>

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
