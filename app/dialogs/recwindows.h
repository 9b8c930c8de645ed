// The record-window launchers: the record window opened modally on a list of
// existing records or on a record just created, in the form's reusable
// window or, while that one is on screen, in a fresh one. The record window
// belongs to the form runtime; it is reached through RecordWindowApi, made
// by dialogTargets().createRecordWindow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persist/model.h"

class Grid;
class HostForm;
class RecordHost;

// The record a script has the user fill in (the record window's input
// mode): never stored; id -88 while it is entered. The record window copies
// it in when its input mode starts and copies the edited record back when
// the user saves.
extern RecordRec InputRecord;

// What the launchers need of a record window. The default window (no form
// runtime registered) refuses to open.
class RecordWindowApi {
public:
    virtual ~RecordWindowApi() = default;
    // Prepares the window on records (the first count of ids), showing
    // defId first; false: the window refuses and is not shown.
    virtual bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) = 0;
    // Prepares the window on a record just created; false: not shown.
    virtual bool InitNewRec(int32_t recordId) = 0;
    // False makes the window rebuild its form the next time it is prepared.
    virtual void SetFormInited(bool inited) = 0;
    // True for a form's reusable window (it marks itself showing while
    // active, RecordWindowShowing).
    virtual void SetIsStatic(bool isStatic) = 0;
    // Size in twips.
    virtual void SetWidth(int32_t twips) = 0;
    virtual void SetHeight(int32_t twips) = 0;
    // Shows the window modally; returns when it is hidden.
    virtual void ShowModal() = 0;
    // The window as a host of a designed form (CurrentHostForm while shown).
    virtual HostForm* Host() = 0;

    // ---- The input mode (the input-record launcher). The defaults belong
    // to a window that refuses to open.
    // Prepares the window on InputRecord with caption title; false: the
    // window refuses and is not shown.
    virtual bool InitFormInput(const std::string& title) {
        (void)title;
        return false;
    }
    // Whether the record's on-select script runs when the window shows.
    virtual void SetExecuteOnRecordSelectAction(bool on) { (void)on; }
    // True when the window was last left with Cancel.
    virtual bool LeftWithCancel() const { return true; }
    // The grid of the multi-relational element at position elementIndex of
    // the form shown; nullptr when there is none.
    virtual Grid* RelationGrid(int32_t elementIndex) {
        (void)elementIndex;
        return nullptr;
    }
    // The window as the host of the element scripts; nullptr when none.
    virtual RecordHost* ScriptHost() { return nullptr; }
};

// Form slots of the reusable windows: 0..256.
inline constexpr int kRecordWindowSlots = 257;

// One reusable window per form slot, created at its first use, and whether
// the slot was ever used.
struct ReusableRecordWindowsRec {
    std::array<std::unique_ptr<RecordWindowApi>, kRecordWindowSlots> windows;
    std::array<int16_t, kRecordWindowSlots> used{};
};
extern ReusableRecordWindowsRec ReusableRecordWindows;
// Indexed form slot + 1 (1..257): not 0 while that form's reusable window is
// active; the record window sets and clears it.
extern std::array<int32_t, kRecordWindowSlots + 1> RecordWindowShowing;
// Set when a database is opened or closed and when designer mode starts:
// every used reusable window rebuilds its form on its next use.
extern int16_t RecordWindowsStale;

// The window to use for a form slot: after a stale flag, every used
// reusable window gets FormInited false (the flag is cleared); while the
// slot's reusable window is showing, the fresh window; otherwise the slot's
// reusable window (created when missing, marked used, IsStatic true).
// Slots outside 0..256 are taken as 0.
RecordWindowApi& suRecordWindowFor(int16_t slot, RecordWindowApi& fresh);

// Opens the record window modally on the first count ids of ids (count 0:
// nothing), showing defId first, in the window of the first record's form
// when the user may read it (else form slot 0). Flushes the form runtime's
// deferred changes first. size "W/H" in pixels ("\" read as "/", trimmed;
// the caller's text is changed): each part ccVal, negative taken as 0; a
// text without a slash leaves the size. CurrentHostForm is the window while
// shown, then restoreHost. A fresh window is discarded after.
void suEditRecords(HostForm* restoreHost, const std::vector<int32_t>& ids, int32_t count,
                   int32_t defId, std::string& size);

// Opens the record window modally on a record just created, in form slot's
// window; CurrentHostForm is restored after. Always 0.
int16_t suNewRecordWindow(int32_t recordId, int32_t slot);

// Discards every reusable window and clears the flags (database closed,
// the end of the run once its event loop has returned, tests).
void suResetRecordWindows();

// Discards the reusable windows that are not on screen (a window's own
// modal showing is never pulled from under it); the slots stay usable and
// make a new window at their next use. The closing of every secondary
// window calls it; the end of the run follows it with suResetRecordWindows,
// so that no record window outlives the application object.
void suUnloadRecordWindows();
