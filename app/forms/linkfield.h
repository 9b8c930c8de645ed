// Link fields (element kind 3, the SomeButt array): a value that leads
// somewhere, by the element's option "doing": 0 a mail address, 1 and 2 a
// web address or path, 3 a related record's id, 4 a lookup through a
// multi-relational grid (no value of its own), 5 an id text, 6 a folder
// id, 7 a stored file. This module uses, copies, changes and deletes that
// value, prepares the link items of the element popup for it, and handles
// the link field's mouse, focus and keys on any host.
//
// Element indexes are positions in the form of the record (the form the
// host shows, for a record the host shows); the control index is the
// element's rank among the form's link fields.
#pragma once

#include <QUrl>

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;

// Link-item numbers of the element popup (mnuButt) and so of
// elLinkFieldCommand.
enum LinkFieldCommandCode : int {
    kLinkUse = 0,
    kLinkCopy = 1,
    kLinkSeparator = 2,
    kLinkChange = 3,
    kLinkDelete = 4,
};

// The mouse button last pressed on any link field (1 left, 2 right), kept
// from the press to the click; the key code last pressed down on any link
// field, kept from key-down to key-up.
extern int32_t LinkFieldButton;
extern int32_t LinkFieldKey;

// The address a mail or web value opens: doing 0 "mailto:" + the address;
// otherwise http, https, ftp and mailto addresses as written, "www."
// addresses with "http://" in front, "file:" addresses and anything else as
// a local file. An empty or blank value gives an empty url.
QUrl elLinkValueUrl(int16_t doing, const std::string& value);

// Opens a mail or web value through the program's URL opener (never a
// shell). A local file that is an executable program is not opened: text
// 1120 line 0 (its "[*]" the path) and line 1 with the exclamation icon.
// When the opener fails the user is told: text 1120 for a file, text 8483
// naming the address otherwise. True when the opener took it.
bool elOpenLinkValue(int16_t doing, const std::string& value);

// What is wrong with a mail address as typed, as the message to show (text
// 580 lines 1 to 6, naming the address); empty when the address is well
// formed: one "@" with a name before it and a domain after it that holds a
// dot between two parts, and no blank or control character anywhere. A
// leading "mailto:" is allowed. An empty text clears the field and passes.
std::string elMailAddressFault(const std::string& address);

// What is wrong with a web address or path as typed (text 8484 lines 0 to
// 3, naming the text); empty when it is a file's path (absolute, "~/",
// "file:" or a drive letter) or an http, https or ftp address or a "www."
// address whose site name holds a dot between two names, with no blank
// or control character. An empty text clears the field and passes.
std::string elWebAddressFault(const std::string& text);

// Runs link command 0 use value, 1 copy, 3 change value or 4 delete value
// (2, the separator, does nothing) on element elementIndex of the form at
// formIndex for record shown by host.
void elLinkFieldCommand(HostForm& host, RecordRec& record, int command, int16_t doing, int32_t formIndex,
                        int16_t elementIndex);
// The default action of a link field: opens the mail or web address, the
// related record (openMode 3: lets the user pick another one instead; on
// the main window with openMode 0: made the main window's current record;
// otherwise a modal record window on it), the folder (in the main window)
// or the stored file (a temporary copy under its old name, opened by the
// desktop). Lookups and id fields do nothing. openMode is the element's
// onevent_use1 for a left click, 0 from the menu and the keys.
void elLinkFieldUseValue(HostForm& host, RecordRec& record, int16_t doing, int16_t elementIndex,
                         int32_t openMode);
// The value editor of the kind: the input box (prompt text 580, 590 with
// Browse, 499; a mail or web address is trimmed and, while
// elMailAddressFault or elWebAddressFault finds it malformed, the message is
// shown and the box asks again with the text as typed), the record chooser, the folder chooser or the open-file
// dialog. Needs the right to change the record (refusal told) and to edit
// the element (silent). A cancelled dialog changes nothing and runs no
// change handling, except that a cancelled record chooser stores "0" over
// an id that names no readable record (an empty field stays empty). A
// chosen file replaces the field's stored file under its id, or is stored
// as a new one; a failed store keeps the old value.
void elLinkFieldChangeValue(HostForm& host, RecordRec& record, int16_t doing, int16_t elementIndex);

// Captions, states and visibility of the link items (mnuButt 0..4) of the
// element menus for element elementIndex and the record (the move submenu
// is hidden).
void elLinkFieldMenuStates(RecordRec& record, int32_t formIndex, int16_t elementIndex);

// The link field's events on a host, by control index.
void elLinkFieldMouseDown(int controlIndex, HostForm& host, RecordRec& record, int button, int shift,
                          double x, double y);
// Fires element event 1 (left) or 2 (right); when no script took it,
// prepares the element popup (shown and run for any button but the left);
// a left click then uses the value when the use item is available, else
// changes it when the change item is.
void elLinkFieldClick(HostForm& host, RecordRec& record, int controlIndex);
// The face underlined and marked focused (got) or plain (lost), redrawn.
void elLinkFieldGotFocus(HostForm& host, RecordRec& record, int controlIndex);
void elLinkFieldLostFocus(HostForm& host, RecordRec& record, int controlIndex);
void elLinkFieldKeyDown(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift);
// Keys released on a link field, when they went down there and neither the
// please-wait panel is up nor no database is open: Enter and Space use the
// value (else act as E), E and F2 change, C copies, D deletes it, each only
// when its menu item is available.
void elLinkFieldKeyUp(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift);
