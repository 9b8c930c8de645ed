// The main window's answers to the records layer's views service (see
// viewsservice.h).
#include "mainwin/viewsservice.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "dialogs/menuicons.h"
#include "forms/formhooks.h"
#include "forms/shellfiles.h"
#include "forms/chooserhooks.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "records/services.h"
#include "sheets/gridedit.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/rowfill.h"
#include "ui/imagelist.h"
#include "views/captions.h"
#include "views/delcmds.h"
#include "views/recordviews.h"
#include "views/rootopen.h"

namespace {

// The main window, when it has been made (asking never makes it).
MainForm* mainForm() { return mwMainFormLoaded() ? &mwMainForm() : nullptr; }

Grid* mainGrid() {
    MainForm* m = mainForm();
    return m ? &m->MainGrid : nullptr;
}

// The folder views answer the tree, grid, list and menu questions; the
// window adds what only it knows.
class MainViewsService final : public FolderViewsService {
public:
    void setRoot(int32_t folderId, int32_t selectRecordId) override { frSetRoot(folderId, selectRecordId, 0); }
    int32_t shownFormId() override { return ShownFormID; }

    void showRecord(int32_t recordId) override {
        int32_t id = recordId;
        frSetRecord(id, 0, 0, 0);
    }
    void folderChanged(const FolderRec&) override { frUpdateRecordCount(); }
    void deleteRecords(const std::vector<int32_t>& ids) override { cmdDeleteRecordIds(ids); }
    int32_t currentRecordId() override { return RecordNow.id > 0 ? RecordNow.id : 0; }

    void fileTypeIcon(const std::string& path) override { adFileTypeIconKey(path); }

    int32_t gridRowOf(int32_t recordId) override {
        Grid* grid = mainGrid();
        return grid ? grRowOfRecord(*grid, recordId) : -1;
    }

    RecordHost* mainHost() override { return frMainHost(); }
    RecordRec* recordNow() override { return &RecordNow; }
    bool mainListOnly() override { return MainListOnly == -1; }

    int32_t pendingGridRecordId() override { return GridEditRow.grid ? GridEditRow.record.id : 0; }
    bool commitPendingGridRow() override { return grCommitEditRow(); }
    bool pendingGridHasColumn(int32_t elementId) override {
        return GridEditRow.grid && grColumnExists(*GridEditRow.grid, std::to_string(elementId));
    }

    void showRecordAccess(int32_t recordId) override {
        HostForm* host = frMainHost();
        if (host && RecordNow.id == recordId && recordId > 0) frShowRecAccess(RecordNow, *host);
    }

    std::vector<int32_t> selectedRecordIds(int32_t grid) override {
        Grid* g = grid == kMainGrid ? mainGrid() : nullptr;
        return g ? grSelectedRecordIds(*g, false) : std::vector<int32_t>{};
    }
    void focusGrid(int32_t grid) override {
        if (Grid* g = grid == kMainGrid ? mainGrid() : nullptr) g->setFocus();
    }
};

MainViewsService gService;

}  // namespace

void mwInstallViewsService() {
    setRecordViewsService(&gService);
    // The form runtime's questions about the main grid and its action lines.
    FormHooks& h = formHooks();
    h.gridShowRecordRow = [](int32_t recordId) {
        if (Grid* g = mainGrid()) grShowRecordRow(*g, recordId);
    };
    h.gridRefreshRows = [] {
        if (Grid* g = mainGrid()) grRefreshRows(*g, false);
    };
    h.gridCurrentRecordId = []() -> int32_t {
        Grid* g = mainGrid();
        return g ? grCurrentRecordId(*g) : 0;
    };
    h.gridRowOfRecord = [](int32_t recordId) -> int32_t {
        Grid* g = mainGrid();
        return g ? grRowOfRecord(*g, recordId) : -1;
    };
    h.runActionLine = [](const std::string& line, RecordRec& record, HostForm& host) {
        bbRunActionLine(line, record, actionHooks().hostOf(&host), 0);
    };
    // The chooser offers new records while the window's Add menu shows.
    chooserHooks().addMenuVisible = [] {
        MainForm* m = mainForm();
        return !m || !m->mnuAdd || m->mnuAdd->menuAction()->isVisible();
    };
}

void mwUninstallViewsService() {
    if (recordViewsService() == &gService) setRecordViewsService(nullptr);
}
