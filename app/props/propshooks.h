// What the properties dialog needs of the libraries above it: the program's
// window settings and options file, and the form shown in the designer.
// Each hook does nothing until the start-up (or the designer) registers it.
#pragma once

#include <cstdint>
#include <functional>

struct PropsHooks {
    // Applies the options to the main window (skipPlacement: size and place
    // stay as they are).
    std::function<void(bool skipPlacement)> applyWindowSettings;
    // Writes the options file.
    std::function<void()> saveOptions;
    // Lays the designer's shown form out again (nothing without one).
    std::function<void()> redrawDesignerForm;
    // Paints user tool bar t (0 main, 1 folder, 2 query results) again.
    std::function<void(int16_t t)> drawUserToolbar;
};

PropsHooks& propsHooks();
// Every hook back to doing nothing.
void propsHooksReset();
