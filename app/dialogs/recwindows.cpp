// The record-window launchers and the reusable windows per form slot.
#include "dialogs/recwindows.h"

#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "ui/geometry.h"

// Opens record windows modally, keeping one reusable window per form slot and falling back to a
// fresh one while that slot's window is showing. The launchers make the fresh window, let
// suRecordWindowFor choose between the two, initialise the choice and show it only if that
// succeeds. The slot state is global and shared by all these functions; RecordWindowShowing is
// indexed by slot + 1, the other arrays by slot.
RecordRec InputRecord;
ReusableRecordWindowsRec ReusableRecordWindows;
std::array<int32_t, kRecordWindowSlots + 1> RecordWindowShowing{};
int16_t RecordWindowsStale = 0;

namespace {

RecordWindowApi& reusable(int slot) {
    auto& window = ReusableRecordWindows.windows[static_cast<size_t>(slot)];
    if (!window) window = dialogTargets().createRecordWindow();
    return *window;
}

// Applies a "W/H" size text in pixels (already trimmed, "/" separated).
void applySize(RecordWindowApi& window, const std::string& size) {
    // A text without "/" leaves the window's size alone. With 15 twips a pixel, "400/300" sets
    // 6000 by 4500; negative numbers count as 0.
    if (size.find('/') == std::string::npos) return;
    const std::vector<std::string> parts = txtSplit(size, "/");
    const double width = suNotNegative(ccVal(parts[0]));
    const double height = suNotNegative(ccVal(parts.size() > 1 ? parts[1] : std::string()));
    window.SetWidth(static_cast<int32_t>(width * TwipsPerPixelX));
    window.SetHeight(static_cast<int32_t>(height * TwipsPerPixelY));
}

// Shows window modally as the current host, then makes restore current.
void showAsHost(RecordWindowApi& window, HostForm* restore) {
    dialogTargets().setCurrentHostForm(window.Host());
    window.ShowModal();
    dialogTargets().setCurrentHostForm(restore);
}

}  // namespace

RecordWindowApi& suRecordWindowFor(int16_t slot, RecordWindowApi& fresh) {
    if (slot < 0 || slot >= kRecordWindowSlots) slot = 0;
    // Used windows are marked for initialising again once, before the showing test, so a window on
    // screen now is marked too.
    if (RecordWindowsStale) {
        for (int i = 0; i < kRecordWindowSlots; ++i)
            if (ReusableRecordWindows.used[static_cast<size_t>(i)]) reusable(i).SetFormInited(false);
        RecordWindowsStale = 0;
    }
    // The result may be the caller's own fresh window, so that must live until the modal call
    // ends.
    if (RecordWindowShowing[static_cast<size_t>(slot) + 1] != 0) return fresh;
    ReusableRecordWindows.used[static_cast<size_t>(slot)] = -1;
    RecordWindowApi& window = reusable(slot);
    window.SetIsStatic(true);
    return window;
}

void suEditRecords(HostForm* restoreHost, const std::vector<int32_t>& ids, int32_t count,
                   int32_t defId, std::string& size) {
    if (count <= 0 || ids.empty()) return;
    // Slot 0 serves when the first record is unreadable or its form has no slot.
    int16_t slot = 0;
    if (neIsRecordReadable(ids[0])) {
        RecordRec record;
        neLoadAdRec(ids[0], record, false, false);
        const int32_t index = frFormIndex(record.formId);
        if (index > 0 && index < kRecordWindowSlots) slot = static_cast<int16_t>(index);
    }
    std::unique_ptr<RecordWindowApi> fresh = dialogTargets().createRecordWindow();
    RecordWindowApi& window = suRecordWindowFor(slot, *fresh);
    if (!window.InitRecsEdit(ids, count, defId)) return;
    dialogTargets().flushFieldChanges();
    // The caller's text is rewritten too: "400\300" comes back as "400/300".
    size = txtTrimBlanks(size);
    for (char& c : size)
        if (c == '\\') c = '/';
    applySize(window, size);
    showAsHost(window, restoreHost);
}

int16_t suNewRecordWindow(int32_t recordId, int32_t slot) {
    std::unique_ptr<RecordWindowApi> fresh = dialogTargets().createRecordWindow();
    RecordWindowApi& window =
        suRecordWindowFor(static_cast<int16_t>(slot >= 0 && slot < kRecordWindowSlots ? slot : 0), *fresh);
    if (window.InitNewRec(recordId)) showAsHost(window, dialogTargets().currentHostForm());
    return 0;
}

void suResetRecordWindows() {
    for (auto& window : ReusableRecordWindows.windows) window.reset();
    ReusableRecordWindows.used.fill(0);
    RecordWindowShowing.fill(0);
    RecordWindowsStale = 0;
}

void suUnloadRecordWindows() {
    for (int slot = 0; slot < kRecordWindowSlots; ++slot) {
        // A showing window is kept, since its modal call is still running on it. For the rest,
        // used is cleared with the window, or the stale pass would create it again.
        if (RecordWindowShowing[static_cast<size_t>(slot) + 1] != 0) continue;
        ReusableRecordWindows.windows[static_cast<size_t>(slot)].reset();
        ReusableRecordWindows.used[static_cast<size_t>(slot)] = 0;
    }
}
