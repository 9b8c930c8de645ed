// The records layer's registrations into the layers below it: the formula
// engine's host, the field values of relation texts and sorting, and the
// value kinds of fields. The program and the test fixtures call
// adInstallHooks once at start-up; the host is one object for the run.
#pragma once

#include "formula/formulahost.h"

// The formula host of the records layer: field values through
// adGetFieldValue, records, folders, related records, stored queries, the
// report and export runs, variables and the number question through the
// records layer's services and slots, the dependency notes, and number
// pictures naming variables through the text expander.
class RecordsFormulaHost final : public FormulaHost {
public:
    std::string fieldValue(const RecordRec& record, int32_t fieldId, bool rawValue) override;
    bool loadRecord(int32_t id, RecordRec& out) override;
    bool recordReadable(int32_t id) override;
    bool folderRecordIds(int32_t folderId, std::vector<int32_t>& out) override;
    bool queryRecordIds(const CalcContext& context, int32_t queryId, const std::string& p1,
                        const std::string& p2, std::vector<int32_t>& out) override;
    bool relatedRecordIds(const CalcContext& context, int32_t elementId, std::vector<int32_t>& out,
                          int32_t& relatedFormId) override;
    bool reportRun(RunRecords& out) override;
    bool exportRun(RunRecords& out) override;
    std::string variable(const CalcContext& context, const std::string& name,
                         bool datesAsNumbers) override;
    bool askNumber(const std::string& prompt, double defaultValue, std::string& answer) override;
    void noteFieldDependency(const CalcContext& context, int32_t fieldId) override;
    void noteDependency(int32_t recordId, int32_t fieldId) override;
    std::chrono::steady_clock::time_point now() override;
    // Through the text expander (toExpandText) for the main window's current
    // record (an empty record when none), with no local variables.
    std::string expandCurrentRecordText(const std::string& text) override;
};

// Registers the records layer: setFormulaHost with the one
// RecordsFormulaHost, relationHooks().fieldValue = adGetFieldValue, and the
// field-kind service answering adFieldValueKind (following relations) for
// the form at a FormsTable position, and the access rules (lookupHooks()
// folderAccess, walkHooks() recordAccess, the access cache emptied by
// dbSessionHooks() resetEngines; adInstallAccessHooks), and the free-space
// check frCheckDiskSpace behind picImportHooks() and recordSlots()
// checkDiskSpace (quiet passed on). Leaves the other
// persistence hooks (record changes, text expansion) to the layers that own
// them.
void adInstallHooks();
