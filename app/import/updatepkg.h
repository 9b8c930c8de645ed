// Update packages: the recorded steps of an import (UpdateRecorder) as the
// text stored in a package's head, read back for the Update command, and
// the import page's save button, which writes a package: a copy of the
// source database whose head carries the steps and the package's settings.
#pragma once

#include <string>

// The stored text of the recorded steps, through txtEncode: "1", Chr(5),
// the step count, Chr(5), then per step Chr(5) value Chr(5) caption Chr(5)
// kind Chr(5). A Chr(5) inside a value or caption is stored as a blank.
std::string ieUpdateSerialize();

// Loads UpdateRecorder's steps from a stored text. False, and no steps,
// when the text holds fewer fields than its step count announces.
bool ieUpdateParse(const std::string& content);
