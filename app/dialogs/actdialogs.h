// The shared dialogs in the actions that ask the user: "report" with the
// query picker for an empty query, the variable actions served by the
// dialogs library itself ("var_openfile" the open-file
// dialog, "var_form" a record entered in the record window, "var_user" the
// input box or the list-text editor, "var_input_rset", "var_rset_input" and
// "var_rset_inputx" the record choosers), and the dialog steps the main
// window and the form runtime use in the actions they register: the list
// dialog, the date picker and the list-text editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The list dialog as a choice of the actions: the number after the
// four-character prefix of the key chosen (suKeyNumber), 0 or below when
// cancelled.
int32_t dlgChooseFromList(const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                          const std::vector<std::string>& icons, const std::string& currentKey,
                          const std::string& caption, const std::string& label);
// The date picker on year, month, day: true with the date chosen in them,
// false when cancelled (they stay).
bool dlgPickDate(int& year, int& month, int& day);
// The list-text editor under label: true when confirmed (text then holds
// the edited text), false when cancelled (text unchanged).
bool dlgEditListText(std::string& text, const std::string& label);

// Registers the actions. The program calls it once at start-up, after
// bbInstallActions.
void dlgInstallActionDialogs();
