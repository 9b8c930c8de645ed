// Field values, combo items and the installed hooks on a real database:
// links to readable and hidden records, folder links, a link cycle, related
// records, a combo of another form's values, sorting and relation texts.
#include <gtest/gtest.h>

#include "core/numtext.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/reltable.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/runstate.h"
#include "records_db.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

std::string shown(const RecordRec& r, int32_t field) { return adGetFieldValue(r, field, 0, 0, {}); }
std::string raw(const RecordRec& r, int32_t field) { return adGetFieldValue(r, field, -1, 0, {}); }

using RecordsDb = RecordsDbTest;

TEST_F(RecordsDb, LinksFoldersAndRelatedRecords) {
    const RecordRec ann = load(10);
    ASSERT_EQ(ann.formId, kPerson);
    EXPECT_EQ(shown(ann, 2), "Bob");                  // the friend's name
    EXPECT_EQ(shown(load(12), 2), "");                // a friend in a hidden folder
    EXPECT_EQ(shown(ann, 4), "Main");                 // folder link: its name
    EXPECT_EQ(raw(ann, 4), "3");                      // ... for calculations its id
    EXPECT_EQ(shown(load(11), 4), "-");               // no folder stored
    EXPECT_EQ(shown(ann, kSpecialFolderName), "Main");
    EXPECT_EQ(shown(ann, kSpecialTitle), "Ann");
    EXPECT_EQ(shown(ann, 8), "x, y");                 // related titles through the grid
    EXPECT_EQ(shown(load(20), 1), "");                // a hidden record itself
}

TEST_F(RecordsDb, ALinkCycleEnds) {
    // Ann's Loop shows Bob's Loop, which shows Ann's again.
    const RecordRec ann = load(10);
    EXPECT_EQ(shown(ann, 3), "<self>");
    EXPECT_EQ(raw(ann, 3), "");
    EXPECT_TRUE(RunNow.fieldValueStack.empty());
}

TEST_F(RecordsDb, ComboOfAnotherFormsValuesKeepsOnePlacePerRecord) {
    FakeActions actions;
    actions.recordSet = [](const std::string& spec, int32_t current) {
        EXPECT_EQ(spec, "3 all");
        EXPECT_EQ(current, 10);
        return std::vector<int32_t>{13, 11, 14};
    };
    std::vector<std::string> items;
    int32_t count = 0;
    frComboItems(1, 8, load(10), items, count);
    EXPECT_EQ(items, (std::vector<std::string>{"x", "", "y"}));  // Bob is no item
    EXPECT_EQ(count, 3);
    ParSet(FormsTable[1].elements[8].props, "combo_sort", "1");
    frComboItems(1, 8, load(10), items, count);
    EXPECT_EQ(items, (std::vector<std::string>{"y", "x", ""}));
}

TEST_F(RecordsDb, InstalledHooksSortDatesAndShowComputedValues) {
    EXPECT_EQ(glFieldSortType(1, 5), kSortDate);
    EXPECT_EQ(glFieldSortType(1, 2), kSortText);  // Friend follows to a text field
    // The relation text reads the Calc formula of the related items.
    EXPECT_EQ(neRelTableData(load(10), kItem, {}, true, 3, 1, 0), "5");
    EXPECT_EQ(neRelTableData(load(10), kItem, {}, true, 2, 1, 0), "2, 3");
}


TEST_F(RecordsDb, AggregatesReadRecordsThroughTheHost) {
    // The folder total of the Total field skips Total of the record itself
    // (which would need its own value) and adds the other item's 10.
    EXPECT_EQ(shown(load(13), 4), "10");
    // Related through the grid element: 2 + 3 and two records.
    EXPECT_EQ(shown(load(10), 10), "52");
    EXPECT_EQ(shown(load(11), 10), "0");
    EXPECT_EQ(RunNow.calcErrorState, 0);
}

TEST_F(RecordsDb, AnotherRecordsFieldOfAHiddenRecordIsZero) {
    EXPECT_EQ(shown(load(12), 10), "2");  // record 20 cannot be read: 0 * 10 + 2
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    forgetCaches();
    EXPECT_EQ(shown(load(12), 10), "453052");
}

TEST_F(RecordsDb, AFieldThatNeedsItselfNamesFolderPositionFormAndField) {
    FakeMessageBox box;
    box.expect("Field: [A]", vbOK);
    EXPECT_EQ(shown(load(11), 11), "#ERR");
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Calculation error \r\n\r\nFolder: Main, Record Index: 2\r\nForm: Person, Field: [A]");
    EXPECT_EQ(shown(load(11), 12), "#ERR");
    EXPECT_EQ(shown(load(10), 10), "#ERR");  // every formula field until cleared
    ccClearCalcError();
    EXPECT_EQ(shown(load(10), 10), "52");
}

}  // namespace
}  // namespace kzmtest
