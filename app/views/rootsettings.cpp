// A folder's own settings and the user-operation menu (see rootsettings.h).
#include "views/rootsettings.h"

#include <QAction>

#include <algorithm>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "sheets/gridlists.h"
#include "ui/controls.h"
#include "views/viewstate.h"

namespace {

// The slot of the first sheet of the form of folder's first record; -1 when
// the folder holds no record or that form has no sheet.
int32_t recordsFormSheet(const FolderRec& folder) {
    // The count and the list are separate fields, so both are tested before the first id is read.
    if (folder.recordCount <= 0 || folder.recordIds.empty()) return -1;
    RecordRec first;
    neLoadAdRec(folder.recordIds[0], first, false, false);
    if (first.id <= 0 || first.formId <= 0) return -1;
    const int32_t slot = grSheetIndexByForm(TableSheetList, first.formId);
    const std::string& sheet = TableSheetList.texts[static_cast<size_t>(slot)];
    // The slot found is checked against the form number, because the lookup's answer alone does
    // not prove that the sheet belongs to this form.
    return ParGetNum(sheet, "ts_form_id") == first.formId ? slot : -1;
}

}  // namespace

// Settles which table sheet the folder uses and writes its id back into folder; frSetRoot ticks
// the sheet menu by that id afterwards. The text is returned as a copy, so the caller can change
// columns without touching the shared list.
std::string frRootSheet(FolderRec& folder) {
    // Ids from 1 to 999 are form numbers, not sheet ids: they are exchanged for the id of the
    // sheet found for that form.
    if (folder.tableSheetId >= 1 && folder.tableSheetId <= 999) {
        const int32_t slot = grSheetIndexByForm(TableSheetList, folder.tableSheetId);
        folder.tableSheetId = ParGetNum(TableSheetList.texts[static_cast<size_t>(slot)], "ts_id");
    }
    if (folder.tableSheetId < 1) folder.tableSheetId = kDefaultSheetId;
    // A client's own choice, kept under a key such as "root_vs42" for folder 42, overrides the
    // folder's sheet. It is read before the lookup, so a choice that no longer exists falls back
    // to the default too.
    if (neNetMode() == kNetClient) {
        const std::string chosen = ParGet(ClientViewSettings, "root_vs" + std::to_string(folder.id));
        if (!chosen.empty()) folder.tableSheetId = ParGetNum(ClientViewSettings, "root_vs" + std::to_string(folder.id));
    }
    int32_t slot = grSheetIndexById(TableSheetList, folder.tableSheetId);
    if (slot < 0) {
        folder.tableSheetId = kDefaultSheetId;
        slot = grSheetIndexById(TableSheetList, kDefaultSheetId);
    }
    if (slot < 0) {
        // Without the built-in list, slot 0 may be any form's sheet, whose
        // element columns would all stay empty for the folder's records:
        // the first sheet of their form is taken before it.
        slot = recordsFormSheet(folder);
        if (slot >= 0) folder.tableSheetId = ParGetNum(TableSheetList.texts[static_cast<size_t>(slot)], "ts_id");
        else slot = 0;
    }
    // Slot 0 is the last resort, so the list must hold at least one sheet.
    return TableSheetList.texts[static_cast<size_t>(slot)];
}

// Returns the id of the folder whose bar was taken, or 0 for none; bar is written only in the
// first case. Example: folder 12 has the value 2 and its parent 7 has 1, so bar is filled from 7
// and 7 is returned.
int32_t frRootToolbar(const FolderRec& folder, ToolbarRec& bar) {
    std::vector<int32_t> visited;
    FolderRec parent;
    const FolderRec* f = &folder;
    for (;;) {
        switch (ParGetNum(f->props, "root_toolbar_show")) {
        case 1:
            bar = glTextToToolbar(ParGet(f->props, "root_toolbar"));
            return f->id;
        case 2: {
            // Entered before the parent is looked up, so a folder that is its own parent is caught
            // as well.
            visited.push_back(f->id);
            const int32_t up = f->parentId;
            // A folder met again means the parent chain loops: no bar.
            if (up <= 0 || std::find(visited.begin(), visited.end(), up) != visited.end()) return 0;
            FolderRec next;
            neLoadFolder(up, next, true, false);
            if (next.hidden == 2) return 0;  // no such folder
            // next ends with this pass of the loop; parent lives on, so f can point to it.
            parent = std::move(next);
            f = &parent;
            break;
        }
        default:
            return 0;
        }
    }
}

void frApplyRootLayout() {
    switch (ParGetNum(RootNow.props, "root_layout")) {
    case 0:
        FormAreaHidden = 0;
        ViewRecords = -1;
        break;
    case 1:
        FormAreaHidden = -1;
        ViewRecords = -1;
        break;
    case 2:
        FormAreaHidden = 0;
        ViewRecords = 0;
        break;
    // Any other value keeps the flags as the folder shown before left them.
    default:
        break;
    }
    // The form runtime leaves the hidden form alone (its scroll bars too).
    MainListOnly = FormAreaHidden;
}

void frRunRootScript(VarFrame& vars) {
    if (ccVal(ParGet(RootNow.props, "root_script_run")) != 1) return;
    const std::string line = ParGet(RootNow.props, "root_script");
    // vars is the caller's frame: when the content panel is shown, frSetRoot passes the same one
    // to the special view next.
    bbRunActionLineWithVars(line, RecordNow, actionHooks().mainHost(), vars, 0, -1);
}

// With userOpMenu the items sit under that one action, which is shown or hidden as a whole; with
// null the items themselves are shown or hidden.
void frSetUserOpMenu(MenuArray& items, QAction* userOpMenu, const RecordRec& record) {
    const int32_t fi = frFormIndex(record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return;
    const std::string& props = FormsTable[static_cast<size_t>(fi)].props;
    const int32_t n = std::max(ParGetNum(props, "pmenu_n"), int32_t{0});
    const bool recordWindow = userOpMenu != nullptr;
    if (n > 0) {
        if (recordWindow) userOpMenu->setVisible(true);
        // Runs one past the last operation: with pmenu_n = 3, items 0 to 2 get names and item 3 is
        // the separator, which stays hidden under userOpMenu.
        for (int32_t i = 0; i <= n; ++i) {
            QAction& item = items.Item(i);
            item.setVisible(true);
            if (i == n) {
                items.SetCaption(i, "-");
                if (recordWindow) item.setVisible(false);
            } else {
                // The item may have been the separator of a form with fewer operations.
                item.setSeparator(false);
                items.SetCaption(i, glCaptionText(ParGet(props, "pmenu_" + std::to_string(i) + "_name")));
            }
        }
        // Hides what a form with more operations left behind; the indexes must have no gap, as the
        // loop ends at the first missing one.
        for (int32_t i = n + 1; items.Exists(i); ++i) items.Item(i).setVisible(false);
        return;
    }
    if (recordWindow) {
        userOpMenu->setVisible(false);
        return;
    }
    for (int32_t i = 0; items.Exists(i); ++i) items.Item(i).setVisible(false);
}
