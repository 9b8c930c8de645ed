// The designer's seven tool bars as a table: on each bar its buttons in
// order with key, picture key, style and tooltip text. Bars 0, 1, 2, 5 and 6
// hold the element tools (check buttons), bar 3 the form commands, bar 4
// the edit commands. Tools are found by key, never by position.
#pragma once

#include <cstdint>
#include <vector>

struct EditorButton {
    int16_t bar = 0;
    const char* key = "";        // "" for a separator without a key
    const char* imageKey = "";
    int16_t text = 0;            // tooltip: text number and line (0: none)
    int16_t line = 0;
    enum Style { Plain, Check, Separator } style = Plain;
};

// Every button of every bar, bar by bar, in the order shown.
const std::vector<EditorButton>& edToolbarTable();
// The caption of bar i: text 134 line i, bar 6 text 3900 line 1.
struct TextRef {
    int16_t text = 0;
    int16_t line = 0;
};
TextRef edToolbarCaption(int bar);
