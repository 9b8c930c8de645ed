// The pick and variable buttons of action parameters: one replaceable pair
// of routines that the action dialog (and every other place that sets an
// action parameter) calls. The designer library registers the parameter
// value picker and the text-formula editor's variable menu at start-up
// (designer/tfinstall.h); until then a pick keeps the value as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

struct ParamPickHooks {
    // The new value of a parameter of kind: value the current one, choices
    // the catalog's extra text (a "*" list for kind 200), context a related
    // parameter's value given by the caller (a form id, a field reference or
    // an export-template key; a picker may change it), label the list's
    // label. Default: value unchanged, nothing shown.
    std::function<std::string(int16_t kind, const std::string& value, const std::string& choices,
                              std::string& context, std::string& label)>
        pickParamValue;
    // Offers the variables for target: the chosen variable's bare name
    // replaces target's text. systemVars false leaves the system variables
    // out. Default: nothing shown, target unchanged.
    std::function<void(QLineEdit& target, bool systemVars)> pickVariable;
};

ParamPickHooks& paramPickHooks();
// Restores the defaults (tests).
void paramPickHooksReset();
