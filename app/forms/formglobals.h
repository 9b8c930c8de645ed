// The form runtime's globals: the record the main window shows, the host the
// form actions work on, the form shown in the main window, the list-only and
// designer switches, the switch that mutes element change handlers, the
// main window's form-pane height, the area scale factors and the parking
// state of multi-relational grids. One definition each, here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;

// The record shown in the main window (id -1 when none).
extern RecordRec RecordNow;
// The host window whose form the actions work on (nullptr before any).
extern HostForm* HostNow;
// FormsTable position of the form shown in the main window (or in the
// designer while it is open), -1 none; id of the form last placed on the
// main window, 0 none.
extern int32_t ShownFormI;
extern int32_t ShownFormID;
// -1 while the main window shows only its record list.
extern int16_t MainListOnly;
// -1 while element change handlers ignore their events.
extern int16_t ElEventsMuted;
// -1 while the form designer is open.
extern int16_t DesignerOpen;
// Height of the main window's form pane with the splitter bar above it, in
// twips: the pane layout's LowerPaneHeight (views/panestate.h), which the
// options file and the splitter bar set too; 3000 until something sets it.
inline constexpr int32_t kDefaultFormPaneHeight = 3000;
extern int32_t FormPaneHeight;
// Scale factors of the form area in position mode 2 (1 otherwise).
extern float AreaScaleX;
extern float AreaScaleY;
// Parking state of the multi-relational grids: key host window number,
// grid window number (uiHwnd) and "v" (-1 parked, 1 shown) or "t" (the
// top to give back), joined without separators.
extern std::string GridParkParSS;

// Whether a page may be shown for the record whose page tabs were drawn
// last: [page index 0..64][form index 0..256], -1 allowed. Written by the
// page-tab drawing, read when a record is shown.
inline constexpr int kSheetAllowedPages = 65;
inline constexpr int kSheetAllowedForms = 257;
extern std::array<std::array<int16_t, kSheetAllowedForms>, kSheetAllowedPages> SheetAllowed;
// -1 when page is allowed for the form at formIndex; 0 for indexes outside
// the table.
int16_t frSheetAllowed(int32_t page, int32_t formIndex);
// -1 while the record view writes the main window's debug check box (its
// click handler then does nothing).
extern int16_t DebugCheckMuted;

// The main window, once it registered itself (nullptr before).
HostForm* frMainHost();
void frSetMainHost(HostForm* host);
// True when host is the registered main window.
bool frIsMainHost(const HostForm* host);

// Every global above back to its start value (start-up, tests).
void formGlobalsReset();

// Mutes the element change handlers for a scope: saves ElEventsMuted, sets
// it to -1 and puts the saved value back at the end.
class ElEventsMute {
public:
    ElEventsMute() : saved_(ElEventsMuted) { ElEventsMuted = -1; }
    ~ElEventsMute() { ElEventsMuted = saved_; }
    ElEventsMute(const ElEventsMute&) = delete;
    ElEventsMute& operator=(const ElEventsMute&) = delete;

private:
    int16_t saved_;
};
