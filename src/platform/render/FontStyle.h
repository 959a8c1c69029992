#pragma once
// The style a text is drawn in. Bold and italic are made from the font's regular outlines
// (emboldened, slanted), so one font file serves all four.
#include <utility>
#include <vector>

#include "platform/core/EnumNames.h"

enum class FontStyle { NORMAL = 0, BOLD = 1, ITALIC = 2, BOLD_AND_ITALIC = 3 };

template <>
struct EnumNames<FontStyle> {
    static const std::vector<std::pair<FontStyle, const char*>>& Get() {
        static const std::vector<std::pair<FontStyle, const char*>> names = {
            {FontStyle::NORMAL, "NORMAL"},
            {FontStyle::BOLD, "BOLD"},
            {FontStyle::ITALIC, "ITALIC"},
            {FontStyle::BOLD_AND_ITALIC, "BOLD_AND_ITALIC"}};
        return names;
    }
};
