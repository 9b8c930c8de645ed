// Opening a folder in the main window (see rootopen.h).
#include "views/rootopen.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/targets.h"
#include "forms/colmenu.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/selection.h"
#include "records/services.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "views/captions.h"
#include "views/rootsettings.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"

namespace {

// The folders whose opening is waiting on the opening of their unreadable
// parent: a parent already among them is not opened again.
std::vector<int32_t> gParentChain;

class ParentChainEntry {
public:
    explicit ParentChainEntry(int32_t id) { gParentChain.push_back(id); }
    ~ParentChainEntry() { gParentChain.pop_back(); }
    ParentChainEntry(const ParentChainEntry&) = delete;
    ParentChainEntry& operator=(const ParentChainEntry&) = delete;
};

bool inParentChain(int32_t id) { return std::find(gParentChain.begin(), gParentChain.end(), id) != gParentChain.end(); }

void logLine(const std::string& text) { txtDebugLog(text, std::string()); }

void setVisible(QWidget* w, bool visible) {
    if (w) w->setVisible(visible);
}
void setEnabled(QAction* a, bool enabled) {
    if (a) a->setEnabled(enabled);
}
void setMenuEnabled(QMenu* m, bool enabled) {
    if (!m) return;
    m->setEnabled(enabled);
    m->menuAction()->setEnabled(enabled);
}

// The first count ids of the folder's list.
std::vector<int32_t> folderIds(const FolderRec& folder) {
    const size_t n = std::min(folder.recordIds.size(), static_cast<size_t>(std::max(folder.recordCount, 0)));
    return std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + static_cast<std::ptrdiff_t>(n));
}

bool readable(int32_t recordId) { return adRecordAccessById(recordId, 0, -1) >= 1; }

bool makeCurrent(int32_t recordId) {
    int32_t id = recordId;
    frSetRecord(id, 0, 0, 0);
    return true;
}

// Marks the grid columns a folder filter tests: "*" after the heading
// caption and the heading drawn as a gradient to its colour made darker.
void markFilterColumns(Grid& grid, const RuleSet& filter) {
    GridStore& model = grid.Model();
    if (model.HeaderRows() <= 0) return;
    const int16_t n = std::min<int16_t>(filter.ruleCount, static_cast<int16_t>(filter.rules.size()));
    for (int16_t k = 1; k < n; ++k) {
        const std::string key = std::to_string(filter.rules[static_cast<size_t>(k)].leftId);
        if (!grColumnExists(grid, key)) continue;
        const int col = model.ColumnNumber(key);
        model.Column(col).caption += "*";
        GridStyle& heading = model.HeadingStyleRef(col);
        heading.backColor2 = glColorShift(heading.backColor, -30);
        heading.fill = gfGradient;
    }
    grid.viewport()->update();
}

// The table-sheet menu: every item unchecked, all but item 0 hidden.
void resetSheetMenu(MenuArray* menu) {
    if (!menu) return;
    for (int i = 0; i < kTableSheetSlots; ++i) {
        if (!menu->Exists(i)) continue;
        QAction& item = menu->Item(i);
        item.setChecked(false);
        if (i != 0) item.setVisible(false);
    }
}

// The content-panel controls: no grid, no record bar, no form.
void showContentPanel(MainSurface& s, HostForm* host) {
    if (s.MainGrid) {
        s.MainGrid->Model().RemoveAllRows();
        s.MainGrid->Model().RemoveAllColumns();
    }
    setEnabled(s.mnuAddFiles, false);
    setEnabled(s.mnuAddLink, false);
    setVisible(s.RecordBarPic, false);
    setVisible(s.RecLinkPic, false);
    if (host) host->MainPic.setVisible(false);
    setMenuEnabled(s.mnuRecord, false);
    setEnabled(s.mnuSort, false);
    if (host) {
        host->VScroll1.setVisible(false);
        host->HScroll1.setVisible(false);
        host->CornerPic.setVisible(false);
        host->FormRecordID = -1;
        host->FormFormI = -1;
    }
    if (ResultMode == 0 && s.RootsPic) {
        s.RootsPic->setVisible(true);
        s.RootsPic->raise();
    }
    if (host) host->FormsSwitch.setVisible(false);
}

void captionRootAction(MainSurface& s, int16_t line, bool visible) {
    if (!s.mnuRootAct) return;
    s.mnuRootAct->SetCaption(3, txtGet(3450, line));
    s.mnuRootAct->Item(3).setVisible(visible);
}

// The special view of the content panel by content type.
void buildSpecialView(MainSurface& s, VarFrame& frame) {
    FolderViewHooks& hooks = folderViewHooks();
    auto build = [&](int16_t type) {
        const auto it = hooks.viewBuilders.find(type);
        if (it != hooks.viewBuilders.end() && it->second) it->second(frame);
    };
    switch (ParGetNum(RootNow.props, "root_content_type")) {
    case 1:
        build(1);
        captionRootAction(s, 2, false);
        break;
    case 2:
        captionRootAction(s, 3, false);
        break;
    case 3:
        build(3);
        // The calendar's entries are records: the Record menu opens the
        // entry chosen and adds one on the slot chosen.
        setMenuEnabled(s.mnuRecord, true);
        captionRootAction(s, 0, GroupMayEditFolders != 0);
        break;
    case 4:
        build(4);
        // Editors reach the chart designer from the menu too, once it exists.
        captionRootAction(s, 1, GroupMayEditFolders != 0 && static_cast<bool>(dialogTargets().chartDesigner));
        break;
    default:
        break;
    }
    if (s.DebugCheck) s.DebugCheck->setVisible(false);
}

}  // namespace

void frSelectRootNode() {
    RecordViewsService* views = recordViewsService();
    if (!views) return;
    views->treeEnsureNode(RootNow.id);
    views->selectRootNode();
}

void frRefreshRoot() { frSetRoot(RootNow.id, 0, 0); }

void frSetRoot(int32_t folderId, int32_t recordId, int16_t listOnly) {
    // 1 to 3: only folders, and not the main folder.
    logLine("frSetRoot!!!");
    if (!neIsFolderId(folderId)) return;
    if (folderId == kMainFolderId) {
        suMsgBox(txtGet(557, 1), vbExclamation, "", false);
        return;
    }
    // 4 to 7: leave the record, save the previous folder, load this one.
    logLine("frSetRoot Begin A:" + std::to_string(folderId));
    if (!frLeaveRecord(0)) return;
    if (RootNow.id != -1) {
        const FolderRec previous = RootNow;
        neSaveFolder(previous.id, previous, false);
    }
    RecordNow.id = -1;
    // As a client the new folder's records may be long in coming while the
    // server is busy or silent: the record of the folder left must not
    // stand beside the new folder's heading meanwhile, so its form goes now
    // (the new folder's first record brings its own).
    if (neNetMode() == kNetClient) {
        if (HostForm* shown = frMainHost()) frUnloadEls(*shown);
        ShownFormI = -1;
        ShownFormID = 0;
    }
    logLine("frSetRoot Begin B:" + std::to_string(folderId));
    {
        FolderRec loaded;
        neLoadFolder(folderId, loaded, false, false);
        // A folder that could not be read was reported; RootNow stays.
        if (loaded.hidden != 2) RootNow = std::move(loaded);
    }

    // 8: a folder whose parent the user may not read gives way to it.
    if (RootNow.parentId > 0 && neIsFolderId(RootNow.parentId) && !inParentChain(RootNow.parentId)) {
        FolderRec parent;
        neLoadFolder(RootNow.parentId, parent, false, false);
        if (adFolderAccessLevel(parent, -1, 0) == 0) {
            ParentChainEntry entry(RootNow.id);
            frSetRoot(RootNow.parentId, 0, 0);
        }
    }

    // 9, 10: the tree node; the element handlers muted until 23.
    logLine("frSetRoot C");
    frSelectRootNode();
    std::optional<ElEventsMute> filling(std::in_place);
    MainSurface& s = mainSurface();
    HostForm* host = frMainHost();

    // 11: a special content type needs an empty folder.
    int16_t t = vbCIntChecked(ccVal(ParGet(RootNow.props, "root_content_type"))).value_or(0);
    if (t > 0 && RootNow.recordCount > 0) {
        suMsgBox(txtGet(2397, 1), vbInformation, "", false);
        ParSet(RootNow.props, "root_content_type", "0");
        t = 0;
    }

    // 12 to 17: tool bars, panels, menus, result mode, layout.
    setVisible(s.ubPic1, false);
    setVisible(s.ubPic2, false);
    FolderToolbarOwner = frRootToolbar(RootNow, UserToolbars[kUserToolbarFolder]);
    FolderToolbarShown = FolderToolbarOwner > 0 ? -1 : 0;
    folderViewHooks().drawInfoPanel();
    logLine("frSetRoot D");
    resetSheetMenu(s.mnuLV_TS);
    logLine("frSetRoot E");
    folderViewHooks().setResultMode(false, 0);
    RootNow.viewFlag = (listOnly != 0 || RootNow.recordCount == 0) ? -1 : 0;
    if (folderHooks().updateFolderMenu) folderHooks().updateFolderMenu();
    if (s.mnuRootAct) s.mnuRootAct->Item(3).setVisible(false);
    frApplyRootLayout();

    VarFrame frame;
    Grid* grid = s.MainGrid;
    if (adFolderAccessLevel(RootNow, -1, 0) < 1 || RootNow.viewFlag != 0) {
        // 19, 20: the content panel, the folder action, the special view.
        logLine("frSetRoot H1");
        showContentPanel(s, host);
        frRunRootScript(frame);
        buildSpecialView(s, frame);
    } else {
        // 21: the record list.
        logLine("frSetRoot H2");
        setVisible(s.RootsPic, false);
        setEnabled(s.mnuAddFiles, true);
        setEnabled(s.mnuAddLink, true);
        setVisible(s.RecordBarPic, true);
        setMenuEnabled(s.mnuRecord, true);
        setEnabled(s.mnuSort, true);
        std::string sheet = frRootSheet(RootNow);
        if (ViewRecords == 0) {
            // The hidden list loads no field values: one column that names
            // no field.
            ParSet(sheet, "ts_col_n", "1");
            ParSet(sheet, "ts_col_id0", "-60");
        }
        if (grid) tsSet(*grid, sheet);
        if (s.mnuLV_TS) {
            s.mnuLV_TS->Item(0).setVisible(true);
            const int32_t slot = grSheetIndexById(TableSheetList, RootNow.tableSheetId);
            if (slot >= 0) {
                QAction& item = s.mnuLV_TS->Item(slot);
                item.setVisible(true);
                item.setCheckable(true);
                item.setChecked(true);
            }
        }
        logLine("frSetRoot K1");
        if (grid) {
            if (const RuleSet* filter = neFolderFilter(RootNow.id)) {
                const RuleSet rules = *filter;
                int32_t count = 0;
                std::vector<int32_t> ids;
                adSelectRecords(RootNow.id, false, rules, RecordNow, count, ids, frame, 0);
                ids.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()))));
                grFillRecords(*grid, ids, true);
                markFilterColumns(*grid, rules);
            } else {
                grFillRecords(*grid, folderIds(RootNow), false);
            }
            // The heading shows the order the list was last sorted in.
            elShowFolderSortMark();
        }
        int32_t first = RootNow.recordCount > 0 && !RootNow.recordIds.empty() ? RootNow.recordIds[0] : 0;
        frUpdateRecordCountFor(first);

        // 22: the requested, the remembered or the first readable record.
        const int32_t remembered = ParGetNum(LastRecordByFolder, std::to_string(RootNow.id));
        if (readable(recordId)) {
            makeCurrent(recordId);
        } else if (readable(remembered) && grid && grRowOfRecord(*grid, remembered) > 0) {
            makeCurrent(remembered);
        } else {
            logLine("frSetRoot K4");
            bool found = false;
            for (int32_t id : folderIds(RootNow)) {
                if (!readable(id)) continue;
                makeCurrent(id);
                found = true;
                break;
            }
            logLine("frSetRoot K5");
            if (!found) {
                filling.reset();
                frSetRoot(RootNow.id, 0, -1);
                return;
            }
        }
        logLine("frSetRoot K8");
        if (grid) grRefreshRows(*grid, false);
        logLine("frSetRoot K9");
    }

    // 23: both branches.
    if (s.DebugLab[1]) s.DebugLab[1]->SetCaption("RootNow ID=" + std::to_string(RootNow.id));
    if (s.DebugCheck1) s.DebugCheck1->SetValue(ParGetNum(RootNow.props, "debug_save_in_empty"));
    logLine("frSetRoot K10");
    filling.reset();
    if (formHooks().statusTick) formHooks().statusTick();
    if (t != 2) {
        frUpdateRecordCount();
        if (FolderToolbarShown != 0 && s.mwDrawUserToolbar) s.mwDrawUserToolbar(kUserToolbarFolder);
        // The database's tool bar greys its folder commands by the folder shown.
        if (s.mwDrawUserToolbar) s.mwDrawUserToolbar(kUserToolbarMain);
    }
    if (grid && grid->RowIndex() >= 0) grid->EnsureVisible(grid->RowIndex());
    if (t == 0) {
        if (s.PopUpRecordMenu) s.PopUpRecordMenu(false, true);
    } else if (t == 2) {
        frApplyRootLayout();
        const int32_t queryId = vbCLngChecked(ccVal(ParGet(RootNow.props, "root_query"))).value_or(0);
        adRunQueryEx(queryId, RecordNow, frame, true);
    }

    // 24: the whole window, then the folder action of a record folder.
    if (formHooks().arrangeMain) formHooks().arrangeMain(0);
    if (RootNow.recordCount > 0) frRunRootScript(frame);
}
