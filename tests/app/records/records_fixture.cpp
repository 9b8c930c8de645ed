// The records layer's test fixture.
#include "records_fixture.h"

#include <QFile>

#include "core/numtext.h"
#include "formula/compiler.h"
#include "formula/formulahost.h"
#include "formula/mathcatalog.h"
#include "persist/mathvalue.h"
#include "persist_fixture.h"
#include "records/install.h"
#include "records/modeltables.h"
#include "records/runstate.h"
#include "testpaths.h"

namespace kzmtest {

// Supplies the building blocks for tests of the records layer: elements, forms, texts and compiled
// formulas made in code, and a reset to a known state. Forms and texts go into the global tables
// FormsTable and TextTable, so tests share them and depend on the resets around them. Formulas
// need the catalog, which is read from disk at first use and then kept.
ElementRec makeElement(int32_t id, int16_t kind, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& props) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    for (const auto& [k, v] : props) ParSet(e.props, k, v);
    return e;
}

std::string propsText(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string s;
    for (const auto& [k, v] : pairs) ParSet(s, k, v);
    return s;
}

int32_t addForm(int32_t id, const std::string& name, std::vector<ElementRec> elements) {
    // The count is raised before use, so the first form after a reset stands at position 1.
    const int32_t at = ++Head.formCount;
    FormRec& f = FormsTable[static_cast<size_t>(at)];
    f = FormRec{};
    f.id = id;
    f.name = name;
    // The size has to be taken before the vector is moved away in the next line.
    f.elementCount = static_cast<int16_t>(elements.size());
    f.elements = std::move(elements);
    return at;
}

void setText(int16_t id, const std::vector<std::string>& lines) {
    // Text ids may be negative, so they are shifted by kTextIdLimit to give an index from 0.
    const size_t at = static_cast<size_t>(id + kTextIdLimit);
    TextTable.firstLine[at] = TextTable.count;
    TextTable.lineCount[at] = static_cast<int16_t>(lines.size());
    // Lines are appended, so setting an id again points it at new lines and leaves the old ones in
    // the table.
    for (const std::string& l : lines) TextTable.lines[static_cast<size_t>(TextTable.count++)] = l;
}

void loadProjectCatalog() {
    if (MathCatalog.count > 0) return;
    QFile file(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ccReadCatalog(file.readAll().toStdString(), MathCatalog));
}

CompiledFormula compiled(const std::string& text) {
    loadProjectCatalog();
    CompiledFormula f;
    const CompileResult r = ccCompile(text, f);
    // ccCompile reports success as -1; other codes fail the test with the compiler's message.
    EXPECT_EQ(r.code, -1) << text << ": " << r.message;
    return f;
}

std::string mathValue(const std::string& text) { return neMakeMathValue(text, compiled(text)); }

void resetRecordsLayer() {
    runStateReset();
    recordSlotsReset();
    setRecordViewsService(nullptr);
    setRecordActionsService(nullptr);
    setFormulaHost(nullptr);
    setFieldKindService(nullptr);
    // Emptied before the setText calls below. Texts a test has set itself are lost here.
    TextTable = TextTableRec{};
    // Lines count from 0, so two empty ones put "<self>" at index 2.
    setText(1062, {"", "", "<self>"});
    setText(1160, {"Calculation error", "", "", "#ERR"});
    setText(2472, {"none", "read", "change", "full"});
    adInstallHooks();
    // The free-space check does not depend on the machine's disk: the
    // system "cannot tell", which counts as room.
    modelTableHooksReset();
    modelTableHooks().freeBytes = [](const QString&) { return std::optional<int64_t>{}; };
}

void RecordsTest::SetUp() {
    resetPersistModel();
    resetRecordsLayer();
}

void RecordsTest::TearDown() {
    resetRecordsLayer();
    setFormulaHost(nullptr);
    setFieldKindService(nullptr);
    // resetRecordsLayer has just filled in its known texts again, so the table is emptied after
    // it.
    TextTable = TextTableRec{};
    resetPersistModel();
}

}  // namespace kzmtest
