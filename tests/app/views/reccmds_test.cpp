// The record commands on the commands' test database (see
// commands_fixture.h), the folder Work shown with its records in the main
// grid: the targets and their checks, sorting, Equalize, the change of
// form, cloning, restoring from the Recycle Bin, records' own access rights
// and the menu's titles.
#include <QFileInfo>
#include <QMenu>

#include <cerrno>

#include <memory>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "fulldisk.h"
#include "persist/storewatch.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/optpages.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "persist/sortkeys.h"
#include "records/gridops.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui_harness.h"
#include "views/reccmds.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// The access-rights page: what it is given, and its answer.
struct AccessPageScript {
    std::string given;
    std::string answer;
    bool cancel = false;
    int shown = 0;
};
AccessPageScript gAccessPage;

class ScriptedOptionsDialog final : public OptionsDialogApi {
public:
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    void ShowModal() override {
        ++gAccessPage.shown;
        gAccessPage.given = data.AccessParSS;
        data.cancelTag = gAccessPage.cancel ? "1" : "";
        if (!gAccessPage.cancel) data.AccessParSS = gAccessPage.answer;
    }
};

class RecordCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        setText(62, {"Delete"});
        setText(63, {"Clone", "", "Defaults of[*]", "Change form", "", "", "Restore"});
        setText(65, {"the selected"});
        // Work: Dan and Fay belong to user 100 (index 0, Staff), Eve not.
        putRecord(15, kPerson, kWork, {{1, "Dan"}, {5, "2024-02-01"}, {-200, "100"}});
        putRecord(17, kPerson, kWork, {{1, "Fay"}, {-200, "100"}});
        forgetCaches();
        recOp = std::make_unique<MenuArray>(recOpMenu);
        for (int i = 0; i <= 7; ++i) recOp->Item(i);
        mainSurface().mnuRecOp = recOp.get();
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargets().createOptionsDialog = [] { return std::make_unique<ScriptedOptionsDialog>(); };
        gAccessPage = {};
        openFolder(kWork);
    }
    void TearDown() override {
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargetsReset();
        CommandsTest::TearDown();
    }
    static RecordRec stored(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        return r;
    }
    // A field picker answer for the next list dialog: the key's item chosen.
    void pickKey(const std::string& key) {
        modals.expect("SelectFieldForm", [key](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            f.lv1.Select(f.lv1.IndexOfKey(key));
            f.OkButt.Press();
        });
    }

    QMenu recOpMenu;
    std::unique_ptr<MenuArray> recOp;
    ScriptedModals modals;
};

TEST_F(RecordCommandsTest, TargetsNeedChangeAccessOnEveryRecordAndOneForm) {
    // Onlyone mode: the shown record alone, whatever is selected.
    views_.onlyOne = true;
    selectRecords(grid, {16, 17});
    EXPECT_EQ(cmdRecordOpTargets(), std::vector<int32_t>{15});
    views_.onlyOne = false;

    EXPECT_EQ(cmdRecordOpTargets(), (std::vector<int32_t>{16, 17}));

    // Staff reads Work; owns 15 and 17 but not 16: nothing, and no message.
    becomeUser(0);
    selectRecords(grid, {15, 16, 17});
    EXPECT_TRUE(cmdRecordOpTargets().empty());
    cmdEqualizeField();
    cmdChangeRecordsForm();
    EXPECT_TRUE(takeMessages().empty());
    modals.verifyAllConsumed();

    // Records of two forms.
    becomeUser(2);
    const int32_t item = makeIds(1).front();
    putRecord(item, kItem, kWork, {{1, "thing"}});
    writeFolder(kWork, kMain, "Work", "", {kEmpty}, {15, 16, 17, item});
    forgetCaches();
    openFolder(kWork);
    selectRecords(grid, {15, item});
    EXPECT_TRUE(cmdRecordOpTargets().empty());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"1801/0 [*]"});
}

TEST_F(RecordCommandsTest, SortOpensOnTheListsOrderElseTheLastTextForTheShownForm) {
    std::vector<std::string> started;
    dialogTargets().sortKeys = [&](const SortKeysRequest& r) {
        started.push_back(r.sortText);
        return EditorAnswer{"1;-1", false};
    };
    cmdSortRecords("5");
    EXPECT_EQ(LastSortSpec.text, "5");
    EXPECT_EQ(LastSortSpec.formId, kPerson);
    cmdSortRecords("");
    EXPECT_EQ(started, std::vector<std::string>{"5"});
    EXPECT_EQ(LastSortSpec.text, "1;-1");

    // The list sorted since by a heading click (by field 5): the dialog
    // opens on that order, not on its own last text.
    const std::string byHeading = std::to_string(kPerson) + ";5z";
    ParSet(RootNow.props, kFolderSortedBy, byHeading);
    cmdSortRecords("");
    EXPECT_EQ(started.back(), byHeading);

    // A list in the user's own order: the last text of the shown form; one
    // made for another form: empty (from the form id). A folder's sort of
    // another form counts as none.
    ParSet(RootNow.props, kFolderSortedBy, "");
    LastSortSpec = {"1;-1", kPerson};
    cmdSortRecords("");
    EXPECT_EQ(started.back(), "1;-1");
    ParSet(RootNow.props, kFolderSortedBy, std::to_string(kItem) + ";3");
    LastSortSpec.formId = kItem;
    cmdSortRecords("");
    EXPECT_EQ(started.back(), std::to_string(kPerson));

    // A cancelled dialog changes nothing; a folder showing its page sorts
    // nothing.
    dialogTargets().sortKeys = [](const SortKeysRequest&) { return EditorAnswer{"", true}; };
    cmdSortRecords("");
    EXPECT_EQ(LastSortSpec.text, "1;-1");
    RootNow.viewFlag = -1;
    cmdSortRecords("9");
    EXPECT_EQ(LastSortSpec.text, "1;-1");
}

TEST_F(RecordCommandsTest, EqualizeSetsTheFieldOfEveryOtherTarget) {
    const std::vector<int32_t> more = makeIds(2);
    for (int32_t id : more) putRecord(id, kPerson, kWork, {{1, "New"}});
    writeFolder(kWork, kMain, "Work", "", {kEmpty}, {15, 16, 17, more[0], more[1]});
    forgetCaches();
    openFolder(kWork);
    ASSERT_EQ(RecordNow.id, 15);
    selectRecords(grid, {16, 17, more[0], more[1]});

    pickKey("ffff1");
    box_.expect("1805/1 Name=Dan", vbYes);
    const size_t before = progress.calls().size();
    cmdEqualizeField();
    modals.verifyAllConsumed();
    for (int32_t id : {16, 17, more[0], more[1]}) EXPECT_EQ(adGetData(stored(id), 1), "Dan") << id;
    std::vector<double> shown;
    for (size_t i = before; i < progress.calls().size(); ++i) shown.push_back(progress.calls()[i].percent);
    EXPECT_EQ(shown, (std::vector<double>{0, 0, 25, 50, 75, 200}));

    // The shown record among the targets is left out.
    putRecord(16, kPerson, kWork, {{1, "Eve"}});
    forgetCaches();
    selectRecords(grid, {15, 16});
    pickKey("ffff1");
    box_.expect("1805/1 Name=Dan", vbNo);
    cmdEqualizeField();
    EXPECT_EQ(adGetData(stored(16), 1), "Eve") << "answered No";
    modals.verifyAllConsumed();
}

TEST_F(RecordCommandsTest, EqualizeRefusesFieldsWithoutAPlainValueAndShowsFormulas) {
    FormsTable[1].elements.push_back(makeElement(13, 0, "Photo"));
    ++FormsTable[1].elementCount;
    selectRecords(grid, {16, 17});
    pickKey("ffff13");  // an image
    box_.expect("1805/2", vbOK);
    cmdEqualizeField();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"1805/2"});

    putRecord(15, kPerson, kWork, {{1, "Dan"}, {10, mathValue("2*3")}});
    forgetCaches();
    openFolder(kWork);
    selectRecords(grid, {16, 17});
    pickKey("ffff10");  // Total: a formula text field
    box_.expect("1805/1 Total=2*3", vbNo);
    cmdEqualizeField();
    modals.verifyAllConsumed();

    // A field with a change script asks first; Cancel ends it.
    FormsTable[1].elements[0].props = propsText({{"ttype", "0"}, {"onchange_use", "1"}});
    pickKey("ffff1");
    box_.expect("1807/0", vbCancel);
    cmdEqualizeField();
    EXPECT_EQ(adGetData(stored(16), 1), "Eve");
    modals.verifyAllConsumed();
}

// Only the mapped fields carry over (a field id of the old form that the
// new one also has gets nothing by it), each value passes the new field's
// check or is refused in one sentence, and the mapping starts on the
// fields of the same name.
TEST_F(RecordCommandsTest, ChangeOfFormCarriesTheMappedValues) {
    setText(8116, {"The field \"[*]\" of \"[*]\" was left empty: [*]", "Not carried:", "and [*] more",
                   "\"[*]\" is not a number."});
    selectRecords(grid, {15, 16});
    pickKey("ffff2");  // the form Item
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(MapForms[0].id, kPerson);
        EXPECT_EQ(MapForms[1].id, kItem);
        EXPECT_FALSE(MapSameForm);
        // Total onto Total by their name; Name has no field of its name.
        EXPECT_EQ(MapFieldIds[9], 4);
        EXPECT_EQ(MapFieldIds[0], 0);
        EXPECT_FALSE(f.SortCheck.isVisible()) << "a sort box in the field map";
        MapFieldIds.assign(kMapPositions, 0);
        MapFieldIds[0] = 2;  // Name onto Qty, a number
        MapFieldIds[4] = 1;  // Born onto Title
        f.OkButt.Press();
    });
    box_.expect("Not carried:", vbOK);
    cmdChangeRecordsForm();
    modals.verifyAllConsumed();
    ASSERT_FALSE(box_.messages().empty());
    EXPECT_EQ(box_.messages().back().text,
              "Not carried:\r\nThe field \"Qty\" of \"Dan\" was left empty: \"Dan\" is not a number.\r\n"
              "The field \"Qty\" of \"Eve\" was left empty: \"Eve\" is not a number.");
    const RecordRec dan = stored(15);
    EXPECT_EQ(dan.formId, kItem);
    EXPECT_EQ(dan.folderId, kWork);
    EXPECT_EQ(adGetData(dan, 1), "2024-02-01");
    EXPECT_EQ(adGetData(dan, 2), "") << "a refused value leaves the field empty";
    EXPECT_EQ(adGetData(dan, 5), "") << "an unmapped value does not stay";
    EXPECT_EQ(adGetData(dan, -200), "100") << "the record's own values stay";
    EXPECT_EQ(adFieldIndex(dan, 0), -1) << "no pair under field 0";
    EXPECT_EQ(stored(16).formId, kItem);
    EXPECT_EQ(adGetData(stored(16), 1), "") << "Eve's name was not mapped onto the title";
    EXPECT_EQ(stored(17).formId, kPerson) << "not selected";
}

TEST_F(RecordCommandsTest, ChangeOfFormAsksForTheFormOfTheRecordsNamed) {
    // The form list's question names the one record, or the selection.
    setText(64, {"New form for[*]:"});
    struct Case {
        const char* why;
        std::vector<int32_t> rows;
        std::string question;
    } cases[] = {
        {"one row", {16}, "New form for Eve:"},
        {"two rows", {15, 16}, "New form for the selected:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        selectRecords(grid, c.rows);
        std::string asked;
        modals.expect("SelectFieldForm", [&asked](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            asked = f.Label1.Caption();
            f.CancelButt.Press();
        });
        cmdChangeRecordsForm();
        modals.verifyAllConsumed();
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(stored(16).formId, kPerson) << "cancelled";
    }
}

TEST_F(RecordCommandsTest, ChangeOfFormWithOneFormMapsTheFormOntoItself) {
    Head.formCount = 1;
    selectRecords(grid, {16});
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(MapForms[0].id, kPerson);
        EXPECT_EQ(MapForms[1].id, kPerson);
        EXPECT_TRUE(MapSameForm);
        EXPECT_EQ(MapFieldIds[0], 1) << "each position starts on itself";
        static_cast<SelectFieldForm&>(w).CancelButt.Press();
    });
    cmdChangeRecordsForm();
    modals.verifyAllConsumed();
    Head.formCount = 2;

    // A shared database does not change forms.
    netHooks().netMode = [] { return kNetServer; };
    box_.expect("1850/2", vbOK);
    cmdChangeRecordsForm();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"1850/2 [*]"});
}

TEST_F(RecordCommandsTest, CloneTakesTheSelectionOrTheShownRecord) {
    selectRecords(grid, {16, 17});
    EXPECT_NE(cmdCloneSelectedRecords(), 0);
    EXPECT_EQ(RootNow.recordCount, 5);
    views_.onlyOne = true;
    EXPECT_NE(cmdCloneSelectedRecords(), 0);
    const RecordRec clone = stored(RootNow.recordIds[5]);
    EXPECT_EQ(adGetData(clone, 1), "Dan") << "the shown record alone";
    grid.Model().ClearSelection();
    EXPECT_EQ(cmdCloneSelectedRecords(), 0);
}

// A restore the disk refuses (full) is told once as a restore (not as the
// moves it is made of) and leaves every record in the bin; with room again
// the records go back.
TEST_F(RecordCommandsTest, ARestoreTheDiskRefusesIsToldOnceAndMovesNothing) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    const std::vector<int32_t> ids = makeIds(3);
    const char* previous[] = {"5", "5", "8"};
    for (size_t i = 0; i < ids.size(); ++i) putRecord(ids[i], kPerson, kBin, {{1, "R"}, {-27, previous[i]}});
    writeFolder(kBin, kMain, "Bin", "", {kOld}, ids);
    forgetCaches();
    openFolder(kBin);
    selectRecords(grid, ids);
    acc::setFullDiskFolder(
        QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath()).absolutePath().toStdString());
    EXPECT_FALSE(cmdRestoreRecords());
    EXPECT_EQ(takeMessages(),
              std::vector<std::string>{neChangeFailureText(StoreChangeKind::RestoreRecords, ENOSPC, Head.dbPath)});
    EXPECT_EQ(RootNow.id, kBin) << "the bin is not shown again";
    forgetCaches();
    for (int32_t id : ids) EXPECT_EQ(folderOf(id), kBin);
    acc::setFullDiskFolder({});
    openFolder(kBin);
    selectRecords(grid, ids);
    cmdRestoreRecords();
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(folderOf(ids[0]), kWork);
    EXPECT_EQ(folderOf(ids[2]), kLocked);
}

TEST_F(RecordCommandsTest, RestoreMovesRunsBackToTheirFolders) {
    // In the bin: previous folders 5, 5, 8, 5 and one that no longer exists.
    const std::vector<int32_t> ids = makeIds(5);
    const char* previous[] = {"5", "5", "8", "5", "999"};
    for (size_t i = 0; i < ids.size(); ++i) putRecord(ids[i], kPerson, kBin, {{1, "R"}, {-27, previous[i]}});
    writeFolder(kBin, kMain, "Bin", "", {kOld}, ids);
    forgetCaches();
    openFolder(kBin);
    selectRecords(grid, ids);
    EXPECT_FALSE(cmdRestoreRecords());
    EXPECT_EQ(folderOf(ids[0]), kWork);
    EXPECT_EQ(folderOf(ids[1]), kWork);
    EXPECT_EQ(folderOf(ids[2]), kLocked);
    EXPECT_EQ(folderOf(ids[3]), kWork);
    EXPECT_EQ(folderOf(ids[4]), kBin);
    EXPECT_EQ(beeps, 1);
}

TEST_F(RecordCommandsTest, AccessRightsOfRecords) {
    selectRecords(grid, {16, 17});
    gAccessPage.answer = propsText({{"!o", "101"}, {"!c", "1"}, {"!g7", "2"}});
    EXPECT_EQ(cmdEditRecordAccess(), 0);
    EXPECT_EQ(gAccessPage.shown, 1);
    EXPECT_EQ(ParGet(gAccessPage.given, "!o"), "1") << "no owner yet: the page offers one";
    for (int32_t id : {16, 17}) {
        const RecordRec r = stored(id);
        EXPECT_EQ(adGetData(r, -200), "101");
        EXPECT_EQ(adGetData(r, -201), "1");
        EXPECT_EQ(adGetData(r, -100007), "2");
        EXPECT_EQ(adGetData(r, -100008), "0");
    }

    // Cancelled: nothing written.
    putRecord(16, kPerson, kWork, {{1, "Eve"}});
    forgetCaches();
    gAccessPage.cancel = true;
    EXPECT_EQ(cmdEditRecordAccess(), 0);
    EXPECT_EQ(adFieldIndex(stored(16), -200), -1);

    // Full rights needed on every record.
    becomeUser(3);  // Editors: change access
    gAccessPage = {};
    box_.expect("2535/0", vbOK);
    EXPECT_EQ(cmdEditRecordAccess(), 0);
    EXPECT_EQ(gAccessPage.shown, 0);
}

TEST_F(RecordCommandsTest, MenuTitlesFollowTheSelection) {
    struct Case {
        const char* why;
        std::vector<int32_t> rows;
        bool forCurrent;
        bool result;
        std::string entry0, entry1, entry2;
        bool equalize;
    } cases[] = {
        {"one row", {16}, false, true, "Delete Dan", "Clone Dan", "Change form Dan", false},
        {"three rows", {15, 16, 17}, false, false, "Delete the selected", "Clone the selected",
         "Change form the selected", true},
        {"three rows for the current record", {15, 16, 17}, true, false, "Delete Dan", "Clone Dan",
         "Change form Dan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        selectRecords(grid, c.rows);
        EXPECT_EQ(OnlyOneRecSelected(c.forCurrent), c.result);
        EXPECT_EQ(recOp->Caption(0), c.entry0);
        EXPECT_EQ(recOp->Caption(1), c.entry1);
        EXPECT_EQ(recOp->Caption(2), c.entry2);
        EXPECT_EQ(recOp->Item(5).isVisible(), c.equalize);
        // The values become the defaults of the record's form: the entry
        // names the form, whatever is selected.
        EXPECT_EQ(recOp->Caption(4), "Defaults of Person");
        EXPECT_EQ(recOp->Caption(7), "Restore");
    }
}

}  // namespace
}  // namespace kzmtest
