#pragma once
// What the player does this frame: fingers, the main pointer, keys and typed text. Game code
// reads it through these static queries, as it would from a game engine; the InputService
// fills it once a frame, before any component runs.
//
// Screen coordinates are pixels with (0, 0) at the bottom left of the window.
#include <string>
#include <vector>

#include <glm/glm.hpp>

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::BEGAN;
};

// Key codes: the printable keys are their lower-case character; the rest follow below. The
// Android back key arrives as ESCAPE.
enum class KeyCode : int {
    NONE = 0,
    BACKSPACE = 8,
    TAB = 9,
    RETURN = 13,
    ESCAPE = 27,
    SPACE = 32,
    DELETE = 127,
    UP_ARROW = 0x40000052,
    DOWN_ARROW = 0x40000051,
    RIGHT_ARROW = 0x4000004F,
    LEFT_ARROW = 0x40000050,
};

class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Button 0 is the main (left) button.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 MousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Characters typed since the last frame ('\b' for a backspace, '\n' for return).
    static const std::string& InputString();
};
