#pragma once
// The word wrap of texts (TextScript): a text broken into lines no wider than a width, within
// a limit of lines, with where the rest begins. It measures through the caller, so the same
// rule wraps on a text mesh's exact glyph metrics and, in tests, on a ruler of its own.
//
// Lines break at blanks; the blanks at a break, before a line feed and at the end go. A word
// wider than a line on its own starts a line and is split between characters (never inside a
// UTF-8 sequence); a single character is placed even when it is wider than the line. A line up
// to 0.2 units too wide still fits, and the width grows to it: rounding in the glyph metrics
// must not wrap a line that was meant to fit.
#include <functional>
#include <string>

class WordWrap {
public:
    // The width of a text as shown: a text of several lines is as wide as its widest.
    using Measure = std::function<float(const std::string& text)>;

    struct Result {
        std::string text;           // the lines that fit, with the line feeds of the wrap
        int remainingTextPos = -1;  // where in the text the part that did not fit begins; -1: none
    };

    // maxLines 0 or less: no limit.
    static Result Wrap(const std::string& text, float maxWidth, int maxLines, const Measure& measure);
};
