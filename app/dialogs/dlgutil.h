// Small shared routines of the dialogs: the password change sequence, focus
// and centring of windows, list keys and number helpers, and the growable
// number list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/intlist.h"

class QFile;
class QString;
class QWidget;
struct RecordRec;
struct FolderRec;

// True while a database timer that must not take the focus runs its script.
extern bool SuppressFocus;

// The password change sequence through the input dialog (masked). oldStored
// is the stored password (hash or legacy text); unless it is empty or
// skipOldCheck the old password is asked first and checked with
// nePasswordMatches (a wrong one: text 730/0). Then the new one (text 690/0)
// and its repetition (700/0; a mismatch: 720/0). Returns the new password in
// lower case (callers store neHashPassword of it), "" when the user left it
// empty (no password); anything cancelled or refused leaves it unchanged
// (the password stays as it is): changed false.
struct NewPasswordResult {
    bool changed = false;   // false: leave the password alone
    std::string password;   // the new password (lower case), "" for none
};
NewPasswordResult suAskNewPassword(const std::string& oldStored, bool skipOldCheck);

// Gives the control the focus unless SuppressFocus or a background timer
// action runs (BackgroundTimerRunning); never fails.
void suSetFocus(QWidget* control);
// Centres window over the main window (the window's parent or, without one,
// the active window); nothing when there is none.
void suCenterOnMainWindow(QWidget& window, const QWidget* mainWindow);

// The mark that starts a check-list item's text: Chr(8), then "1" (ticked)
// or "0", then the item's text.
inline const std::string kCheckItemMark(1, '\x08');

// The number after the first four characters of a list key ("ffff12" 12,
// "ffff" 0), rounded half to even.
int32_t suKeyNumber(const std::string& key);
// value, or 0 when it is below 0.
double suNotNegative(double value);
// value AND 255.
int16_t suLowByte(int32_t value);

// Appends value to list (core/intlist.h): room for 0..20 on the first add,
// grown to count + 15 when the room's upper index is below count + 2.
void suIntListAdd(IntList& list, int32_t value);

// Sets file's name to path and opens it as the guarded open of
// core/fileopen.h does: a failure tells the user in one plain sentence
// which file could not be read or written and why, logs it under
// callerLabel, and returns false.
bool suOpenFileChecked(QFile& file, const QString& path, bool forReading,
                       const std::string& callerLabel);

// The action line of an action key with four empty parameters.
std::string suActionLine(const std::string& key);
// Sets the record's field count to n (clamped to 0..32767) and sizes its id
// and text arrays to n + 3 entries, keeping their contents.
void suSetRecordListSize(RecordRec& record, int32_t n);
// Sizes the folder's record-id array to n + 6 entries, keeping its contents
// (n below 0 counts as 0).
void suGrowFolderRecordIds(FolderRec& folder, int32_t n);
// The border of a framed control: 0 none, 1 a flat line, 2 sunken (three-
// dimensional); any other style, or a control without a frame, is left alone.
void suSetControlBorder(QWidget& control, int16_t style);

// A text a window's set-up trigger (actText) has not seen: seconds since
// midnight, a random number and the current second, differing from previous.
std::string dlgFreshTriggerText(const std::string& previous);
