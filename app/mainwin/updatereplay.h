// The Update command of the main window: replays an update package (a
// database file holding recorded answers of an import) on the wizard's
// import page, and moves the database's version on once the package ran
// through whole.
#pragma once

// True when every routine the replay needs (import source, package
// decoding, the wizard's import page) is registered; the Update item is
// hidden otherwise.
bool mwUpdateReplayAvailable();

// Replays an update package chosen by the user:
// - administrators only, local databases only (their messages otherwise);
// - the file dialog (title 2855/2, the database filter); cancel stops;
// - the package is opened as the import source; a file that cannot be
//   opened refreshes the caption and stops; one that is not a package
//   ("update_is" not 1) gives 2858/0; one made for another version
//   ("update_from_ver" 1 with "update_from_ver_val" other than the database's
//   "update_ver") gives 2858/1 with the required version, a blank and the
//   present one; the question 2858/2 with "update_title" must be answered
//   Yes. Each of these closes the source and changes nothing;
// - the recorded steps are loaded, the source closed, the package's path
//   put on the import page and its first button pressed; then each recorded
//   "import_butt" step presses its button while the dialogs those buttons
//   open take their answers from the steps;
// - when the steps ran out: the import is finished, 2859/0 reports the
//   buttons pressed and, for a package naming a target version
//   ("update_to_ver" 1), "update_ver" becomes "update_to_ver_val" (2859/1);
//   the caption is refreshed;
// - a step of another kind stops with 2858/3 and its caption; a dialog that
//   found its answer out of step stops the replay as well (it reported it).
//   "update_ver" then stays as it was.
// The replay switch is on only inside the loop, also when a step fails.
void mwReplayUpdatePackage();
