// The record grid the user worked in last (see gridfocus.h).
#include "mainwin/gridfocus.h"

#include <QApplication>
#include <QPointer>

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "records/paramtexts.h"
#include "records/queries.h"
#include "sheets/gridlists.h"
#include "ui/picklists.h"
#include "views/cmdhooks.h"

namespace {

QPointer<Grid> lastGrid;
QPointer<Grid> mainGrid;
// The result lists: ReportList (the results pane's) and MReportList (result
// mode's).
QPointer<Grid> paneList;
QPointer<Grid> modeList;

// The description kind of a record-set parameter text.
constexpr int16_t kRecordSetDescription = 120;

int32_t rowsOf(const Grid* g) { return g ? g->Model().DataRows() : 0; }

bool shownIn(const Grid* g) { return g && g->isVisibleTo(g->window()); }

RecordGridState mainRecordGrids() {
    RecordGridState s;
    const Grid* last = lastGrid ? lastGrid.data() : mainGrid.data();
    s.lastGridExists = last != nullptr;
    s.lastGridSelected = last ? grSelectedCount(*last) : 0;
    s.reportListRows = rowsOf(paneList);
    s.reportListVisible = shownIn(paneList);
    s.mReportListRows = rowsOf(modeList);
    s.mReportListVisible = shownIn(modeList);
    // The last query's results are in the list of the pane kind it ran into.
    const bool inMode = QueryPaneKind != 0;
    s.queryGrid = inMode ? kSetMReportList : kSetReportList;
    s.queryRows = inMode ? s.mReportListRows : s.reportListRows;
    s.queryVisible = inMode ? s.mReportListVisible : s.reportListVisible;
    return s;
}

std::vector<int32_t> lastGridSelection() {
    const Grid* g = lastGrid ? lastGrid.data() : mainGrid.data();
    return g ? grSelectedRecordIds(*g, true) : std::vector<int32_t>{};
}

std::vector<int32_t> resultListRecordIds(int16_t list) {
    const Grid* g = list == 0 ? paneList.data() : modeList.data();
    return g ? grListedRecordIds(*g, true) : std::vector<int32_t>{};
}

}  // namespace

void mwInstallGridFocusHooks() {
    actionHooks().focusedGridSelection = lastGridSelection;
    actionHooks().resultListIds = resultListRecordIds;
}

Grid* mwLastRecordGrid() { return lastGrid.data(); }

bool mwLastGridIsMain() {
    const Grid* g = lastGrid.data();
    return g == nullptr || g == mainGrid.data();
}

void mwAttachGridFocus(MainForm& m) {
    lastGrid = nullptr;
    mainGrid = &m.MainGrid;
    Grid* grids[] = {&m.MainGrid, &m.ReportList, &m.MReportList};
    QObject::connect(qApp, &QApplication::focusChanged, &m, [grids](QWidget*, QWidget* now) {
        // The grid, or a control inside it, took the focus; elsewhere the
        // last grid is kept.
        for (QWidget* w = now; w != nullptr; w = w->parentWidget())
            for (Grid* g : grids)
                if (w == g) {
                    lastGrid = g;
                    return;
                }
    });
    commandHooks().lastRecordGrid = [] { return mwLastRecordGrid(); };

    paneList = &m.ReportList;
    modeList = &m.MReportList;
    mwInstallGridFocusHooks();
    PickListHooks& picks = pickListHooks();
    picks.recordGrids = mainRecordGrids;
    picks.recordSetDescription = [](const std::string& text) {
        return tfParamValueText(kRecordSetDescription, text);
    };
}

void mwDetachGridFocus() {
    lastGrid = nullptr;
    mainGrid = nullptr;
    paneList = nullptr;
    modeList = nullptr;
    // No grid: the main grid is taken (and the record sets give none).
    commandHooks().lastRecordGrid = CommandHooks{}.lastRecordGrid;
    // The main window is the only one to set the pick lists' hooks.
    pickListHooksReset();
}
