// What the formula evaluator needs of the layers above it: field values,
// records, folders, stored queries, related records, the report or export run
// in progress, variables, the number question and the dependency notes of
// formula fields. The records layer implements FormulaHost and registers it
// at start-up; tests register fakes.
//
// Without a registered host every function that needs one gives 0, and the
// compiler's test run (check mode) never calls the host.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// One evaluation's context, made by the caller.
struct CalcContext {
    RecordRec record;           // copy of the record computed for (id, form id, edit slot)
    int16_t formIndex = 0;      // its form's index in the forms table
    int32_t fieldId = -1;       // the field computed; -1: the formula belongs to no field
    int16_t checkMode = 0;      // -1 in the compiler's test run, else 0
    std::string errorText;      // check mode: the error's message
    int16_t errorCode = 0;      // check mode: stays -1 when the formula is sound, 0 on an error
    int16_t isDate = 0;         // -1 when the last function called gave a date serial
    const VarFrame* vars = nullptr;  // the caller's variables (null: none); read by the host only
};

// The records of a report being printed or an export running: the record
// ids in order, the current group's first and last index into them (report
// groups; an export gives the whole list), and the form whose fields are read.
struct RunRecords {
    std::vector<int32_t> ids;
    int32_t groupFirst = 0;
    int32_t groupLast = -1;
    int32_t formId = 0;
};

class FormulaHost {
public:
    virtual ~FormulaHost() = default;

    // The value text of a field of record (rawValue: the stored value rather
    // than the shown one), as the field-value routine gives it.
    virtual std::string fieldValue(const RecordRec& record, int32_t fieldId, bool rawValue) = 0;
    // Loads a record; false when it cannot be loaded.
    virtual bool loadRecord(int32_t id, RecordRec& out) = 0;
    // True when the record exists and the user may read it.
    virtual bool recordReadable(int32_t id) = 0;
    // The record ids of a folder; false when the id names no folder.
    virtual bool folderRecordIds(int32_t folderId, std::vector<int32_t>& out) = 0;
    // The ids the stored query finds for the context's record and variables,
    // with p1 and p2 (number texts) as the manually entered values; false
    // when no such query exists.
    virtual bool queryRecordIds(const CalcContext& context, int32_t queryId,
                                const std::string& p1, const std::string& p2,
                                std::vector<int32_t>& out) = 0;
    // The ids related through the element of the context's record's form,
    // and the form of the related records; false when the form has no
    // multi-relational grid (kind 9) element of that id.
    virtual bool relatedRecordIds(const CalcContext& context, int32_t elementId,
                                  std::vector<int32_t>& out, int32_t& relatedFormId) = 0;
    // The report being printed / the export running; false when none runs.
    virtual bool reportRun(RunRecords& out) = 0;
    virtual bool exportRun(RunRecords& out) = 0;
    // The value text of the variable a key or name text names (13 characters:
    // a ccTextKey, else a ccNameKey), seen from the context's variables;
    // datesAsNumbers gives a date value as its serial. "" when unknown.
    virtual std::string variable(const CalcContext& context, const std::string& name,
                                 bool datesAsNumbers) = 0;
    // Asks the user for a number (prompt and default shown); false when the
    // user cancelled, else the answer's text in answer.
    virtual bool askNumber(const std::string& prompt, double defaultValue,
                           std::string& answer) = 0;
    // Notes that the context's formula field read a field of its own record.
    virtual void noteFieldDependency(const CalcContext& context, int32_t fieldId) = 0;
    // Notes a read of a field of a record for the dependency trace.
    virtual void noteDependency(int32_t recordId, int32_t fieldId) = 0;
    // A steady clock (aggregates show the please-wait panel after 2 s).
    virtual std::chrono::steady_clock::time_point now() = 0;
    // text with its bracket expressions expanded for the main window's
    // current record, without an export template (number pictures that
    // name variables). The default leaves the text as it is.
    virtual std::string expandCurrentRecordText(const std::string& text) { return text; }
};

// Registers the host (nullptr: none). Registration does not transfer
// ownership: the host must outlive its registration.
void setFormulaHost(FormulaHost* host);
FormulaHost* formulaHost();
