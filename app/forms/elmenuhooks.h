// What the element menus and the commands behind them need of dialogs,
// windows and routines that live elsewhere or come later: the record and
// folder choosers, the record window, the list and file dialogs, the
// record grid's column commands, the image commands, deleting records
// through the folder's delete command and the rich-text editor of the
// results window. Each is a replaceable routine; the defaults are the
// program's own dialogs, or do nothing where the routine is not built yet,
// so that the element commands work (and are tested) without them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "persist/model.h"

class ElementMenus;
class HostForm;

struct ElementMenuHooks {
    // ---- Dialogs (defaults: the program's own).
    // The record chooser, single choice with its new-record button, on form
    // formId starting in folder folderId with preselected selected (0:
    // none), the element's options as its input settings: the chosen id as
    // text; cancelled set when it was cancelled (it then answers the
    // preselected record, or "0"). Default: suSelectRecords with
    // SelectRootCancelTag.
    std::function<std::string(int32_t selected, const RecordRec& record, int32_t formId, int32_t folderId,
                              const std::string& settings, bool& cancelled)>
        chooseRecord;
    // The record-input chooser on form formId in folder folderId with the
    // element's options as its input settings: the chosen ids separated by
    // blanks or line breaks, "" for none. Default: suInputRecords.
    std::function<std::string(const RecordRec& record, int32_t formId, int32_t folderId,
                              const std::string& settings)>
        inputRecords;
    // The folder chooser starting at folder currentId with the element's
    // options: the chosen id; cancelled set when it was cancelled. Default:
    // suSelectFolder with SelectRootCancelTag.
    std::function<int32_t(int32_t currentId, const std::string& settings, bool& cancelled)> selectFolder;
    // The record window, modal, on ids starting at startId, restoring host
    // as the current host after. Default: suEditRecords.
    std::function<void(HostForm* host, const std::vector<int32_t>& ids, int32_t startId)> editRecords;
    // Records ticked among ids in the list dialog's check-list mode: the
    // ticked ids separated by blanks. Default: suPickFromRecords.
    std::function<std::string(const std::vector<int32_t>& ids, const std::string& caption)> pickRecords;
    // The open-file dialog (one file) and the save-file dialog: the path or
    // "cancel". Defaults: suOpenFileDialog, suSaveFileDialog.
    std::function<std::string(const std::string& filter)> openFile;
    std::function<std::string(const std::string& filter, const std::string& title, const std::string& name)>
        saveFile;

    // ---- Routines not built yet (defaults: harmless).
    // The record grid's column menu for the column key: captions of the
    // column items and the states of the quick-filter items (mnuCombo 8,
    // 9). Default: 8 and 9 hidden.
    std::function<void(ElementMenus& menus, int32_t columnKey)> columnMenuStates;
    // A column command of the record grid (4, 5 sort, 7 filter, 8 clear
    // this filter, 9 clear all filters, 11 totals) for the column key.
    // Default: nothing.
    std::function<void(int command, int32_t columnKey)> columnCommand;
    // The image command runner of an image element at a position text ("",
    // "mouse", "image" or "x y"). Default: elImageCommand.
    std::function<void(int controlIndex, HostForm& host, RecordRec& record, const std::string& position)>
        imageCommand;
    // Deletes the records of folder through the folder's record-delete
    // command without asking; true when it reports the deletion done.
    // Default: false (nothing deleted).
    std::function<bool(FolderRec& folder, const std::vector<int32_t>& ids)> deleteRecords;
    // The results window in its rich-text mode, modal, on value with the
    // caption: the edited text; cancelled set when closed by its cancel
    // button. Default: cancelled, value unchanged.
    std::function<std::string(const std::string& value, const std::string& caption, bool& cancelled)>
        editRichText;

    // ---- The column menu's totals.
    // The results window in its totals mode, not modal, showing text.
    // Default: nothing.
    std::function<void(const std::string& text)> showTotals;
};

// The hooks in use (defaults until replaced) and their reset.
ElementMenuHooks& elementMenuHooks();
void elementMenuHooksReset();
