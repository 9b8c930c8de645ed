// The record menu: which entries show for the current record or the grid
// selection, its "onlyone" tag, and the popup (see recmenu.h).
#include "mainwin/recmenu.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/rights.h"
#include "mainwin/calevents.h"
#include "mainwin/cmdstates.h"
#include "mainwin/gridevents.h"
#include "mainwin/gridfocus.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "records/services.h"
#include "forms/formglobals.h"
#include "forms/propagate.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "ui/modal.h"
#include "ui/uitext.h"
#include "views/reccmds.h"
#include "views/rootsettings.h"

namespace {

constexpr int32_t kRecycleBinId = 5;
constexpr int kRightAddRecords = 8;
// Entries of mnuRecOp.
constexpr int kOpDelete = 0, kOpClone = 1, kOpChangeForm = 2;

// The record menu's Open and New record items (made by
// mwAttachRecordOpenNew), nullptr before.
QAction* menuItem(MainForm& m, const char* name) { return m.mnuRecord->findChild<QAction*>(QLatin1String(name)); }

// A new record may be added to the shown folder: not the Recycle Bin, the
// folder takes new records and the user may add them.
bool mayAddHere() {
    return RootNow.id > 0 && RootNow.id != kRecycleBinId && ParGetNum(RootNow.props, "root_block_add") == 0 &&
           suHasRight(kRightAddRecords) && mwCommandStateNow(AccessCmd::AddRecordHere).allowed;
}

// The entries that change the folder or the record are greyed, with the
// reason as their tooltip, where the user's access is read only.
void greyByAccess(MainForm& m) {
    mwGreyByAccess(*m.mnuAddFiles, AccessCmd::ChangeRecord);
    mwGreyByAccess(*m.mnuAddLink, AccessCmd::ChangeRecord);
    mwGreyByAccess(m.mnuRecOp.Item(kOpDelete), AccessCmd::ChangeRecord);
    mwGreyByAccess(m.mnuRecOp.Item(kOpClone), AccessCmd::AddRecordHere);
    mwGreyByAccess(m.mnuRecOp.Item(kOpChangeForm), AccessCmd::ChangeRecord);
    m.mnuRecord->setToolTipsVisible(true);
}

// Ctrl+S on a record the user may only read says so on the status line
// instead of reporting a save.
void saveFromMenuOrKey() {
    const CmdState s = mwCommandStateNow(AccessCmd::SaveRecord);
    if (RecordNow.id > 0 && !s.allowed) {
        mwShowStatus(s.why);
        return;
    }
    mwSaveShownRecord();
}

RecordMenuHooks makeRecordMenuDefaults() {
    RecordMenuHooks h;
    h.onlyOneRecSelected = [](bool) { return false; };
    h.setUserOpMenu = [](HostForm&) { mwMainForm().mnuRecUserOp.Item(0).setVisible(false); };
    h.focusedGridIsMain = [] { return mwLastGridIsMain(); };
    return h;
}

void showItem(MenuArray& a, int i, bool visible) { a.Item(i).setVisible(visible); }

}  // namespace

RecordMenuHooks& recordMenuHooks() {
    static RecordMenuHooks hooks = makeRecordMenuDefaults();
    return hooks;
}

void recordMenuHooksReset() { recordMenuHooks() = makeRecordMenuDefaults(); }

void mwInstallFolderViewHooks() {
    // The menu asks whether two or more rows are selected.
    recordMenuHooks().onlyOneRecSelected = [](bool forOneRec) { return !OnlyOneRecSelected(forOneRec); };
    recordMenuHooks().setUserOpMenu = [](HostForm&) {
        frSetUserOpMenu(mwMainForm().mnuRecUserOp, nullptr, RecordNow);
    };
}

void MainForm::PopUpRecordMenu(bool forOneRec, bool skipPopup) {
    RecordMenuHooks& hooks = recordMenuHooks();
    // 1. Mode.
    const bool several = skipPopup || (!forOneRec && hooks.onlyOneRecSelected(false));
    // 2. Record operations.
    const bool inBin = RootNow.id == kRecycleBinId;
    const bool cloneBlocked = ParGetNum(RootNow.props, "root_block_clone") != 0;
    showItem(mnuRecOp, 0, suHasRight(28) && ParGetNum(RootNow.props, "root_block_delete") == 0);
    constexpr int kRights[] = {18, 7, 4, 4, 19};
    for (int i = 1; i <= 5; ++i) showItem(mnuRecOp, i, suHasRight(kRights[i - 1]) && !inBin && !cloneBlocked);
    showItem(mnuRecOp, 6, suHasRight(35) && !inBin);
    showItem(mnuRecOp, 7, inBin);
    // 3.
    mnuAtts->menuAction()->setVisible(suHasRight(2));
    mnuRecLinks->menuAction()->setVisible(suHasRight(3));
    // 4.
    hooks.setUserOpMenu(*this);
    // Open and New record lead the menu; New only where a record may be
    // added.
    if (QAction* item = menuItem(*this, "mnuRecNew")) item->setVisible(mayAddHere());

    if (several) {
        // 5.
        mnuRecOp.SetCaption(5, txtGet(63, 4));
        if (!hooks.focusedGridIsMain()) {
            showItem(mnuRecOp, 0, false);
            showItem(mnuRecOp, 1, false);
        }
        showItem(mnuRecOp, 3, false);
        showItem(mnuRecOp, 4, false);
        mnuMainField->menuAction()->setVisible(false);
        mnuAddFiles->setVisible(false);
        mnuAtts->menuAction()->setVisible(false);
        mnuRecLinks->menuAction()->setVisible(false);
        mnuAddLink->setVisible(false);
        mnuLine6302->setVisible(false);
        mnuLine0285->setVisible(false);
        mnuLine54123->setVisible(false);
        if (!skipPopup && suHasRight(9)) uiPopupMenuAt(*mnuRecord, QCursor::pos());
        // Rest state of the menu-bar menu.
        mnuMainField->menuAction()->setVisible(false);
        mnuLine0285->setVisible(false);
        mnuLine6302->setVisible(true);
        mnuAddFiles->setVisible(suHasRight(2) && suHasRight(48));
        mnuAtts->menuAction()->setVisible(suHasRight(2));
        mnuAddLink->setVisible(suHasRight(3));
        mnuRecLinks->menuAction()->setVisible(suHasRight(3));
        mnuLine54123->setVisible(suHasRight(3));
        return;
    }
    // 6. One record.
    mnuRecordTag = "onlyone";
    hooks.onlyOneRecSelected(true);
    showItem(mnuRecOp, 5, false);
    if (!skipPopup && suHasRight(9)) uiPopupMenuAt(*mnuRecord, QCursor::pos());
    showItem(mnuRecOp, 5, hooks.onlyOneRecSelected(false));
    if (PendingRecordMenuOp != 1) mnuRecordTag.clear();
    if (forOneRec && !skipPopup) PopUpRecordMenu(false, true);
}

int32_t mwNewRecordHere(MainForm& m) {
    if (!mayAddHere()) return 0;
    // The form of the record shown, else the one the list's sheet shows.
    int32_t formId = RecordNow.id > 0 ? RecordNow.formId : ParGetNum(m.MainGrid.Tag, "ts_form_id");
    const int32_t formIndex = frFormIndex(formId);
    if (formIndex < 1) return 0;
    // The form's add script replaces the default add, as in the Add menu.
    if (frOnAdd(static_cast<int16_t>(formIndex), "menu") == 0) return 0;
    return adAddRecord(RootNow.id, formId, CurrentUserIndex, 0, 0, "", 0).id;
}

void mwAttachRecordOpenNew(MainForm& m) {
    QMenu& menu = *m.mnuRecord;
    auto make = [&](const char* name, int16_t line) {
        auto* item = new QAction(&menu);  // the menu owns it
        item->setObjectName(QLatin1String(name));
        item->setText(uiToWidget(txtGet(kRecordOpenNewTexts, line)));
        menu.insertAction(m.mnuRecSave, item);
        return item;
    };
    QAction* open = make("mnuRecOpen", 0);
    QAction* add = make("mnuRecNew", 1);
    // In a calendar they act on its entries: the entry chosen opens, and a
    // new record takes the slot chosen.
    QObject::connect(open, &QAction::triggered, &m, [&m] {
        mwGuarded("mnuRecOpen", [&m] {
            if (!xcalShown()) mwOpenRecordWindow(m);
            else if (const auto event = m.xCal.CurrentEvent()) xcalOpenEventRecord(*event);
        });
    });
    QObject::connect(add, &QAction::triggered, &m, [&m] {
        mwGuarded("mnuRecNew", [&m] {
            if (xcalShown()) xcalCreateRecord();
            else mwNewRecordHere(m);
        });
    });
    // The entries a calendar hides while the menu is open, shown again as
    // it closes.
    auto hidden = std::make_shared<std::vector<QPointer<QAction>>>();
    QObject::connect(m.mnuRecord, &QMenu::aboutToHide, &m, [hidden] {
        for (const QPointer<QAction>& item : *hidden)
            if (item) item->setVisible(true);
        hidden->clear();
    });
    QObject::connect(m.mnuRecord, &QMenu::aboutToShow, &m, [&m, open, add, hidden] {
        // The record operations name the record (or the selection) as it is
        // now: a save since it was shown may have given it its title.
        recordMenuHooks().onlyOneRecSelected(m.mnuRecordTag == "onlyone");
        open->setText(uiToWidget(txtGet(kRecordOpenNewTexts, 0)));
        add->setText(uiToWidget(txtGet(kRecordOpenNewTexts, 1)));
        if (xcalShown()) {
            // The calendar shows no record of its own: only its entries'
            // commands are offered there.
            for (QAction* item : m.mnuRecord->actions())
                if (item != open && item != add && item->isVisible()) {
                    item->setVisible(false);
                    hidden->push_back(item);
                }
            open->setEnabled(m.xCal.CurrentEvent().has_value());
            open->setToolTip(open->isEnabled() ? QString() : uiToWidget(txtGet(kRecordOpenNewTexts, 3)));
            add->setVisible(ParGetNum(RootNow.props, "xcal_create") == 1);
            add->setEnabled(m.xCal.Selection().Begin.isValid());
            return;
        }
        open->setEnabled(RecordNow.id > 0);
        open->setToolTip(open->isEnabled() ? QString() : uiToWidget(txtGet(kRecordOpenNewTexts, 2)));
        add->setVisible(mayAddHere());
        add->setEnabled(true);
        greyByAccess(m);
    });
}

bool mwSaveShownRecord() {
    RecordViewsService* views = recordViewsService();
    if (views && views->pendingGridRecordId() > 0 && !views->commitPendingGridRow()) return false;
    if (RecordNow.id <= 0) return false;
    if (frSaveRecordNow(-1, -1) != -1) return false;
    // The lists show the saved values now, whichever way the values reached
    // the store (a save of an unchanged copy refreshes nothing by itself).
    if (RecordNow.id > 0) frRecordChanged(RecordNow, false);
    mwShowStatus(txtGet(kRecordSaveTexts, 1));
    return true;
}

void mwAttachRecordSave(MainForm& m) {
    mwAttachRecordOpenNew(m);
    QAction* save = m.mnuRecSave;
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The key works wherever the focus is in the main window, the form's
    // text boxes included, and while the menu itself is closed.
    save->setShortcutContext(Qt::WindowShortcut);
    m.addAction(save);
    QObject::connect(save, &QAction::triggered, &m, [] { mwGuarded("mnuRecSave", [] { saveFromMenuOrKey(); }); });
    QObject::connect(m.mnuRecord, &QMenu::aboutToShow, &m, [save] {
        if (RecordNow.id > 0) mwGreyByAccess(*save, AccessCmd::SaveRecord);
        else save->setEnabled(false);
    });
    // The key stays live while the menu is closed: it answers for the
    // record shown when it is pressed.
    QObject::connect(m.mnuRecord, &QMenu::aboutToHide, &m, [save] { save->setEnabled(true); });
}
