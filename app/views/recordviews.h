// The folder views' answers to the records layer's views service: what the
// records, folders and queries routines ask of the main window's folder
// tree, record grid, result lists and menus, reached through mainSurface()
// and the form runtime's main host. The main window's own service derives
// from this class and adds what only the window itself knows (its busy
// flag, the record menu's mode, the status bar); a session without a main
// window may register this class alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/services.h"

class Grid;

// The grids the records layer names by number: kMainGrid (0) the record
// grid, kResultListGrid + pane the result lists (ReportList for pane 0,
// MReportList for pane 1).
inline constexpr int32_t kResultListGrid = 1;
// The grid a number names on the main surface; nullptr when absent.
Grid* frGridByNumber(int32_t grid);

class FolderViewsService : public RecordViewsService {
public:
    std::string recordTitle(const RecordRec& record) override;
    std::string menuIconIndex(const std::string& iconCode) override;
    void calcErrorIndicator(bool visible, const std::string& message) override;

    // ---- stored queries' results: see queryview.h ----
    void showQueryResults(const QueryResultsShow& show) override;
    void gridDropMissingRecords(int16_t pane) override;
    void updateResultMenu() override;
    void printQueryResults(const VarFrame& vars) override;

    // ---- the shown folder and its record grid ----
    void setRoot(int32_t folderId, int32_t selectRecordId) override;
    int32_t shownFormId() override;
    // True while RootNow was opened without its record list.
    bool rootShownWithoutList() override;
    // A row per record through lstAddRec, the grid's redraw off around them;
    // withProgress (cloning) adds bare rows with progress (text 2700 at 50
    // to 95 percent) and then fills the visible rows.
    void addRecordRows(const std::vector<int32_t>& ids, bool withProgress) override;
    void showRecord(int32_t recordId) override;
    // The record window on a record just made (suNewRecordWindow); true
    // when it was left with Cancel (RecordWindowCancelled).
    bool newRecordWindow(int32_t formIndex, int32_t recordId) override;
    // Deletes for good without asking (cmdDeleteRecordIds): a new record
    // whose window was cancelled goes again.
    void deleteRecords(const std::vector<int32_t>& ids) override;
    // cmdDropNewRecord.
    void dropNewRecord(int32_t id) override;
    void newRecordShown(int32_t recordId) override;
    void selectRecordRows(int32_t firstId, int32_t lastId) override;
    // The record counter; for RootNow of a record folder (content type 0)
    // the empty-folder picture RootsPic is visible exactly when the folder
    // has no records or was opened without its list.
    void folderChanged(const FolderRec& folder) override;
    void folderOrderChanged(const FolderRec& folder) override;
    void recordsChanged(const std::vector<int32_t>& ids) override;
    int32_t currentRecordId() override;
    // The record's row index in the main grid (as gridRowRecordId counts),
    // -1 when it has none.
    int32_t gridRowOf(int32_t recordId) override;
    void gridPainting(bool on) override;
    void removeRecordRow(int32_t recordId) override;
    void fillRecords(const FolderRec& folder) override;
    bool refreshRowsKeepCurrent() override;
    void fillRecordIds(const std::vector<int32_t>& ids) override;
    bool moveRecordRows(const std::vector<std::pair<int32_t, int32_t>>& moves) override;
    bool folderFilter(int32_t folderId, RuleSet& set) override;
    int32_t selectFolder(int32_t startFolderId) override;

    // ---- the folder tree ----
    // treeEnsureNode: adTreeEnsureNode; treeRemoveFolderNode: the node and
    // those below it go; selectRootNode: RootNow's node becomes the selected
    // and drop-highlighted node (the selection stays when it has none);
    // treeSelectedKey: the selected node's key.
    void treeEnsureNode(int32_t folderId) override;
    bool treeRemoveFolderNode(int32_t folderId) override;
    void selectRootNode() override;
    std::string treeSelectedKey() override;

    // ---- the main window's current record ----
    RecordHost* mainHost() override;
    RecordRec* recordNow() override;
    bool mainListOnly() override;
    int32_t pendingGridRecordId() override;
    bool commitPendingGridRow() override;
    bool pendingGridHasColumn(int32_t elementId) override;
    void showRecordAccess(int32_t recordId) override;

    // ---- attachments ----
    void fileTypeIcon(const std::string& path) override;
    void attachmentsChanged(int32_t recordId) override;

    // ---- record grids by number ----
    int32_t gridRowCount(int32_t grid) override;
    int32_t gridRowRecordId(int32_t grid, int32_t row) override;
    std::vector<int32_t> selectedRecordIds(int32_t grid) override;
    // A result list loses the records' rows; when rows remain its current
    // row is scrolled into view and its record shown.
    void removeListRows(int32_t grid, const std::vector<int32_t>& ids) override;
    void focusGrid(int32_t grid) override;
};
