// The history actions: moving the main window through its browse history
// ("historyb", "historyf"); "dial" does nothing. The page actions
// ("tabnext", "tabprev", "tabsel") are served by the form windows
// (app/forms).
#pragma once

#include <array>
#include <cstdint>

// The main window's browse history: the ids of the records it showed and
// the position of the one shown now. Showing a record in the main window
// (frSetRecord) fills it; the history actions only read the slots and
// move the position. An empty slot holds 0.
inline constexpr int32_t kHistorySlots = 64;
struct BrowseHistoryRec {
    std::array<int32_t, kHistorySlots> recordIds{};
    int16_t position = 0;
};
extern BrowseHistoryRec BrowseHistory;

// Registers the handlers of the history actions.
void bbInstallPageActions();
