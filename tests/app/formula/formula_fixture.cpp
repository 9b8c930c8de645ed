// Shared set-up of the formula tests.
#include "formula_fixture.h"

#include <QFile>

#include "core/textable.h"
#include "testpaths.h"

namespace formulatest {

// Sets up what the formula tests run on: the function catalog, the message texts, helpers that
// compile and evaluate in one call, and a host that answers from maps the test fills. The catalog
// goes into the shared MathCatalog, so fixtures load it before they evaluate a formula. Evaluation
// then asks the host for records, runs and variables, and the host logs many of these requests for
// the test to compare.
void loadProjectCatalog() {
    QFile file(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ccReadCatalog(file.readAll().toStdString(), MathCatalog));
}

void loadMessageTexts(kzmtest::FakeFolders& folders) {
    // Nearly every text spells out its own number and index, so a wrong message shows up in a
    // failed comparison.
    folders.writeProgramFile("Texts/main_eng.txt",
                             "01137  1137/0 [*]\r\n"
                             "01155  1155/0 \r\n"
                             "       1155/1 \r\n"
                             "       1155/2\r\n"
                             "       1155/3 \r\n"
                             "       1155/4 \r\n"
                             "01156  1156/0 [*]\r\n"
                             "       1156/1 [*]\r\n"
                             "01358  1358/0\r\n"
                             "07380  at [*]\r\n"
                             "07381  7381/0\r\n"
                             "       7381/1\r\n"
                             "       7381/2\r\n"
                             "       7381/3\r\n"
                             "       7381/4\r\n"
                             "       7381/5\r\n"
                             "       7381/6\r\n"
                             "       7381/7\r\n"
                             "       7381/8\r\n"
                             "       7381/9\r\n"
                             "       7381/10\r\n"
                             "       7381/11\r\n"
                             "       7381/12\r\n"
                             "       7381/13\r\n"
                             "       7381/14\r\n"
                             "       7381/15 \r\n"
                             "       7381/16\r\n");
    ASSERT_TRUE(txtLoad(folders.programFolder() + "Texts/main_eng.txt", false));
}

CompiledFormula compiled(const std::string& text) {
    CompiledFormula f;
    const CompileResult r = ccCompile(text, f);
    // A code of -1 means compiled. EXPECT lets this function still return a value, so after a
    // reported failure the caller evaluates whatever f holds.
    EXPECT_EQ(r.code, -1) << text << ": " << r.message;
    return f;
}

// Each call gets a fresh context; pass one to the other overload to read results such as isDate
// afterwards.
double eval(const std::string& text) {
    CalcContext context;
    return eval(text, context);
}

double eval(const std::string& text, CalcContext& context) {
    return ccEvaluate(context, compiled(text));
}

// Stores the record under its id, replacing an earlier one. It does not list the record in
// folders, which the test fills itself.
void FakeHost::addRecord(int32_t id, int32_t formId, int32_t folderId,
                         const std::map<int32_t, std::string>& fields) {
    RecordRec r;
    r.id = id;
    r.formId = formId;
    r.folderId = folderId;
    for (const auto& [field, text] : fields) {
        // fieldIds and texts run in parallel: fieldValue finds a text by the index of its id.
        r.fieldIds.push_back(field);
        r.texts.push_back(text);
    }
    r.fieldCount = static_cast<int16_t>(r.fieldIds.size());
    records[id] = r;
}

std::string FakeHost::fieldValue(const RecordRec& record, int32_t fieldId, bool rawValue) {
    for (size_t i = 0; i < record.fieldIds.size(); ++i) {
        // The prefix tells formatted reads from raw ones: "abcd" is shown as "shown abcd", 10
        // characters long.
        if (record.fieldIds[i] == fieldId) return rawValue ? record.texts[i] : "shown " + record.texts[i];
    }
    return "";
}

bool FakeHost::loadRecord(int32_t id, RecordRec& out) {
    // Counted before the lookup, so failed loads count too.
    ++loads;
    auto it = records.find(id);
    if (it == records.end()) return false;
    out = it->second;
    return true;
}

bool FakeHost::folderRecordIds(int32_t folderId, std::vector<int32_t>& out) {
    auto it = folders.find(folderId);
    // An unknown folder gives false, while a known empty one gives true and an empty list.
    if (it == folders.end()) return false;
    out = it->second;
    return true;
}

bool FakeHost::queryRecordIds(const CalcContext&, int32_t queryId, const std::string& p1,
                              const std::string& p2, std::vector<int32_t>& out) {
    // Logged before the lookup, so an unknown query leaves an entry as well.
    queryParams.push_back(p1 + "|" + p2);
    auto it = queries.find(queryId);
    if (it == queries.end()) return false;
    out = it->second;
    return true;
}

bool FakeHost::relatedRecordIds(const CalcContext&, int32_t elementId, std::vector<int32_t>& out,
                                int32_t& relatedFormId) {
    auto it = related.find(elementId);
    if (it == related.end()) return false;
    out = it->second.first;
    relatedFormId = it->second.second;
    return true;
}

bool FakeHost::reportRun(RunRecords& out) {
    if (reportRunning) out = report;
    return reportRunning;
}

bool FakeHost::exportRun(RunRecords& out) {
    if (exportRunning) out = exportList;
    return exportRunning;
}

std::string FakeHost::variable(const CalcContext&, const std::string& name, bool datesAsNumbers) {
    variableDatesAsNumbers.push_back(datesAsNumbers);
    auto it = variables.find(name);
    return it == variables.end() ? "" : it->second;
}

bool FakeHost::askNumber(const std::string& prompt, double, std::string& answer) {
    prompts.push_back(prompt);
    if (askAnswers.empty()) {
        // A question without a scripted answer fails the test and then acts like a cancel.
        ADD_FAILURE() << "unscripted question: " << prompt;
        return false;
    }
    answer = askAnswers.front();
    askAnswers.erase(askAnswers.begin());
    // An empty scripted answer plays the cancel: {"7,5", ""} answers once, then cancels.
    return !answer.empty();
}

void FakeHost::noteFieldDependency(const CalcContext& context, int32_t fieldId) {
    // The pair is the field being computed, then the field it reads: field(7) computed for field
    // 99 logs (99, 7).
    fieldDependencies.emplace_back(context.fieldId, fieldId);
}

void FakeHost::noteDependency(int32_t recordId, int32_t fieldId) {
    dependencies.emplace_back(recordId, fieldId);
}

std::chrono::steady_clock::time_point FakeHost::now() {
    // The clock moves before it is read, so a 900 ms tick gives 0.9 s, then 1.8 s; a zero tick
    // freezes it.
    clock += tick;
    return std::chrono::steady_clock::time_point(clock);
}

}  // namespace formulatest
