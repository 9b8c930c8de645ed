// The shared registry of element routines (see elroute.h).
#include "forms/elroute.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <exception>

#include "core/dblog.h"
#include "core/services.h"
#include "core/textable.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "ui/viewinput.h"

// Connects Qt and grid events to element routines that are registered by name. frForwardEventOf,
// frForwardInputEvent and frWireGridEvents translate an event into an ElForwardEvent and an
// ElementCall holding its values. frRouteElementEvent looks up the element kind and event in a
// table, copies the values that the row asks for and calls the routine named there through
// frCallElementRoutine, which guards it against exceptions. The map returned here is the one
// registry shared by everything that registers or calls a routine, and it is created on first use.
std::map<std::string, ElementRoutine>& frElementRoutines() {
    static std::map<std::string, ElementRoutine> routines;
    return routines;
}

void frCallElementRoutine(const std::string& name, const ElementCall& call) {
    auto& routines = frElementRoutines();
    const auto it = routines.find(name);
    // An unregistered name or an empty function is passed over silently, so a table row may name a
    // routine before it has been registered.
    if (it == routines.end() || !it->second) return;
    const ElementRoutine& routine = it->second;
    frGuarded(name, [&] { routine(call); });
}

void frGuarded(const std::string& name, const std::function<void()>& work) {
    // Exceptions must not travel out of a handler into Qt's event loop, which does not support
    // them. They end here as a reported fault under the routine's name, and the program goes on.
    // The std::exception branch comes first because it has a text to report.
    try {
        work();
    } catch (const std::exception& ex) {
        frReportFault(name, ex.what());
    } catch (...) {
        frReportFault(name, "an unknown error");
    }
}

void frReportFault(const std::string& where, const std::string& what) { suReportFault(where, what); }

const std::vector<ElForwardRow>& frElementRouteRows() {
    using E = ElForwardEvent;
    // A row reads: element kind, event, routine, optional second routine, and the values to pass.
    // For example, KeyDown in a kElText element calls "elTextKeyDown" with the form index, the key
    // and the used flag. Even a kFwdNone row's routine gets the host, record, control and index.
    // The first matching row wins, so a second row for the same kind and event would not be
    // reached; two routines for one event need the second routine's column.
    static const std::vector<ElForwardRow> rows = {
        {kElText, E::Change, "elTextChange", nullptr, kFwdFormIndex},
        {kElText, E::DblClick, "elTextDblClick", nullptr, kFwdFormIndex},
        {kElText, E::GotFocus, "elTextGotFocus", nullptr, kFwdFormIndex},
        {kElText, E::LostFocus, "elTextLostFocus", nullptr, kFwdFormIndex},
        {kElText, E::KeyPress, "elTextKeyPress", nullptr, kFwdKey},
        {kElText, E::KeyDown, "elTextKeyDown", nullptr, kFwdFormIndex | kFwdKey | kFwdUsed},
        {kElMultiText, E::Change, "elMultiTextChange", nullptr, kFwdNone},
        {kElMultiText, E::LostFocus, "elMultiTextLostFocus", nullptr, kFwdFormIndex},
        {kElMultiText, E::KeyPress, "elHeldRecordKey", nullptr, kFwdKey},
        {kElMultiText, E::KeyDown, "elMultiTextKeyDown", nullptr, kFwdFormIndex | kFwdKey | kFwdUsed},
        // The text fields' own right-click menu.
        {kElText, E::ContextMenu, "elTextContextMenu", nullptr, kFwdMouse},
        {kElMultiText, E::ContextMenu, "elTextContextMenu", nullptr, kFwdMouse},
        {kElRichText, E::ContextMenu, "elTextContextMenu", nullptr, kFwdMouse},
        {kElRichText, E::Change, "elRTFChange", nullptr, kFwdNone},
        {kElRichText, E::LostFocus, "elRTFLostFocus", nullptr, kFwdFormIndex},
        {kElRichText, E::GotFocus, "rtfSetActiveBox", nullptr, kFwdNone},
        {kElRichText, E::SelChange, "rtfSetActiveBox", "rtfShowSelFormat", kFwdNone},
        {kElRichText, E::KeyDown, "rtfKeyShortcut", nullptr, kFwdKey | kFwdShift},
        {kElRichText, E::KeyPress, "elHeldRecordKey", nullptr, kFwdKey},
        {kElCombo, E::Click, "elComboClick", nullptr, kFwdNone},
        {kElCombo, E::KeyPress, "elComboKeyPress", nullptr, kFwdKey},
        {kElCombo, E::LostFocus, "elComboCommit", nullptr, kFwdFormIndex},
        {kElFlag, E::Click, "elFlagClick", nullptr, kFwdNone},
        {kElList, E::KeyPress, "elListChange", nullptr, kFwdNone},
        {kElList, E::MouseUp, "elListChange", nullptr, kFwdNone},
        {kElActionText, E::KeyPress, "elActionTextEnter", nullptr, kFwdKey},
        {kElButton, E::Click, "elButtonClick", nullptr, kFwdNone},
        {kElLink, E::Click, "elLinkFieldClick", nullptr, kFwdNone},
        {kElLink, E::GotFocus, "elLinkFieldGotFocus", nullptr, kFwdNone},
        {kElLink, E::LostFocus, "elLinkFieldLostFocus", nullptr, kFwdNone},
        {kElLink, E::KeyDown, "elLinkFieldKeyDown", nullptr, kFwdKey | kFwdShift},
        {kElLink, E::KeyUp, "elLinkFieldKeyUp", nullptr, kFwdKey | kFwdShift},
        {kElLink, E::MouseDown, "elLinkFieldMouseDown", nullptr, kFwdMouse},
        {kElImage, E::DblClick, "elImageDblClick", nullptr, kFwdNone},
        {kElImage, E::KeyPress, "elImageKeyPress", nullptr, kFwdKey},
        {kElImage, E::MouseUp, "elImageMouseUp", nullptr, kFwdMouse},
        {kElGrid, E::DblClick, "elMRGridDblClick", nullptr, kFwdNone},
        {kElGrid, E::KeyPress, "elMRGridKeyPress", nullptr, kFwdKey},
        {kElGrid, E::KeyDown, "elMRGridKeyDown", nullptr, kFwdKey | kFwdShift},
        {kElGrid, E::RowChange, "elMRGridRowChange", nullptr, kFwdNone},
        {kElGrid, E::MouseUp, "elMRGridMouse", nullptr, kFwdMouse},
        // Every change of the rows in view: what is not filled yet is filled.
        {kElGrid, E::RowsShown, "grFillVisible", nullptr, kFwdNone},
        // A drop on a label is a drop on the record shown: no record, no
        // drop; no source name.
        {kElLabel, E::Drop, "adHandleDrop", nullptr, kFwdData},
    };
    return rows;
}

bool frRouteElementEvent(const std::vector<ElForwardRow>& table, HostForm& host, RecordRec& record, int16_t kind,
                         int index, ElForwardEvent event, const ElementCall& args) {
    for (const ElForwardRow& row : table) {
        if (row.kind != kind || row.event != event) continue;
        // The call starts from defaults and takes over only what the row's flags name. A routine
        // that begins to use another value needs its flag added in the table, or it will see the
        // default.
        ElementCall c;
        c.host = &host;
        c.record = &record;
        c.control = args.control;
        c.index = index;
        if (row.args & kFwdFormIndex) c.formIndex = host.FormFormI;
        if (row.args & kFwdKey) c.key = args.key;
        if (row.args & kFwdShift) c.shift = args.shift;
        // The mouse flag brings the shift state along, so a mouse row needs no kFwdShift.
        if (row.args & kFwdMouse) {
            c.button = args.button;
            c.shift = args.shift;
            c.x = args.x;
            c.y = args.y;
        }
        if (row.args & kFwdCell) {
            c.row = args.row;
            c.col = args.col;
            c.cancel = args.cancel;
        }
        if (row.args & kFwdData) c.data = args.data;
        // The pointer is passed on, not the value, so what the routine writes reaches the variable
        // of whoever raised the event. Cell events use the same field to refuse an edit.
        if (row.args & kFwdUsed) c.cancel = args.cancel;
        frCallElementRoutine(row.routine, c);
        // The second routine gets the same call and runs even if the first one threw, since that
        // exception was already caught inside frCallElementRoutine.
        if (row.then) frCallElementRoutine(row.then, c);
        // True says that the table has a row for the event. It does not say that the routine was
        // registered or that it succeeded.
        return true;
    }
    return false;
}

bool frForwardEventOf(HostForm& host, const ElementEvent& routed, ElForwardEvent& event, ElementCall& args) {
    using E = ElForwardEvent;
    // Translates the five event types that arrive already routed to an element. For other types it
    // returns false and leaves event and args as the caller passed them.
    switch (routed.type) {
    case ElEventType::Change: event = E::Change; break;
    case ElEventType::Click: event = E::Click; break;
    case ElEventType::GotFocus: event = E::GotFocus; break;
    case ElEventType::LostFocus: event = E::LostFocus; break;
    case ElEventType::ContextMenu: event = E::ContextMenu; break;
    default: return false;
    }
    args = ElementCall{};
    if (routed.type == ElEventType::ContextMenu) {
        // A context menu request is presented as a right-button event. It carries its position in
        // pixels, while the routines work in twips.
        args.button = 2;
        args.x = uiPxToTwips(routed.x);
        args.y = uiPxToTwips(routed.y);
    }
    // When the host has no such control, the control field keeps its default and the event is
    // still forwarded.
    if (Control* c = frGetObj(host, routed.kind, routed.controlIndex)) args.control = &c->widget();
    return true;
}

bool frForwardInputEvent(const QEvent& event, ElementCall c,
                         const std::function<void(ElForwardEvent, const ElementCall&)>& forward) {
    using E = ElForwardEvent;
    // Sends one Qt event on as one or two element events. The result is true only when a KeyDown
    // routine claimed the key, which tells the caller that the key is used up; mouse, drop and key
    // release events return false.
    switch (event.type()) {
    case QEvent::KeyPress: {
        // The routines expect the stored key numbers (13 return, 32 space,
        // 65..90 letters) and the typed character's code.
        const auto& e = static_cast<const QKeyEvent&>(event);
        c.shift = uiShiftState(e.modifiers());
        c.key = uiVkFromQtKey(e.key());
        bool used = false;
        // KeyDown comes first and can claim the key by setting this flag, in which case no
        // KeyPress follows. The pointer refers to a local variable, so it is valid during the
        // forward call only and is cleared before KeyPress.
        c.cancel = &used;
        forward(E::KeyDown, c);
        c.cancel = nullptr;
        if (used) return true;
        // The key field changes meaning here from key number to character code. Typing a small "a"
        // sends KeyDown with 65 and then KeyPress with 97. A key that types no character gives 0
        // and sends no KeyPress.
        if (const int ascii = uiKeyAscii(e); ascii != 0) {
            c.key = ascii;
            forward(E::KeyPress, c);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto& e = static_cast<const QKeyEvent&>(event);
        c.shift = uiShiftState(e.modifiers());
        c.key = uiVkFromQtKey(e.key());
        forward(E::KeyUp, c);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto& e = static_cast<const QMouseEvent&>(event);
        c.button = uiMouseButton(e.button());
        c.shift = uiShiftState(e.modifiers());
        c.x = uiPxToTwips(e.position().toPoint().x());
        c.y = uiPxToTwips(e.position().toPoint().y());
        // Qt delivers a double-click as press, release, double-click, release. The routines
        // therefore see MouseUp twice, and DblClick stands in place of the second MouseDown.
        const E ev = event.type() == QEvent::MouseButtonPress     ? E::MouseDown
                     : event.type() == QEvent::MouseButtonRelease ? E::MouseUp
                                                                  : E::DblClick;
        forward(ev, c);
        break;
    }
    case QEvent::Drop: {
        const auto& e = static_cast<const QDropEvent&>(event);
        // The mime data belongs to the drop event, so a routine must read it during the call and
        // not keep the pointer.
        c.data = e.mimeData();
        c.x = uiPxToTwips(e.position().toPoint().x());
        c.y = uiPxToTwips(e.position().toPoint().y());
        forward(E::Drop, c);
        break;
    }
    default: break;
    }
    return false;
}

void frWireGridEvents(Grid& grid, QObject& context, bool cellEdits,
                      const std::function<void(ElForwardEvent, const ElementCall&)>& forward) {
    using E = ElForwardEvent;
    // Each connection holds its own copy of fire, and with it of forward, so the caller's function
    // object may go away after wiring. The plain grid pointer is sound because the connections end
    // with the grid; they also end with context.
    auto fire = [forward, g = &grid](E e, ElementCall c) {
        c.control = g;
        forward(e, c);
    };
    QObject::connect(&grid, &Grid::DblClick, &context, [fire] { fire(E::DblClick, {}); });
    QObject::connect(&grid, &Grid::KeyPress, &context, [fire](int& key) {
        ElementCall c;
        // The key is copied, so a routine cannot replace it for the grid even though the signal
        // passes a reference.
        c.key = key;
        fire(E::KeyPress, c);
    });
    QObject::connect(&grid, &Grid::KeyDown, &context, [fire](int& key, int shift) {
        ElementCall c;
        c.key = key;
        c.shift = shift;
        fire(E::KeyDown, c);
    });
    QObject::connect(&grid, &Grid::RowChanged, &context, [fire] { fire(E::RowChange, {}); });
    QObject::connect(&grid, &Grid::MouseUp, &context, [fire](int button, int shift, int x, int y) {
        ElementCall c;
        c.button = button;
        c.shift = shift;
        // The coordinates go on as the grid gives them, without the pixel conversion used for
        // other widgets' mouse events.
        c.x = x;
        c.y = y;
        fire(E::MouseUp, c);
    });
    // The signal's two row numbers are dropped, so the routine has to find out for itself which
    // rows are in view.
    QObject::connect(&grid, &Grid::VisibleRowsChanged, &context, [fire](int32_t, int32_t) { fire(E::RowsShown, {}); });
    // Grids wired without cell edits stop here. That leaves out LostFocus and Validate as well as
    // the edit events.
    if (!cellEdits) return;
    QObject::connect(&grid, &Grid::BeforeEdit, &context, [fire](int32_t row, int col, bool& cancel) {
        ElementCall c;
        c.row = row;
        c.col = col;
        // The address of the signal's own argument is passed, so setting it to true in a routine
        // reaches the grid before it opens the editor. This needs a direct connection, where the
        // handler runs while the signal is being emitted.
        c.cancel = &cancel;
        fire(E::BeforeEdit, c);
    });
    QObject::connect(&grid, &Grid::AfterEdit, &context, [fire](int32_t row, int col) {
        ElementCall c;
        c.row = row;
        c.col = col;
        fire(E::AfterEdit, c);
    });
    QObject::connect(&grid, &Grid::CellButtonClick, &context, [fire](int32_t row, int col) {
        ElementCall c;
        c.row = row;
        c.col = col;
        fire(E::CellButton, c);
    });
    QObject::connect(&grid, &Grid::LostFocus, &context, [fire] { fire(E::LostFocus, {}); });
    QObject::connect(&grid, &Grid::Validate, &context, [fire](bool& keepFocus) {
        ElementCall c;
        // Here the shared cancel field means "keep the focus": a routine that sets it to true
        // holds the user in the grid.
        c.cancel = &keepFocus;
        fire(E::Validate, c);
    });
}
