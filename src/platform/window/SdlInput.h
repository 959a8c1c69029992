#pragma once
// Hands one SDL event to the input service in the engine's terms: screen pixels from the bottom
// left, finger ids, key codes. Touches that SDL also reports as synthetic mouse events reach
// the service once, as touches. Called by the window for every event it polls.
#include <glm/glm.hpp>

class InputService;

// `sdlEvent` is an SDL_Event. The drawable size (the screen's pixels) converts SDL's
// normalised finger positions; mouse positions come in window points, top left, and are turned
// into drawable pixels from the bottom left (they differ on high-density screens).
void FeedSdlEvent(InputService& input, const void* sdlEvent, glm::ivec2 drawable, glm::ivec2 window);
