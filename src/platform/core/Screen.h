#pragma once
// The screen's orientation and the rotations the device may make by itself. A phone turns the
// picture as these say; a desktop window never turns, so here they are only kept, for the
// components that set them up and put them back (the sprite camera's dual mode). The screen's
// size is Application::ScreenWidth() / ScreenHeight().
#include <utility>
#include <vector>

#include "platform/core/EnumNames.h"

enum class ScreenOrientation {
    PORTRAIT = 1,
    PORTRAIT_UPSIDE_DOWN = 2,
    LANDSCAPE_LEFT = 3,
    LANDSCAPE_RIGHT = 4,
    AUTO_ROTATION = 5
};

class Screen {
public:
    static ScreenOrientation Orientation() { return msOrientation; }
    static void Orientation(ScreenOrientation orientation) { msOrientation = orientation; }
    static bool AutorotateToLandscapeLeft() { return msAutorotateToLandscapeLeft; }
    static void AutorotateToLandscapeLeft(bool allowed) { msAutorotateToLandscapeLeft = allowed; }
    static bool AutorotateToLandscapeRight() { return msAutorotateToLandscapeRight; }
    static void AutorotateToLandscapeRight(bool allowed) { msAutorotateToLandscapeRight = allowed; }
    static bool AutorotateToPortrait() { return msAutorotateToPortrait; }
    static void AutorotateToPortrait(bool allowed) { msAutorotateToPortrait = allowed; }
    static bool AutorotateToPortraitUpsideDown() { return msAutorotateToPortraitUpsideDown; }
    static void AutorotateToPortraitUpsideDown(bool allowed) { msAutorotateToPortraitUpsideDown = allowed; }

private:
    static inline ScreenOrientation msOrientation = ScreenOrientation::LANDSCAPE_LEFT;
    static inline bool msAutorotateToLandscapeLeft = true;
    static inline bool msAutorotateToLandscapeRight = true;
    static inline bool msAutorotateToPortrait = false;
    static inline bool msAutorotateToPortraitUpsideDown = false;
};

template <>
struct EnumNames<ScreenOrientation> {
    static const std::vector<std::pair<ScreenOrientation, const char*>>& Get() {
        using O = ScreenOrientation;
        static const std::vector<std::pair<O, const char*>> names = {
            {O::PORTRAIT, "PORTRAIT"},
            {O::PORTRAIT_UPSIDE_DOWN, "PORTRAIT_UPSIDE_DOWN"},
            {O::LANDSCAPE_LEFT, "LANDSCAPE_LEFT"},
            {O::LANDSCAPE_RIGHT, "LANDSCAPE_RIGHT"},
            {O::AUTO_ROTATION, "AUTO_ROTATION"}};
        return names;
    }
};
