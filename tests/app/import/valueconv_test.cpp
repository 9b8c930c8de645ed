// The conversions of imported values into fields of the demo's record
// types, and the run that applies them: a value a field's list holds is
// stored as it is (never the list's first item in its place), a value the
// field cannot take is reported row by row with the field left empty, and
// the field map states each pair's rule before the run.
//
// Fields used: Clients "Country" (combo box of Germany, France, Spain,
// Italy, United Kingdom), "Regular client" (yes/no), "Name" (text);
// Translators "Languages" (list box of English, German, French, Spanish,
// Italian); Orders "Deadline" made a number field by the test.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/selectfield.h"
#include "import/imform.h"
#include "import/imreport.h"
#include "import/valueconv.h"
#include "import_fixture.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "ui_harness.h"

namespace {

using kzmtest::ImportTest;

class ImportValueTest : public ImportTest {
protected:
    const FormRec& form(const std::string& name) { return FormsTable[static_cast<size_t>(formIndex(name))]; }
};

TEST_F(ImportValueTest, EachFieldKindFollowsItsRule) {
    // Orders' Deadline as a number field.
    const int32_t deadline = elementId("Orders", "Deadline");
    for (ElementRec& el : FormsTable[static_cast<size_t>(formIndex("Orders"))].elements)
        if (el.id == deadline) ParSet(el.props, "ttype", "5");
    struct Case {
        const char* what;
        const char* form;
        const char* field;
        const char* value;
        const char* stored;
        ImportValueProblem problem;
    };
    using P = ImportValueProblem;
    const Case cases[] = {
        // A combo box that takes typed values keeps every value: its
        // list's in the list's spelling, whatever their letter case.
        {"combo, listed", "Clients", "Country", "Spain", "Spain", P::None},
        {"combo, listed in other letters", "Clients", "Country", "united kingdom", "United Kingdom", P::None},
        {"combo, not listed", "Clients", "Country", "Atlantis", "Atlantis", P::None},
        // Yes/no: numbers by 0 / not 0, words, anything else reported.
        {"yes/no 54", "Clients", "Regular client", "54", "1", P::None},
        {"yes/no 0", "Clients", "Regular client", "0", "", P::None},
        {"yes/no 0.0", "Clients", "Regular client", "0.0", "", P::None},
        {"yes/no -1", "Clients", "Regular client", "-1", "1", P::None},
        {"yes/no Yes", "Clients", "Regular client", "Yes", "1", P::None},
        {"yes/no TRUE", "Clients", "Regular client", " TRUE ", "1", P::None},
        {"yes/no no", "Clients", "Regular client", "no", "", P::None},
        {"yes/no False", "Clients", "Regular client", "False", "", P::None},
        {"yes/no maybe", "Clients", "Regular client", "maybe", "", P::NotYesNo},
        // A list box takes only its items (each line), in the list's spelling.
        {"list, listed", "Translators", "Languages", "german", "German", P::None},
        {"list, two lines", "Translators", "Languages", "English\r\nItalian", "English\r\nItalian", P::None},
        {"list, one line unknown", "Translators", "Languages", "English\r\nKlingon", "", P::NotInList},
        // Numbers: the number in the text; no digit at all is reported.
        {"number", "Orders", "Deadline", "12.5", "12.5", P::None},
        {"number in text", "Orders", "Deadline", "12 pages", "12", P::None},
        {"no number", "Orders", "Deadline", "soon", "", P::NotNumber},
        // Text as it came; empty is empty everywhere.
        {"text", "Clients", "Name", "Kite & Lark", "Kite & Lark", P::None},
        {"empty yes/no", "Clients", "Regular client", "", "", P::None},
        {"empty list", "Translators", "Languages", "", "", P::None},
    };
    for (const Case& c : cases) {
        const ImportedValue v = ieConvertImportedValue(form(c.form), elementId(c.form, c.field), c.value);
        EXPECT_EQ(v.stored, c.stored) << c.what;
        EXPECT_EQ(v.problem, c.problem) << c.what;
        // A run stores the same through the rule worked out before it,
        // in place of a value the field held.
        const ImportFieldRule rule = ieImportFieldRule(form(c.form), elementId(c.form, c.field));
        RecordRec record;
        adStoreData(record, rule.elementId, "was", -2);
        EXPECT_EQ(iePutImportedValue(record, form(c.form), rule, c.value), c.problem) << c.what;
        EXPECT_EQ(adGetData(record, rule.elementId), c.stored) << c.what;
        EXPECT_EQ(adFieldIndex(record, rule.elementId) >= 0, !std::string(c.stored).empty()) << c.what;
    }
    // Text and whole numbers skip the conversion in a run: every form of a
    // number text is stored as the conversion gives it.
    const ImportFieldRule number = ieImportFieldRule(form("Orders"), deadline);
    const ImportFieldRule text = ieImportFieldRule(form("Clients"), elementId("Clients", "Name"));
    EXPECT_TRUE(text.asItCame);
    EXPECT_FALSE(number.asItCame);
    for (const char* n : {"42", "-7", "0", "-0", "007", "+5", "123456789012345", "1234567890123456",
                          "-123456789012345", "12.0", "1e3", " 8", "8 ", "1,000", "-", "--1"}) {
        const ImportedValue want = ieConvertImportedValue(form("Orders"), number, n);
        RecordRec record;
        EXPECT_EQ(iePutImportedValue(record, form("Orders"), number, n), want.problem) << n;
        EXPECT_EQ(adGetData(record, deadline), want.stored) << n;
    }
    EXPECT_TRUE(ieImportedAsItCame(number, "42"));
    EXPECT_FALSE(ieImportedAsItCame(number, "007"));
    EXPECT_FALSE(ieImportedAsItCame(number, ""));
    EXPECT_TRUE(ieImportedAsItCame(text, " any text "));
}

// A combo box that takes only its list: an item in any letter case is
// stored in the list's spelling, any other value is reported, and the map
// says so.
TEST_F(ImportValueTest, AComboThatTakesOnlyItsListReportsOtherValues) {
    const int32_t country = elementId("Clients", "Country");
    for (ElementRec& el : FormsTable[static_cast<size_t>(formIndex("Clients"))].elements)
        if (el.id == country) ParSet(el.props, "canedit", "0");
    using P = ImportValueProblem;
    const struct {
        const char* value;
        const char* stored;
        ImportValueProblem problem;
    } cases[] = {
        {"France", "France", P::None},
        {" FRANCE ", "France", P::None},
        {"united kingdom", "United Kingdom", P::None},
        {"Atlantis", "", P::NotInList},
    };
    const ImportFieldRule rule = ieImportFieldRule(form("Clients"), country);
    EXPECT_FALSE(rule.asItCame);
    for (const auto& c : cases) {
        const ImportedValue v = ieConvertImportedValue(form("Clients"), rule, c.value);
        EXPECT_EQ(v.stored, c.stored) << c.value;
        EXPECT_EQ(v.problem, c.problem) << c.value;
    }
    EXPECT_EQ(ieImportRuleText(form("Clients"), country, false), txtGet(7633, 2));
}

TEST_F(ImportValueTest, TheMapStatesTheRuleOfEachConvertedPair) {
    const FormRec& clients = form("Clients");
    const int32_t regular = elementId("Clients", "Regular client");
    EXPECT_EQ(ieImportRuleText(clients, regular, true), txtGet(7633, 0));
    EXPECT_EQ(ieImportRuleText(clients, regular, false), txtGet(7633, 1));
    EXPECT_EQ(ieImportRuleText(clients, elementId("Clients", "Country"), false), txtGet(7633, 3));
    EXPECT_EQ(ieImportRuleText(form("Translators"), elementId("Translators", "Languages"), false), txtGet(7633, 2));
    EXPECT_EQ(ieImportRuleText(clients, elementId("Clients", "Name"), true), "");

    // In the window: the integer column beside the yes/no field shows the
    // numbers' rule, the text column beside the combo box its rule.
    const QString db = makeDb("rule.db", {"CREATE TABLE c (name TEXT, land TEXT, regular INTEGER)",
                                          "INSERT INTO c VALUES ('a', 'Spain', 54)"});
    ImForm& w = openWindow(true, db, "c");
    chooseForm(w, "Clients");
    w.Map[0] = elementId("Clients", "Name");
    w.Map[1] = elementId("Clients", "Country");
    w.Map[2] = regular;
    w.UpdateMapList();
    EXPECT_EQ(w.ImList.NodeAt(1).Text(), "name  <->  Name");
    EXPECT_EQ(w.ImList.NodeAt(2).Text(), "land  <->  Country   (" + txtGet(7633, 3) + ")");
    EXPECT_EQ(w.ImList.NodeAt(3).Text(), "regular  <->  Regular client   (" + txtGet(7633, 0) + ")");

    // A mapped row (with its icon) is as tall as an unmapped one, so rows
    // never move under the mouse while the user maps them.
    w.Map[0] = 0;
    w.UpdateMapList();
    w.show();
    QCoreApplication::processEvents();
    const int unmapped = w.ImList.NodeRectPx(w.ImList.NodeAt(1)).height();
    EXPECT_GT(unmapped, 0);
    for (int n = 2; n <= 3; ++n) EXPECT_EQ(w.ImList.NodeRectPx(w.ImList.NodeAt(n)).height(), unmapped) << n;
    EXPECT_EQ(w.ImList.NodeRectPx(w.ImList.NodeAt(2)).top(), w.ImList.NodeRectPx(w.ImList.NodeAt(1)).bottom() + 1);
    w.hide();
}

// The run on a table like a user's client list: every listed country is
// stored as it came (the combo's first item never takes its place), the
// numbers become Yes / No, and a language the list box lacks is reported
// with its row, column, value and reason while its record is still made.
TEST_F(ImportValueTest, RunKeepsListedValuesAndReportsTheRest) {
    const QString db = makeDb("clients.db", {"CREATE TABLE c (name TEXT, land TEXT, regular INTEGER)",
                                             "INSERT INTO c VALUES ('Kite', 'Germany', 54)",
                                             "INSERT INTO c VALUES ('Lark', 'Spain', 31)",
                                             "INSERT INTO c VALUES ('Wren', 'Italy', NULL)",
                                             "INSERT INTO c VALUES ('Owl', NULL, 0)"});
    const int32_t clients = folderId("Clients");
    const size_t had = recordIds(clients).size();
    ImForm& w = openWindow(true, db, "c");
    chooseForm(w, "Clients");
    const int32_t name = elementId("Clients", "Name");
    const int32_t country = elementId("Clients", "Country");
    const int32_t regular = elementId("Clients", "Regular client");
    w.Map[0] = name;
    w.Map[1] = country;
    w.Map[2] = regular;
    w.UpdateMapList();
    w.WhereButt.Tag = std::to_string(clients);
    w.NoMsgCheck.SetValue(1);
    w.ImEx();
    EXPECT_EQ(w.RunRows, 4);
    EXPECT_EQ(w.RunReported, 0);
    const std::vector<int32_t> ids = recordIds(clients);
    ASSERT_EQ(ids.size(), had + 4);
    const std::string countries[] = {"Germany", "Spain", "Italy", ""};
    const std::string flags[] = {"1", "1", "", ""};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stored(ids[had + i], country), countries[i]) << i;
        EXPECT_EQ(stored(ids[had + i], regular), flags[i]) << i;
    }

    // Languages the list box lacks, and a yes/no text it cannot read.
    const QString db2 = makeDb("langs.db", {"CREATE TABLE t (name TEXT, langs TEXT, avail TEXT)",
                                            "INSERT INTO t VALUES ('Ana', 'Spanish', 'yes')",
                                            "INSERT INTO t VALUES ('Bo', 'Klingon', 'often')"});
    const int32_t translators = folderId("Translators");
    const size_t before = recordIds(translators).size();
    ImForm& t = openWindow(true, db2, "t");
    chooseForm(t, "Translators");
    const int32_t langs = elementId("Translators", "Languages");
    const int32_t avail = elementId("Translators", "Available");
    t.Map[0] = elementId("Translators", "Name");
    t.Map[1] = langs;
    t.Map[2] = avail;
    t.UpdateMapList();
    t.WhereButt.Tag = std::to_string(translators);
    t.NoMsgCheck.SetValue(1);
    kzmtest::ScriptedModals modals;
    std::string summary;
    int listed = 0;
    modals.expect("ImReportForm", [&](QWidget& d) {
        auto& r = static_cast<ImReportForm&>(d);
        summary = r.SummaryLab.Caption();
        listed = r.LinesList.topLevelItemCount();
        r.CloseButt.Press();
    });
    t.ImEx();
    modals.verifyAllConsumed();
    EXPECT_EQ(t.RunRows, 2);
    EXPECT_EQ(t.RunReported, 2);
    EXPECT_EQ(listed, 2);
    EXPECT_NE(summary.find(glMsgArg(txtGet(7630, 0), 2)), std::string::npos) << summary;
    ASSERT_EQ(t.ReportLines.size(), 2u);
    EXPECT_EQ(t.ReportLines[0].row, 2);
    EXPECT_EQ(t.ReportLines[0].column, "langs");
    EXPECT_EQ(t.ReportLines[0].value, "Klingon");
    EXPECT_EQ(t.ReportLines[0].why, txtGet(7632, 0));
    EXPECT_EQ(t.ReportLines[1].column, "avail");
    EXPECT_EQ(t.ReportLines[1].why, txtGet(7632, 1));
    const std::vector<int32_t> made = recordIds(translators);
    ASSERT_EQ(made.size(), before + 2);
    EXPECT_EQ(stored(made[before], langs), "Spanish");
    EXPECT_EQ(stored(made[before], avail), "1");
    // The reported record is there, its fields empty.
    EXPECT_EQ(stored(made[before + 1], elementId("Translators", "Name")), "Bo");
    EXPECT_EQ(stored(made[before + 1], langs), "");
    EXPECT_EQ(stored(made[before + 1], avail), "");
}

}  // namespace
