#pragma once
// How the lines of a text line up with each other.
#include <utility>
#include <vector>

#include "platform/core/EnumNames.h"

enum class TextAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

template <>
struct EnumNames<TextAlignment> {
    static const std::vector<std::pair<TextAlignment, const char*>>& Get() {
        static const std::vector<std::pair<TextAlignment, const char*>> names = {
            {TextAlignment::LEFT, "LEFT"},
            {TextAlignment::CENTER, "CENTER"},
            {TextAlignment::RIGHT, "RIGHT"}};
        return names;
    }
};
