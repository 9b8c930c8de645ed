/*
 * Resets the persistence, records and form state around each test and builds forms directly in the
 * model. Records made by element go into addSizedForm, which appends the form and returns its
 * position. That position, not the form's id, is what addPages and formAt take, so a form must be
 * added before its pages.
 */
#include "forms_fixture.h"

#include <QString>

#include "core/partext.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/rights.h"
#include "persist/lookups.h"
#include "persist_fixture.h"
#include "records/rulesets.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "testpaths.h"

namespace kzmtest {

void FormsTest::SetUp() {
    resetPersistModel();
    resetRecordsLayer();
    lookupHooks().databaseReady = [] { return true; };
    // A failed load returns from here at once, skipping the resets below; TearDown still runs its
    // own.
    ASSERT_TRUE(txtLoad(
        QString::fromStdString(kzmtest::sourceDir() + "/tests/app/forms/forms_texts.txt"), false));
    formGlobalsReset();
    formHooksReset();
    mainSurfaceReset();
    frRightsReset();
}

void FormsTest::TearDown() {
    formGlobalsReset();
    formHooksReset();
    mainSurfaceReset();
    frRightsReset();
    resetRecordsLayer();
    resetPersistModel();
}

ElementRec element(int32_t id, int16_t kind, const std::string& name, int32_t left, int32_t top,
                   int32_t width, int32_t height,
                   const std::vector<std::pair<std::string, std::string>>& props) {
    ElementRec e = makeElement(id, kind, name, props);
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.hScaling = e.vScaling = 4;
    e.foreColour = 0;
    e.backColour = 0xFFFFFF;
    return e;
}

int32_t addSizedForm(int32_t id, const std::string& name, int32_t width, int32_t height,
                     std::vector<ElementRec> elements) {
    const int32_t at = addForm(id, name, std::move(elements));
    FormRec& f = FormsTable[static_cast<size_t>(at)];
    f.designWidth = width;
    f.designHeight = height;
    f.positionMode = 1;
    f.backColour = 0xFFFFFF;
    return at;
}

void addPages(int32_t formIndex, int16_t count) {
    FormRec& f = formAt(formIndex);
    f.sheets.clear();
    // Ids start at 1 while i starts at 0: count 3 gives ids 1 to 3, "Page 1" to "Page 3".
    for (int16_t i = 0; i < count; ++i) f.sheets.push_back(SheetRec{i + 1, "Page " + std::to_string(i + 1), {}});
    // Held apart from the list, so it has to be set along with it.
    f.sheetCount = count;
}

FormRec& formAt(int32_t formIndex) { return FormsTable[static_cast<size_t>(formIndex)]; }

std::string ruleFieldIs(int32_t formId, int32_t fieldId, const std::string& value) {
    RuleSet set;
    set.formId = formId;
    // The header takes the first place in rules and is included in ruleCount, hence 2 for one
    // condition.
    Rule header;
    ParSet(header.props, "comment", "1");
    Rule r;
    r.leftId = fieldId;
    r.op = 3;  // equal
    // The value gets a leading "0": "5" is stored as "05".
    r.value = "0" + value;
    set.rules = {header, r};
    set.ruleCount = 2;
    return frRuleSetToText(set);
}

}  // namespace kzmtest
