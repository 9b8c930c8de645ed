// The main window's element event forwarding: each event of an element
// control of the form area goes, with the window, the current record and
// the control's index, to one element routine. The routines live in the
// element layer and register themselves here by name; one table says which
// event of which array calls which routine with which arguments, so every
// host window can forward alike.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "persist/model.h"

class HostForm;
class QWidget;

// The events an element control forwards.
enum class ElForwardEvent { Change, Click, DblClick, GotFocus, LostFocus, KeyPress, KeyDown, KeyUp, MouseDown, MouseUp, SelChange };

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
};
using ElementRoutine = std::function<void(const ElementCall&)>;

// The routines by name ("elTextChange", ...); an event whose routine is not
// registered is dropped.
std::map<std::string, ElementRoutine>& mwElementRoutines();

// Which arguments a row passes besides host, record and index.
enum ElForwardArgs : unsigned {
    kFwdNone = 0,
    kFwdFormIndex = 1,
    kFwdKey = 2,
    kFwdShift = 4,
    kFwdMouse = 8,  // button, shift, x, y
};

struct ElForwardRow {
    int16_t kind;           // element kind (the array)
    ElForwardEvent event;
    const char* routine;    // the first routine called
    const char* then;       // a second routine, or nullptr
    unsigned args;
};
// The forwarding table of the main window.
const std::vector<ElForwardRow>& mwElementForwardTable();

// Forwards one event of item index of the array of kind: the row's routine
// with its arguments. Label clicks and presses go to the form area (the
// focus moves there first; a press's point is moved into the area's
// coordinates); a right press on the form area opens the record menu.
void mwForwardElementEvent(HostForm& host, int16_t kind, int index, ElForwardEvent event, ElementCall args);
// A mouse press on the form area (twips): the right button opens the record
// menu for the current record; then "MainPic_MouseDown" when registered.
void mwMainPicMouseDown(int button, int shift, double x, double y);
// Watches the key and mouse events of the element controls of the form
// area of the main window (the router hands over the others).
void mwAttachElementEvents(HostForm& host);
