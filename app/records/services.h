// What the records layer needs of the layers above it: the views (record
// titles, menu icons, the calculation-error indicator) and the action
// engine (variables, record-set texts) as two small services that
// the program registers at start-up and tests fake; and function slots for
// routines of higher subsystems (value formats, stored queries, the report
// being printed, the export running), each filled by the subsystem that
// builds it. Without a registration each answers with the default its
// comment gives, which is what the records layer alone can do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/varframe.h"
#include "formula/formulahost.h"
#include "persist/model.h"
#include "records/recordhost.h"

// The main window's record grid (other grid numbers name query lists).
inline constexpr int32_t kMainGrid = 0;

struct QueryResultsShow;

class RecordViewsService {
public:
    virtual ~RecordViewsService() = default;
    // The title text of a record (its form's title element as shown).
    virtual std::string recordTitle(const RecordRec& record) = 0;
    // Makes sure the main window's menu image list holds the icon of the
    // code and gives its index there as text.
    virtual std::string menuIconIndex(const std::string& iconCode) = 0;

    // ---- stored queries' results (default bodies: a session without windows) ----
    // Shows a query's result as the run describes it (pane, grid, toolbar,
    // refresh button, totals, printing, wizard, first record). Default: nothing.
    virtual void showQueryResults(const QueryResultsShow& show) { (void)show; }
    // Removes the rows of records that no longer exist or may not be read
    // from the results grid of pane (0 results pane, 1 result mode).
    virtual void gridDropMissingRecords(int16_t pane) { (void)pane; }
    // Enables the Reports menu's print item when the results grid has rows.
    virtual void updateResultMenu() {}
    // Opens the print window for the query result list.
    virtual void printQueryResults(const VarFrame& vars) { (void)vars; }
    // Shows or hides the main window's calculation-error indicator; a
    // non-empty message becomes its tag (the last error).
    virtual void calcErrorIndicator(bool visible, const std::string& message) = 0;

    // ---- folders and records (default bodies: a session without windows) ----
    // Opens folder id in the main window (its content shown again by the
    // current rights), with record selectRecordId preselected when above 0.
    // Default: nothing.
    virtual void setRoot(int32_t folderId, int32_t selectRecordId) {
        (void)folderId;
        (void)selectRecordId;
    }
    // The id of the form the main window shows, -1 when none. Default: -1.
    virtual int32_t shownFormId() { return -1; }
    // Opens the record window modally on the new record (form at FormsTable
    // position formIndex); true when it was closed by cancelling.
    // Default: false.
    virtual bool newRecordWindow(int32_t formIndex, int32_t recordId) {
        (void)formIndex;
        (void)recordId;
        return false;
    }
    // Deletes the records (the delete command, without asking).
    // Default: nothing.
    virtual void deleteRecords(const std::vector<int32_t>& ids) { (void)ids; }
    // Takes away a new record the current user made and leaves untouched
    // or cancels, without asking and without needing full rights on it.
    // Default: deleteRecords.
    virtual void dropNewRecord(int32_t id) { deleteRecords({id}); }
    // True when the main window shows its folder without the record list.
    // Default: false.
    virtual bool rootShownWithoutList() { return false; }
    // Appends a main-grid row per record, the grid's redraw suspended
    // around it; withProgress shows the clone progress (text 2700).
    // Default: nothing.
    virtual void addRecordRows(const std::vector<int32_t>& ids, bool withProgress) {
        (void)ids;
        (void)withProgress;
    }
    // Shows record id in the main window (frSetRecord). Default: nothing.
    virtual void showRecord(int32_t recordId) { (void)recordId; }
    // After an interactive add: focuses the form's first element and shows
    // the record's access state. Default: nothing.
    virtual void newRecordShown(int32_t recordId) { (void)recordId; }
    // Selects the main-grid rows from the first record's row to the last's
    // and refills the visible rows. Default: nothing.
    virtual void selectRecordRows(int32_t firstId, int32_t lastId) {
        (void)firstId;
        (void)lastId;
    }
    // After the records of folder changed: the record count shown and, for
    // the shown folder, the empty-folder picture. Default: nothing.
    virtual void folderChanged(const FolderRec& folder) { (void)folder; }
    // After the shown folder's records changed their order only (none came
    // or went): the counter's place of the current record. Default:
    // folderChanged.
    virtual void folderOrderChanged(const FolderRec& folder) { folderChanged(folder); }
    // After records were moved between folders (not into or out of the
    // Recycle Bin) or an edit of them was saved: the query result lists
    // that show them follow. Default: nothing.
    virtual void recordsChanged(const std::vector<int32_t>& ids) { (void)ids; }
    // The main window's current record id, 0 when none. Default: 0.
    virtual int32_t currentRecordId() { return 0; }
    // The main grid's row position of a record, -1 when it has none.
    // Default: -1.
    virtual int32_t gridRowOf(int32_t recordId) {
        (void)recordId;
        return -1;
    }
    // Suspends (false) or resumes (true) the main grid's painting.
    // Default: nothing.
    virtual void gridPainting(bool on) { (void)on; }
    // Removes a record's row from the main grid. Default: nothing.
    virtual void removeRecordRow(int32_t recordId) { (void)recordId; }
    // Fills the main grid from the folder's record list. Default: nothing.
    virtual void fillRecords(const FolderRec& folder) { (void)folder; }
    // Refreshes the visible grid rows and, when the current record is still
    // in the grid, shows its row again; true when it is. Default: false.
    virtual bool refreshRowsKeepCurrent() { return false; }
    // The folder tree: makes sure folder id has its node; removes it (true
    // when removed); selects the shown folder's node again; opens the folder
    // selected in the tree. Defaults: nothing, false.
    virtual void treeEnsureNode(int32_t folderId) { (void)folderId; }
    virtual bool treeRemoveFolderNode(int32_t folderId) {
        (void)folderId;
        return false;
    }
    virtual void selectRootNode() {}
    // The key of the tree's selected node ("root" and a folder id for a
    // folder). Default: "".
    virtual std::string treeSelectedKey() { return {}; }
    // Starts status message n of the status bar. Default: nothing.
    virtual void statusMessage(int32_t n) { (void)n; }

    // ---- the main window's current record ----
    // The main window as a record host, and its current record (a handle
    // the records layer may release); nullptr when none. Default: none.
    virtual RecordHost* mainHost() { return nullptr; }
    virtual RecordRec* recordNow() { return nullptr; }
    // True while the main window shows only its record list. Default: false.
    virtual bool mainListOnly() { return false; }
    // The id of the new grid row being entered (0 when none); its commit
    // (false: refused, the grid's editing state ended first); whether the
    // grid holding it shows a column for the element. Defaults: 0, true,
    // true.
    virtual int32_t pendingGridRecordId() { return 0; }
    virtual bool commitPendingGridRow() { return true; }
    virtual bool pendingGridHasColumn(int32_t elementId) {
        (void)elementId;
        return true;
    }
    // Applies the record's access state to the main window. Default: nothing.
    virtual void showRecordAccess(int32_t recordId) { (void)recordId; }

    // ---- attachments ----
    // Makes sure the file-type image list holds the icon of the path's
    // extension. Default: nothing.
    virtual void fileTypeIcon(const std::string& path) { (void)path; }
    // ---- record grids (kMainGrid, or a query result list) ----
    // The grid's row count, the record id in a row (0 for a group row),
    // the selected record ids in selection order (group rows left out).
    // Defaults: 0, 0, none.
    virtual int32_t gridRowCount(int32_t grid) {
        (void)grid;
        return 0;
    }
    virtual int32_t gridRowRecordId(int32_t grid, int32_t row) {
        (void)grid;
        (void)row;
        return 0;
    }
    virtual std::vector<int32_t> selectedRecordIds(int32_t grid) {
        (void)grid;
        return {};
    }
    // Removes the records' rows from a query result list; when rows remain,
    // shows its current row and record. Default: nothing.
    virtual void removeListRows(int32_t grid, const std::vector<int32_t>& ids) {
        (void)grid;
        (void)ids;
    }
    // Gives the grid the focus. Default: nothing.
    virtual void focusGrid(int32_t grid) { (void)grid; }
    // Fills the main grid with these records. Default: nothing.
    virtual void fillRecordIds(const std::vector<int32_t>& ids) { (void)ids; }
    // Moves rows of the main grid, which lists the shown folder's records
    // one to a row in the list's order, as the list's records moved: each
    // (from, to) in turn, positions in the list. False (nothing done or the
    // grid left for a refill) when the grid does not list the folder so
    // (groups, a filter, another count) or its rows then do not stand as
    // the list does. Default: false.
    virtual bool moveRecordRows(const std::vector<std::pair<int32_t, int32_t>>& moves) {
        (void)moves;
        return false;
    }
    // True when the record menu was opened for the current record alone
    // ("onlyone"). Default: false.
    virtual bool recordMenuOnlyOne() { return false; }
    // The folder picker starting at a folder; 0 or less when cancelled.
    // Default: 0.
    virtual int32_t selectFolder(int32_t startFolderId) {
        (void)startFolderId;
        return 0;
    }
    // True while the please-wait panel runs a long operation. Default: false.
    virtual bool busy() { return false; }
    // The filter rule set the folder view applies to the folder: true and
    // set filled when it has one, false (set untouched) when it has none.
    // Default: false.
    virtual bool folderFilter(int32_t folderId, RuleSet& set) {
        (void)folderId;
        (void)set;
        return false;
    }

    // The attachments of the main window's current record changed: its
    // attachment menus and strip are drawn again. Default: nothing.
    virtual void attachmentsChanged(int32_t recordId) { (void)recordId; }
};

class RecordActionsService {
public:
    virtual ~RecordActionsService() = default;
    // The value text of a variable seen from a frame (vars may be null).
    // byKey: the name is a key text (13 characters: ccTextKey, else
    // ccNameKey); datesAsNumbers: a date comes as its serial. "" when unknown.
    virtual std::string getVar(const VarFrame* vars, const std::string& name, bool byKey,
                               bool datesAsNumbers) = 0;
    // The record ids a record-set text names for the current record.
    virtual std::vector<int32_t> resolveRecordSet(const std::string& spec, int32_t currentRecordId,
                                                  const VarFrame* vars) = 0;
    // Runs an action line with the record and host as its context and vars
    // as its local variables (which it may change). Default: nothing runs.
    virtual void runActionLine(const std::string& action, RecordRec& record, RecordHost* host,
                               VarFrame& vars, int32_t runFlags) {
        (void)action;
        (void)record;
        (void)host;
        (void)vars;
        (void)runFlags;
    }

    // ---- stored queries' actions (default bodies: no action engine) ----
    // Sets a variable of the frame. Default: nothing.
    virtual void setVar(VarFrame& vars, const std::string& name, const std::string& value) {
        (void)vars, (void)name, (void)value;
    }
    // Parses the action line and executes it on record. Default: nothing.
    virtual void execRecordAction(const std::string& line, RecordRec& record, VarFrame& vars) {
        (void)line, (void)record, (void)vars;
    }
};

// Registration (nullptr: none). The object must outlive its registration.
void setRecordViewsService(RecordViewsService* service);
RecordViewsService* recordViewsService();
void setRecordActionsService(RecordActionsService* service);
RecordActionsService* recordActionsService();

// The services with their defaults.
// Default: the shown value of the form's title element when the form has
// that element, else "".
std::string viewsRecordTitle(const RecordRec& record);
// Default: "1".
std::string viewsMenuIconIndex(const std::string& iconCode);
// Default: nothing.
void viewsCalcErrorIndicator(bool visible, const std::string& message);
// Default: nothing.
void viewsSetRoot(int32_t folderId, int32_t selectRecordId = 0);
// Default: "".
std::string actionsGetVar(const VarFrame* vars, const std::string& name, bool byKey,
                          bool datesAsNumbers);
// Default: no ids.
std::vector<int32_t> actionsResolveRecordSet(const std::string& spec, int32_t currentRecordId,
                                             const VarFrame* vars);

// Routines of higher subsystems, filled by the subsystem that builds them.
struct RecordSlots {
    // A value through a format string. Default: tfApplyFormat.
    std::function<std::string(const std::string& value, const std::string& format)> formatValue;
    // The ids a stored query (existing) finds for a calculation's record
    // and variables, with p1 and p2 as its manually entered values.
    // Default: none found.
    std::function<std::vector<int32_t>(const CalcContext& context, int32_t queryId,
                                       const std::string& p1, const std::string& p2)>
        queryRecordIds;
    // The report being printed / the export running; false when none runs.
    // Default: none.
    std::function<bool(RunRecords& out)> reportRun;
    std::function<bool(RunRecords& out)> exportRun;
    // Whether the disk holds enough free space for a change; unless quiet,
    // a shortage is told. Default: true.
    std::function<bool(bool quiet)> checkDiskSpace;

    // The automatic parser (psAutoParse) of text dropped on the main window
    // or handed over by an action, run for record; true when a parser ran.
    // Default: nothing parsed (false); a debug-log line says so.
    std::function<bool(const std::string& text, RecordRec& record)> autoParse;
};

RecordSlots& recordSlots();
// Puts the defaults back (tests).
void recordSlotsReset();
