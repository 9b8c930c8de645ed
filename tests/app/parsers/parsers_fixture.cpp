// The parser tests' start on the demo's Clients folder.
#include "parsers_fixture.h"

#include "core/partext.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "parsers/parserdefs.h"
#include "parsers/parserhooks.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "sheets/gridlists.h"
#include "ui/timers.h"

namespace kzmtest {

// Opens a copied demo database in the main window and gives tests parser definitions and record
// names to compare. startOnClients must come first: it sets m_, which listedNames dereferences,
// and the form helpers read FormsTable[1] as the Clients form.
MainForm& ParsersTest::startOnClients(const char* name) {
    copyDemo(name);
    m_ = &start();
    EXPECT_TRUE(openFolder("Clients"));
    m_->MainGrid.SetRow(1);
    uiTimersAdvance(10);
    EXPECT_GT(RecordNow.id, 0);
    return *m_;
}

void ParsersTest::TearDown() {
    parserHooksReset();
    DemoWindowTest::TearDown();
}

int32_t ParsersTest::clientsFormId() { return FormsTable[1].id; }

int32_t ParsersTest::field(const std::string& name) {
    const FormRec& form = FormsTable[1];
    for (int16_t i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name) return form.elements[static_cast<size_t>(i)].id;
    // A misspelt name fails the test without stopping it; the 0 returned is also what makeDef
    // passes for a rule without a field.
    ADD_FAILURE() << "no field " << name;
    return 0;
}

std::string ParsersTest::makeDef(const std::vector<RuleSpec>& rules) {
    std::string def;
    psDefaults(def, clientsFormId());
    for (const RuleSpec& r : rules) {
        // Read before psFieldAdd so that n numbers the rule being added: with field_n still empty,
        // the first rule's variable goes to field_var0.
        const std::string n = ParGet(def, "field_n").empty() ? "0" : ParGet(def, "field_n");
        psFieldAdd(def, r.field.empty() ? 0 : field(r.field), r.left, r.right);
        ParSet(def, "field_var" + n, r.var);
    }
    return def;
}

std::vector<std::string> ParsersTest::listedNames() {
    std::vector<std::string> out;
    // Names follow the order of the listed ids, with repeats kept.
    for (int32_t id : grListedRecordIds(m_->MainGrid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(adGetData(r, field("Name")));
    }
    return out;
}

}  // namespace kzmtest
