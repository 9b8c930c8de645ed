// A stored query's result in the main window (see queryview.h).
#include "views/queryview.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/progress.h"
#include "core/colours.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/toolbar.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "forms/colmenu.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "views/panestate.h"
#include "views/resultpanes.h"
#include "views/strips.h"
#include "views/viewstate.h"

int16_t CurrentResultPane = -1;

namespace {
// The name of the query each pane shows, for its title "name (rows)".
std::array<std::string, 2> ShownQueryNames;
// The records each pane's last run listed, in the order the pane shows them
// (a column sort reorders them): the pane follows them as they go to the
// Recycle Bin, come back from it or are deleted for good.
std::array<std::vector<int32_t>, 2> RunIds;
// The pane's title says its results are out of date: a listed record was
// moved or edited while its query selects by folder or by rules, so the
// query could now find other records.
std::array<bool, 2> ResultsStale{};
// The database each pane's run listed records of.
std::array<QString, 2> RunDatabase;
// The run's records each pane left out because they went to the Recycle
// Bin: they come back when restored.
std::array<std::unordered_set<int32_t>, 2> RunBinned;
}  // namespace

namespace {

constexpr int32_t kToolbarBoxColour = uiRGB(240, 240, 240);
// Where the totals box stands in the result header, with and without the
// result tool bar.
constexpr int kTotalsLeftWithBar = 340;
constexpr int kTotalsTopWithBarPx = 3;
constexpr int kTotalsLeftAlone = 360;
constexpr int kTotalsTopAlonePx = 24;
// The Reports menu's items: the line under the query list, the print item.
constexpr int kRepMenuLine = 0;
constexpr int kRepMenuPrint = 2;
// Why "Print query results" is greyed.
constexpr int16_t kPrintNeedsResultsText = 8403;
// What a pane's title adds when its results are out of date.
constexpr int16_t kOutOfDateText = 8721;

Grid* paneGrid(int16_t pane) {
    const MainSurface& s = mainSurface();
    return pane == 0 ? s.ReportList : s.MReportList;
}

void openPane(const QueryResultsShow& show) {
    if (show.pane == 0) {
        int16_t on = show.noWindow == 0 ? -1 : 0;
        int16_t noArrange = 0;
        frSetReport(on, noArrange);
    } else {
        int16_t on = show.noWindow == 0 ? -1 : 0;
        int32_t listOnly = show.listOnly;
        frSetResultMode(on, listOnly);
    }
}

void drawToolbar(const QueryResultsShow& show) {
    if (show.showToolbar == 0) return;
    MainSurface& s = mainSurface();
    UserToolbars[kUserToolbarQuery] = glTextToToolbar(ParGet(show.props, "rep_toolbar"));
    QueryToolbarShown = -1;
    if (s.MReportPic) frDraw3DBox(*s.MReportPic, kToolbarBoxColour);
    if (s.mwDrawUserToolbar) s.mwDrawUserToolbar(kUserToolbarQuery);
}

void placeTotals(const QueryResultsShow& show) {
    Control* box = mainSurface().RepTotalsText;
    if (!box) return;
    if (show.showTotals == 0) {
        box->SetVisible(false);
        return;
    }
    const bool withBar = show.showToolbar != 0;
    const std::string text = withBar ? show.queryName + " | " + show.totalsText : show.totalsText;
    if (auto* label = dynamic_cast<Label*>(box)) label->SetCaption(text);
    box->Tag = text;
    box->SetWidth(uiScreenWidthTwips());
    if (withBar)
        box->Move(kTotalsLeftWithBar, uiPxToTwips(kTotalsTopWithBarPx));
    else
        box->Move(kTotalsLeftAlone, uiPxToTwips(kTotalsTopAlonePx));
    box->SetVisible(true);
}

void showFirstRecord(const QueryResultsShow& show, Grid& grid) {
    if (show.ids.empty()) return;
    grShowRecordRow(grid, show.ids.front());
    int32_t id = show.ids.front();
    frSetRecord(id, 0, 0, show.pane == 1 ? -1 : 0);
    grid.setFocus();
    int16_t skip = 0;
    frArrangeMain(skip);
}

}  // namespace

void frShowQueryResults(const QueryResultsShow& show) {
    const int16_t pane = show.pane == 0 ? 0 : 1;
    openPane(show);
    Grid* grid = paneGrid(pane);
    QueryShownIds[static_cast<size_t>(pane)] = show.queryId;
    RunIds[static_cast<size_t>(pane)] = show.ids;
    ResultsStale[static_cast<size_t>(pane)] = false;
    RunDatabase[static_cast<size_t>(pane)] = DbPath;
    RunBinned[static_cast<size_t>(pane)].clear();
    CurrentResultPane = pane;
    QueryToolbarShown = 0;
    if (grid) tsSet(*grid, show.props);
    ShownQueryNames[static_cast<size_t>(pane)] = show.queryName;
    std::string title = show.queryName + " (" + std::to_string(show.ids.size()) + ")";
    std::string kind = "rep";
    frSetResultTitle(pane, title, kind);
    if (grid) tsGroupRows(*grid, show.ids, {}, true);
    frUpdateResultMenu();
    drawToolbar(show);
    if (pane == 1) {
        MainSurface& s = mainSurface();
        if (s.RefreshRepButt0) {
            s.RefreshRepButt0->SetVisible(show.showRefresh != 0);
            s.RefreshRepButt0->Tag = std::to_string(show.queryId);
        }
        placeTotals(show);
    }
    if (show.offerPrint != 0 && suMsgBox(txtGet(1220, 2), vbYesNo + vbQuestion) == vbYes)
        frPrintQueryResults(show.vars ? *show.vars : VarFrame{});
    if (show.openWizard != 0) suShowWizard(7, std::string(), std::string());
    // From here on the results stand; a failing step does not undo them.
    if (show.showFirst != 0 && grid) showFirstRecord(show, *grid);
}

bool frSortQueryResults(int16_t pane, int32_t columnKey, bool descending) {
    Grid* grid = paneGrid(pane == 0 ? 0 : 1);
    if (!grid) return false;
    const std::vector<int32_t> ids = grListedRecordIds(*grid, false);
    // The sheet's form, else the query's, else (a list of mixed forms, as
    // Find copies) the first record's.
    int32_t formId = ParGetNum(grid->Tag, "ts_form_id");
    if (formId <= 0) {
        const int16_t query = adQueryIndexById(QueryShownIds[static_cast<size_t>(pane == 0 ? 0 : 1)], true);
        if (query >= 0) formId = Head.queries[static_cast<size_t>(query)].formId;
    }
    if (formId <= 0 && !ids.empty()) {
        RecordRec first;
        neLoadAdRec(ids.front(), first, false, false);
        formId = first.formId;
    }
    const auto count = static_cast<int32_t>(ids.size());
    std::vector<int32_t> order;
    SortOutcome outcome = SortOutcome::NoSort;
    {
        // A long list sorts as long work: the panel at once, Cancel keeps
        // the list as it was.
        std::optional<LongWork> work;
        if (count >= kLongWorkFrom) work.emplace(txtGet(kLongWorkText, kLongWorkSortLine));
        outcome = neSortRecordIds(ids, count, elColumnSortText(formId, columnKey, descending), order, !work);
        if (!work) mwProgress(200, "");
    }
    if (!neSortTold(outcome, count, false)) return false;
    const int32_t current = grCurrentRecordId(*grid);
    tsGroupRows(*grid, ids, order, true);
    if (current > 0) grShowRecordRow(*grid, current);
    grid->SetSortMark(std::to_string(columnKey), descending);
    // The run's records in the new order: those listed as sorted, then
    // those the list no longer shows (in the Recycle Bin now).
    std::vector<int32_t>& run = RunIds[static_cast<size_t>(pane == 0 ? 0 : 1)];
    const std::vector<int32_t> sorted = grListedRecordIds(*grid, false);
    const std::unordered_set<int32_t> listed(sorted.begin(), sorted.end());
    std::vector<int32_t> reordered = sorted;
    for (const int32_t id : run)
        if (!listed.count(id)) reordered.push_back(id);
    run = std::move(reordered);
    // The sort's reads and working memory go back to the system, as at the
    // end of the query that listed the results.
    coReleaseJobMemory();
    return true;
}

void frUpdateResultMenu() {
    MenuArray* menu = mainSurface().mnuRepM;
    if (!menu) return;
    const Grid* grid = CurrentResultPane < 0 ? nullptr : paneGrid(CurrentResultPane);
    const bool results = grid && grid->Model().DataRows() > 0;
    QAction& print = menu->Item(kRepMenuPrint);
    print.setEnabled(results);
    // Greyed, the item says what brings it to life.
    print.setToolTip(results ? QString() : codecToQString(txtGet(kPrintNeedsResultsText, 0)));
    menu->menu().setToolTipsVisible(true);
}

void frPrintQueryResults(const VarFrame& vars) { suShowPrintWindow(vars, RecordRec{}, "4", -1, 0); }

namespace {

// The pane's title: the query's name and its rows, and that the results
// are out of date when they are. Set only when it changes.
void retitlePane(int16_t pane, Grid& grid) {
    std::string title = ShownQueryNames[static_cast<size_t>(pane)] + " (" +
                        std::to_string(grListedRecordIds(grid, false).size()) + ")";
    if (ResultsStale[static_cast<size_t>(pane)]) title += " " + txtGetOr(kOutOfDateText, 0, "- out of date: run the query again");
    if (title == ResultPaneTitle[static_cast<size_t>(pane)]) return;
    std::string kind = ResultPaneKind[static_cast<size_t>(pane)];
    frSetResultTitle(pane, title, kind);
}

// Whether pane still shows its query's run: it lists query results (not
// Find's), of the same database, and each row is one of the run's records.
// A pane that does not forgets the run.
bool showsRun(int16_t pane, const Grid& grid) {
    const size_t p = static_cast<size_t>(pane);
    std::vector<int32_t>& run = RunIds[p];
    if (run.empty()) return false;
    bool shows = ResultPaneKind[p] == "rep" && RunDatabase[p] == DbPath;
    if (shows) {
        const std::unordered_set<int32_t> ofRun(run.begin(), run.end());
        for (const int32_t id : grListedRecordIds(grid, false))
            if (!ofRun.count(id)) shows = false;
    }
    if (!shows) run.clear();
    return shows;
}

// The records of the Recycle Bin; folder when it is the bin (as it now is).
std::unordered_set<int32_t> binRecords(const FolderRec& folder) {
    if (Head.recycleBinId <= 0) return {};
    FolderRec loaded;
    const FolderRec* bin = &folder;
    if (folder.id != Head.recycleBinId) {
        neLoadFolder(Head.recycleBinId, loaded, false, false);
        bin = &loaded;
    }
    const size_t n = std::min(bin->recordIds.size(), static_cast<size_t>(std::max(bin->recordCount, 0)));
    return {bin->recordIds.begin(), bin->recordIds.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Whether query id selects by folder (a folder other than the whole tree)
// or by rules: moving or editing one of its records can change what it
// finds.
bool selectsByFolderOrRules(int32_t queryId) {
    const int16_t index = adQueryIndexById(queryId, true);
    if (index < 0) return true;
    const QueryRec& query = Head.queries[static_cast<size_t>(index)];
    const std::string folder = ParGet(query.props, "folder");
    const bool wholeTree = ccVal(folder) == kMainFolderId && query.includeSubfolders != 0;
    if (!wholeTree) return true;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    return set >= 0 && static_cast<size_t>(set) < RuleSetList.items.size() &&
           RuleSetList.items[static_cast<size_t>(set)].ruleCount > 0;
}

}  // namespace

void frResultsFolderChanged(const FolderRec& folder) {
    if (folder.id <= 0) return;
    std::optional<std::unordered_set<int32_t>> bin;
    for (int16_t pane = 0; pane < 2; ++pane) {
        Grid* grid = paneGrid(pane);
        std::vector<int32_t>& run = RunIds[static_cast<size_t>(pane)];
        std::unordered_set<int32_t>& binned = RunBinned[static_cast<size_t>(pane)];
        if (!grid || QueryShownIds[static_cast<size_t>(pane)] <= 0 || !showsRun(pane, *grid)) continue;
        if (!bin) bin = binRecords(folder);
        // The run's records that are still results: not in the Recycle Bin,
        // not deleted for good. A record whose row another path took out
        // (moved out of the list to a folder) leaves the run; one that went
        // to the bin comes back when it is restored.
        const std::vector<int32_t> listed = grListedRecordIds(*grid, false);
        const std::unordered_set<int32_t> shown(listed.begin(), listed.end());
        std::vector<int32_t> wanted, kept;
        wanted.reserve(run.size());
        kept.reserve(run.size());
        for (const int32_t id : run) {
            if (bin->count(id)) {
                binned.insert(id);
                kept.push_back(id);
            } else if (!neIsElOfType(id, kTypeRecord) || (!shown.count(id) && !binned.count(id))) {
                binned.erase(id);
            } else {
                binned.erase(id);
                wanted.push_back(id);
                kept.push_back(id);
            }
        }
        run = std::move(kept);
        if (listed == wanted) {
            // Rows another path took out already: the title counts them.
            retitlePane(pane, *grid);
            continue;
        }
        const std::unordered_set<int32_t> keep(wanted.begin(), wanted.end());
        const bool onlyGone = listed.size() >= wanted.size() &&
                              std::all_of(wanted.begin(), wanted.end(), [&listed](int32_t id) {
                                  return std::find(listed.begin(), listed.end(), id) != listed.end();
                              });
        if (onlyGone) {
            // Records gone: their rows go, the rest stay as they are.
            for (auto it = listed.rbegin(); it != listed.rend(); ++it)
                if (!keep.count(*it)) grDeleteRecordRow(*grid, *it);
        } else {
            // Records back (restored from the Recycle Bin): the list again
            // in the run's order, on the record it stood on.
            const int32_t current = grCurrentRecordId(*grid);
            tsGroupRows(*grid, wanted, {}, true);
            if (current > 0 && keep.count(current)) grShowRecordRow(*grid, current);
        }
        retitlePane(pane, *grid);
    }
    frUpdateResultMenu();
}

void frResultsRecordsChanged(const std::vector<int32_t>& ids) {
    for (int16_t pane = 0; pane < 2; ++pane) {
        Grid* grid = paneGrid(pane);
        const size_t p = static_cast<size_t>(pane);
        if (!grid || QueryShownIds[p] <= 0 || ResultsStale[p] || !showsRun(pane, *grid)) continue;
        const std::vector<int32_t>& run = RunIds[p];
        const bool listedOne = std::any_of(ids.begin(), ids.end(), [&run](int32_t id) {
            return std::find(run.begin(), run.end(), id) != run.end();
        });
        if (!listedOne || !selectsByFolderOrRules(QueryShownIds[p])) continue;
        ResultsStale[p] = true;
        retitlePane(pane, *grid);
    }
}

void frForgetQueryResults() {
    for (std::vector<int32_t>& run : RunIds) run.clear();
    for (std::unordered_set<int32_t>& binned : RunBinned) binned.clear();
    ResultsStale = {};
}

void frGridDropMissingRecords(int16_t pane) {
    Grid* grid = paneGrid(pane == 0 ? 0 : 1);
    if (!grid) return;
    const std::vector<int32_t> ids = grListedRecordIds(*grid, false);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (!neIsRecordReadable(*it)) grDeleteRecordRow(*grid, *it);
}

void frSetReportList() {
    const MainSurface& s = mainSurface();
    const int32_t count = std::clamp<int32_t>(Head.queryCount, 0, static_cast<int32_t>(Head.queries.size()));
    bool anyShown = false;
    if (s.mnuRep2) {
        for (int32_t i = 0; i < count; ++i) {
            const QueryRec& q = Head.queries[static_cast<size_t>(i)];
            QAction& item = s.mnuRep2->Item(i);
            s.mnuRep2->SetCaption(i, glCaptionText(q.name));
            item.setData(QString::number(q.id));
            const bool shown = ccVal(ParGet(q.props, "nomenu")) == 0;
            item.setVisible(shown);
            anyShown = anyShown || shown;
        }
        // Every item past the queries goes, the menu's first item too when
        // there is no query (the items run from 0 without a gap).
        for (int32_t i = count; s.mnuRep2->Exists(i); ++i) s.mnuRep2->Item(i).setVisible(false);
    }
    if (s.mnuRepM) s.mnuRepM->Item(kRepMenuLine).setVisible(anyShown);
}
