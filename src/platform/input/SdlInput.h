#pragma once
// Hands one SDL event to the input service in the engine's terms: screen pixels from the bottom
// left, finger ids, key codes. Touches that SDL also reports as synthetic mouse events reach
// the service once, as touches. Called by the window for every event it polls.
class InputService;

// `sdlEvent` is an SDL_Event; the window's drawable size converts SDL's normalised finger
// positions and its top-left mouse positions.
void FeedSdlEvent(InputService& input, const void* sdlEvent, int width, int height);
