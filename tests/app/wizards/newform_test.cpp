// The new-form and new-database wizards and the first form of a new
// database. The plural rule and the relational elements on a model of two
// forms; the first form's layout on fixed screens; then, from the real main
// window on a copy of the demo database with the build's templates.dat,
// the new-form wizard in both of its modes and the new-database wizard's
// page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/newdbfile.h"
#include "dialogs/selectfield.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "ui/geometry.h"
#include "ui_harness.h"
#include "wizards/formbuilder.h"
#include "wizards/newdbpage.h"
#include "wizards/newformpage.h"
#include "wizards/templates.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

// ------------------------------------------------------------ plural names

struct PluralRow {
    const char* lang;
    const char* name;
    const char* plural;
};

TEST(WizardPluralName, EnglishEndingsOnlyAndTheFallback) {
    const std::string saved = LanguageCode;
    const PluralRow rows[] = {
        {"eng", "Category", "Categories"}, {"eng", "Address", "Address"}, {"eng", "Items", "Items"},
        {"eng", "Book", "Books"},          {"eng", "CATEGORY", "CATEGORYs"}, {"eng", "", "fallback"},
        {"deu", "Book", "Book"},           {"deu", "", "fallback"},
        // Only an English word takes an English ending: any other letter in
        // the last word (UTF-8 or the code page's bytes) keeps the name.
        {"eng", "Klienci \xC5\x81\xC3\xB3\x64\xC5\xBA \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE9\xA1\xA7\xE5\xAE\xA2",
         "Klienci \xC5\x81\xC3\xB3\x64\xC5\xBA \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE9\xA1\xA7\xE5\xAE\xA2"},
        {"eng", "Caf\xE9", "Caf\xE9"},     {"eng", "Order 2", "Order 2"},
        {"eng", "Open order", "Open orders"}, {"eng", "Open ", "Open "},
    };
    for (const PluralRow& r : rows) {
        SCOPED_TRACE(std::string(r.lang) + " " + r.name);
        LanguageCode = r.lang;
        EXPECT_EQ(wzGetPluralName(r.name, "fallback"), r.plural);
    }
    LanguageCode = saved;
}

// ------------------------------------------------- model-only fixtures

// Forms put straight into the model (no database open).
class WizardModelTest : public DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo("wizmodel.zqd");
        LanguageCode = "eng";
    }
    // Form at position pos with its id, name, width and height.
    FormRec& putForm(int pos, int32_t id, const std::string& name, int32_t width, int32_t height) {
        if (FormsTable.size() <= static_cast<size_t>(pos)) FormsTable.resize(static_cast<size_t>(pos) + 1);
        FormRec& f = FormsTable[static_cast<size_t>(pos)];
        f = FormRec{};
        f.id = id;
        f.name = name;
        f.designWidth = width;
        f.designHeight = height;
        f.backColour = 0x123456;
        f.sheets.resize(2);
        f.sheets[0] = {11, "A", ""};
        f.sheets[1] = {12, "B", ""};
        f.sheetCount = 2;
        f.nextSheetId = 13;
        Head.formCount = static_cast<int16_t>(std::max<int>(Head.formCount, pos));
        return f;
    }
    static const ElementRec& el(int pos, int i) { return FormsTable[static_cast<size_t>(pos)].elements[static_cast<size_t>(i)]; }
};

// ------------------------------------------------------- relations

struct RelationRow {
    int kind;
    int32_t width;
    bool newMany, otherMany;  // which side lists many records
    int32_t gridWidth;
};

TEST_F(WizardModelTest, RelationKindsMakeListsOrSingleRecordsOnBothForms) {
    const RelationRow rows[] = {
        {0, 2000, true, true, 1000},   {1, 2000, false, false, 1000},
        {2, 12000, true, false, 10000}, {3, 12000, false, true, 10000},
    };
    for (const RelationRow& r : rows) {
        SCOPED_TRACE(r.kind);
        putForm(1, 21, "Category", r.width, 1500);
        putForm(2, 22, "Book", r.width, 900);
        const auto [newMany, otherMany] = wzRelationSides(r.kind);
        EXPECT_EQ(newMany, r.newMany);
        EXPECT_EQ(otherMany, r.otherMany);
        wzAddRelation(1, 0, newMany);   // the new form (Book) shows Categories
        wzAddRelation(0, 1, otherMany); // Category shows Books
        struct Side {
            int pos;
            bool many;
            const char* name;
            int32_t relatedId;
            int32_t top;
        };
        for (const Side& s : {Side{2, newMany, newMany ? "Categories" : "Category", 21, 900},
                              Side{1, otherMany, otherMany ? "Books" : "Book", 22, 1500}}) {
            SCOPED_TRACE(s.pos);
            const FormRec& f = FormsTable[static_cast<size_t>(s.pos)];
            ASSERT_EQ(f.elementCount, 2);
            EXPECT_EQ(f.elements.size(), 2u);
            const ElementRec& grid = el(s.pos, 0);
            const ElementRec& label = el(s.pos, 1);
            const int32_t height = s.many ? 2000 : 350;
            EXPECT_EQ(grid.kind, ekRelGrid);
            EXPECT_EQ(grid.name, s.name);
            EXPECT_EQ(grid.height, height);
            EXPECT_EQ(grid.width, r.gridWidth);
            EXPECT_EQ(grid.left, 1500);
            EXPECT_EQ(grid.top, s.top);
            EXPECT_EQ(ParGet(grid.props, "rel_rectype"), std::to_string(s.relatedId));
            EXPECT_EQ(ParGet(grid.props, "rel_root"), "3");
            EXPECT_EQ(ParGet(grid.props, "onevent_use3"), "2");
            EXPECT_EQ(ParGet(grid.props, "ts_form_id"), std::to_string(s.relatedId));
            EXPECT_EQ(ParGet(grid.props, "ts_header"), s.many ? "1" : "0");
            EXPECT_EQ(f.designHeight, s.top + height + 200);
            EXPECT_EQ(label.kind, ekLabel);
            EXPECT_EQ(label.name, std::string(s.name) + ":");
            EXPECT_EQ(label.top, s.top);
            EXPECT_EQ(label.left, 200);
            EXPECT_EQ(label.width, 2000);
        }
    }
}

// ------------------------------------------------------- the first form

FirstFormField typed(const std::string& name, int16_t type) { return {name, -1, 0, type}; }

// 1400 x 900 pixels, 15 twips each.
constexpr FirstFormScreen kScreen{21000, 13500, 15, 15};
// 1920 x 1080 pixels.
constexpr FirstFormScreen kWideScreen{28800, 16200, 15, 15};

class FirstFormTest : public WizardModelTest {
protected:
    FormRec& build(std::vector<FirstFormField> fields, const FirstFormScreen& screen, FormRec templ = {}) {
        putForm(1, 1, "Old", 5000, 5000);
        TableSheetList = {};
        FirstFormInput in;
        in.fields = std::move(fields);
        in.typeName = "Thing";
        in.templateForm = std::move(templ);
        wzBuildFirstForm(1, in, screen);
        return FormsTable[1];
    }
    static const ElementRec* named(const FormRec& f, const std::string& name) {
        for (int i = 0; i < f.elementCount; ++i)
            if (f.elements[static_cast<size_t>(i)].name == name) return &f.elements[static_cast<size_t>(i)];
        return nullptr;
    }
};

// A caption longer than the standard column (a long name, or letters of
// another script) widens the captions' column: each label shows its name
// whole as its letters measure, and the values start after it; short
// captions keep the standard column.
TEST_F(FirstFormTest, ALongCaptionWidensTheCaptionsColumn) {
    const std::string wide = QString::fromUtf8("Miasto \u0395\u03bb\u03ad\u03bd\u03b7 Zo\u00eb "
                                               "\u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac").toStdString();
    const FormRec& f = build({typed("Title", 0), typed(wide, 0)}, kScreen);
    ASSERT_GE(f.elementCount, 4);
    const ElementRec* label = named(f, wide + ":");
    const ElementRec* value = named(f, wide);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_GT(label->width, 1400);
    EXPECT_GE(label->width, uiTextWidthTwips(label->font, label->name));
    EXPECT_GE(value->left, label->left + label->width);
    // Every label has the column's width; the other value starts there too.
    const ElementRec* title = named(f, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->left, value->left);
    EXPECT_EQ(named(f, "Title:")->width, label->width);
}

// A new form's one page gets a second for the hint: the two pages are
// named alike ("Sheet 1", "Sheet 2"), not "Sheet A" and "Sheet 2".
TEST_F(FirstFormTest, ItsTwoPagesAreNamedAlike) {
    putForm(1, 1, "Old", 5000, 5000);
    FormRec& f = FormsTable[1];
    f.sheets.assign(2, SheetRec{});
    f.sheets[0] = {1, "Sheet A", ""};
    f.sheetCount = 1;
    f.nextSheetId = 2;
    TableSheetList = {};
    FirstFormInput in;
    in.fields = {typed("Title", 0)};
    in.typeName = "Notes";
    wzBuildFirstForm(1, in, kScreen);
    ASSERT_EQ(FormsTable[1].sheetCount, 2);
    EXPECT_EQ(FormsTable[1].sheets[0].name, "Sheet 1");
    EXPECT_EQ(FormsTable[1].sheets[1].name, "Sheet 2");
}

TEST_F(FirstFormTest, ThreeTextFieldsInOneColumnWithHintAndButtons) {
    const FormRec& f = build({typed("Title", 0), typed("Due", 3), typed("Amount", 5)}, kScreen);
    EXPECT_EQ(f.name, "Thing");
    ASSERT_EQ(f.elementCount, 9);
    // No empty slots behind the elements (they would read as fields of id 0).
    EXPECT_EQ(f.elements.size(), 9u);
    // Values 0..2, captions 3..5, the hint, the two buttons.
    const int32_t rows[] = {200, 600, 1000};
    const char* const names[] = {"Title", "Due", "Amount"};
    const char* const ttypes[] = {"0", "3", "5"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ElementRec& v = f.elements[static_cast<size_t>(i)];
        const ElementRec& c = f.elements[static_cast<size_t>(3 + i)];
        EXPECT_EQ(v.kind, ekText);
        EXPECT_EQ(v.name, names[i]);
        EXPECT_EQ(ParGet(v.props, "ttype"), ttypes[i]);
        EXPECT_EQ(v.top, rows[i]);
        EXPECT_EQ(v.left, 1700);
        EXPECT_EQ(v.width, 5550);  // (12600 - 1500) cut to hundreds, halved for one column
        EXPECT_EQ(v.sheetId, 11);
        EXPECT_EQ(c.kind, ekLabel);
        EXPECT_EQ(c.name, std::string(names[i]) + ":");
        EXPECT_EQ(c.left, 200);
        EXPECT_EQ(c.top, rows[i]);
        EXPECT_EQ(c.width, 1400);
        EXPECT_EQ(c.height, 250);
        EXPECT_EQ(c.sheetId, 11);
    }
    EXPECT_EQ(f.titleElementId, f.elements[0].id);
    EXPECT_TRUE(f.elements[0].font.bold);
    EXPECT_FALSE(f.elements[1].font.bold);
    EXPECT_EQ(f.designWidth, 1500 + 5550 + 400);
    EXPECT_EQ(f.designHeight, 2100);
    const ElementRec& hint = f.elements[6];
    EXPECT_EQ(hint.kind, ekLabel);
    EXPECT_EQ(hint.sheetId, 12);
    EXPECT_EQ(hint.name, txtGet(1975, 1));
    EXPECT_EQ(ParGet(hint.props, "mlinetext"), txtGet(1975, 2));
    EXPECT_EQ(hint.alignment, 2);
    EXPECT_EQ(hint.left, 225);
    EXPECT_EQ(hint.width, 7450 - 450);
    EXPECT_EQ(hint.height, 600);
    EXPECT_EQ(hint.top, (1400 - 600) / 2);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const ElementRec& b = f.elements[static_cast<size_t>(7 + j)];
        EXPECT_EQ(b.kind, ekButton);
        EXPECT_EQ(b.top, 1400);
        EXPECT_EQ(b.width, 1500);
        EXPECT_EQ(b.left, 300 + j * (1500 + 75));
        EXPECT_EQ(b.sheetId, 11);
        EXPECT_EQ(b.name, txtGet(1987, static_cast<int16_t>(j)));
        EXPECT_NE(ParGet(b.props, "action").find(j == 0 ? "prevrec" : "nextrec"), std::string::npos);
    }
    EXPECT_EQ(ParGet(f.props, "just_created"), "1");
    // The default sheet lists the new fields.
    ASSERT_EQ(TableSheetList.count, 1);
    EXPECT_EQ(ParGetNum(TableSheetList.texts[0], "ts_form_id"), 1);
    EXPECT_EQ(ParGet(TableSheetList.texts[0], "ts_col_id1"), std::to_string(f.elements[0].id));
}

TEST_F(FirstFormTest, AnImageAndAFlagGetACommentFieldAndTheFlagLosesItsCaption) {
    const FormRec& f = build({typed("Photo", 8), typed("Done", 9)}, kScreen);
    // Image, flag, Comment; the captions of the image and the Comment; the
    // hint and the two buttons.
    ASSERT_EQ(f.elementCount, 8);
    const ElementRec* photo = named(f, "Photo");
    const ElementRec* done = named(f, "Done");
    const ElementRec* comment = named(f, "Comment");
    ASSERT_TRUE(photo && done && comment);
    EXPECT_EQ(photo->kind, ekImage);
    EXPECT_EQ(photo->height, 2000);
    EXPECT_EQ(photo->width, 2800);  // 1.4 x its height: 2000 x 1.7 is below 5550
    EXPECT_EQ(done->kind, ekFlag);
    EXPECT_EQ(done->backColour, 0x123456);
    EXPECT_EQ(done->top, 2300);
    EXPECT_EQ(comment->kind, ekText);
    EXPECT_EQ(ParGet(comment->props, "ttype"), "0");
    EXPECT_EQ(comment->top, 2700);
    EXPECT_NE(named(f, "Photo:"), nullptr);
    EXPECT_NE(named(f, "Comment:"), nullptr);
    EXPECT_EQ(named(f, "Done:"), nullptr);
    EXPECT_EQ(f.designHeight, 100 * ((2700 + 250 + 200) / 100) + 700);
}

TEST_F(FirstFormTest, AWideImageTakesTheNextFieldsToItsRightUntilTheBandIsFull) {
    std::vector<FirstFormField> fields{typed("Photo", 8)};
    for (int i = 1; i <= 7; ++i) fields.push_back(typed("F" + std::to_string(i), 0));
    const FormRec& f = build(fields, kWideScreen);
    // V = (17280 - 1500) cut to hundreds = 15700, halved: 7850.
    const ElementRec* photo = named(f, "Photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width, 2800);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const ElementRec* v = named(f, "F" + std::to_string(i));
        const ElementRec* c = named(f, "F" + std::to_string(i) + ":");
        ASSERT_TRUE(v && c);
        EXPECT_EQ(c->left, 4900);
        EXPECT_EQ(v->left, 6400);
        EXPECT_EQ(v->width, 7850 - 2800 - 1500 - 400);
        EXPECT_EQ(v->top, 200 + 400 * (i - 1));
    }
    // The sixth field passed the band: the image reaches its bottom and the
    // seventh returns under it at the left.
    EXPECT_EQ(photo->height, 2200 + 250 - 200);
    const ElementRec* last = named(f, "F7");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(named(f, "F7:")->left, 200);
    EXPECT_EQ(last->left, 1700);
    EXPECT_EQ(last->width, 7850);
    EXPECT_EQ(last->top, 2600);
}

TEST_F(FirstFormTest, ATallListFillsColumns) {
    std::vector<FirstFormField> fields;
    for (int i = 0; i < 40; ++i) fields.push_back(typed("F" + std::to_string(i), 0));
    const FormRec& f = build(fields, kScreen);
    // T = 16000 over H0 = 6750: three columns, each value 2400 wide.
    EXPECT_EQ(f.designWidth, 3 * (1500 + 2400) + 2 * 400 + 400);
    struct Place {
        int field;
        int32_t captionLeft, top;
    };
    // Fourteen rows fill a column past Q = 16000 / 3; the last column takes
    // the rest, so no field stands beyond the form's width.
    for (const Place& p : {Place{0, 200, 200}, Place{13, 200, 5400}, Place{14, 4500, 200}, Place{28, 8800, 200},
                           Place{39, 8800, 4600}}) {
        SCOPED_TRACE(p.field);
        const ElementRec* v = named(f, "F" + std::to_string(p.field));
        const ElementRec* c = named(f, "F" + std::to_string(p.field) + ":");
        ASSERT_TRUE(v && c);
        EXPECT_EQ(c->left, p.captionLeft);
        EXPECT_EQ(v->left, p.captionLeft + 1500);
        EXPECT_EQ(v->width, 2400);
        EXPECT_EQ(v->top, p.top);
    }
}

TEST_F(FirstFormTest, TemplateFieldsCopyTheirElementAndAMissingOneBecomesText) {
    FormRec templ;
    templ.id = 50;
    templ.elements.resize(1);
    templ.elements[0].id = 7;
    templ.elements[0].kind = ekCombo;
    templ.elements[0].props = "liststr=A\r\nB";
    ParSet(templ.elements[0].props, "canedit", "0");
    templ.elementCount = 1;
    const FormRec& f = build({{"Kind", 50, 7, 0}, {"Lost", 50, 99, 0}}, kScreen, templ);
    const ElementRec* kind = named(f, "Kind");
    const ElementRec* lost = named(f, "Lost");
    ASSERT_TRUE(kind && lost);
    EXPECT_EQ(kind->kind, ekCombo);
    EXPECT_EQ(ParGet(kind->props, "canedit"), "0");
    EXPECT_EQ(lost->kind, ekText);
    EXPECT_EQ(ParGet(lost->props, "ttype"), "0");
    EXPECT_EQ(named(f, "Comment"), nullptr);
}

// ------------------------------------------ the wizards on the demo window

class NewFormWizardTest : public DemoWindowTest {
protected:
    void TearDown() override {
        NewDbWizardFlag = false;
        wzUnloadForms();
        wzNewFormHooks().showInDesigner = saved_.showInDesigner;
        wzNewFormHooks().importForm = saved_.importForm;
        wzNewFormHooks().openDesigner = saved_.openDesigner;
        DemoWindowTest::TearDown();
    }
    void SetUp() override { saved_ = wzNewFormHooks(); }
    // The program started on a copy of the demo; the designer's hooks faked
    // (the start registered the real ones).
    MainForm& startFaked(const QString& name) {
        copyDemo(name);
        MainForm& m = start();
        wzNewFormHooks().showInDesigner = [this](int32_t fi) { shownInDesigner_ = fi; };
        wzNewFormHooks().openDesigner = [this](int32_t fi) { openedDesigner_ = fi; };
        return m;
    }
    // Runs the wizard of a type; action works on its window and page.
    template <typename Page>
    void run(int16_t type, std::function<void(WizardForm&, Page&)> action, ScriptedModals& modals) {
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            action(f, *static_cast<Page*>(f.Page()));
        });
        suShowWizard(type, "", "");
    }
    static void chooseTemplate(NewFormPage& p, const std::string& name) {
        for (int i = 1; i <= p.frList1.ItemCount(); ++i) {
            ListItem item = p.frList1.ItemAt(i);
            if (item.Text() != name) continue;
            p.frList1.SetSelectedItem(item);
            p.templateClicked(item);
            return;
        }
        ADD_FAILURE() << "no template " << name;
    }
    NewFormHooks saved_;
    int32_t shownInDesigner_ = -1;
    int32_t openedDesigner_ = -1;
};

TEST_F(NewFormWizardTest, NewFormWithFolderRecordAndRelationGoesToTheDesigner) {
    startFaked("wiznewform.zqd");
    const int16_t forms = Head.formCount;
    const int16_t queries = Head.queryCount;
    const int32_t otherId = FormsTable[1].id;
    const std::string otherName = FormsTable[1].name;
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        EXPECT_EQ(f.WizStepN, 2);
        EXPECT_TRUE(f.CancelButt.isEnabled());
        EXPECT_TRUE(p.frList1.ItemCount() >= 4);
        chooseTemplate(p, "Contacts");
        EXPECT_NE(p.frText1.Text().find("\r\n"), std::string::npos);
        f.NextButt.Press();
        EXPECT_TRUE(p.frAdvPic.isVisible());
        p.frText[0].SetText("Client");
        EXPECT_EQ(p.frText[2].Text(), "Clients");
        EXPECT_NE(p.frCheck[0].Caption().find("Client"), std::string::npos);
        p.frCheck[1].SetValue(1);
        p.checksClicked();
        for (int i = 0; i < p.frCombo[0].ListCount(); ++i)
            if (p.frCombo[0].ItemData(i) == otherId) p.frCombo[0].SetListIndex(i);
        p.frCombo[1].SetListIndex(2);
        EXPECT_NE(p.frCombo[1].List(2).find("Client"), std::string::npos);
        EXPECT_NE(p.frCombo[1].List(2).find(otherName), std::string::npos);
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    }, modals);
    modals.verifyAllConsumed();
    ASSERT_EQ(Head.formCount, forms + 1);
    const FormRec& made = FormsTable[static_cast<size_t>(Head.formCount)];
    EXPECT_EQ(made.name, "Client");
    EXPECT_EQ(ParGet(made.props, "just_created"), "1");
    EXPECT_EQ(ParGet(made.props, "root_default_use"), "1");
    // The folder: opened, empty (no record the user did not add), showing
    // the form's sheet.
    EXPECT_EQ(RootNow.name, "Clients");
    EXPECT_EQ(ParGet(made.props, "root_default_id"), std::to_string(RootNow.id));
    EXPECT_EQ(RootNow.recordCount, 0);
    bool sheetOfForm = false;
    for (int i = 0; i < TableSheetList.count; ++i)
        if (ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_id") == RootNow.tableSheetId)
            sheetOfForm = ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_form_id") == made.id;
    EXPECT_TRUE(sheetOfForm);
    // Kind 2: the new form lists many, the other shows one.
    const ElementRec& mine = made.elements[static_cast<size_t>(made.elementCount - 2)];
    EXPECT_EQ(mine.kind, ekRelGrid);
    EXPECT_EQ(mine.height, 2000);
    EXPECT_EQ(ParGetNum(mine.props, "rel_rectype"), otherId);
    const FormRec& other = FormsTable[1];
    const ElementRec& theirs = other.elements[static_cast<size_t>(other.elementCount - 2)];
    EXPECT_EQ(theirs.kind, ekRelGrid);
    EXPECT_EQ(theirs.height, 350);
    EXPECT_EQ(ParGetNum(theirs.props, "rel_rectype"), made.id);
    EXPECT_EQ(shownInDesigner_, Head.formCount);
    EXPECT_EQ(Head.queryCount, queries);
}

TEST_F(NewFormWizardTest, AFailedImportChangesNoFormAndKeepsTheWindow) {
    startFaked("wiznewformfail.zqd");
    const int16_t forms = Head.formCount;
    const std::string firstName = FormsTable[1].name;
    wzNewFormHooks().importForm = [](const std::string&, int32_t) { return false; };
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage&) {
        f.NextButt.Press();
        modals.expectMessage(txtGet(1961, 3), vbOK);
        f.FinButt.Press();
        // The window is still open: cancel it.
        EXPECT_TRUE(f.isVisible());
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
    EXPECT_EQ(Head.formCount, forms);
    EXPECT_EQ(FormsTable[1].name, firstName);
    EXPECT_EQ(shownInDesigner_, -1);
}

// Finish is enabled on the last step only while the form name holds more
// than blanks; Finish (or Return in the name) without a name makes nothing.
TEST_F(NewFormWizardTest, FinishWaitsForAFormName) {
    startFaked("wiznewformnoformname.zqd");
    const int16_t forms = Head.formCount;
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        EXPECT_FALSE(f.FinButt.isEnabled()) << "Finish on the first step";
        f.NextButt.Press();
        const struct {
            const char* name;
            bool enabled;
        } cases[] = {{"", false}, {"   ", false}, {"Job", true}, {"", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("name \"") + c.name + "\"");
            p.frText[0].SetText(c.name);
            EXPECT_EQ(f.FinButt.isEnabled(), c.enabled);
        }
        f.FinButt.Press();
        emit p.frText[0].returnPressed();
        EXPECT_TRUE(f.isVisible()) << "the wizard finished without a name";
        f.BackButt.Press();
        f.NextButt.Press();
        EXPECT_FALSE(f.FinButt.isEnabled()) << "Finish came back with the step";
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
    EXPECT_EQ(Head.formCount, forms);
}

// A form named as a form there is already (letter case aside) is refused
// on Finish before anything is imported: the message, the window kept, no
// form and no folder added.
TEST_F(NewFormWizardTest, ATakenFormNameIsRefusedBeforeAnyImport) {
    startFaked("wiznewformtaken.zqd");
    const int16_t forms = Head.formCount;
    const std::string taken = FormsTable[1].name;
    bool imported = false;
    wzNewFormHooks().importForm = [&](const std::string&, int32_t) { return imported = true; };
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        f.NextButt.Press();
        p.frText[0].SetText(QString::fromStdString(taken).toLower().toStdString());
        modals.expectMessage(txtGet(9851, 1), vbOK);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible()) << "the wizard finished with a taken name";
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
    EXPECT_FALSE(imported);
    EXPECT_EQ(Head.formCount, forms);
}

// A folder without a name is refused before the template is imported: the
// message, the window kept, the folder name box focused, no form added.
TEST_F(NewFormWizardTest, AnEmptyFolderNameIsRefusedBeforeAnyImport) {
    startFaked("wiznewformnoname.zqd");
    const int16_t forms = Head.formCount;
    int imports = 0;
    wzNewFormHooks().importForm = [&imports](const std::string&, int32_t) { return ++imports, false; };
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        chooseTemplate(p, "Contacts");
        f.NextButt.Press();
        for (const char* name : {"", "   "}) {
            p.frText[2].SetText(name);
            modals.expectMessage(txtGet(7247, 0), vbOK);
            f.FinButt.Press();
            EXPECT_TRUE(f.isVisible()) << "\"" << name << "\"";
        }
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
    EXPECT_EQ(imports, 0);
    EXPECT_EQ(Head.formCount, forms);
}

// Step 2 laid out at the size it needs: every label whole on one line, the
// kind of link shown whole (also the longest entry, with a long name), the
// options panel inside the frame's etched edges (it hid the frame's sides),
// every control inside its frame, and the frame as wide as the page area.
TEST_F(NewFormWizardTest, TheSecondStepShowsItsTextsAndTheFrameWhole) {
    startFaked("wiznewformlayout.zqd");
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        const int standardWidth = f.PageArea.width();
        f.NextButt.Press();
        p.frCheck[1].SetValue(1);
        p.checksClicked();
        for (const char* name : {"Tasks", "Workshop jobs"}) {
            SCOPED_TRACE(name);
            p.frText[0].SetText(name);
            std::string faults;
            for (int i : {2, 4, 5, 6}) {
                const Label& l = p.frLab[i];
                if (l.fontMetrics().horizontalAdvance(l.text()) > l.width())
                    faults += "\nlabel " + l.text().toStdString() + " cut";
            }
            for (int k = 0; k < p.frCombo[1].ListCount(); ++k) {
                p.frCombo[1].SetListIndex(k);
                p.setRelationTexts();
                if (p.frCombo[1].width() < p.frCombo[1].sizeHint().width())
                    faults += "\nkind " + p.frCombo[1].List(k) + " cut";
            }
            const QWidget& frame = p.frFrame[2];
            EXPECT_EQ(frame.width(), f.PageArea.width());
            // The etched edges lie 2 to 4 pixels inside the frame.
            const QRect inner = frame.rect().adjusted(4, 4, -4, -5);
            if (!inner.contains(p.frAdvPic.geometry())) faults += "\nthe options panel covers the frame's edges";
            for (QWidget* w : {static_cast<QWidget*>(&p.frText[0]), static_cast<QWidget*>(&p.frLab[2])})
                if (!inner.contains(w->geometry())) faults += "\n" + w->objectName().toStdString() + " outside";
            for (QWidget* w : p.frAdvPic.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisibleTo(&p.frAdvPic) && !p.frAdvPic.rect().contains(w->geometry()))
                    faults += "\n" + w->objectName().toStdString() + " outside the options panel";
            EXPECT_EQ(faults, "");
        }
        EXPECT_GE(f.PageArea.width(), standardWidth);
        for (QWidget* b : {static_cast<QWidget*>(&f.FinButt), static_cast<QWidget*>(&f.NextButt)})
            EXPECT_TRUE(f.rect().contains(b->geometry())) << b->objectName().toStdString();
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
}

// The templates' fields that hold dates, numbers, flags and mail addresses
// are of those kinds (a copied "Due date" was a plain text field).
TEST_F(NewFormWizardTest, TemplateFieldsHoldingDatesNumbersAndFlagsHaveThoseKinds) {
    startFaked("wiztemplatekinds.zqd");
    struct KindRow {
        const char* form;
        const char* field;
        int16_t kind;
        const char* key;    // the property telling the sub-kind ("" none)
        const char* value;
    };
    const KindRow rows[] = {
        // Tasks
        {"Tasks", "Task", ekText, "ttype", "0"},
        {"Tasks", "Priority", ekCombo, "", ""},
        {"Tasks", "Due date", ekText, "ttype", "3"},
        // Inventory: numbers, the price with two decimals
        {"Inventory", "Quantity", ekText, "ttype", "5"},
        {"Inventory", "Price", ekText, "ttype", "5"},
        {"Inventory", "Price", ekText, "tformat", "math 0.00"},
        {"Inventory", "Picture", ekImage, "", ""},
        // Contacts: a mail link and a flag
        {"Contacts", "E-mail", ekLink, "doing", "0"},
        {"Contacts", "Favourite", ekFlag, "", ""},
        {"Contacts", "Phone", ekText, "ttype", "0"},
    };
    const std::vector<TemplateForm> templates = wzTemplateForms();
    for (const KindRow& r : rows) {
        SCOPED_TRACE(std::string(r.form) + " " + r.field);
        const auto t = std::find_if(templates.begin(), templates.end(),
                                    [&r](const TemplateForm& x) { return x.name == r.form; });
        ASSERT_NE(t, templates.end());
        FormRec form;
        ASSERT_TRUE(wzReadTemplateForm(t->id, form));
        const ElementRec* el = nullptr;
        for (int16_t i = 0; i < form.elementCount; ++i)
            if (form.elements[static_cast<size_t>(i)].name == r.field && form.elements[static_cast<size_t>(i)].kind != ekLabel)
                el = &form.elements[static_cast<size_t>(i)];
        ASSERT_NE(el, nullptr);
        EXPECT_EQ(el->kind, r.kind);
        if (*r.key) EXPECT_EQ(ParGet(el->props, r.key), r.value);
        if (std::string(r.key) == "ttype" && std::string(r.value) == "5") EXPECT_EQ(el->alignment, 1);
    }
}

// A new database opened in place of the demo while the demo's window shows
// its folders: each template becomes the only form (Tasks once met a grid
// still configured for a form of the demo).
class NewDatabaseTemplateTest : public NewFormWizardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewDatabaseTemplateTest, ANewDatabaseGetsTheTemplateAsItsOnlyForm) {
    const std::string chosen = GetParam();
    startFaked(QString::fromStdString("wiznewformdb" + chosen + ".zqd"));
    const QString path = home_.filePath(QString::fromStdString("fresh" + chosen + ".zqd"));
    ASSERT_TRUE(suCopyStarterDatabase(path));
    neLoadDB(path, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    NewDbWizardFlag = true;
    ScriptedModals modals;
    run<NewFormPage>(kNewFormWizard, [&](WizardForm& f, NewFormPage& p) {
        EXPECT_EQ(f.WizStepN, 3);
        EXPECT_FALSE(f.CancelButt.isEnabled());
        EXPECT_TRUE(p.frFrame[0].isVisible());
        f.NextButt.Press();
        chooseTemplate(p, chosen);
        f.NextButt.Press();
        EXPECT_FALSE(p.frAdvPic.isVisible());
        p.frText[0].SetText("Job");
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    }, modals);
    NewDbWizardFlag = false;
    modals.verifyAllConsumed();
    ASSERT_EQ(Head.formCount, 1);
    EXPECT_EQ(FormsTable[1].name, "Job");
    EXPECT_EQ(ParGet(FormsTable[1].props, "root_default_use"), "0");
    EXPECT_EQ(ParGet(FormsTable[1].props, "just_created"), "1");
    ASSERT_EQ(Head.queryCount, 1);
    EXPECT_EQ(Head.queries[0].formId, FormsTable[1].id);
    for (int i = 0; i < TableSheetList.count; ++i) {
        const std::string& sheet = TableSheetList.texts[static_cast<size_t>(i)];
        ParGet(sheet, "ts_header");
        if (ParFound) {
            EXPECT_EQ(ParGet(sheet, "ts_edit_allow"), "1");
        }
    }
    EXPECT_EQ(shownInDesigner_, -1);
    // The folder lists its records with a sheet of the new form (the
    // templates bring none: its default one, a column per field).
    EXPECT_EQ(ParGet(FormsTable[1].props, "root_default_id"), std::to_string(RootNow.id));
    bool sheetOfForm = false;
    for (int i = 0; i < TableSheetList.count; ++i) {
        const std::string& sheet = TableSheetList.texts[static_cast<size_t>(i)];
        if (ParGetNum(sheet, "ts_id") == RootNow.tableSheetId)
            sheetOfForm = ParGetNum(sheet, "ts_form_id") == FormsTable[1].id && ParGetNum(sheet, "ts_col_n") >= 2;
    }
    EXPECT_TRUE(sheetOfForm) << "the folder does not list with a sheet of the new form";
}

INSTANTIATE_TEST_SUITE_P(Templates, NewDatabaseTemplateTest, ::testing::Values("Notes", "Tasks", "Contacts"));

// ------------------------------------------------ the new-database page

TEST(WizardNewDatabasePath, TheFirstFreeMyDbName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    EXPECT_EQ(wzNewDatabasePath(folder), folder + "MyDB.zqd");
    for (const char* name : {"MyDB.zqd", "MyDB1.zqd"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(wzNewDatabasePath(folder), folder + "MyDB2.zqd");
}

TEST_F(NewFormWizardTest, NewDatabasePageTypesFieldsEndsAndTheEmptyChoice) {
    startFaked("wiznewdbpage.zqd");
    ScriptedModals modals;
    run<NewDbPage>(kNewDatabaseWizard, [&](WizardForm& f, NewDbPage& p) {
        EXPECT_EQ(f.WizStepN, 4);
        ASSERT_GE(p.NewDBDTCombo.ListCount(), 4);
        // A template's fields come from its tag, in order.
        p.NewDBDTCombo.SetListIndex(1);
        p.dataTypeClicked();
        ASSERT_GE(p.NewDBFieldList.size(), 2u);
        EXPECT_EQ(p.NewDBFieldList[0].sourceFormId, p.NewDBDTCombo.ItemData(1));
        EXPECT_EQ(p.NewDBFields.NodeCount(), static_cast<int>(p.NewDBFieldList.size()));
        EXPECT_EQ(p.NewDBFields.NodeAt(1).Key(), "fiel0");
        // Moving the first up or the last down changes nothing.
        const std::string first = p.NewDBFieldList[0].name;
        p.nodeClicked(0);
        p.FF2Butt[2].Press();
        EXPECT_EQ(p.NewDBFieldList[0].name, first);
        const int last = static_cast<int>(p.NewDBFieldList.size()) - 1;
        const std::string lastName = p.NewDBFieldList[static_cast<size_t>(last)].name;
        p.nodeClicked(last);
        p.FF2Butt[3].Press();
        EXPECT_EQ(p.NewDBFieldList.back().name, lastName);
        // Down from the first swaps it with the second.
        p.nodeClicked(0);
        p.FF2Butt[3].Press();
        EXPECT_EQ(p.NewDBFieldList[1].name, first);
        EXPECT_EQ(p.NewDBFieldI, 1);
        // The own type: one typed text field, whatever was edited.
        p.NewDBCheck0.SetValue(1);
        p.checkClicked();
        ASSERT_EQ(p.NewDBFieldList.size(), 1u);
        EXPECT_EQ(p.NewDBFieldList[0].name, "Record Title");
        EXPECT_EQ(p.NewDBFieldList[0].sourceFormId, -1);
        EXPECT_EQ(p.NewDBFieldList[0].fieldType, 0);
        // The last field stays.
        modals.expectMessage(txtGet(552, 4), vbOK);
        p.NewDBButt[1].Press();
        EXPECT_EQ(p.NewDBFieldList.size(), 1u);
        // The empty choice: Next from the choice goes to the place, Back
        // returns to the choice.
        f.UseWizOpt[0].click();
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 3);
        f.BackButt.Press();
        EXPECT_EQ(f.WizStepI, 0);
        f.CancelButt.Press();
    }, modals);
    modals.verifyAllConsumed();
}

// File > New database with the wizard: Contacts, one field deleted, a date
// field added, Finish; the new database opens with its first form.
TEST_F(NewFormWizardTest, FileMenuMakesADatabaseWithItsFirstForm) {
    MainForm& m = startFaked("wiznewdbmenu.zqd");
    const QString path = home_.filePath("made/Contacts.zqd");
    ScriptedModals modals;
    std::vector<std::string> expected;
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        auto& p = *static_cast<NewDbPage*>(f.Page());
        f.NextButt.Press();
        for (int i = 0; i < p.NewDBDTCombo.ListCount(); ++i)
            if (p.NewDBDTCombo.List(i) == "Contacts") p.NewDBDTCombo.SetListIndex(i);
        f.NextButt.Press();
        EXPECT_EQ(p.NewDBTypeSS, "Contacts");
        ASSERT_GE(p.NewDBFieldList.size(), 2u);
        p.nodeClicked(1);
        p.NewDBButt[1].Press();
        modals.expect("SelectFieldForm", [](QWidget& w2) {
            auto& list = static_cast<SelectFieldForm&>(w2);
            for (int i = 0; i < list.lv1.Count(); ++i)
                if (list.lv1.Text(i) == "Date") list.lv1.Select(i);
            list.OkButt.Press();
        });
        // The box asks for the new field's name, offering the kind's name.
        modals.expect("InputForm", [](QWidget& w2) {
            auto& input = static_cast<InputForm&>(w2);
            EXPECT_EQ(input.Label1.Caption(), "Name of the new field:");
            EXPECT_EQ(input.Text1.Text(), "Date");
            input.Text1.SetText("Met on");
            input.OkButt.Press();
        });
        p.NewDBButt[2].Press();
        EXPECT_EQ(p.NewDBFieldList.back().name, "Met on");
        EXPECT_EQ(p.NewDBFieldList.back().fieldType, 3);
        for (const FirstFormField& field : p.NewDBFieldList) expected.push_back(field.name);
        f.NextButt.Press();
        p.setPath(path);
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_NE(m.mnuNewDbWizard, nullptr);
    EXPECT_TRUE(m.mnuNewDbWizard->isEnabled());
    m.mnuNewDbWizard->trigger();
    modals.verifyAllConsumed();
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    const FormRec& form = FormsTable[1];
    EXPECT_EQ(form.name, "Contacts");
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(form.elements[i].name, expected[i]);
    }
    EXPECT_EQ(form.elements[expected.size() - 1].kind, ekText);
    EXPECT_EQ(ParGet(form.elements[expected.size() - 1].props, "ttype"), "3");
    EXPECT_EQ(openedDesigner_, -1);
    // The first record type's folder, under the main folder and shown,
    // listing with the form's sheet and empty.
    EXPECT_EQ(RootNow.name, "Contacts");
    EXPECT_EQ(RootNow.parentId, kMainFolderId);
    EXPECT_EQ(ParGet(form.props, "root_default_id"), std::to_string(RootNow.id));
    EXPECT_EQ(RootNow.recordCount, 0);
    bool sheetOfForm = false;
    for (int i = 0; i < TableSheetList.count; ++i)
        if (ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_id") == RootNow.tableSheetId)
            sheetOfForm = ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_form_id") == form.id;
    EXPECT_TRUE(sheetOfForm) << "the folder does not list with the form's sheet";
}

}  // namespace
}  // namespace kzmtest
