#pragma once
// One thing the player did, as the window or a script reports it to the InputService.
#include <string>

#include <glm/glm.hpp>

#include "platform/input/Input.h"

struct InputEvent {
    enum class Kind { POINTER_DOWN, POINTER_MOVE, POINTER_UP, FINGER_DOWN, FINGER_MOVE, FINGER_UP, FINGER_CANCEL,
                      KEY_DOWN, KEY_UP, TEXT };

    InputEvent() = default;
    InputEvent(Kind kind, glm::vec2 position, int id = 0) : kind(kind), position(position), id(id) {}
    static InputEvent Key(Kind kind, KeyCode key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        return e;
    }
    static InputEvent Text(std::string text) {
        InputEvent e;
        e.kind = Kind::TEXT;
        e.text = std::move(text);
        return e;
    }

    Kind kind = Kind::POINTER_MOVE;
    glm::vec2 position{0.0f};  // screen pixels, bottom left origin
    int id = 0;                // the mouse button, or the finger
    KeyCode key = KeyCode::NONE;
    std::string text;
};
