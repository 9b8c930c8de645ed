// The record-level actions behind the attachments and links menus of the
// main window and the record window: opening one attached file, the
// attachment manager, adding files, opening a linked record, adding a link
// through the record chooser, removing links through a tick list,
// refreshing the menus and the main window's strip after a change; and the
// form's "on select" action, run once when a record becomes current.
//
// Attachments live in the record's field -10 (a parameter text: filen and,
// per attachment i, file<i>id, file<i>addedfrom, file<i>modified,
// file<i>size); links in field -20 (record ids separated by blanks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "persist/model.h"

class HostForm;
class AttForm;

// The field that keeps a record's links to other records.
inline constexpr int32_t kRecordLinksField = -20;

// The dialogs these actions open, replaceable so that the actions can be
// driven without them. Defaults are the program's own dialogs.
struct AttLinkHooks {
    // The open-file dialog with several files allowed: the answer (one
    // full path, or the folder, Chr(0) and the names joined by Chr(0)) or
    // "cancel". Default: suOpenFileDialog.
    std::function<std::string(const std::string& filter, const std::string& title)> openFiles;
    // The tick list: texts (Chr(8), "1", text), keys and icon codes of
    // count entries, caption and label. Returns the keys still ticked
    // joined by CR LF; cancelled is set when the user cancelled. Default:
    // suSelectFromList, cancelled from the list window's CancelButt tag.
    std::function<std::string(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                              const std::vector<std::string>& icons, int32_t count,
                              const std::string& caption, const std::string& label, bool& cancelled)>
        tickList;
    // One record of any form chosen in the record chooser for the caller's
    // record: its id as text; cancelled set when the chooser was cancelled.
    // Default: suSelectRecords (no new-record button, no preselection,
    // default folder) with SelectRootCancelTag.
    std::function<std::string(const RecordRec& record, bool& cancelled)> chooseRecord;
    // Opens a record in the record window, modal over the main window.
    // Default: suEditRecords with the one id.
    std::function<void(int32_t recordId)> editRecord;
    // The attachment manager's choice of the folder its Save writes into:
    // the folder (ending in "/") or "cancel". Default: the folder dialog
    // with the title, starting in the folder chosen last (the Documents
    // folder at first).
    std::function<std::string(const std::string& title)> chooseFolder;
    // Shows the attachment manager modally. Default: uiShowModal.
    std::function<void(AttForm& form)> showManager;
};
AttLinkHooks& attLinkHooks();
void attLinkHooksReset();

// The record id for which the on-select action ran last (0 before the
// first run); one for the whole program, shared by all windows.
extern int32_t LastOnSelRecordId;

// Splits the answer of the open-file dialog into full paths: an answer
// without Chr(0) is one path; otherwise the text before the first Chr(0) is
// the folder and each following name (ended by Chr(0) or the end) is joined
// to it with "/" (none added when the folder already ends with "/" or
// "\"). Empty names are skipped. "" gives no path.
std::vector<std::string> elSplitFileAnswer(const std::string& answer);

// Copies attachment n of the record into the run's temporary folder under
// the name it was added with (a taken name gets a number) and opens the
// copy with the desktop's program. An n outside 0..filen-1 opens nothing.
void elOpenAttachment(RecordRec& record, int16_t n);

// Opens the attachment manager on a copy of the record's attachments
// (deleting needs the right to change the record and operation right 48);
// after it closed, with a database still open, stores the manager's list
// into field -10 and refreshes the host's menus and strip.
void elAttachmentManager(HostForm& host, RecordRec& record);

// Asks for files (several at once) and attaches each in the order the
// dialog gave them; refreshes the menus and strip after. Nothing when the
// disk is nearly full and the user does not go on, when the record may not
// be changed, when a record window editing it refuses to finish, or when
// the dialog is cancelled. Every chosen file is offered to the record (a
// file that cannot be stored is told by adAddFileToRecord; the others are
// still added).
void elAddAttachments(HostForm& host, RecordRec& record);

// Opens the record whose id the text holds (0 outside the 32-bit range) in
// the record window; a missing record, or one the user may not see, shows
// text 1180 line 2 with the exclamation icon.
void elOpenLinkedRecord(const std::string& idText);

// Offers the record's links as a tick list (all ticked, in list order) and
// stores the ones left ticked, in the answer's order. Nothing when the
// record may not be changed (text 1851) or the list was cancelled.
void elDeleteRecLink(HostForm& host, RecordRec& record);

// Lets the user choose one record and adds it to the record's links (an
// id already linked changes nothing); then refreshes the menus. Nothing
// when the record may not be changed or the chooser was cancelled.
void elAddRecLink(HostForm& host, RecordRec& record);

// Rebuilds the host's record menus for the record and, on the main window,
// its attachments and links strip.
void elRefreshRecMenus(HostForm& host, RecordRec& record);

// Runs the form's "onsel" action line for the record on the host when the
// form's "onsel_use" is 1 and the record differs from the one the action
// last ran for (then remembered). Selecting the same record again runs
// nothing.
void elOnSel(HostForm& host, RecordRec& record);

// Registers elOnSel as the form hooks' elOnSel.
void frInstallAttLinkHooks();
