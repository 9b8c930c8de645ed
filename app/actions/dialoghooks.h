// The windows the field, variable, file and attachment actions open, and
// the element controls they drive, as replaceable routines. The engine
// stays headless: each default does what the engine alone can do (as a
// rule nothing, or the answer of a cancelled dialog), so every handler runs
// and is tested without windows. The dialogs, forms and main-window
// libraries register the real routines at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

class ActionHost;

struct ActionDialogHooks {
    // ---- shared dialogs ----
    // Edits a multi-line list text under label; true when confirmed (text
    // then holds the edited text), false when cancelled (text unchanged).
    // Default: cancelled.
    std::function<bool(std::string& text, const std::string& label)> editListText;
    // The single-choice list dialog over texts with their keys and icon
    // codes, currentKey selected, caption and label; the number after the
    // four-character prefix of the key chosen (suKeyNumber), 0 or below when
    // cancelled. Default: 0.
    std::function<int32_t(const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                              const std::vector<std::string>& icons, const std::string& currentKey,
                              const std::string& caption, const std::string& label)>
        selectFromList;
    // The main window's drop-down menu at the mouse, item i showing
    // texts[i] (the items beyond the list hidden); the index of the item
    // chosen, or -1 when the menu closed without a choice. Default: -1.
    std::function<int32_t(const std::vector<std::string>& texts)> popupChoice;
    // Gives the date picker of the main window its title ("" the default
    // title). Default: nothing.
    std::function<void(const std::string& title)> setInputTitle;
    // The date picker opened on year, month, day; true with the date chosen
    // in them, false when cancelled. Default: cancelled.
    std::function<bool(int& year, int& month, int& day)> pickDate;
    // The open-file dialog (filter, title, one file): the path chosen, or
    // "cancel". Default: "cancel".
    std::function<std::string(const std::string& filter, const std::string& title)> openFile;
    // A new record of form formId pre-filled from the variables prefix +
    // element name of vars, entered in the record window in input mode; the
    // entered values are written back into those variables. Default:
    // nothing.
    std::function<void(int32_t formId, const std::string& prefix, VarFrame& vars, const std::string& title)>
        inputRecordFromVariables;
    // The record chooser for one record of form formFilter (-1: any form)
    // starting in folderId, with the "new record" button, no preselected
    // record and settings the input-record settings: the chosen id as text,
    // a number below 1 for none. Default: "0".
    std::function<std::string(const RecordRec& record, int32_t formFilter, int32_t folderId,
                              const std::string& settings)>
        selectOneRecord;
    // The record chooser for several records (formFilter -1: any form;
    // recordsText: the ids it lists, "" the folder's): the chosen ids
    // separated by CR LF or blanks, "" for none. Default: "".
    std::function<std::string(const RecordRec& record, int32_t formFilter, int32_t folderId,
                              const std::string& settings, const std::string& recordsText)>
        inputRecords;
    // The records of ids by their titles: one id ("0" none) when single,
    // else the chosen ids separated by blanks. Default: "0" / "".
    std::function<std::string(const std::vector<int32_t>& ids, const std::string& caption, bool single)>
        pickFromRecords;

    // ---- element controls on a host window ----
    // (elementIndex is the element's position in the form of formIndex.)
    // Rebuilds the element's control (a combo reloads its items). Default:
    // nothing.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>
        rebuildElement;
    // Shows the record's value of the element in its control. Default:
    // nothing.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)> showValues;
    // Gives the element's control the focus. Default: nothing.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>
        focusElement;
    // Opens the element's change dialog by its kind (image: the picture
    // from a file; text: what a double-click does; link field: its edit;
    // multi-relational grid: linking records). Default: nothing.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>
        changeElement;
    // Drops the cached element edit rights, applies the element's visibility
    // and locks its control unless it may be edited. Default: nothing.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>
        refreshElementState;
    // Loads the picture at path (a file or a web address) into the image
    // element: checks it is a picture, stores it and fires the change
    // handling. Default: bbHeadlessLoadImage.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex,
                       const std::string& path)>
        loadImage;
    // Deletes the image element's stored picture and empties the field.
    // Default: bbHeadlessClearImage.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>
        clearImage;
    // Spell-checks the element's control on the main window. Default:
    // nothing.
    std::function<void(RecordRec& record, int32_t formIndex, int32_t elementIndex)> spellCheckElement;

    // ---- attachment and link menus ----
    // Rebuilds the record's attachment and link menus in host and, when
    // host is the main window, its strip of attachments and links.
    // Default: nothing.
    std::function<void(ActionHost* host, RecordRec& record)> refreshRecLinks;
    // Rebuilds the record's attachment and link menus in host. Default:
    // nothing.
    std::function<void(ActionHost* host, RecordRec& record)> fillRecMenus;
    // Redraws the main window's strip of attachments and links. Default:
    // nothing.
    std::function<void()> drawRecLinks;

    // ---- query and export pickers of "report" and "exportto" ----
    // A query of any form, those marked "nomenu" left out, under the
    // default caption: the chosen id, 0 or below when cancelled. Default:
    // -1 (cancelled).
    std::function<int32_t()> pickQuery;
    // One of the five export-template groups: 0..4, or -1 when cancelled.
    // Default: -1.
    std::function<int16_t()> pickExportTemplateGroup;
    // Opens the wizard of a type with a parameter text and a tag; true when
    // it was finished. Default: false.
    std::function<bool(int16_t type, const std::string& param, const std::string& tag)> showWizard;
};

// The hooks in use (defaults until replaced).
ActionDialogHooks& actionDialogHooks();
// Restores every hook to its default.
void actionDialogHooksReset();

// The headless picture load: refuses a path that holds no readable picture
// ("Can't change image field - file '<name>' does not contain image."),
// otherwise stores the file and puts its file value into the field.
void bbHeadlessLoadImage(RecordRec& record, int32_t elementId, const std::string& path);
// The headless picture clear: deletes the stored file the field names and
// empties the field.
void bbHeadlessClearImage(RecordRec& record, int32_t elementId);

// The variables the record chooser evaluates its settings with: filled
// from the caller's frame while "var_input_rset" shows the chooser, empty
// otherwise.
extern VarFrame ChooserVarFrame;
