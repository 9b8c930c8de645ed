// What the records layer needs of the layers above it: the views (record
// titles, menu icons, the calculation-error indicator) and the action
// engine (variables, record-set specifications) as two small services that
// the program registers at start-up and tests fake; and function slots for
// routines of higher subsystems (value formats, stored queries, the report
// being printed, the export running), each filled by the subsystem that
// builds it. Without a registration each answers with the default its
// comment gives, which is what the records layer alone can do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "formula/formulahost.h"
#include "persist/model.h"

struct QueryResultsShow;

class RecordViewsService {
public:
    virtual ~RecordViewsService() = default;
    // The title text of a record (its form's title element as shown).
    virtual std::string recordTitle(const RecordRec& record) = 0;
    // Makes sure the main window's menu image list holds the icon of the
    // code and gives its index there as text.
    virtual std::string menuIconIndex(const std::string& iconCode) = 0;

    // ---- stored queries' results (default bodies: a session without windows) ----
    // Shows a query's result as the run describes it (pane, grid, toolbar,
    // refresh button, totals, printing, wizard, first record). Default: nothing.
    virtual void showQueryResults(const QueryResultsShow& show) { (void)show; }
    // Removes the rows of records that no longer exist or may not be read
    // from the results grid of pane (0 results pane, 1 result mode).
    virtual void gridDropMissingRecords(int16_t pane) { (void)pane; }
    // Enables the Reports menu's print item when the results grid has rows.
    virtual void updateResultMenu() {}
    // Opens the print window for the query result list.
    virtual void printQueryResults(const VarFrame& vars) { (void)vars; }
    // Shows or hides the main window's calculation-error indicator; a
    // non-empty message becomes its tag (the last error).
    virtual void calcErrorIndicator(bool visible, const std::string& message) = 0;

    // ---- folders and records (default bodies: a session without windows) ----
    // Opens folder id in the main window (its content shown again by the
    // current rights). Default: nothing.
    virtual void setRoot(int32_t folderId) { (void)folderId; }
};

class RecordActionsService {
public:
    virtual ~RecordActionsService() = default;
    // The value text of a variable seen from a frame (vars may be null).
    // byKey: the name is a key text (13 characters: ccTextKey, else
    // ccNameKey); datesAsNumbers: a date comes as its serial. "" when unknown.
    virtual std::string getVar(const VarFrame* vars, const std::string& name, bool byKey,
                               bool datesAsNumbers) = 0;
    // The record ids a record-set specification names for the current record.
    virtual std::vector<int32_t> resolveRecordSet(const std::string& spec, int32_t currentRecordId,
                                                  const VarFrame* vars) = 0;

    // ---- stored queries' actions (default bodies: no action engine) ----
    // Sets a variable of the frame. Default: nothing.
    virtual void setVar(VarFrame& vars, const std::string& name, const std::string& value) {
        (void)vars, (void)name, (void)value;
    }
    // Runs an action line with the record and the frame. Default: nothing.
    virtual void runActionLine(const std::string& line, const RecordRec& record, VarFrame& vars) {
        (void)line, (void)record, (void)vars;
    }
    // Parses the action line and executes it on record. Default: nothing.
    virtual void execRecordAction(const std::string& line, RecordRec& record, VarFrame& vars) {
        (void)line, (void)record, (void)vars;
    }
};

// Registration (nullptr: none). The object must outlive its registration.
void setRecordViewsService(RecordViewsService* service);
RecordViewsService* recordViewsService();
void setRecordActionsService(RecordActionsService* service);
RecordActionsService* recordActionsService();

// The services with their defaults.
// Default: the shown value of the form's title element when the form has
// that element, else "".
std::string viewsRecordTitle(const RecordRec& record);
// Default: "1".
std::string viewsMenuIconIndex(const std::string& iconCode);
// Default: nothing.
void viewsCalcErrorIndicator(bool visible, const std::string& message);
// Default: nothing.
void viewsSetRoot(int32_t folderId);
// Default: "".
std::string actionsGetVar(const VarFrame* vars, const std::string& name, bool byKey,
                          bool datesAsNumbers);
// Default: no ids.
std::vector<int32_t> actionsResolveRecordSet(const std::string& spec, int32_t currentRecordId,
                                             const VarFrame* vars);

// Routines of higher subsystems, filled by the subsystem that builds them.
struct RecordSlots {
    // A value through a format string. Default: the value unchanged.
    std::function<std::string(const std::string& value, const std::string& format)> formatValue;
    // The ids a stored query (existing) finds for a calculation's record
    // and variables, with p1 and p2 as its manually entered values.
    // Default: none found.
    std::function<std::vector<int32_t>(const CalcContext& context, int32_t queryId,
                                       const std::string& p1, const std::string& p2)>
        queryRecordIds;
    // The report being printed / the export running; false when none runs.
    // Default: none.
    std::function<bool(RunRecords& out)> reportRun;
    std::function<bool(RunRecords& out)> exportRun;
};

RecordSlots& recordSlots();
// Puts the defaults back (tests).
void recordSlotsReset();
