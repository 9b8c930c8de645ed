// The new-query wizard through the launcher and its real widgets: the name
// preset from the query count and the new query in the next slot, the keys
// of each display (a table sheet's layout copied from the form's first
// sheet, keeping the query's own identity), Cancel, and the refusals
// without a record type and at the query limit.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "testpaths.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/querypage.h"
#include "wizards/wizform.h"

namespace {

// Builds a parameter text by running ParSet over one string, pair by pair, so the fixtures hold
// the same format that ParGet reads back from a query's props.
std::string sheet(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [k, v] : pairs) ParSet(s, k, v);
    return s;
}

// Forms 10 "Orders" and 20 "Clients"; queries 0..4; sheets for 20 (first
// one "A", then "B") and one for 10.
class QueryWizardTest : public ::testing::Test {
protected:
    // Saves the three globals that the wizard reads or changes before overwriting them, so the
    // copies must be taken ahead of the first assignment.
    void SetUp() override {
        // A function-local static loads the texts once per process; later tests reuse the result,
        // and the assertion stops each of them if that load failed.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        savedForms = FormsTable;
        savedHead = Head;
        savedSheets = TableSheetList;
        // Slot 0 stays blank and the forms sit in slots 1 and 2. Their ids, 10 and 20, differ from
        // the slot numbers, so code that stored a slot instead of an id would fail the form id
        // checks.
        FormsTable.assign(kFormSlots, FormRec{});
        FormsTable[1].id = 10;
        FormsTable[1].name = "Orders";
        FormsTable[2].id = 20;
        FormsTable[2].name = "Clients";
        Head.formCount = 2;
        Head.queryCount = 5;
        // Kept well away from the query count of 5, so a test can tell a value taken from the id
        // counter (40) from one taken from the count (5).
        Head.nextQueryId = 40;
        for (int i = 0; i < 5; ++i) Head.queries[static_cast<size_t>(i)].name = "Q" + std::to_string(i);
        TableSheetList = {};
        TableSheetList.texts[0] = sheet({{"ts_id", "1"}, {"ts_form_id", "10"}, {"ts_name", "Order sheet"},
                                         {"ts_col_n", "1"}});
        // Shares form id 20 with the next sheet but has 2 columns against its 5, which shows which
        // of the two was copied. The cr_font and other keys test which keys are carried over.
        TableSheetList.texts[1] = sheet({{"ts_id", "2"}, {"ts_form_id", "20"}, {"ts_name", "A"}, {"ts_col_n", "2"},
                                         {"cr_font", "Sans"}, {"other", "x"}});
        TableSheetList.texts[2] = sheet({{"ts_id", "3"}, {"ts_form_id", "20"}, {"ts_name", "B"}, {"ts_col_n", "5"}});
        TableSheetList.count = 3;
        lookupHooks().databaseReady = [] { return true; };
        wzInstallWizards();
    }
    // Puts back the saved globals and resets the hooks and dialog targets, so nothing set by one
    // test reaches the next.
    void TearDown() override {
        modals.verifyAllConsumed();
        wzUnloadForms();
        FormsTable = savedForms;
        Head = savedHead;
        TableSheetList = savedSheets;
        lookupHooksReset();
        dialogTargetsReset();
    }
    // Registers the action for the wizard window, then shows the wizard, which runs the action
    // while it is up. The result is true after an accepted Finish and false after Cancel, so every
    // action has to end by closing the form with one of those buttons.
    bool open(std::function<void(QueryPage&, WizardForm&)> action) {
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& form = static_cast<WizardForm&>(w);
            action(*static_cast<QueryPage*>(form.Page()), form);
        });
        return suShowWizard(kQueryWizard, "", "");
    }
    // Chooses a form by name and a display, then presses Finish.
    bool make(const std::string& form, int display) {
        return open([&](QueryPage& p, WizardForm& f) {
            // Matching on the caption keeps the tests independent of the order in which the combo
            // lists the forms.
            for (int i = 0; i < p.qCombo[0].ListCount(); ++i)
                if (p.qCombo[0].List(i) == form) p.qCombo[0].SetListIndex(i);
            p.qCombo[1].SetListIndex(display);
            f.FinButt.Press();
        });
    }
    // Slot 5 is the first one after the five prepared queries, so it is where a new query lands
    // while the count is 5.
    const QueryRec& fresh() const { return Head.queries[5]; }
    kzmtest::ScriptedModals modals;
    std::vector<FormRec> savedForms;
    DbHead savedHead;
    TextList savedSheets;
};

TEST_F(QueryWizardTest, TheNewQueryTakesTheNextSlotWithTheNameAsTyped) {
    int32_t chosen = 0;
    const bool done = open([&chosen](QueryPage& p, WizardForm& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, 16));
        EXPECT_TRUE(f.FinButt.isEnabled());
        EXPECT_FALSE(f.NextButt.isEnabled());
        // The preset number is the query count, 5, not the next id, 40.
        EXPECT_EQ(p.qText.Text(), txtGet(12, 3) + " 5");
        EXPECT_EQ(p.qLab[3].Caption(), txtGet(3030, 0));
        ASSERT_EQ(p.qCombo[1].ListCount(), 3);
        EXPECT_EQ(p.qCombo[1].List(2), txtGet(3025, 2));
        EXPECT_EQ(p.qCombo[1].ListIndex(), 0);
        EXPECT_EQ(p.qCombo[0].ListCount(), 2);
        // Each display's picture fits its box whole.
        for (int display = 0; display < 3; ++display) {
            p.qCombo[1].SetListIndex(display);
            EXPECT_FALSE(p.qPic.Picture().isNull()) << display;
            EXPECT_LE(p.qPic.Picture().height(), p.qPic.height()) << display;
            EXPECT_LE(p.qPic.Picture().width(), p.qPic.width()) << display;
        }
        p.qCombo[1].SetListIndex(0);
        p.qCombo[0].SetListIndex(1);
        // The item data is read while the page is still open and compared with the stored form id
        // after the wizard has closed.
        chosen = p.qCombo[0].ItemData(1);
        p.qText.SetText("Late orders");
        p.qCombo[1].SetListIndex(1);
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(Head.queryCount, 6);
    EXPECT_EQ(Head.queries[4].name, "Q4");
    EXPECT_EQ(fresh().name, "Late orders");
    EXPECT_EQ(fresh().id, 40);
    EXPECT_EQ(Head.nextQueryId, 41);
    // The variable starts at 0, so this also proves that the action ran and the item carried a
    // real id.
    EXPECT_NE(chosen, 0);
    EXPECT_EQ(fresh().formId, chosen);
    EXPECT_EQ(ParGet(fresh().props, "refresh_show"), "1");
    // Display 1 leaves these keys unset; an absent key reads as an empty string.
    for (const char* key : {"wndtype", "nownd", "nomenu", "norecwarn"}) EXPECT_EQ(ParGet(fresh().props, key), "") << key;
}

TEST_F(QueryWizardTest, EachDisplayWritesItsKeys) {
    const struct {
        const char* form;
        int display;
        std::vector<std::pair<const char*, const char*>> keys;
    } cases[] = {
        {"Clients", 2, {{"nownd", "1"}, {"nomenu", "1"}, {"norecwarn", "1"}, {"refresh_show", "1"}, {"wndtype", ""}}},
        // The first sheet of the form (A, not B) is copied, its ts_ and cr_
        // keys only; the query keeps its own sheet id and form id.
        {"Clients",
         0,
         {{"wndtype", "1"}, {"ts_name", "A"}, {"ts_col_n", "2"}, {"cr_font", "Sans"}, {"other", ""},
          {"ts_id", "0"}, {"ts_form_id", "20"}, {"nownd", ""}}},
        {"Orders", 0, {{"wndtype", "1"}, {"ts_name", "Order sheet"}, {"ts_col_n", "1"}, {"ts_form_id", "10"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.display));
        // Sends each case to slot 5 again. The second case therefore also proves that nownd,
        // written as 1 by the first, does not survive in the reused slot.
        Head.queryCount = 5;
        EXPECT_TRUE(make(c.form, c.display));
        EXPECT_EQ(Head.queryCount, 6);
        for (const auto& [k, v] : c.keys) EXPECT_EQ(ParGet(fresh().props, k), v) << k;
    }
}

TEST_F(QueryWizardTest, AFormWithoutSheetsGetsTheDefaultSheetKeysOnly) {
    TableSheetList.texts[0].clear();
    TableSheetList.texts[1].clear();
    TableSheetList.texts[2].clear();
    TableSheetList.count = 0;
    EXPECT_TRUE(make("Orders", 0));
    EXPECT_EQ(ParGet(fresh().props, "wndtype"), "1");
    EXPECT_EQ(ParGet(fresh().props, "ts_form_id"), "10");
    // With no sheet to copy, the name is built from the new query's id, 40.
    EXPECT_EQ(ParGet(fresh().props, "ts_name"), "For Query 40");
}

TEST_F(QueryWizardTest, CancelMakesNothing) {
    const bool done = open([](QueryPage&, WizardForm& f) { f.CancelButt.Press(); });
    EXPECT_FALSE(done);
    EXPECT_EQ(Head.queryCount, 5);
    EXPECT_EQ(Head.nextQueryId, 40);
    // Slot 5 must remain untouched, not merely uncounted.
    EXPECT_EQ(fresh().name, "");
}

TEST_F(QueryWizardTest, FinishIsRefusedWithoutARecordTypeAndAtTheLimit) {
    // No form at all: the page says so and stays open.
    Head.formCount = 0;
    kzmtest::FakeMessageBox box;
    const bool none = open([&box](QueryPage& p, WizardForm& f) {
        EXPECT_EQ(p.qCombo[0].ListCount(), 0);
        // The expected message is queued before the press, because the box comes up during Press
        // itself.
        box.expect(txtGet(3030, 1), vbOK);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        // A refused Finish leaves the wizard open, so Cancel is needed to end it, and open then
        // returns false.
        f.CancelButt.Press();
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(Head.queryCount, 5);

    // The forms are brought back so that the query limit is the only remaining reason to refuse.
    Head.formCount = 2;
    Head.queryCount = kWizardMaxQueries;
    const bool full = open([&box](QueryPage&, WizardForm& f) {
        box.expect(txtGet(1212, 0), vbOK);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        f.CancelButt.Press();
    });
    EXPECT_FALSE(full);
    EXPECT_EQ(Head.queryCount, kWizardMaxQueries);
    // Neither refusal may use up an id, so the counter still stands at its starting value after
    // both attempts.
    EXPECT_EQ(Head.nextQueryId, 40);
    box.verifyAllConsumed();
}

}  // namespace
