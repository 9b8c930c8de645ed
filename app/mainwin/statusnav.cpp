// The main window's status labels and record navigation (see statusnav.h).
#include "mainwin/statusnav.h"

#include <algorithm>
#include <string>

#include "core/services.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "records/fieldvalues.h"
#include "records/runstate.h"
#include "sheets/gridevents.h"
#include "sheets/gridlists.h"
#include "views/dbcmds.h"
#include "views/panelayout.h"
#include "views/resultpanes.h"

namespace {

void navBeep() {
    if (formHooks().beep) formHooks().beep();
}

// Shows a record as the navigation does: the grid's selection follows.
void navShowRecord(int32_t id) { frSetRecord(id, 0, 0, 0); }

// Moves the grid by one row forward or back; false at an end.
bool navStep(Grid& grid, bool forward) { return grStepRow(grid, forward ? 2 : 1); }

}  // namespace

void mwUpdateStatusLabs() {
    MainForm& m = mwMainForm();
    const bool shown = CurrentUserIndex != -1 && !NoDatabaseOpen;
    for (int i = 0; i <= 2; ++i) m.StatusLab[i].SetVisible(shown);
    if (!shown) return;
    m.StatusLab[0].SetCaption(txtGet(2800, static_cast<int16_t>(neNetMode())));
    std::string user;
    if (CurrentUserIndex >= 0 && static_cast<size_t>(CurrentUserIndex) < UserList.items.size())
        user = UserList.items[static_cast<size_t>(CurrentUserIndex)].login;
    m.StatusLab[1].SetCaption(user);
    // Without a logged-in name (a database without users) there is nobody to show.
    m.StatusLab[1].SetVisible(!user.empty());
    // The labels took the widths of their new texts: the pane layout places
    // them again at the right of the status bar (when the window shows, if
    // the start holds the layout until then).
    int16_t drag = 0;
    if (!frPaneLayoutHeld()) frLayoutPanes(drag);
}

void mwNavGrid(Grid& grid, int32_t index) {
    if (index < 0 || index > 3) return;
    GridStore& s = grid.Model();
    if (s.DisplayRows() <= 0) return;
    const int32_t first = s.RowIndexCount() - s.DisplayRows();
    const int32_t last = s.RowIndexCount() - 1;
    const int32_t cur = grid.RowIndex();
    if (((index == 0 || index == 1) && cur == first) || ((index == 2 || index == 3) && cur == last)) {
        navBeep();
        return;
    }
    if (index == 0) {
        grid.SetRowIndex(first);
        if (s.RowKind(first) == grkGroupHeader) index = 2;
    } else if (index == 3) {
        grid.SetRowIndex(last);
        if (s.RowKind(last) == grkGroupFooter) index = 1;
    }
    if (index == 1 || index == 2) {
        const bool forward = index == 2;
        navStep(grid, forward);
        for (int tries = 0; tries < 3; ++tries) {
            const int32_t at = grid.RowIndex();
            const int kind = s.RowKind(at);
            if (kind == grkGroupHeader) {
                const int group = s.GroupAt(at);
                if (group >= 0) s.SetGroupCollapsed(group, false);
                grid.viewport()->update();
                navStep(grid, forward);
            } else if (kind == grkGroupFooter) {
                navStep(grid, forward);
            } else {
                break;
            }
        }
    }
    if (s.RowKind(grid.RowIndex()) == grkData) {
        bool cancel = false;
        grOnSelectRecord(grid, cancel, false, true, false);
    }
}

void mwNavFolder(int32_t index) {
    if (index < 0 || index > 3) return;
    const int32_t count = std::min<int32_t>(RootNow.recordCount, static_cast<int32_t>(RootNow.recordIds.size()));
    // The folder shows no records.
    if (RootNow.viewFlag == -1 || count <= 0) return;
    const int32_t p = adFolderRecordIndex(RecordNow.id, RootNow);
    const auto at = [](int32_t i) { return RootNow.recordIds[static_cast<size_t>(i)]; };
    switch (index) {
    case 0: navShowRecord(at(0)); break;
    case 1:
        if (p == 0) navBeep();
        else navShowRecord(at(p - 1));
        break;
    case 2:
        if (p >= count - 1) navBeep();
        else navShowRecord(at(p + 1));
        break;
    case 3: navShowRecord(at(count - 1)); break;
    default: break;
    }
}

void mwCalcErrorButton(int index) {
    if (index == 1) {
        cmdResetCalcErrors();
        return;
    }
    if (index != 0) return;
    MainForm& m = mwMainForm();
    if (RunNow.calcErrorRecordId > 0) navShowRecord(RunNow.calcErrorRecordId);
    suMsgBox(m.ccErrPic.Tag, vbInformation, "");
}

void MainForm::UpdateStatusLabs() { mwUpdateStatusLabs(); }

void MainForm::frNavRecords(int32_t index) {
    if (!MReportList.isHidden()) mwNavGrid(MReportList, index);
    else mwNavFolder(index);
}

void MainForm::UpdateFormRecord() {
    int32_t id = RecordNow.id;
    frSetRecord(id, -1, 0, -1);
}
