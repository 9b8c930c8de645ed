// The event-firing rules of the controls, in one table.
//
// A control raises its events from one place: when one of its values changes
// it looks up which event that change fires. The rules hold for changes made
// by the user and for changes made by code alike (a Click also fires when code
// selects a list item or ticks a check box), and a value set to what it
// already is fires nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Set (true = -1) while the program itself changes controls; event handlers of
// elements and dialogs do nothing while it is set. The controls raise their
// events regardless: the handlers test the flag.
extern int16_t ControlEventsMuted;

enum class CtlKind { TextBox, ComboBox, ListBox, CheckBox, OptionButton, ScrollBar, CommandButton };

// What changed in a control.
enum class CtlChange {
    Text,       // the text of a text box, or the edit text of a combo box
    ListIndex,  // the selected item of a list or combo box
    Value,      // the value of a check box, option button or scroll bar
    Pressed,    // a button was pressed (or its value set by code)
};

enum class CtlEvent { Click, Change };

struct CtlEventRule {
    CtlKind kind;
    CtlChange change;
    CtlEvent event;
};

// Every rule.
std::span<const CtlEventRule> uiEventRules();
// The event a change of a control fires, or none.
std::optional<CtlEvent> uiEventFor(CtlKind kind, CtlChange change);
