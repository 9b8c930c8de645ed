// Forwarding the events of element controls to the element routines. Every
// window that hosts a designed form (the main window, the record window)
// hands each event of an element control, with itself as host, the record
// it shows and the control's index, to one routine of the element layer.
// The routines are found by name in one registry that both windows share,
// so a routine registered once serves every host. Which event of which
// array calls which routine is a table: the rows every window shares, and
// a window's own rows after them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "persist/model.h"

class Grid;
class HostForm;
struct ElementEvent;
class QEvent;
class QMimeData;
class QObject;
class QWidget;

// The events an element control forwards. RowChange, RowsShown (the rows in
// view changed), BeforeEdit, AfterEdit, CellButton and Validate are the
// multi-relational grid's own. Drop: something dragged was dropped on the
// control (its data in ElementCall::data).
enum class ElForwardEvent {
    Change, Click, DblClick, GotFocus, LostFocus, KeyPress, KeyDown, KeyUp, MouseDown, MouseUp, SelChange,
    RowChange, RowsShown, BeforeEdit, AfterEdit, CellButton, Validate,
    Drop, ContextMenu
};

// One forwarded call: the host, the record, the control's index and the
// event's own arguments (those a row does not pass stay at their defaults:
// formIndex -1, the others 0).
struct ElementCall {
    HostForm* host = nullptr;
    RecordRec* record = nullptr;
    QWidget* control = nullptr;
    int index = 0;
    int32_t formIndex = -1;
    int key = 0;       // KeyPress: the character; KeyDown/KeyUp: the key code
    int shift = 0;     // 1 shift, 2 control, 4 alt
    int button = 0;    // 1 left, 2 right, 4 middle
    double x = 0, y = 0;  // twips on the control
    int32_t row = 0;   // grid events: the row index (BeforeEdit, AfterEdit)
    int col = 0;       // grid events: the column number
    bool* cancel = nullptr;  // BeforeEdit: cancel; Validate: keep the focus; KeyDown: the key was used
    // Drop: the dropped data, valid only during the call.
    const QMimeData* data = nullptr;
};
using ElementRoutine = std::function<void(const ElementCall&)>;

// The routines by name ("elTextChange", ...), shared by every host window;
// an event whose routine is not registered is dropped.
std::map<std::string, ElementRoutine>& frElementRoutines();

// Calls the routine registered under name (nothing when none). An exception
// that escapes it is written to the database log with the routine's name
// and goes no further, so a failing element handler never reaches the event
// loop.
void frCallElementRoutine(const std::string& name, const ElementCall& call);

// Runs work; an exception that escapes it is reported (frReportFault with
// name) and goes no further (event and timer handlers of the windows).
void frGuarded(const std::string& name, const std::function<void()>& work);

// The text of the one plain sentence a user reads after a failed step.
inline constexpr int kFaultTexts = 9737;

// Reports a step that failed: the database log gets "<where> failed:
// <what>" as an "error" line for whoever reads the log (no notification of
// its own), and the user gets one notification in plain words (text
// kFaultTexts) whose link opens the log (suReportFault of core/services.h,
// the one way every layer reports a fault). Nothing else changes: the record
// being edited and its pending edits stay as they were. Never throws.
void frReportFault(const std::string& where, const std::string& what);

// An element routine made of routine(host, record, call), run only when
// the call names both, through frGuarded with name.
template <class F>
ElementRoutine frGuardedRoutine(const char* name, F routine) {
    return [name, routine](const ElementCall& c) {
        if (!c.host || !c.record) return;
        frGuarded(name, [&] { routine(*c.host, *c.record, c); });
    };
}

// Which arguments a row passes besides host, record and index.
enum ElForwardArgs : unsigned {
    kFwdNone = 0,
    kFwdFormIndex = 1,
    kFwdKey = 2,
    kFwdShift = 4,
    kFwdMouse = 8,  // button, shift, x, y
    kFwdCell = 16,  // row, col and cancel
    kFwdData = 32,  // the dropped data
    kFwdUsed = 64,  // cancel: set by the routine when it used the key
};

struct ElForwardRow {
    int16_t kind;           // element kind (the array)
    ElForwardEvent event;
    const char* routine;    // the first routine called
    const char* then;       // a second routine, or nullptr
    unsigned args;
};

// The rows every window that hosts a form routes alike: the text, value,
// rich-text, link, image and multi-relational grid elements' events.
const std::vector<ElForwardRow>& frElementRouteRows();

// Routes one event: the first row of table for kind and event gets its
// routine called with host, record, index, the control and the arguments
// the row passes from args, then its second routine. False when no row
// matches.
bool frRouteElementEvent(const std::vector<ElForwardRow>& table, HostForm& host, RecordRec& record, int16_t kind,
                         int index, ElForwardEvent event, const ElementCall& args);

// The element event of a change, click or focus event the host routed
// (the end of editing is seen as the loss of focus): its kind in event and
// its control in args. False for an event that forwards nothing.
bool frForwardEventOf(HostForm& host, const ElementEvent& routed, ElForwardEvent& event, ElementCall& args);

// The element events of a key or mouse event of an element control: a key
// press gives KeyDown with the key number and, for a typed character,
// KeyPress with its code; a key release KeyUp; mouse presses, releases and
// double clicks MouseDown, MouseUp and DblClick with button, shift and the
// point in twips; a drop Drop with its data. Each goes to forward with call (its control set by the
// caller) completed; other events give none. True when a routine used the
// key of a KeyDown (its call's cancel set): no KeyPress follows, and the
// caller stops the event there.
bool frForwardInputEvent(const QEvent& event, ElementCall call,
                         const std::function<void(ElForwardEvent, const ElementCall&)>& forward);

// Connects the events a multi-relational grid raises (double click, key
// press and down, row change, mouse release, rows in view; with cellEdits
// also before and after a cell edit, the cell button, the loss of focus and
// Validate) to forward, within context's lifetime.
void frWireGridEvents(Grid& grid, QObject& context, bool cellEdits,
                      const std::function<void(ElForwardEvent, const ElementCall&)>& forward);
