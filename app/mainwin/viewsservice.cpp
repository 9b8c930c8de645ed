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
#include "mainwin/statusline.h"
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
    // The record menu opened for the current record alone.
    bool recordMenuOnlyOne() override {
        MainForm* m = mainForm();
        return m && m->mnuRecordTag == "onlyone";
    }
    // The please-wait panel holds the window.
    bool busy() override { return PleaseWaitActive; }
    void deleteRecords(const std::vector<int32_t>& ids) override { cmdDeleteRecordIds(ids); }
    void statusMessage(int32_t n) override { suSetStatusIcon(n); }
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
