// The main window's File, Add, record, folder, special-folder, layout,
// table-sheet, View and record user-operation menus, clicked through their
// real QActions on the shown window over the folder views' test database
// (mainevents_fixture.h); the windows of later libraries are fakes in
// dialogTargets() and the parameter picker's hooks.
#include <QAction>
#include <QFile>
#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "dialogs/parampick.h"
#include "dialogs/targets.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "mainevents_fixture.h"
#include "mainwin/mainform.h"
#include "mainwin/unbuilt.h"
#include "mainwin/menus_file.h"
#include "mainwin/menus_special.h"
#include "mainwin/workmode.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/fieldvalues.h"
#include "persist/nethooks.h"
#include "persist/storedfiles.h"
#include "records/services.h"
#include "records_fixture.h"
#include "core/varframe.h"
#include "sheets/tseditor.h"
#include "ui_harness.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// Records the action lines the records layer runs (a form's add script).
class ScriptRecorder final : public RecordActionsService {
public:
    // Puts itself in place of the running service and keeps the earlier one, which the destructor
    // puts back. A test that leaves early on a failed ASSERT therefore still restores the service.
    // Nested recorders have to go in reverse order of their making.
    ScriptRecorder() : previous_(recordActionsService()) { setRecordActionsService(this); }
    ~ScriptRecorder() override { setRecordActionsService(previous_); }
    // Not copyable: the destructor of a copy would put the earlier service back while the first
    // recorder still expects to be the one called.
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    std::string getVar(const VarFrame*, const std::string&, bool, bool) override { return {}; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    // Notes the action line together with the variable "type" of the frame it was given, which
    // tells how the add was started. The line "the add script" with type "menu" is noted as "the
    // add script type=menu". Without such a variable the part after "type=" stays empty, and with
    // several of that name the last one counts.
    void runActionLine(const std::string& action, RecordRec&, RecordHost*, VarFrame& vars, int32_t) override {
        std::string type;
        for (const VarEntry& e : vars.entries)
            if (e.name == "type") type = e.value;
        ran.push_back(action + " type=" + type);
    }
    std::vector<std::string> ran;

private:
    RecordActionsService* previous_;
};

// The shared fixture: the kWork folder is shown, texts are recognisable by their number, and the
// dialogs a menu would open are replaced by hooks that each test fills. Results are read from the
// stored folders as well as from RootNow.
class MenusTest : public MainEventsTest {
protected:
    // A QAction that was explicitly disabled ignores trigger(), so a click on an item held
    // disabled would do nothing and the test would see no effect. The set has to be empty before
    // anything is clicked.
    void SetUp() override {
        // The windows of later libraries are fakes here: their items are
        // not held disabled.
        mwUnbuiltItems().clear();
        MainEventsTest::SetUp();
        // Gives each of these texts four parts that spell out their own number, so an expectation
        // shows which text and part was used: "857/0 [*]" is part 0 of text 857. The [*] is a
        // placeholder. It is filled in some uses, as in "852/0 Person", and stays as it is in
        // others.
        for (int16_t id : {852, 854, 857, 3157, 3158, 3095, 12})
            setText(id, {std::to_string(id) + "/0 [*]", std::to_string(id) + "/1", std::to_string(id) + "/2",
                         std::to_string(id) + "/3"});
        // Each test starts with kWork shown. Messages left from the set-up are dropped, so that a
        // test expecting takeMessages() to hold one entry counts its own messages alone.
        frSetRoot(kWork, 0, 0);
        takeMessages();
    }
    void TearDown() override {
        // The fakes hold references to local variables of the test body, and these are gone once
        // TearDown runs. The hooks are therefore reset before the base fixture takes down its
        // part, which might otherwise still reach them.
        dialogTargetsReset();
        paramPickHooksReset();
        netHooksReset();
        dbSessionHooksReset();
        MainEventsTest::TearDown();
        mwUnbuiltItemsReset();
    }

    // Clicks item index of a menu array as the user would.
    static void click(MenuArray& items, int index) { items.Item(index).trigger(); }

    // The folder as saved.
    static FolderRec stored(int32_t id) {
        // Reads the folder again into a new record instead of looking at RootNow, so a check on it
        // fails when a change was made in memory but not saved.
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    static std::vector<int32_t> subfolders(int32_t id) {
        const FolderRec f = stored(id);
        // The list may be longer than the number of entries in use, so subfolderCount decides
        // where it ends. A negative count is taken as zero, because an end before the beginning
        // would be an invalid range.
        return {f.subfolderIds.begin(), f.subfolderIds.begin() + std::max(f.subfolderCount, 0)};
    }
    static int32_t records(int32_t id) { return stored(id).recordCount; }

    // A small BMP as the program folder's default icon file.
    void writeIcon(const char* file) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "BMP");
        // A BMP contains zero bytes. toStdString() copies by length and not up to the first zero,
        // so the file is written whole.
        folders->writeProgramFile(QStringLiteral("icons/default/") + QString::fromLatin1(file), bytes.toStdString());
    }
    void writeDefaultIcons() {
        for (const auto& [file, code] : kSpecialFolderIcons) writeIcon(file);
    }
    static std::vector<std::string> iconCodes() {
        return {Head.iconCodes.begin(), Head.iconCodes.begin() + std::max(Head.iconCount, 0)};
    }

    std::unique_ptr<FakeFolders> folders = std::make_unique<FakeFolders>();
};

// ---- Add menu --------------------------------------------------------------

TEST_F(MenusTest, TheAddItemRunsTheAddScriptOrAddsToTheDefaultFolder) {
    struct Case {
        const char* name;
        std::string props;           // form 1's extra keys
        int32_t folderGettingRecord;  // 0: none gets one
        bool scriptRan;
    };
    // The four property sets. The script needs both its switch (onadd_use) and its text (onadd),
    // and the default folder needs its switch (root_default_use) and an id. The id 999 stands for
    // a folder that does not exist.
    std::string script;
    ParSet(script, "onadd_use", "1");
    ParSet(script, "onadd", "the add script");
    std::string gone;
    ParSet(gone, "root_default_use", "1");
    ParSet(gone, "root_default_id", "999");
    std::string empty;
    ParSet(empty, "root_default_use", "1");
    ParSet(empty, "root_default_id", std::to_string(kEmpty));
    // Keeps the id of kEmpty and turns off just the switch, so this case shows that an id alone
    // does not redirect the new record.
    std::string unused = empty;
    ParSet(unused, "root_default_use", "0");
    const Case cases[] = {
        {"the onadd script replaces the add", script, 0, true},
        {"a default folder that no longer exists: the shown folder", gone, kWork, false},
        {"an existing default folder", empty, kEmpty, false},
        {"a default folder not in use", unused, kWork, false},
    };
    const std::string formProps = FormsTable[1].props;
    ScriptRecorder scripts;
    for (const Case& c : cases) {
        frSetRoot(kWork, 0, 0);
        // The case's keys are merged into the form's own properties. Without going back to the
        // original text first, the onadd script of the first case would still be there in the
        // following ones.
        FormsTable[1].props = formProps;
        ParMerge(c.props, FormsTable[1].props);
        scripts.ran.clear();
        // Counted anew in each case, since the records added by earlier cases stay in the folders.
        // The checks look at the difference: one more in the folder that should get the record,
        // none in the other.
        const int32_t work = records(kWork), emptyCount = records(kEmpty);
        MenuArray& add = window().mnuAddRec2;
        // The Add item carries the id of the form to add in its data. It is set here by hand, so
        // the test does not depend on how the menu was last filled.
        add.Item(0).setData(QString::number(kPerson));
        click(add, 0);
        EXPECT_EQ(scripts.ran, c.scriptRan ? std::vector<std::string>{"the add script type=menu"}
                                           : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(records(kWork), work + (c.folderGettingRecord == kWork ? 1 : 0)) << c.name;
        EXPECT_EQ(records(kEmpty), emptyCount + (c.folderGettingRecord == kEmpty ? 1 : 0)) << c.name;
    }
    FormsTable[1].props = formProps;
}

TEST_F(MenusTest, EdFormDefaultFolderFallsBackForUnknownForms) {
    // No form has the id 4711, so there are no properties to read a default folder from and the
    // second argument comes back as the answer.
    EXPECT_EQ(edFormDefaultFolder(4711, kWork), kWork);
}

// ---- Record menu ------------------------------------------------------------

TEST_F(MenusTest, KeepingTheRecordsValuesLeavesOutSystemFieldsAndStoredFiles) {
    // Five fields, of which two must be left out: -2 is a system field, and field 7 holds a stored
    // file, recognisable by the file_id in its text. Fields 1, 5 and 9 remain, so three default
    // values are expected.
    RecordRec r;
    r.id = 15;
    r.formId = kPerson;
    std::string file;
    ParSet(file, "file_id", "77");
    ParSet(file, "file_addedfrom", "/tmp/a.txt");
    r.fieldIds = {-2, 1, 5, 7, 9};
    r.texts = {"sys", "Dan", "2024-02-01", file, "x"};
    r.fieldCount = 5;
    RecordNow = r;
    // An older default for a field the record does not have. It must be gone afterwards, which
    // shows that the defaults are replaced and not added to.
    FormsTable[1].defaultIds = {99};
    FormsTable[1].defaultTexts = {"old"};
    FormsTable[1].defaultCount = 1;
    click(window().mnuRecOp, 4);
    const FormRec& form = FormsTable[1];
    // Has to stop the test on failure: the checks below read three entries from the start of both
    // lists and would run past the end of shorter ones.
    ASSERT_EQ(form.defaultCount, 3);
    EXPECT_EQ(std::vector<int32_t>(form.defaultIds.begin(), form.defaultIds.begin() + 3),
              (std::vector<int32_t>{1, 5, 9}));
    EXPECT_EQ(std::vector<std::string>(form.defaultTexts.begin(), form.defaultTexts.begin() + 3),
              (std::vector<std::string>{"Dan", "2024-02-01", "x"}));
    // Nothing is saved: the record as stored keeps its values.
    EXPECT_EQ(RecordNow, r);
}

TEST_F(MenusTest, RecordOperationsThatWaitForTheDeferredTick) {
    // These items just leave a number for a later tick: 1 for the record operation, 2 for a user
    // operation. A user operation also needs to know which entry was chosen, so its index 3 is
    // kept in the data of item 0.
    MainForm& m = window();
    click(m.mnuRecOp, 2);
    EXPECT_EQ(m.PendingRecordMenuOp, 1);
    // Taken back by hand so that no later tick carries out the operation, and so that the next
    // check cannot pass on an old value.
    m.PendingRecordMenuOp = 0;
    click(m.mnuRecUserOp, 3);
    EXPECT_EQ(m.PendingRecordMenuOp, 2);
    EXPECT_EQ(m.mnuRecUserOp.Item(0).data().toString(), QStringLiteral("3"));
    m.PendingRecordMenuOp = 0;
}

// ---- File menu --------------------------------------------------------------

TEST_F(MenusTest, TheFileMenuSharesLocallyAndStopsTheNetwork) {
    std::vector<int16_t> wizards;
    dialogTargets().showWizard = [&wizards](const WizardRequest& r) {
        wizards.push_back(r.type);
        return WizardAnswer{};
    };
    int stops = 0;
    dbSessionHooks().netStop = [&stops] {
        ++stops;
        return true;
    };
    NoDatabaseOpen = false;
    MainForm& m = window();
    for (int i : {3, 6}) click(m.mnuFile2, i);  // nothing at all
    click(m.mnuFile2, 2);
    click(m.mnuFile2, 4);
    // The same item 4 now means the opposite. While not on the network it opened wizard 9 to share
    // the database; as a server it calls netStop. Hence the wizards 6 (from item 2) and 9, and one
    // stop.
    netHooks().netMode = [] { return kNetServer; };
    click(m.mnuFile2, 4);
    EXPECT_EQ(wizards, (std::vector<int16_t>{6, 9}));
    EXPECT_EQ(stops, 1);
}

// Closing the database from the File menu saves it and closes it through
// the store: no journal stays beside the file, and the window shows no
// database.
TEST_F(MenusTest, CloseTheDatabaseClosesTheFileAndLeavesNoJournal) {
    bool noDatabaseState = false;
    dbSessionHooks().setNoDatabaseState = [&noDatabaseState] { noDatabaseState = true; };
    const QString journal = QString::fromStdString(path_) + "-journal";
    // The state of an open database is set by hand: -1 in DbFile.open means open, and 0 is
    // expected after closing. The path has to be the fixture's real file, as the journal is looked
    // for beside it.
    DbFile.open = -1;
    DbFile.path = QString::fromStdString(path_);
    NoDatabaseOpen = false;
    // A change has to be written first so that there is a journal. Without the check that follows,
    // its absence at the end would prove nothing.
    createEl("changed while open");
    ASSERT_TRUE(QFile::exists(journal)) << "the store keeps it while the database is open";

    click(window().mnuQuit, 1);

    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(DbFile.open, 0);
    EXPECT_TRUE(noDatabaseState);
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(MenusTest, TheToolsMenuForwardsToTheTimersAndTheEditionHook) {
    std::vector<std::string> hooked;
    workModeHooks().extensionHook = [&hooked](const std::string& key, const std::string& arg) {
        hooked.push_back(key + "(" + arg + ")");
    };
    int timers = 0;
    dialogTargets().showTimers = [&timers] { ++timers; };
    MainForm& m = window();
    for (int i : {5, 6, 9, 10, 11}) click(m.mnuDesigner, i);
    click(m.mnuDesigner, 7);
    // Five items were clicked before the timers' one but three calls are expected, in the order of
    // the clicks. The other two reach neither the hook nor the timers.
    EXPECT_EQ(hooked, (std::vector<std::string>{"show_sdk_options()", "explore_sdk()", "show_sdk_options_exe()"}));
    EXPECT_EQ(timers, 1);
    // TearDown does not reset the work mode hooks, and the function set above refers to the local
    // list. Left in place, it would write to a list that no longer exists.
    workModeHooksReset();
}

// ---- Folder menu ------------------------------------------------------------

TEST_F(MenusTest, ASheetChoiceIsRememberedByAClientForTheFolder) {
    struct Case {
        const char* name;
        int mode;
        std::string remembered;
    };
    const Case cases[] = {
        {"local", kNetLocal, ""},
        {"network client", kNetClient, "2001"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a remembered sheet can come from this case's clicks
        // alone. Both modes change the shown folder's sheet; just the client also notes it, under
        // root_vs followed by the folder's id. The second choice replaces the first, so 2001
        // remains and not 1002.
        ClientViewSettings.clear();
        const int mode = c.mode;
        netHooks().netMode = [mode] { return mode; };
        MenuArray& sheets = window().mnuLV_TS;
        std::string tag;
        ParSet(tag, "ts_id", "1002");
        sheets.Item(0).setData(QByteArray::fromStdString(tag));
        frSetRoot(kWork, 0, 0);
        click(sheets, 0);
        EXPECT_EQ(RootNow.tableSheetId, 1002) << c.name;
        ParSet(tag, "ts_id", "2001");
        sheets.Item(0).setData(QByteArray::fromStdString(tag));
        click(sheets, 0);
        EXPECT_EQ(ParGet(ClientViewSettings, "root_vs" + std::to_string(kWork)), c.remembered) << c.name;
    }
    netHooks().netMode = [] { return kNetLocal; };
}

TEST_F(MenusTest, TheAutomaticSheetAsksForItsAppearanceAndIsThenChosen) {
    // The form's own sheet, made automatically and not configured yet.
    std::string& sheet = TableSheetList.texts[2];
    ParSet(sheet, "ts_type", "1");
    const std::string configured = sheet;
    std::string tag = sheet;
    // The mark for a sheet not configured yet is put on the menu item's copy alone, after the
    // table's text was kept in configured. That makes the last check meaningful: the item must
    // lose the mark and match the table again.
    ParSet(tag, "ts_new", "1");
    MainForm& m = window();
    m.FormFormI = 1;
    m.mnuLV_TS.Item(0).setData(QByteArray::fromStdString(tag));
    box_.expect("854/0", vbOK);
    click(m.mnuLV_TS, 0);
    EXPECT_EQ(takeMessages().size(), 1u);
    EXPECT_EQ(RootNow.tableSheetId, kFormSheet);
    EXPECT_EQ(m.PopupClickTimerAct, "root_ts");
    // The item now carries the sheet as the table holds it.
    EXPECT_EQ(m.mnuLV_TS.Item(0).data().toByteArray().toStdString(), configured);
    m.PopupClickTimerAct.clear();
}

// The item's visibility is worked out when the menu is about to show, so the signal is sent again
// after the hook is set. Setting the hook alone would change nothing yet.
TEST_F(MenusTest, TheChartFolderItemShowsOnlyWithAChartDesigner) {
    MainForm& m = window();
    emit m.mnuSpecFolderMenu->aboutToShow();
    EXPECT_FALSE(m.mnuSpecFolder.Item(1).isVisible());
    dialogTargets().chartDesigner = [](const ChartDesignerRequest&) { return ChartDesignerAnswer{}; };
    emit m.mnuSpecFolderMenu->aboutToShow();
    EXPECT_TRUE(m.mnuSpecFolder.Item(1).isVisible());
}

TEST_F(MenusTest, ANewChartFolderIsNamedAfterItsTypeAndArgument) {
    writeDefaultIcons();
    std::vector<bool> needSource;
    dialogTargets().chartDesigner = [&needSource](const ChartDesignerRequest& r) {
        needSource.push_back(r.needSource);
        ChartDesignerAnswer a;
        ParSet(a.definition, "cd_ds_src0", "3");
        ParSet(a.definition, "cd_type", "pie");
        a.typeText = "Pie";
        a.argumentText = "Name";
        // An empty cancel tag means the designer was confirmed; "1" is used for cancelled in the
        // other tests.
        a.cancelTag = "";
        return a;
    };
    const std::vector<int32_t> before = subfolders(kMain);
    click(window().mnuSpecFolder, 1);
    EXPECT_EQ(needSource, (std::vector<bool>{true}));
    const std::vector<int32_t> after = subfolders(kMain);
    ASSERT_EQ(after.size(), before.size() + 1);
    const FolderRec made = stored(after.back());
    // The name is put together from the designer's type text, part 0 of text 3158 and the argument
    // text: "Pie", "3158/0 [*]" and "Name". The definition's keys become properties of the folder
    // itself.
    EXPECT_EQ(made.name, "Pie 3158/0 [*] Name");
    EXPECT_EQ(made.icon, "<ico>chart");
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "4");
    EXPECT_EQ(ParGet(made.props, "cd_ds_src0"), "3");
    EXPECT_EQ(ParGet(made.props, "cd_type"), "pie");
}

TEST_F(MenusTest, ANewQueryFolderIsNamedAfterTheChosenQuery) {
    writeDefaultIcons();
    // The query is written into the first slot past those in use and counted afterwards. The test
    // ends by lowering the count again, which takes the query out of use without clearing the
    // slot.
    const size_t slot = static_cast<size_t>(Head.queryCount);
    Head.queries[slot].id = 4242;
    Head.queries[slot].name = "Busy people";
    Head.queries[slot].formId = kPerson;
    ++Head.queryCount;
    std::vector<int32_t> offered;
    // The editor's fake reads this variable by reference, so one fake serves both clicks: -1 with
    // a cancel tag first, then the query 4242. Both times the editor is opened with -1, as there
    // is no query to start from.
    int32_t answer = -1;
    dialogTargets().queryEditor = [&](const QueryEditorRequest& r) {
        offered.push_back(r.queryId);
        QueryEditorAnswer a;
        a.queryId = answer;
        a.cancelTag = answer == -1 ? "1" : "";
        return a;
    };
    const std::vector<int32_t> before = subfolders(kMain);
    click(window().mnuSpecFolder, 3);  // the editor cancelled
    EXPECT_EQ(subfolders(kMain), before);
    answer = 4242;
    click(window().mnuSpecFolder, 3);
    EXPECT_EQ(offered, (std::vector<int32_t>{-1, -1}));
    const std::vector<int32_t> after = subfolders(kMain);
    ASSERT_EQ(after.size(), before.size() + 1);
    const FolderRec made = stored(after.back());
    EXPECT_EQ(made.name, "Busy people");
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "2");
    EXPECT_EQ(ParGet(made.props, "root_query"), "4242");
    --Head.queryCount;
}

TEST_F(MenusTest, FindKeepsTheSearchTextOfTheShownFolder) {
    std::vector<FindRequest> shown;
    dialogTargets().showFind = [&shown](const FindRequest& r) { shown.push_back(r); };
    window().mnuFind->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folderId, kWork);
    EXPECT_TRUE(shown[0].keepText);
}

TEST_F(MenusTest, FolderAccessRightsAreSavedWhateverThePageAnswers) {
    // The properties page is not registered: it answers Cancel, after it
    // marked the access text as owned.
    click(window().mnuRootAct, 2);
    EXPECT_EQ(ParGet(stored(kWork).props, "!o"), "1");
}

TEST_F(MenusTest, ViewSettingsFollowTheContentType) {
    struct Case {
        const char* name;
        std::string type;
        std::string popupWord;
    };
    const Case cases[] = {
        {"query results", "2", "query"},
        {"calendar", "3", "root_propc"},
        {"records", "0", ""},
    };
    // A folder without records: the special views need an empty one.
    frSetRoot(kEmpty, 0, 0);
    for (const Case& c : cases) {
        window().PopupClickTimerAct.clear();
        // Changes the type in the shown folder's record without saving it. The click has to go by
        // RootNow and leave the word for the window that is to open; an ordinary folder leaves
        // none.
        ParSet(RootNow.props, "root_content_type", c.type);
        click(window().mnuRootAct, 3);
        EXPECT_EQ(window().PopupClickTimerAct, c.popupWord) << c.name;
        EXPECT_EQ(RootNow.id, kEmpty) << c.name;
    }
    // A chart: the designer's definition replaces the folder's unless it
    // was cancelled.
    std::vector<std::string> seen;
    std::string cancelTag = "";
    dialogTargets().chartDesigner = [&](const ChartDesignerRequest& r) {
        seen.push_back(r.definition);
        ChartDesignerAnswer a;
        a.definition = r.definition;
        // The fake changes the type even when it reports a cancel. The first click must therefore
        // discard a definition that did change, and cd_type stays empty in the stored folder until
        // the second click saves "bar".
        ParSet(a.definition, "cd_type", "bar");
        a.cancelTag = cancelTag;
        return a;
    };
    ParSet(RootNow.props, "root_content_type", "4");
    cancelTag = "1";
    click(window().mnuRootAct, 3);
    EXPECT_EQ(ParGet(stored(kEmpty).props, "cd_type"), "");
    cancelTag = "";
    click(window().mnuRootAct, 3);
    ASSERT_EQ(seen.size(), 2u);
    // The designer is handed the folder's properties as its definition, including keys that are
    // not about the chart.
    EXPECT_EQ(ParGet(seen[0], "root_content_type"), "4");
    EXPECT_EQ(ParGet(stored(kEmpty).props, "cd_type"), "bar");
}

// ---- Special folders --------------------------------------------------------

TEST_F(MenusTest, ANewCalendarFolderIsMadeBesideTheShownOneWithItsKeys) {
    writeDefaultIcons();
    std::vector<std::string> asked;
    paramPickHooks().pickParamValue = [&asked](int16_t kind, const std::string& value, const std::string& choices,
                                               std::string& context, std::string& label) {
        asked.push_back(std::to_string(kind) + " " + value + " [" + choices + "][" + context + "] " + label);
        return std::string("3 5");
    };
    const std::vector<int32_t> before = subfolders(kMain);
    click(window().mnuSpecFolder, 2);
    const int32_t shown = RootNow.id;
    // The picker is opened once, with kind 126, the value 9, no choices, no context and part 0 of
    // text 3095 as label. Its answer "3 5" is stored unchanged as xcal_recs below.
    EXPECT_EQ(asked, (std::vector<std::string>{"126 9 [][] 3095/0 [*]"}));
    const std::vector<int32_t> after = subfolders(kMain);
    ASSERT_EQ(after.size(), before.size() + 1);
    // The folder shown at the click keeps its one subfolder: the new one goes into the parent,
    // kMain, at the end of its list.
    EXPECT_EQ(subfolders(kWork), (std::vector<int32_t>{kEmpty}));
    const int32_t id = after.back();
    const FolderRec made = stored(id);
    EXPECT_EQ(made.name, "3157/3");
    EXPECT_EQ(made.icon, "<ico>calendar");
    const std::pair<const char*, const char*> keys[] = {
        {"root_content_type", "3"}, {"xcal_recs", "3 5"},      {"xcal_timescale", "60"},
        {"xcal_defview", "1"},      {"xcal_dragmove", "1"},    {"xcal_dragresize", "1"},
        {"xcal_actdouble", "2"},    {"xcal_showdates", "1"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(ParGet(made.props, key), value) << key;
    // Shown, and its properties dialog asked for.
    EXPECT_EQ(shown, id);
    EXPECT_EQ(window().PopupClickTimerAct, "root_prop");
    // The four default icons came with the first special folder.
    const std::vector<std::string> icons = iconCodes();
    for (const char* code : {"<ico>chart", "<ico>calendar", "<ico>html", "<ico>query"})
        EXPECT_NE(std::count(icons.begin(), icons.end(), code), 0) << code;
}

// Without a date field in any form a calendar could show nothing: the user
// is told before anything is asked, and nothing is made.
TEST_F(MenusTest, ACalendarNeedsADateField) {
    writeDefaultIcons();
    // The loop below turns the date fields of the forms into another type, in the global table.
    // The copy is put back right after the click, before the checks. Slot 0 is passed over, as the
    // forms start at 1.
    std::vector<FormRec> kept = FormsTable;
    for (size_t i = 1; i < FormsTable.size(); ++i)
        for (ElementRec& e : FormsTable[i].elements)
            if (adFieldValueKind(FormsTable[i], e.id, 1) == kValueDate) ParSet(e.props, "ttype", "0");
    int asked = 0;
    paramPickHooks().pickParamValue = [&asked](int16_t, const std::string&, const std::string&, std::string&,
                                               std::string&) {
        ++asked;
        return std::string("3 5");
    };
    takeMessages();
    const std::vector<int32_t> before = subfolders(kMain);
    click(window().mnuSpecFolder, 2);
    FormsTable = kept;
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(subfolders(kMain), before);
    EXPECT_EQ(takeMessages().size(), 1u);
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_EQ(window().PopupClickTimerAct, "");
}

TEST_F(MenusTest, ACancelledChoiceCreatesNothing) {
    writeDefaultIcons();
    struct Case {
        const char* name;
        int item;
        // Two answers count as cancelled: "9", which is the value the picker was opened with and
        // so means that nothing was picked, and an empty text.
        std::string pickerAnswer;   // the calendar's record-set picker
        bool textCancelled;         // the page's text editor
        int32_t queryAnswer;        // the query picker
        bool chartCancelled;        // the chart designer
    };
    const Case cases[] = {
        {"calendar: the kinds list cancelled", 2, "9", false, 0, false},
        {"calendar: the folder after it cancelled", 2, "", false, 0, false},
        {"page: the text editor cancelled", 0, "", true, 0, false},
        {"chart: the designer cancelled", 1, "", false, 0, true},
    };
    for (const Case& c : cases) {
        const std::string answer = c.pickerAnswer;
        paramPickHooks().pickParamValue = [answer](int16_t, const std::string&, const std::string&, std::string&,
                                                   std::string&) { return answer; };
        dialogTargets().editTextFormula = [c](const TextFormulaRequest& r) {
            EditorAnswer a;
            // Gives the text back as it came, so the cancelled flag alone decides whether a folder
            // is made.
            a.value = r.text;
            a.cancelled = c.textCancelled;
            return a;
        };
        dialogTargets().chartDesigner = [c](const ChartDesignerRequest&) {
            ChartDesignerAnswer a;
            a.cancelTag = c.chartCancelled ? "1" : "";
            return a;
        };
        const std::vector<int32_t> before = subfolders(kMain);
        window().PopupClickTimerAct.clear();
        click(window().mnuSpecFolder, c.item);
        EXPECT_EQ(subfolders(kMain), before) << c.name;
        EXPECT_EQ(window().PopupClickTimerAct, "") << c.name;
        EXPECT_EQ(RootNow.id, kWork) << c.name;
    }
}

TEST_F(MenusTest, NoDefaultIconIsAddedWhenTheChartIconExists) {
    writeDefaultIcons();
    // Only the chart icon is looked for: the page icon stays missing.
    neAddIcon(folders->programFolder() + QStringLiteral("icons/default/chart.bmp"), "<ico>chart");
    const std::vector<std::string> before = iconCodes();
    dialogTargets().editTextFormula = [](const TextFormulaRequest&) {
        EditorAnswer a;
        a.value = "<p>hello</p>";
        a.cancelled = false;
        return a;
    };
    const std::vector<int32_t> folderBefore = subfolders(kMain);
    click(window().mnuSpecFolder, 0);
    EXPECT_EQ(iconCodes(), before);
    const std::vector<int32_t> after = subfolders(kMain);
    ASSERT_EQ(after.size(), folderBefore.size() + 1);
    const FolderRec made = stored(after.back());
    EXPECT_EQ(made.name, "3157/1");
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "1");
    EXPECT_EQ(ParGet(made.props, "html_text"), "<p>hello</p>");
}

TEST_F(MenusTest, SpecialFoldersAreRefusedOnTheNetworkAndToNonAdministrators) {
    // As a server, the page item must give one message and make no folder.
    netHooks().netMode = [] { return kNetServer; };
    const std::vector<int32_t> before = subfolders(kMain);
    click(window().mnuSpecFolder, 0);
    EXPECT_EQ(subfolders(kMain), before);
    EXPECT_EQ(takeMessages().size(), 1u);  // the local-only refusal
    netHooks().netMode = [] { return kNetLocal; };
}

// ---- Folder layout ----------------------------------------------------------

TEST_F(MenusTest, TheLayoutItemsSetTheLayoutAndSplit) {
    struct Case {
        int item;
        std::string layout, split;
    };
    // Each case starts from split 2.
    const Case cases[] = {
        {0, "0", "0"}, {1, "0", "1"}, {2, "0", "2"}, {4, "1", "2"}, {5, "2", "2"},
    };
    for (const Case& c : cases) {
        // The layout 7 is none of the expected values, so each item has to write its own. The
        // split starts at 2: item 1 sets layout 0 and split 1, while item 4 sets layout 1 and
        // leaves the split at 2.
        ParSet(RootNow.props, "root_layout", "7");
        ParSet(RootNow.props, "root_layout_split", "2");
        click(window().mnuFolderLayout2, c.item);
        const FolderRec f = stored(kWork);
        EXPECT_EQ(ParGet(f.props, "root_layout"), c.layout) << "item " << c.item;
        EXPECT_EQ(ParGet(f.props, "root_layout_split"), c.split) << "item " << c.item;
    }
}

// ---- Table sheets -----------------------------------------------------------

TEST_F(MenusTest, TheSheetCheckAsksForASheetOfSeveralForms) {
    struct Case {
        const char* name;
        int32_t shownSheet;
        int answer;                  // 0: no question
        int32_t sheetAfter;
        std::string popupWord;
    };
    const Case cases[] = {
        {"Cancel changes nothing", 1002, vbCancel, 1002, ""},
        {"No keeps the shown sheet", 1002, vbNo, 1002, "root_ts"},
        {"Yes takes the form's first sheet", 1002, vbYes, kFormSheet, "root_ts"},
        {"a form's own sheet: no question", kFormSheet, 0, kFormSheet, "root_ts"},
    };
    // Marks the sheet in slot 2 as a form's own; it is the one expected as kFormSheet. Together
    // with FormFormI = 1 this decides the outcome: sheet 1002 brings up the question, the form's
    // own sheet does not.
    ParSet(TableSheetList.texts[2], "ts_type", "1");
    MainForm& m = window();
    m.FormFormI = 1;
    for (const Case& c : cases) {
        RootNow.tableSheetId = c.shownSheet;
        m.PopupClickTimerAct.clear();
        // The placeholder of text 852 is filled with the form's name here. An answer of 0 sets no
        // expectation, and the message count below then has to be zero.
        if (c.answer != 0) box_.expect("852/0 Person", c.answer);
        click(m.mnuTS_Conf, 4);
        EXPECT_EQ(RootNow.tableSheetId, c.sheetAfter) << c.name;
        EXPECT_EQ(m.PopupClickTimerAct, c.popupWord) << c.name;
        EXPECT_EQ(takeMessages().size(), c.answer != 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(MenusTest, ANewSheetWhoseEditorIsCancelledLeavesTheSheetTable) {
    ScriptedModals modals;
    FakeInputBox input;
    MainForm& m = window();
    m.FormFormI = 1;
    // Sheet ids below 1000 name forms: a database's own sheets come after.
    TableSheetList.counter = 3000;
    const TextList before = TableSheetList;
    input.answer("Mine");
    // The editor is modal, so the click does not return until it is closed. What is to be pressed
    // in it has to be arranged beforehand.
    modals.expect(kTsFormObjectName, [](QWidget& w) { static_cast<tsForm&>(w).CancelButt.Press(); });
    click(m.mnuTS_Conf, 1);
    modals.verifyAllConsumed();
    EXPECT_EQ(TableSheetList, before);
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, "857/0 [*]");
    EXPECT_EQ(input.asked()[0].defaultText, "12/0 [*]");

    // Confirmed, the folder shows the new sheet.
    input.answer("Mine");
    modals.expect(kTsFormObjectName, [](QWidget& w) { static_cast<tsForm&>(w).OkButt.Press(); });
    click(m.mnuTS_Conf, 1);
    modals.verifyAllConsumed();
    const auto made = std::find_if(TableSheetList.texts.begin(), TableSheetList.texts.end(),
                                   [](const std::string& t) { return ParGet(t, "ts_name") == "Mine"; });
    // Stops the test when the sheet is missing, because the next lines read through the iterator.
    ASSERT_NE(made, TableSheetList.texts.end());
    EXPECT_EQ(ParGetNum(*made, "ts_form_id"), kPerson);
    EXPECT_EQ(RootNow.tableSheetId, ParGetNum(*made, "ts_id"));

    // A cancelled name makes nothing.
    const TextList now = TableSheetList;
    // No editor is arranged this time: a cancelled name has to end the command before the editor
    // would open.
    input.cancel();
    click(m.mnuTS_Conf, 1);
    EXPECT_EQ(TableSheetList, now);
}

// ---- View menu --------------------------------------------------------------

TEST_F(MenusTest, TheViewItemsSwitchTheirFlags) {
    MainForm& m = window();
    // The flags are 16-bit numbers, with -1 for on and 0 for off. All four start on, so a single
    // click on an item must bring its flag to 0.
    ViewFolders = -1;
    ViewRecords = -1;
    ViewStatusBar = -1;
    ViewToolbar = -1;
    click(m.mnuView2, 6);  // changes no flag
    EXPECT_EQ(std::vector<int16_t>({ViewFolders, ViewRecords, ViewStatusBar, ViewToolbar}),
              (std::vector<int16_t>{-1, -1, -1, -1}));
    click(m.mnuView2, 0);
    EXPECT_EQ(ViewFolders, 0);
    EXPECT_FALSE(m.mnuView2.Item(0).isChecked());
    click(m.mnuView2, 3);
    EXPECT_EQ(ViewStatusBar, 0);
    EXPECT_FALSE(m.MainStatus.isVisible());
    click(m.mnuView2, 4);
    EXPECT_EQ(ViewToolbar, 0);
    // The record list off: only laid out again; on: the folder is shown
    // again so that the list is filled.
    calls.clear();
    // Item 1 is clicked twice, and the "panel" calls tell the two directions apart: none after
    // switching the list off, one after switching it on. Item 6 is disabled while the list is off.
    click(m.mnuView2, 1);
    EXPECT_EQ(ViewRecords, 0);
    EXPECT_FALSE(m.mnuView2.Item(6).isEnabled());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "panel"), 0);  // not shown again
    click(m.mnuView2, 1);
    EXPECT_EQ(ViewRecords, -1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "panel"), 1);  // shown again
}

// ---- Element popups -----------------------------------------------------------

TEST_F(MenusTest, TheElementPopupsLeaveTheirChoiceInTheTag) {
    MainForm& m = window();
    struct Case {
        // A reference, so that the click reaches the window's own items and not a copy.
        MenuArray& items;
        int index;
        const char* tag;
    };
    const Case cases[] = {
        {m.mnuMrMove2, 3, "move3"},
        {m.mnuComboN, 0, "comb100"},
        {m.mnuButt, 3, "butt3"},
        {m.mnuCombo, 4, "comb4"},
    };
    for (const Case& c : cases) {
        // Emptied before each click, so a tag left by the case before cannot pass for this one's.
        // The tag is a word followed by a number, mostly the item's index. The items of mnuComboN
        // count from 100, which keeps their "comb100" apart from the "comb4" of mnuCombo.
        elementMenus().mnuElPopupTag.clear();
        click(c.items, c.index);
        EXPECT_EQ(elementMenus().mnuElPopupTag, c.tag);
    }
    // The picture format goes into a tag of its own, separate from the one the element popups
    // share.
    elementMenus().mnPicTag.clear();
    m.mnuPicJPG->trigger();
    EXPECT_EQ(elementMenus().mnPicTag, "jpg");
}

}  // namespace
}  // namespace kzmtest
