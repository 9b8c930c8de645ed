// Files the dialogs ask about: whether a file can be written, and where the
// spell-check dictionary of the current language lives.
#pragma once

#include <QString>

// True when the file at path can be opened for writing. An existing file is
// left as it is (its contents and size unchanged); a missing file is created
// for the test and removed again. When the test fails: unless quiet, the
// sentence of a file that was not saved, naming it and the reason
// (suFileNotSavedText), shown with an OK button and the exclamation sign;
// false, with the system error in errorOut when given (0 on success).
bool glCanWriteFile(const QString& path, bool quiet, int* errorOut = nullptr);

// The user's spell-check dictionary of the current language: the per-user
// data folder, "dict_", LanguageCode and ".txt".
QString txtSpellDictPath();
