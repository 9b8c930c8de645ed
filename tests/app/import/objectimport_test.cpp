// Importing single objects (export templates, timers, user functions,
// presets) and whole tables (global variables, user functions, the tool
// bar) from the source of source_fixture.h, which the tests give objects of
// their own first.
#include <gtest/gtest.h>

#include <functional>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "actions/parserservice.h"
#include "actions/variables.h"
#include "dialogs/inputdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/selectfield.h"
#include "export/templates.h"
#include "import/formimport.h"
#include "import/objectimport.h"
#include "import/presets.h"
#include "import/source.h"
#include "import/tableimport.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/dbopen.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "persist/textstore.h"
#include "records/modeltables.h"
#include "sheets/mainsurface.h"
#include "source_fixture.h"
#include "ui/dialogs.h"
#include "views/viewstate.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// Checks the imports of single objects and of whole tables from a source file into the open
// database. SetUp first opens the source as an ordinary database, gives it objects, saves it, and
// then loads the target and builds the form id map. The tests queue their dialog answers with
// pick, answerTwoOptions and box().expect before they call an import, since the dialogs come up
// while it runs. The ids and keys kept in the members name objects of the source and serve both to
// pick them and to find what arrived. All of it works on the global tables, which hold whichever
// database is loaded.
class ObjectImportTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code would go on with databases that may not be there.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // Two of each, so that the second's id is past what the target
        // would give a new object: a kept id and a new one differ.
        for (int i = 0; i < 2; ++i) {
            const int32_t t = frNewTimer();
            ASSERT_GT(t, 0);
            // A new timer is appended, so it is the last item, at count - 1 in a list that starts
            // at 0. User functions work the same way.
            TimerList.items[static_cast<size_t>(TimerList.count - 1)].name = "Nightly " + std::to_string(i);
            TimerList.items[static_cast<size_t>(TimerList.count - 1)].action = "show|night";
            // Overwritten in each pass, so the member ends with the id of the second timer, the
            // one named Nightly 1.
            timerId_ = t;
            ASSERT_TRUE(frNewUserFunc());
            UserFunctionRec& f = UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)];
            f.name = "Tax " + std::to_string(i);
            f.action = "show|tax";
            functionId_ = f.id;
            // Both kinds of preset draw on one counter. Starting from n, the ids are n+1 for In 0,
            // n+2 for Out 0, n+3 for In 1 and n+4 for Out 1, and the last two are the ones kept.
            for (const bool isImport : {true, false}) {
                ++Head.presetCounter;
                ImportPreset p;
                p.isImport = isImport;
                p.id = Head.presetCounter;
                p.name = std::string(isImport ? "In " : "Out ") + std::to_string(i);
                ASSERT_TRUE(iePresetAppend(iePresetText(p)));
                (isImport ? importPresetId_ : exportPresetId_) = p.id;
            }
        }
        // An export template of Customers and one of Projects.
        for (const int32_t fi : {1, formAt("Projects")}) {
            ASSERT_TRUE(toAddTemplate(fi, 0));
            FormRec& form = FormsTable[static_cast<size_t>(fi)];
            // Templates are counted from 0 within their form, while forms are counted from 1,
            // hence the different index arithmetic.
            TextOutTemplate& t = form.templates[static_cast<size_t>(form.templateCount - 1)];
            t.name = form.name + " letter";
            t.parts[0] = "Dear [name]";
            (fi == 1 ? templateKey_ : projectsTemplateKey_) = neTextOutKey(form.id, t.number);
        }
        // The tool bar: two buttons, one with an icon of its own.
        glAddIconEl(imageFile("bell.bmp", Qt::green), "<ico>srcbell");
        Head.toolbar.count = 2;
        Head.toolbar.buttons[0].caption = "Ring";
        Head.toolbar.buttons[0].icon = "<ico>srcbell";
        Head.toolbar.buttons[1].caption = "Star";
        Head.toolbar.buttons[1].icon = "<ico>srcstar";
        Head.vars = "srcA\r\nshared";
        // The imports read the source from its file, so what was made here has to be saved before
        // the target takes its place in the global tables.
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // Built last, with the target loaded, because templates and parsers find their form
        // through this map. A load of either database in a test is followed by another build.
        ieMapFormsBySignature(source_.toStdString());
    }
    // Queues the answer to the next field chooser: the row whose key is "ffff" and the given key
    // is selected and OK pressed. It has to be called before the import that opens the chooser.
    void pick(const std::string& key) {
        modals.expect("SelectFieldForm", [key](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey("ffff" + key));
            f.OkButt.Press();
        });
    }
    // Queues the answer to the question about an id that is taken. -1 presses Cancel; 0 and 1 are
    // indexes of the option buttons, where 0 adds under a new id and 1 replaces the object here.
    void answerTwoOptions(int option) {
        modals.expect("InputForm", [option](QWidget& d) {
            auto& f = static_cast<InputForm&>(d);
            if (option == -1) {
                f.CancelButt.Press();
                return;
            }
            f.TValOpt[static_cast<size_t>(option)]->setChecked(true);
            f.OkButt.Press();
        });
    }
    int32_t timerId_ = 0, functionId_ = 0, importPresetId_ = 0, exportPresetId_ = 0;
    std::string templateKey_, projectsTemplateKey_;
};

// One object of a kind as the tests see it in the open database.
struct KindView {
    const char* name;
    std::string pickKey;                   // the source object's list key (without "ffff")
    std::function<bool()> run;             // the import, the pick answered
    std::function<int32_t()> count;        // objects of the kind
    std::function<int32_t()> lastId;       // the last object's id (or number)
    std::function<std::string()> lastName;
    // Finds the object by the source's id, whereas lastName goes by position. After an import
    // under a new id the two mean different objects, and the test relies on that.
    std::function<void(const std::string&)> renameSame;  // the object of the source's id, renamed here
    std::function<std::string()> sameName;
    int32_t sourceId;
    bool keepsFreeId;                      // a free id is kept (else always new)
};

TEST_F(ObjectImportTest, EachKindIsAddedOrReplacesAsAnswered) {
    const std::string path = source_.toStdString();
    const int32_t customers = FormsTable[1].id;
    // The form is looked up by id at each call, because an import loads other tables into the
    // globals in between and a kept reference could point at the wrong data.
    auto templateAt = [customers](int32_t i) -> TextOutTemplate& {
        return FormsTable[static_cast<size_t>(frFormIndex(customers))].templates[static_cast<size_t>(i)];
    };
    auto templates = [customers] { return int32_t{FormsTable[static_cast<size_t>(frFormIndex(customers))].templateCount}; };
    // A template key is the form id and the template number with an asterisk between them, so a
    // key of 12*3 would give 3 here.
    const int32_t ownNumber = vbCLng(ccVal(templateKey_.substr(templateKey_.find('*') + 1)));
    // Passed by reference to the timer import, which puts the new id there. Each run sets it back
    // to -1 first, so an old id can't satisfy the check.
    int32_t timer = -1;
    // The table turns five imports with different lists and signatures into one shape, so that the
    // loop below can put the same questions to each. Import and export presets share the list in
    // Head, so their rows count the same entries.
    const std::vector<KindView> kinds = {
        {"export template", templateKey_, [&] { ieImportExportTemplates(path); return true; }, templates,
         [&] { return templateAt(templates() - 1).number; }, [&] { return templateAt(templates() - 1).name; },
         [&](const std::string& n) { templateAt(neTextOutIndex(templateKey_)).name = n; },
         [&] { return templateAt(neTextOutIndex(templateKey_)).name; }, ownNumber, true},
        {"timer", std::to_string(timerId_), [&] { timer = -1; return ieImportTimers(path, timer); },
         [] { return int32_t{TimerList.count}; }, [] { return TimerList.items[static_cast<size_t>(TimerList.count - 1)].id; },
         [] { return TimerList.items[static_cast<size_t>(TimerList.count - 1)].name; },
         [&](const std::string& n) { TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].name = n; },
         [&] { return TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].name; }, timerId_, false},
        {"user function", std::to_string(functionId_), [&] { return ieImportUserFunction(path, -1); },
         [] { return int32_t{UserFunctionList.count}; },
         [] { return UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)].id; },
         [] { return UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)].name; },
         [&](const std::string& n) { UserFunctionList.items[static_cast<size_t>(suUserFunctionIndex(functionId_))].name = n; },
         [&] { return UserFunctionList.items[static_cast<size_t>(suUserFunctionIndex(functionId_))].name; }, functionId_, true},
        {"import preset", std::to_string(importPresetId_), [&] { return ieImportPresets(path, true); },
         [] { return int32_t{Head.presetCount}; },
         [] { return ParGetNum(Head.presets[static_cast<size_t>(Head.presetCount - 1)], "id"); },
         [] { return ParGet(Head.presets[static_cast<size_t>(Head.presetCount - 1)], "name"); },
         [&](const std::string& n) { ParSet(Head.presets[static_cast<size_t>(iePresetById(importPresetId_))], "name", n); },
         [&] { return ParGet(Head.presets[static_cast<size_t>(iePresetById(importPresetId_))], "name"); }, importPresetId_, false},
        {"export preset", std::to_string(exportPresetId_), [&] { return ieImportPresets(path, false); },
         [] { return int32_t{Head.presetCount}; },
         [] { return ParGetNum(Head.presets[static_cast<size_t>(Head.presetCount - 1)], "id"); },
         [] { return ParGet(Head.presets[static_cast<size_t>(Head.presetCount - 1)], "name"); },
         [&](const std::string& n) { ParSet(Head.presets[static_cast<size_t>(iePresetById(exportPresetId_))], "name", n); },
         [&] { return ParGet(Head.presets[static_cast<size_t>(iePresetById(exportPresetId_))], "name"); }, exportPresetId_, false},
    };
    for (const KindView& k : kinds) {
        SCOPED_TRACE(k.name);
        // A free id: added without a question, the id kept or a new one.
        const int32_t before = k.count();
        pick(k.pickKey);
        EXPECT_TRUE(k.run());
        ASSERT_EQ(k.count(), before + 1);
        // The name as it came from the source is remembered before the object is renamed. Later it
        // tells the source's version from the one called mine.
        const std::string imported = k.lastName();
        if (k.keepsFreeId) {
            EXPECT_EQ(k.lastId(), k.sourceId);
        } else {
            EXPECT_NE(k.lastId(), k.sourceId) << "always a new id";
        }
        if (std::string(k.name) == "timer") {
            EXPECT_EQ(timer, k.lastId()) << "the id argument receives it";
        }
        if (!k.keepsFreeId) continue;  // its id is still free: nothing to ask
        // The same id again: cancel, option 0 (a new id), option 1.
        k.renameSame("mine");
        // From here the id is taken, so each run brings two dialogs: the chooser first and then
        // the question. The answers are queued in that order.
        pick(k.pickKey);
        answerTwoOptions(-1);
        // The result is not checked on a cancel, because the template row reports true whatever
        // happens. The count and the name tell the outcome for every kind.
        k.run();
        EXPECT_EQ(k.count(), before + 1) << "cancel";
        EXPECT_EQ(k.sameName(), "mine");
        pick(k.pickKey);
        answerTwoOptions(0);
        EXPECT_TRUE(k.run());
        ASSERT_EQ(k.count(), before + 2) << "option 0";
        // Option 0 leaves two objects: the old one under the source's id, still called mine, and a
        // last one with a new id and the imported name.
        EXPECT_NE(k.lastId(), k.sourceId);
        EXPECT_EQ(k.lastName(), imported);
        EXPECT_EQ(k.sameName(), "mine");
        pick(k.pickKey);
        answerTwoOptions(1);
        EXPECT_TRUE(k.run());
        // Option 1 writes over the object in place, so the count stays at before + 2 and the name
        // mine is gone.
        EXPECT_EQ(k.count(), before + 2) << "option 1";
        EXPECT_EQ(k.sameName(), imported);
    }
}

TEST_F(ObjectImportTest, AlwaysNewKindsAskWhenTheirIdIsTaken) {
    // Timers and presets get new ids, so an id taken here is one of this
    // database's own: the question still comes, and option 1 replaces it.
    const std::string path = source_.toStdString();
    // Makes timers until the last one has the source's id. With timerId_ 2 and an empty list that
    // takes two passes. It relies on ids being given without gaps, since a skipped one would leave
    // nothing to find below.
    while (TimerList.count == 0 || TimerList.items[static_cast<size_t>(TimerList.count - 1)].id < timerId_)
        ASSERT_GT(frNewTimer(), 0);
    TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].name = "mine";
    const int16_t timers = TimerList.count;
    int32_t id = -1;
    pick(std::to_string(timerId_));
    answerTwoOptions(1);
    EXPECT_TRUE(ieImportTimers(path, id));
    // An equal count together with the source's name and action means that the timer was replaced
    // and not added beside the old one.
    EXPECT_EQ(TimerList.count, timers);
    EXPECT_EQ(TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].name, "Nightly 1");
    EXPECT_EQ(TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].action, "show|night");
}

TEST_F(ObjectImportTest, ATemplateOfAFormNotImportedWarnsAndAFullPresetListRefuses) {
    const std::string path = source_.toStdString();
    // A copy of the whole form table, so the comparison after the import covers every form and not
    // just the one a template might have landed in.
    const auto forms = FormsTable;
    pick(projectsTemplateKey_);
    // Projects has no partner in the form map because one of its elements differs, so the import
    // stops with this warning and has no form to add the template to.
    box().expect(txtGet(1835, 0), vbOK);
    ieImportExportTemplates(path);
    EXPECT_EQ(FormsTable, forms);

    while (Head.presetCount < kPresetSlots) ASSERT_TRUE(iePresetAppend("id=0"));
    // Taken once the list is full, so that an import that wrote over an entry in place of adding
    // one would be noticed too.
    const auto presets = Head.presets;
    pick(std::to_string(importPresetId_));
    box().expect(txtGet(353, 3), vbOK);
    EXPECT_FALSE(ieImportPresets(path, true));
    EXPECT_EQ(Head.presets, presets);
}

TEST_F(ObjectImportTest, WholeTablesReplaceTheOpenDatabasesAfterYes) {
    const std::string path = source_.toStdString();
    // Global variables: the list of the source, every value empty.
    Head.vars = "shared\r\nmineOnly";
    // Run after the names in Head are changed, so that the variables follow the new list. The
    // value then given to shared is there to be lost: this name exists in the source as well.
    neInitGlobalVars();
    bbSetVar(GlobalVars, "shared", "kept?", true);
    // With false as the second argument the import asks first, and with true, as used for the tool
    // bar below, it goes ahead. After a No the names must be as they were.
    box().expect(txtGet(1827, 2), vbNo);
    ieImportVariables(path, false);
    EXPECT_EQ(Head.vars, "shared\r\nmineOnly");
    box().expect(txtGet(1827, 2), vbYes);
    ieImportVariables(path, false);
    EXPECT_EQ(Head.vars, "srcA\r\nshared");
    // The name shared is in both lists, yet its value is gone: the import brings names only and
    // doesn't keep values of equal names.
    EXPECT_EQ(bbGetVar(GlobalVars, "shared", false, false, true), "");

    // All user functions.
    const auto sourceFunctionCount = [&] {
        // The lambda is called on the spot, so the constant holds the number of functions after
        // the import, which is the source's number.
        box().expect(txtGet(1827, 3), vbYes);
        ieImportAllUserFunctions(path, false);
        return UserFunctionList.count;
    }();
    EXPECT_GE(suUserFunctionIndex(functionId_), 0);
    EXPECT_EQ(UserFunctionList.items[static_cast<size_t>(sourceFunctionCount - 1)].name, "Tax 1");

    // The tool bar, twice: the same buttons, the icon added once.
    int drawn = 0;
    const auto realDraw = mainSurface().mwDrawUserToolbar;
    // Bar 0 counts 1 and any other bar 100. The totals 1 and 2 below therefore prove one drawing
    // of bar 0 per import and no drawing of another.
    mainSurface().mwDrawUserToolbar = [&drawn](int16_t bar) { drawn += bar == 0 ? 1 : 100; };
    ASSERT_FALSE(suIconExists("<ico>srcbell"));
    const int32_t icons = Head.iconCount;
    // A cancelled question must not even redraw the bar, which is why the counter is still 0
    // afterwards.
    box().expect(txtGet(1827, 0), vbCancel);
    ieImportToolbar(path, false);
    EXPECT_EQ(drawn, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ieImportToolbar(path, true);
        ASSERT_EQ(Head.toolbar.count, 2);
        EXPECT_EQ(Head.toolbar.buttons[0].caption, "Ring");
        EXPECT_EQ(Head.toolbar.buttons[1].icon, "<ico>srcstar");
        EXPECT_TRUE(suIconExists("<ico>srcbell"));
        EXPECT_TRUE(ImportIdMaps.ToolbarImported);
        EXPECT_EQ(drawn, round + 1);
    }
    // Two rounds add two icons in total. The second round finds both codes present and uses them
    // as they are.
    EXPECT_EQ(Head.iconCount, icons + 2) << "srcbell and srcstar, once each";
    EXPECT_EQ(UserToolbars[kUserToolbarMain], Head.toolbar) << "the main window's bar";
    // The replacement refers to the local counter, so it must not stay in place after the test
    // ends.
    mainSurface().mwDrawUserToolbar = realDraw;
}

TEST_F(ObjectImportTest, ANewDatabaseTakesItsStarterDatabasesToolBar) {
    QString path = home_.filePath("fresh.zqd");
    ASSERT_TRUE(neCreateDB(path));
    EXPECT_EQ(DbPath, path) << "the new database is open again";
    // The source of the other tests has two buttons, so three show that this bar comes from
    // somewhere else.
    ASSERT_EQ(Head.toolbar.count, 3);
    EXPECT_EQ(Head.toolbar.buttons[2].caption, "New record");
    EXPECT_TRUE(box().messages().empty()) << "nothing asked";
    ASSERT_TRUE(neCloseDB());
    // Closed and loaded again, so that the caption is read from the file and not from what the
    // creation left in memory.
    neLoadDB(path, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(Head.toolbar.buttons[2].caption, "New record") << "kept with the database";
}

// The parsers as the import reaches them: a pick answered from the test,
// and an add that appends with the list's next id.
class FakeParsers final : public ParserService {
public:
    // The id the next psChoose returns, whatever it is asked. A test sets it before each import in
    // place of picking in a dialog.
    int32_t answer = 0;
    int32_t psChoose(int32_t, int32_t, const std::string&) override { return answer; }
    void psRun(VarFrame&, RecordRec&, const std::string&) override {}
    // Appends a copy of the definition with its form_id and id overwritten, so whatever ids the
    // source's text carried are lost. With a counter of 4 and two entries, the new one gets id 5
    // and stands at index 2. A full list gives -1, with the counter already raised.
    int32_t psAdd(int32_t formId, const std::string& text) override {
        ParserList.counter += 1;
        if (ParserList.count >= kFull) return -1;
        std::string def = text;
        ParSet(def, "form_id", std::to_string(formId));
        ParSet(def, "id", std::to_string(ParserList.counter));
        // The vector may be shorter than count requires, so it grows to hold index count before
        // the entry is written there.
        if (ParserList.texts.size() <= static_cast<size_t>(ParserList.count)) ParserList.texts.resize(ParserList.count + 1);
        ParserList.texts[static_cast<size_t>(ParserList.count++)] = def;
        return ParserList.counter;
    }
    static constexpr int16_t kFull = 256;
};

TEST_F(ObjectImportTest, AParserComesForItsMappedFormUnderANewId) {
    const std::string path = source_.toStdString();
    // The source's parsers: one of Customers, one of Projects (not mapped).
    ASSERT_TRUE(neCloseDB());
    neLoadDB(source_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    auto addParser = [](int32_t id, const std::string& name, int32_t formId) {
        std::string def;
        ParSet(def, "id", std::to_string(id));
        ParSet(def, "name", name);
        ParSet(def, "form_id", std::to_string(formId));
        ParSet(def, "sep_text", "[BR]");
        if (ParserList.texts.size() <= static_cast<size_t>(ParserList.count)) ParserList.texts.resize(ParserList.count + 1);
        ParserList.texts[static_cast<size_t>(ParserList.count++)] = def;
    };
    // Five past the source's counter keeps the id clear of the one the target would hand out next,
    // so a kept id and a new one can be told apart.
    const int32_t customersParser = ParserList.counter + 5;
    addParser(customersParser, "Mail order", FormsTable[1].id);
    addParser(customersParser + 1, "Project mail", sourceProjectsId_);
    // The counter is moved up to the highest id in use, so that the saved source wouldn't give the
    // same id a second time.
    ParserList.counter = customersParser + 1;
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    ieMapFormsBySignature(path);

    FakeParsers fake;
    // The present service is kept and put back at the end, because the fake lives on this test's
    // stack.
    ParserService* real = parserService();
    setParserService(&fake);
    const int16_t parsers = ParserList.count;
    // A free id still gets a new one; "form_id" names the mapped form.
    fake.answer = customersParser;
    EXPECT_TRUE(ieImportParsers(path, -1));
    ASSERT_EQ(ParserList.count, parsers + 1);
    const std::string added = ParserList.texts[static_cast<size_t>(parsers)];
    EXPECT_EQ(ParGet(added, "name"), "Mail order");
    // Both ids inside the text have to change: the parser's own because imports always renumber
    // it, and form_id because it has to name a form of this database.
    EXPECT_NE(ParGetNum(added, "id"), customersParser);
    EXPECT_EQ(ParGetNum(added, "form_id"), FormsTable[1].id);
    EXPECT_EQ(ParGet(added, "sep_text"), "[BR]");
    // Nothing picked, and a form not imported: no change.
    fake.answer = -11;
    EXPECT_FALSE(ieImportParsers(path, -1));
    fake.answer = customersParser + 1;
    // This parser belongs to Projects, which has no mapped form, so a warning comes and the list
    // keeps its length.
    box().expect(txtGet(1840, 0), vbOK);
    EXPECT_FALSE(ieImportParsers(path, -1));
    EXPECT_EQ(ParserList.count, parsers + 1);
    // A full list: a warning and no change.
    ParserList.count = FakeParsers::kFull;
    // Only the count makes the list full; the added texts are empty. One entry more than the count
    // is there, so a wrong append at index 256 would change the vector and be seen by the
    // comparison.
    ParserList.texts.resize(FakeParsers::kFull + 1);
    const auto full = ParserList.texts;
    fake.answer = customersParser;
    box().expect(txtGet(7041, 0), vbOK);
    EXPECT_FALSE(ieImportParsers(path, -1));
    EXPECT_EQ(ParserList.texts, full);
    EXPECT_EQ(ParserList.count, FakeParsers::kFull);
    setParserService(real);
}

}  // namespace

// Names travel between text stores letter for letter: from a source of
// Unicode text into this older database (code page 1252), an object whose
// names and texts this database's letters hold comes in their bytes; one
// with a letter it lacks is refused naming the letters, and nothing of it
// is added. One table over every kind an import brings by itself.
TEST_F(ObjectImportTest, NamesOfEveryKindTravelLetterForLetterOrAreRefusedNamed) {
    const std::string path = source_.toStdString();
    // 65001 is the code page number of UTF-8. If the target used it, all letters would fit and no
    // name could be refused.
    ASSERT_NE(neTextStorePage(), 65001) << "the target is an older database";
    const std::string fits = "Caf\xC3\xA9 Zo\xC3\xAB";                          // Café Zoë
    const std::string fitsHere = "Caf\xE9 Zo\xEB";                               // in code page 1252
    // The literal is broken before the d, as d is a hex digit and would otherwise be taken into
    // the escape in front of it.
    const std::string lacks = "Biuro \xC5\x81\xC3\xB3""d\xC5\xBA \xE6\x9D\xB1";   // Biuro Łódź 東
    // The ó of the name is missing here on purpose: code page 1252 has it, so only the other three
    // letters may be named, with a space between them.
    const std::string letters = "\xC5\x81 \xC5\xBA \xE6\x9D\xB1";
    // The source's objects renamed, the source marked as storing Unicode.
    const auto renameSource = [&](const std::string& name) {
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // The head is marked and the storage applied before any name is set, so that the names are
        // saved as Unicode text and not in the old code page.
        neMarkUnicode(Head);
        neApplyTextStorage(Head);
        TimerList.items[static_cast<size_t>(frTimerIndex(timerId_))].name = name;
        UserFunctionList.items[static_cast<size_t>(suUserFunctionIndex(functionId_))].name = name;
        for (const int32_t id : {importPresetId_, exportPresetId_})
            ParSet(Head.presets[static_cast<size_t>(iePresetById(id))], "name", name);
        FormsTable[1].templates[static_cast<size_t>(FormsTable[1].templateCount - 1)].name = name;
        Head.toolbar.buttons[0].caption = name;
        Head.vars = name + "\r\nshared";
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // The databases were loaded anew, so the map is built again. Without it the template would
        // have no form to go to.
        ieMapFormsBySignature(path);
    };
    struct Kind {
        const char* name;
        std::function<void()> run;  // the import, its pick or question answered
        std::function<std::string()> imported;  // the name it brought ("" none)
    };
    int32_t timer = -1;
    const int32_t customers = FormsTable[1].id;
    // Gives an empty name while the form has no template, since index count - 1 would be -1 then.
    // The other readers guard their lists in the same way.
    const auto lastTemplate = [customers] {
        const FormRec& f = FormsTable[static_cast<size_t>(frFormIndex(customers))];
        return f.templateCount > 0 ? f.templates[static_cast<size_t>(f.templateCount - 1)].name : std::string();
    };
    // The last one of a list, "" while the list is empty.
    const auto lastPreset = [] {
        return Head.presetCount > 0 ? ParGet(Head.presets[static_cast<size_t>(Head.presetCount - 1)], "name")
                                    : std::string();
    };
    const Kind kinds[] = {
        {"export template", [&] { pick(templateKey_); ieImportExportTemplates(path); }, lastTemplate},
        {"timer", [&] { pick(std::to_string(timerId_)); timer = -1; ieImportTimers(path, timer); },
         [] { return TimerList.count > 0 ? TimerList.items[static_cast<size_t>(TimerList.count - 1)].name : std::string(); }},
        {"user function", [&] { pick(std::to_string(functionId_)); ieImportUserFunction(path, -1); },
         [] {
             return UserFunctionList.count > 0
                        ? UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)].name
                        : std::string();
         }},
        {"import preset", [&] { pick(std::to_string(importPresetId_)); ieImportPresets(path, true); },
         lastPreset},
        {"export preset", [&] { pick(std::to_string(exportPresetId_)); ieImportPresets(path, false); },
         lastPreset},
        {"tool bar", [&] { ieImportToolbar(path, true); }, [] { return Head.toolbar.buttons[0].caption; }},
        {"variables", [&] { ieImportVariables(path, true); },
         [] { return Head.vars.substr(0, Head.vars.find('\r')); }},
        {"all user functions", [&] { ieImportAllUserFunctions(path, true); },
         [&] {
             const int16_t at = suUserFunctionIndex(functionId_);
             return at >= 0 ? UserFunctionList.items[static_cast<size_t>(at)].name : std::string();
         }},
    };
    // The refused names come first. They leave nothing behind, so the ids are still free in the
    // second pass and no question about a taken id comes up. For the same reason the single user
    // function is imported before the whole table of them.
    for (const bool fitting : {false, true}) {
        renameSource(fitting ? fits : lacks);
        // A failed ASSERT inside the lambda only leaves the lambda, so the test has to stop itself
        // here.
        if (HasFatalFailure()) return;
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + (fitting ? ", letters it holds" : ", letters it lacks"));
            // Read just before the run, as the variables and the tool bar have values of their own
            // in the target. A refusal must leave those, not an empty name.
            const std::string before = k.imported();
            const size_t told = box().messages().size();
            k.run();
            if (fitting) {
                EXPECT_EQ(k.imported(), fitsHere) << "in this database's bytes, letter for letter";
                continue;
            }
            EXPECT_EQ(k.imported(), before) << "nothing of a refused object is added";
            std::string messages;
            for (size_t i = told; i < box().messages().size(); ++i) messages += box().messages()[i].text + "\n";
            // The letters are searched for as one piece, so the message must name them in this
            // order with single spaces. Messages of earlier kinds are left out by starting at
            // told.
            EXPECT_NE(messages.find(letters), std::string::npos) << "the refusal names the letters:\n" << messages;
        }
    }
}
