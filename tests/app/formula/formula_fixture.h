// Shared set-up of the formula tests: the project's function catalog, the
// message texts the compiler and evaluator use, and a scripted formula host.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "fake_services.h"
#include "formula/compiler.h"
#include "formula/evaluator.h"
#include "formula/formulahost.h"
#include "formula/mathcatalog.h"

namespace formulatest {

// Reads Data/math.dat of the source tree into MathCatalog.
void loadProjectCatalog();

// Loads the message texts 1137, 1155, 1156, 1358 and 7381 (lines as
// "<id>/<line> ..." so that tests can see which line was used), and 7380
// as "at [*]".
void loadMessageTexts(kzmtest::FakeFolders& folders);

// Compiles text, failing the test when it does not compile.
CompiledFormula compiled(const std::string& text);

// Compiles and evaluates text for context (a fresh context when none).
double eval(const std::string& text);
double eval(const std::string& text, CalcContext& context);

// A formula host over records kept in memory. Field values are the record's
// texts by field id; every call is counted or recorded.
class FakeHost final : public FormulaHost {
public:
    FakeHost() { setFormulaHost(this); }
    ~FakeHost() override { setFormulaHost(nullptr); }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Adds a record of form formId in folder folderId with field values.
    void addRecord(int32_t id, int32_t formId, int32_t folderId,
                   const std::map<int32_t, std::string>& fields);

    std::map<int32_t, RecordRec> records;
    std::map<int32_t, std::vector<int32_t>> folders;
    std::map<int32_t, std::vector<int32_t>> queries;
    std::map<int32_t, std::pair<std::vector<int32_t>, int32_t>> related;  // element -> ids, form
    bool reportRunning = false;
    RunRecords report;
    bool exportRunning = false;
    RunRecords exportList;
    std::map<std::string, std::string> variables;  // by key or name text
    std::vector<std::string> askAnswers;  // "" cancels
    std::vector<std::string> prompts;
    std::vector<std::string> queryParams;
    std::vector<std::pair<int32_t, int32_t>> fieldDependencies;  // context field, read field
    std::vector<std::pair<int32_t, int32_t>> dependencies;       // record, field
    std::vector<bool> variableDatesAsNumbers;
    int loads = 0;
    // The clock: starts at 0 and moves by `tick` on every call.
    std::chrono::steady_clock::duration clock{};
    std::chrono::steady_clock::duration tick{};

    std::string fieldValue(const RecordRec& record, int32_t fieldId, bool rawValue) override;
    bool loadRecord(int32_t id, RecordRec& out) override;
    bool recordReadable(int32_t id) override { return records.count(id) > 0; }
    bool folderRecordIds(int32_t folderId, std::vector<int32_t>& out) override;
    bool queryRecordIds(const CalcContext& context, int32_t queryId, const std::string& p1,
                        const std::string& p2, std::vector<int32_t>& out) override;
    bool relatedRecordIds(const CalcContext& context, int32_t elementId,
                          std::vector<int32_t>& out, int32_t& relatedFormId) override;
    bool reportRun(RunRecords& out) override;
    bool exportRun(RunRecords& out) override;
    std::string variable(const CalcContext& context, const std::string& name,
                         bool datesAsNumbers) override;
    bool askNumber(const std::string& prompt, double defaultValue, std::string& answer) override;
    void noteFieldDependency(const CalcContext& context, int32_t fieldId) override;
    void noteDependency(int32_t recordId, int32_t fieldId) override;
    std::chrono::steady_clock::time_point now() override;
};

}  // namespace formulatest
