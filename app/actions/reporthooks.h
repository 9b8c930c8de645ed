// What the query, print and export actions ("report", "print", "summary",
// "export", "import", "exportto") need of the windows and the export
// modules above the engine. Each hook's default does what the engine alone
// can do: as a rule it logs that the step is not available and gives the
// action's failure result, so every handler runs (and is tested) without
// windows. The owning libraries register the real routines at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

struct ReportHooks {
    // ---- printing ----
    // Prints what the main window shows now (its record grid, page,
    // calendar or chart). Default: logged as not available.
    std::function<void()> printCurrentView;
    // The print and preview window on the records of recordSet with report
    // reportId; autoPrint 1 prints at once without showing the window, 0
    // shows it modally. No printer: the window's message and nothing else.
    // Default: logged as not available.
    std::function<void(const VarFrame& frame, const RecordRec& record, const std::string& recordSet,
                       int32_t reportId, int32_t autoPrint)>
        showPrintWindow;
    // Tells the print window to hide its choice panel (form, report and
    // records choosers) the next time it opens. Default: nothing.
    std::function<void()> hidePrintChoicePanel;

    // ---- outside databases ----
    // Whether the current user has operation right op. Default: true (no
    // user logged in has every right).
    std::function<bool(int32_t op)> hasRight;
    // Runs the import (import true) or export of the outside database file
    // with preset number, showing the window unless show is false; the
    // number of records moved. Default: logged as not available, 0.
    std::function<int32_t(bool import, const std::string& file, int32_t preset, bool show)> exchangeExternal;

    // ---- export templates ----
    // Runs the export template key over the first count records into path
    // with the action's variables (and opens the result unless the template
    // says otherwise). Default: logged as not available.
    std::function<void(const std::string& key, const std::vector<RecordRec>& records, int32_t count,
                       const std::string& path, const VarFrame& vars)>
        runTextOutTemplate;
};

// The hooks in use (defaults until replaced).
ReportHooks& reportHooks();
// Restores every hook to its default.
void reportHooksReset();
