// The open and save file dialogs as the windows call them: the model's
// filter form, a default title, the answer "cancel" for cancel or failure,
// and the save dialog's own question before an existing file is replaced.
#pragma once

#include <string>

// True when the last save dialog ended without a name.
extern bool SaveDialogCancelled;

// The title a file dialog shows: the given one when it is longer than one
// character, else text 1066/2.
std::string dlgFileDialogTitle(const std::string& title);

// The open-file dialog. The chosen path (several files with multiSelect:
// folder, Chr(0), names joined by Chr(0)), or "cancel".
std::string suOpenFileDialog(const std::string& filter, const std::string& title, bool multiSelect,
                             const std::string& initialName);

// The save-file dialog. Without allowOverwrite an existing chosen file is
// asked about (text 515/0, Yes/No/Cancel through suMsgBox): No opens the
// dialog again on that name, Cancel gives "cancel", Yes accepts. Returns the
// chosen path or "cancel"; sets SaveDialogCancelled.
std::string suSaveFileDialog(const std::string& filter, const std::string& title,
                             const std::string& initialName, bool allowOverwrite);
