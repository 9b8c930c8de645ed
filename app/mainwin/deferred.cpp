// The main window's deferred work (see deferred.h).
#include "mainwin/deferred.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>

#include <cmath>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/dbactions.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "actions/variables.h"
#include "dialogs/optpages.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "actions/actionhooks.h"
#include "mainwin/mainform.h"
#include "mainwin/gridevents.h"
#include "mainwin/mainloop.h"
#include "mainwin/toolbarmouse.h"
#include "mainwin/treeevents.h"
#include "mainwin/statusline.h"
#include "mainwin/tabstrip.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "sheets/gridedit.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "views/cmdhooks.h"
#include "views/names.h"
#include "views/reccmds.h"

bool ServerBlocked = false;
int32_t DeferredTickCount = 0;

namespace {

DeferredHooks makeDeferredDefaults() {
    DeferredHooks h;
    h.propertiesShown = [] {
        const auto& shown = commandHooks().propertiesShown;
        return shown ? shown() : false;
    };
    h.leftButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
    h.widgetUnderPointer = [] { return QApplication::widgetAt(QCursor::pos()); };
    h.treePointerLeft = [] { TreePressX = TreePressY = kTreePressNone; };
    return h;
}

// The rolling bar while the server blocks: one step every 5 ticks, 0..89.
std::string blockedPercent(int32_t counter) {
    const double fifth = counter / 5.0;
    // Halves go to the even neighbour.
    const double nearest = std::nearbyint(fifth);
    return "?" + std::to_string(static_cast<int64_t>(nearest) % 90);
}

// A user operation of the record menu over the records it works on: the
// form's "pmenu_<T>_script" runs for each record with "recs" and "rec_n"
// in one shared frame; each record is saved after it; "pmenu_<T>_one_time"
// 1 stops after the first.
void runRecordUserOp(MainForm& m) {
    const std::vector<int32_t> ids = cmdRecordOpTargets();
    VarFrame vars;
    bbSetVar(vars, "recs", bbJoinIds(ids, static_cast<int32_t>(ids.size()), " "));
    bbSetVar(vars, "rec_n", std::to_string(ids.size()));
    const std::string t = m.mnuRecUserOp.Item(0).data().toString().toStdString();
    for (int32_t id : ids) {
        RecordRec record;
        neLoadAdRec(id, record, false, true);
        if (RecordLoadFailed) continue;
        const int32_t formIndex = frFormIndex(record.formId);
        const std::string props =
            formIndex > 0 ? FormsTable[static_cast<size_t>(formIndex)].props : std::string{};
        bbRunActionLineWithVars(ParGet(props, "pmenu_" + t + "_script"), record, actionHooks().mainHost(), vars,
                                0, -1);
        neSaveRecord(record, false, false);
        if (ParGet(props, "pmenu_" + t + "_one_time") == "1") break;
    }
}

// Whether w is target or lies inside it.
bool pointerWithin(const QWidget* w, const QWidget* target) {
    for (; w; w = w->parentWidget())
        if (w == target) return true;
    return false;
}

}  // namespace

DeferredHooks& deferredHooks() {
    static DeferredHooks hooks = makeDeferredDefaults();
    return hooks;
}

void deferredHooksReset() { deferredHooks() = makeDeferredDefaults(); }

int16_t mwReadHotkeyCode() {
    // A key pressed since the last tick counts with the Shift and Ctrl held
    // at its press, also when it was let go before this tick (a short press).
    for (int k = 0; k <= 255; ++k) {
        if (KeyNameTable[static_cast<size_t>(k)].empty()) continue;
        if (!uiKeyWasPressed(k)) continue;
        return static_cast<int16_t>(k + (uiKeyPressHadShift(k) ? 256 : 0) + (uiKeyPressHadCtrl(k) ? 2048 : 0));
    }
    int code = 0;
    if (uiKeyIsDown(VK_SHIFT)) code += 256;
    if (uiKeyIsDown(VK_CONTROL)) code += 2048;
    return static_cast<int16_t>(code);
}

void mwDeferredTick() {
    MainForm& m = mwMainForm();
    // 1. The grids' one-shot guards live until this tick.
    grClearBurstFlags();
    m.MainGridRefuseRowChange = false;
    // Every tick reads the key pressed since the last one, so that a press
    // made in another window (the hot key's capture in the properties, a
    // dialog's typing) is dropped there and never runs a button later.
    const int16_t hotkey = mwReadHotkeyCode();
    // 2. Nothing more while the database properties are open.
    if (deferredHooks().propertiesShown()) return;
    // 3. The debug console stays in front.
    if (m.DebugFrame.isVisible()) m.DebugFrame.raise();
    // 4.
    ++DeferredTickCount;
    // 5. The rolling bar while the server blocks.
    if (ServerBlocked) mwProgress(blockedPercent(DeferredTickCount), txtGet(2830, 1), false);
    // 6. The reconnect page.
    if (m.ShowAutoReconnectForm == 2) {
        m.ShowAutoReconnectForm = 0;
        suShowReconnectDialog();
    }
    // 7.
    if (NoDatabaseOpen || ImportSourceOpen) return;
    // 8. A database open asked for by a script waits for the please-wait
    // panel to end.
    if (!OpenDBFromScriptSS.empty() && !PleaseWaitActive) {
        const QString path = QString::fromStdString(OpenDBFromScriptSS);
        OpenDBFromScriptSS.clear();
        neOpenDB(path, 0, OpenDBFromScriptSSL, OpenDBFromScriptSSP);
        if (NoDatabaseOpen || ImportSourceOpen) return;
    }
    // 9. A record link.
    if (!m.PendingRecordLink.empty()) {
        const std::string link = m.PendingRecordLink;
        m.PendingRecordLink.clear();
        elOpenLinkedRecord(link);
    }
    // 10. A record operation of the record menu.
    if (m.PendingRecordMenuOp != 0) {
        const int op = m.PendingRecordMenuOp;
        m.PendingRecordMenuOp = 0;
        if (op == 1) {
            cmdChangeRecordsForm();
            m.mnuRecordTag.clear();
        } else if (op == 2) {
            runRecordUserOp(m);
        }
    }
    // 11. A drop-down item of a user tool bar chosen meanwhile.
    mwRunToolbarMenuChoice();
    // 12. Hotkeys of the user tool bars, while the window is active and free.
    if (hotkey != 0 && mainLoopHooks().mainWindowActive() && !PleaseWaitActive) mwRunToolbarHotkey(hotkey);
    // 13. A record drag whose button was released outside the grid ends.
    if (!deferredHooks().leftButtonDown() && GridDragPending > 0) {
        m.MainGrid.setProperty("kzm_drag_state", 0);
        // A pointer move makes the window system send a mouse move.
        const QPoint at = QCursor::pos();
        QCursor::setPos(at + QPoint(1, 0));
        QCursor::setPos(at);
        GridDragPending = 0;
    }
    // 14. Hover highlights the pointer has left.
    QWidget* under = deferredHooks().widgetUnderPointer();
    if (!pointerWithin(under, &m.MainList)) {
        deferredHooks().treePointerLeft();
        if (PicBox* line = mainSurface().LinePic) line->hide();
    }
    if (!pointerWithin(under, &m.FormsSwitch)) mwFormsSwitchMouse(m, RecordNow, -10, -10, false);
    mwClearToolbarHover(under ? uiHwnd(under) : 0);
}
