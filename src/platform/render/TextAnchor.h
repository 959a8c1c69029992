#pragma once
// Which point of a block lies at its object's origin: a text's anchor, a layout group's
// alignment of its children.
#include <utility>
#include <vector>

#include "platform/core/EnumNames.h"

enum class TextAnchor {
    UPPER_LEFT = 0,
    UPPER_CENTER = 1,
    UPPER_RIGHT = 2,
    MIDDLE_LEFT = 3,
    MIDDLE_CENTER = 4,
    MIDDLE_RIGHT = 5,
    LOWER_LEFT = 6,
    LOWER_CENTER = 7,
    LOWER_RIGHT = 8
};

// 0 left, 0.5 centre, 1 right; 0 top, 0.5 middle, 1 bottom.
inline float AnchorColumn(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
inline float AnchorRow(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

template <>
struct EnumNames<TextAnchor> {
    static const std::vector<std::pair<TextAnchor, const char*>>& Get() {
        using A = TextAnchor;
        static const std::vector<std::pair<A, const char*>> names = {
            {A::UPPER_LEFT, "UPPER_LEFT"},       {A::UPPER_CENTER, "UPPER_CENTER"},
            {A::UPPER_RIGHT, "UPPER_RIGHT"},     {A::MIDDLE_LEFT, "MIDDLE_LEFT"},
            {A::MIDDLE_CENTER, "MIDDLE_CENTER"}, {A::MIDDLE_RIGHT, "MIDDLE_RIGHT"},
            {A::LOWER_LEFT, "LOWER_LEFT"},       {A::LOWER_CENTER, "LOWER_CENTER"},
            {A::LOWER_RIGHT, "LOWER_RIGHT"}};
        return names;
    }
};
