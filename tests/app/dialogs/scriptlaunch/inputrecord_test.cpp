// The input record of a script on the records layer's test database
// (records_db.h), with a record window of the test that holds a real grid
// for the multi-relational element:
//
//   form 5 "Input": 1 Name (text), 2 Friend (relational link to a Person),
//   3 Items (multi-relational grid over Items, set 1), 4 Note (label),
//   5 Pick (combo), 6 Go (button)
//   records 10 Ann, 11 Bob (Person); 13 x, 14 y (Item)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/partext.h"
#include "dialogs/inputrecord.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records_db.h"
#include "records_fixture.h"
#include "sheets/rowfill.h"

namespace kzmtest {
namespace {

// Runs the script launcher that fills a form's input record from variables, shows it and writes
// the result back. Variables are named prefix plus element name, with _sel added for the grid's
// selection, and the prefix alone reports saved or cancelled. Launcher and window share the global
// InputRecord: InputWindow notes it at init, lets the test's user function edit a copy during the
// show, and stores that copy on save. Tests must therefore set user and the variables before the
// call.
constexpr int32_t kInput = 5;

struct WindowLog {
    std::vector<std::string> calls;
    RecordRec atInit;                   // InputRecord when the input mode started
    std::vector<int32_t> selectedAtShow; // the grid's selected ids when shown
};

class InputWindow final : public RecordWindowApi {
public:
    // The user function is held by reference, so a test can replace it between calls even if the
    // launcher keeps the window.
    InputWindow(WindowLog& log, std::function<bool(RecordRec&, Grid&)>& user) : log_(log), user_(user) {
        // The record id column, as a record grid has it.
        grid_.Model().SetValueType(grid_.Model().AddColumn("-1"), gtInt32);
        for (int32_t id : {13, 14}) grAddRecordRow(grid_, id);
    }
    // Both record openings refuse, so InitFormInput is the one way into this window.
    bool InitRecsEdit(const std::vector<int32_t>&, int32_t, int32_t) override { return false; }
    bool InitNewRec(int32_t) override { return false; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    HostForm* Host() override { return nullptr; }
    bool InitFormInput(const std::string& title) override {
        log_.calls.push_back("input " + title);
        log_.atInit = InputRecord;
        return true;
    }
    void SetExecuteOnRecordSelectAction(bool on) override { log_.calls.push_back(on ? "onselect" : "-"); }
    void ShowModal() override {
        log_.calls.push_back("show");
        // Ranges include both ends, so a single row has first equal to last. The ids are noted
        // before user runs, since it may change the selection.
        for (const GridRange& r : grid_.Model().Selection())
            for (int32_t i = r.first; i <= r.last; ++i) log_.selectedAtShow.push_back(grRowRecordId(grid_, i));
        // The window edits a copy and gives it back on Save.
        RecordRec edited = adRecordCopy(InputRecord);
        // Without a user function the window counts as cancelled. The result is set anew at each
        // show, so a reused window doesn't carry over an earlier save.
        saved_ = user_ ? user_(edited, grid_) : false;
        if (saved_) InputRecord = edited;
    }
    bool LeftWithCancel() const override { return !saved_; }
    // Index 2 is the zero-based position of element 3, Items, in the form that SetUp adds.
    Grid* RelationGrid(int32_t elementIndex) override { return elementIndex == 2 ? &grid_ : nullptr; }

private:
    WindowLog& log_;
    std::function<bool(RecordRec&, Grid&)>& user_;
    Grid grid_;
    bool saved_ = false;
};

class InputRecordTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        NoDatabaseOpen = false;
        addForm(kInput, "Input",
                {makeElement(1, ekText, "Name", {{"ttype", "0"}}),
                 makeElement(2, ekLink, "Friend", {{"doing", "3"}, {"rel_rectype", "1"}, {"rel_recfield", "1"}}),
                 makeElement(3, ekRelGrid, "Items", {{"rel_rectype", "2"}, {"link_id", "1"}}),
                 makeElement(4, ekLabel, "Note"),
                 makeElement(5, ekCombo, "Pick"),
                 makeElement(6, ekButton, "Go")});
        dialogTargetsReset();
        suResetRecordWindows();
        dialogTargets().createRecordWindow = [this]() -> std::unique_ptr<RecordWindowApi> {
            return std::make_unique<InputWindow>(log, user);
        };
        InputRecord = RecordRec{};
    }
    void TearDown() override {
        // The windows hold references to log and user, so they must go while the fixture still
        // exists.
        suResetRecordWindows();
        dialogTargetsReset();
        InputRecord = RecordRec{};
        NoDatabaseOpen = true;
        RecordsDbTest::TearDown();
    }
    std::string var(const std::string& name) { return bbGetVar(vars, name, false, false, true); }
    // The vector is cut to the reported count, so entries beyond it can't upset a comparison.
    static std::vector<int32_t> related(const RecordRec& r) {
        int32_t count = 0;
        std::vector<int32_t> ids;
        neGetRelatedIds(r, kItem, count, ids, 1, true);
        ids.resize(static_cast<size_t>(count));
        return ids;
    }

    WindowLog log;
    std::function<bool(RecordRec&, Grid&)> user;
    VarFrame vars;
};

TEST_F(InputRecordTest, SaveWritesTheFieldsBack) {
    bbSetVar(vars, "inp_name", "Smith");
    bbSetVar(vars, "inp_friend", "10");
    bbSetVar(vars, "inp_items", "14 13 99");
    bbSetVar(vars, "inp_items_sel", "13 77");
    bbSetVar(vars, "inp_note", "kept");
    user = [](RecordRec& r, Grid& grid) {
        adStoreData(r, 1, "Jones", -2);
        adStoreData(r, 2, "11", -2);
        adStoreData(r, 5, "blue", -2);
        grid.Model().ClearSelection();
        // Rows are picked as 14 then 13, against their grid order, so the expected 14 13 proves
        // that selection order is kept. The row number of a record has to become an index before
        // it can be selected.
        for (int32_t id : {14, 13}) {
            const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, id));
            grid.Model().AddSelection(index, index);
        }
        return true;
    };
    suInputRecordFromVariables(kInput, "inp_", vars, "Enter");

    EXPECT_EQ(log.calls, (std::vector<std::string>{"input Enter", "onselect", "show"}));
    EXPECT_EQ(log.atInit.id, kUnsavedRecordId);
    EXPECT_EQ(log.atInit.formId, kInput);
    EXPECT_EQ(adGetData(log.atInit, 1), "Smith") << "the variable is the field's first value";
    EXPECT_EQ(related(log.atInit), (std::vector<int32_t>{14, 13, 99})) << "ids that are no records still link";
    EXPECT_EQ(log.selectedAtShow, std::vector<int32_t>{13}) << "ids without a row are skipped";

    EXPECT_EQ(var("inp_"), "1");
    EXPECT_EQ(var("inp_name"), "Jones");
    EXPECT_EQ(var("inp_friend"), "11") << "a relational field gives the id, not the shown text";
    EXPECT_EQ(var("inp_pick"), "blue") << "a combo gives its shown value";
    EXPECT_EQ(var("inp_items"), "14 13") << "the related records that can be read";
    EXPECT_EQ(var("inp_items_sel"), "14 13") << "the rows selected on save, in selection order";
    EXPECT_EQ(var("inp_note"), "kept") << "a label gets no variable";
    EXPECT_EQ(var("inp_go"), "") << "nor does a button";
    // Nothing was stored: no record -88, and the database's records are
    // unchanged.
    forgetCaches();
    // The caches are dropped first so that record 10 is read again instead of coming from memory.
    EXPECT_EQ(related(load(10)), (std::vector<int32_t>{13, 14}));
}

// The user changes the name and leaves without saving, so Jones dies with the discarded copy and
// the variable stays Smith. Starting from both 1 and empty shows that the cleared prefix doesn't
// depend on an earlier run.
TEST_F(InputRecordTest, CancelWritesOnlyThePrefix) {
    struct Case {
        const char* name;
        std::string before;   // the prefix variable before the call
    };
    const Case cases[] = {{"was set", "1"}, {"was empty", ""}};
    for (const Case& c : cases) {
        bbSetVar(vars, "inp_", c.before);
        bbSetVar(vars, "inp_name", "Smith");
        user = [](RecordRec& r, Grid&) {
            adStoreData(r, 1, "Jones", -2);
            return false;
        };
        suInputRecordFromVariables(kInput, "inp_", vars, "");
        EXPECT_EQ(var("inp_"), "") << c.name;
        EXPECT_EQ(var("inp_name"), "Smith") << c.name;
        EXPECT_EQ(var("inp_items"), "") << c.name;
    }
}

// A save without edits still writes back: the prefix becomes 1 and the friend variable, never set,
// comes out as 0.
TEST_F(InputRecordTest, EmptyVariablesKeepTheDefaults) {
    user = [](RecordRec&, Grid&) { return true; };
    suInputRecordFromVariables(kInput, "x_", vars, "");
    EXPECT_TRUE(related(log.atInit).empty());
    EXPECT_TRUE(log.selectedAtShow.empty());
    EXPECT_EQ(var("x_"), "1");
    EXPECT_EQ(var("x_name"), "");
    EXPECT_EQ(var("x_friend"), "0") << "an empty relational field reads as id 0";
    EXPECT_EQ(var("x_items"), "");
    EXPECT_EQ(var("x_items_sel"), "");
}

// Resetting the targets removes the window factory that SetUp installed, so no window can be made.
// The prefix starts at 1 to make its clearing visible.
TEST_F(InputRecordTest, WindowThatCannotOpenCountsAsCancelled) {
    dialogTargetsReset();
    suResetRecordWindows();
    bbSetVar(vars, "inp_", "1");
    suInputRecordFromVariables(kInput, "inp_", vars, "");
    EXPECT_EQ(var("inp_"), "");
    // An unknown form does nothing.
    bbSetVar(vars, "inp_", "1");
    suInputRecordFromVariables(999, "inp_", vars, "");
    // The surviving 1 sets this case apart from a window that fails to open: with an unknown form
    // even the prefix is left untouched.
    EXPECT_EQ(var("inp_"), "1");
}

}  // namespace
}  // namespace kzmtest
