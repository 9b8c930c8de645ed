// The pick and formula buttons of action parameters: one replaceable pair of
// routines that the action dialog (and every other place that sets an action
// parameter) calls. The defaults offer what the shared dialogs alone can:
// the list dialog for parameter kinds whose values name an entry of a list
// (forms, queries, export templates, reports, the parameter's own choice
// list, and form then field for field references), and a plain input box
// for the others. The full parameter picker with its formula editors
// registers itself here when it is built.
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
    // label. Default: kinds 103 (form), 104 (query), 105 (export template),
    // 140 (report) and 200 (choice) pick from their list, the field kinds
    // pick a form and then one of its fields; a cancelled list gives value.
    // Every other kind asks with the input box (text 499/0), value when
    // cancelled.
    std::function<std::string(int16_t kind, const std::string& value, const std::string& choices,
                              std::string& context, std::string& label)>
        pickParamValue;
    // Offers the variables for target: the chosen name replaces target's
    // text. systemVars false leaves the system variables out. Default: the
    // input box (text 499/1) with target's text; a cancel leaves it.
    std::function<void(QLineEdit& target, bool systemVars)> pickVariable;
};

ParamPickHooks& paramPickHooks();
// Restores the defaults (tests).
void paramPickHooksReset();

// The defaults themselves, for a registered routine that handles only some
// kinds and hands the rest on.
std::string suDefaultPickParamValue(int16_t kind, const std::string& value,
                                    const std::string& choices, std::string& context,
                                    std::string& label);
void suDefaultPickVariable(QLineEdit& target, bool systemVars);
