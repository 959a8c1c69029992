/*
 * Translates one SDL event into at most one InputEvent and feeds it to the input service; events
 * of other kinds are dropped. Positions leave here in drawable pixels counted from the bottom
 * left, whichever device they came from.
 */
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include "platform/input/InputService.h"

namespace {
// Numbers the buttons 0 for left, 1 for right and 2 for middle; -1 marks any other button, which
// FeedSdlEvent ignores.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

KeyCode Key(SDL_Keycode sym) {
    // The Android back key is the escape key of the game.
    if (sym == SDLK_AC_BACK) return KeyCode::ESCAPE;
    // Holds only while KeyCode's values equal SDL's key codes.
    return static_cast<KeyCode>(sym);
}
}  // namespace

void FeedSdlEvent(InputService& input, const void* sdlEvent, glm::ivec2 drawable, glm::ivec2 window) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    using Kind = InputEvent::Kind;
    // A window without a size gives a scale of 1 instead of a division by zero.
    const glm::vec2 scale =
        window.x > 0 && window.y > 0 ? glm::vec2(drawable) / glm::vec2(window) : glm::vec2(1.0f);
    // Half a point is added to aim at the point's middle. With an 800x600 window and a 1600x1200
    // drawable, a click at (0, 0) becomes (1, 1199).
    const auto mouse = [&](int x, int y) {
        return glm::vec2((x + 0.5f) * scale.x, drawable.y - (y + 0.5f) * scale.y);
    };
    // In a 1600x1200 drawable, (0.25, 0.25) becomes (400, 900).
    const auto finger = [&](float x, float y) { return glm::vec2(x * drawable.x, (1.0f - y) * drawable.y); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
            const int button = MouseButton(e.button.button);
            if (button < 0) break;
            input.Feed(InputEvent(e.type == SDL_MOUSEBUTTONDOWN ? Kind::POINTER_DOWN : Kind::POINTER_UP,
                                  mouse(e.button.x, e.button.y), button));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.Feed(InputEvent(Kind::POINTER_MOVE, mouse(e.motion.x, e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            input.Feed(InputEvent(Kind::FINGER_DOWN, finger(e.tfinger.x, e.tfinger.y),
                                  static_cast<int>(e.tfinger.fingerId)));
            break;
        case SDL_FINGERMOTION:
            input.Feed(InputEvent(Kind::FINGER_MOVE, finger(e.tfinger.x, e.tfinger.y),
                                  static_cast<int>(e.tfinger.fingerId)));
            break;
        case SDL_FINGERUP:
            input.Feed(InputEvent(Kind::FINGER_UP, finger(e.tfinger.x, e.tfinger.y),
                                  static_cast<int>(e.tfinger.fingerId)));
            break;
        case SDL_KEYDOWN:
            // Repeats from a held key are dropped, so one press gives one KEY_DOWN.
            if (!e.key.repeat) input.Feed(InputEvent::Key(Kind::KEY_DOWN, Key(e.key.keysym.sym)));
            break;
        case SDL_KEYUP:
            input.Feed(InputEvent::Key(Kind::KEY_UP, Key(e.key.keysym.sym)));
            break;
        case SDL_TEXTINPUT:
            input.Feed(InputEvent::Text(e.text.text));
            break;
        default:
            break;
    }
}
