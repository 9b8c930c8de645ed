// What the parsers ask of the layers above them: whether the user may
// design (the main window shows its parser-editor menu). Registered by the
// main window; without it nobody may design.
#pragma once

#include <functional>

struct ParserHooks {
    std::function<bool()> mayDesign = [] { return false; };
};

ParserHooks& parserHooks();
// Puts the defaults back (tests).
void parserHooksReset();
