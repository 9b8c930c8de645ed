// The new-template wizard: a preset filled with fields (one table over the
// placeholders), and the wizard's pages in the real wizard window on the
// Goods form: the wizard path with its fields step, mail presets, the empty
// path that hands over to the template editor, and the 699 limit.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "export/catalog.h"
#include "export/newtemplatepage.h"
#include "export/presetfill.h"
#include "export/templates.h"
#include "export/textoutform.h"
#include "export_fixture.h"
#include "fake_services.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/wizform.h"

namespace {

using kzmtest::ExportTest;

// Checks how presets are filled by comparing exact output strings, then drives the wizard by
// pressing its buttons as a user would. In the wizard tests a script is queued under the window's
// object name, the wizard is started, and the script works on the live window until it finishes or
// cancels it; the test then looks at the form's templates. Messages and further windows are queued
// before the press that raises them, and TearDown checks that none are left over. Texts, styles
// and menu images are global, so the fixture sets them for each test and puts them back or clears
// them.
TextOutPreset preset(std::vector<std::string> parts) {
    TextOutPreset p;
    p.name = "P";
    // The index is not checked here, so callers pass no more parts than a preset holds; the parts
    // not given keep their default.
    for (size_t i = 0; i < parts.size(); ++i) p.parts[i] = parts[i];
    return p;
}

// Chooses the first field of the fields step.
void selectFieldFirst(NewTemplatePage& p) {
    // A failed ASSERT returns from this helper only, not from the script that called it.
    ASSERT_GT(p.FFList.ListCount(), 0);
    p.FFList.item(0)->setSelected(true);
}

// The number decides how a value is written: in the cases below 0 turns into an img tag in HTML,
// while 2 gives the bare reference.
const std::vector<PresetField> kNameAndPrice = {{"Name", 2}, {"Price", 2}};

TEST(PresetFill, PlaceholdersAreFilledFromTheFields) {
    const std::vector<PresetField> three = {{"Name", 2}, {"Price", 2}, {"Word", 2}};
    struct Case {
        const char* what;
        std::string part;
        std::vector<PresetField> fields;
        bool notHtml;
        std::string expected;
        bool xml;
    };
    // The strings are exact, down to the space left before > in rows without a colour and the line
    // break after each row or cell. An XML attribute name cannot hold a space or an apostrophe, so
    // "Item's name" becomes Itemsname, while the reference inside the value keeps the full name.
    const std::vector<Case> cases = {
        {"title and count", "[title]: [field number] fields", kNameAndPrice, true, "Goods list: 2 fields", false},
        {"comma list", "[comma field value]", three, true, "[Name], [Price], [Word]", false},
        {"only the first row coloured", "[tr field name and value]", three, false,
         "<tr><td valign=top><b>Name:</b></td><td valign=top bgcolor=#F4F4F4>[Name]</td></tr>\r\n"
         "<tr><td valign=top><b>Price:</b></td><td valign=top >[Price]</td></tr>\r\n"
         "<tr><td valign=top><b>Word:</b></td><td valign=top >[Word]</td></tr>\r\n",
         false},
        {"a picture cell", "[td field value]", {{"Photo", 0}}, false, "<td valign=top><img src='[Photo]'></td>\r\n",
         false},
        {"a picture in plain text", "[td field value]", {{"Photo", 0}}, true, "<td valign=top>[Photo]</td>\r\n",
         false},
        {"names escaped in the heading", "[td field name]", {{"A<B", 2}}, false,
         "<td valign=top bgcolor=#F4F4F4><b>A&lt;B</b></td>\r\n", false},
        {"xml attribute names", "[xml]", {{"Item's name", 2}}, true,
         "<RECORD Itemsname=\"[Item's name^text REPM\"->']\" />", true},
        {"XML in capitals is replaced but not marked", "[XML]", {{"Name", 2}}, true,
         "<RECORD Name=\"[Name^text REPM\"->']\" />", false},
        {"any letter case", "[Mail Address] [ENCODING]", kNameAndPrice, true,
         "[E-mail] encoding=\"ISO-8859-1\"", false},
        {"mail body and clip lines", "[mail body][clip field name and value]", {{"Name", 2}}, true,
         "Name: [Name]\r\nName = [Name]\r\n", false},
        {"every occurrence", "[title]/[title]", kNameAndPrice, true, "Goods list/Goods list", false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each failing case by its
    // label.
    for (const Case& c : cases) {
        const PresetParts out =
            toFillPreset(preset({c.part}), 1, c.fields, c.notHtml, "Goods list", "[E-mail]", "ISO-8859-1");
        EXPECT_EQ(out.parts[0], c.expected) << c.what;
        EXPECT_EQ(out.usesXml, c.xml) << c.what;
    }
}

TEST(PresetFill, SpreadsheetPlaceholdersWriteAHeaderAndOneLinePerRecord) {
    const std::vector<PresetField> fields = {{"Name", 2}, {"Price, net", 2}, {"Say \"hi\"", 2}};
    // (a reference to a name holding quotes keeps the expander's escaping)
    const PresetParts out = toFillPreset(preset({"[csv field name]\r\n", "[csv field value]\r\n"}), 2, fields,
                                         true, "", "", "utf-8");
    // A heading with a comma or a quote is put in quotes and its own quotes are doubled: Price,
    // net becomes "Price, net" and Say "hi" becomes "Say ""hi""", while Name stays bare.
    EXPECT_EQ(out.parts[0], "Name,\"Price, net\",\"Say \"\"hi\"\"\"\r\n");
    EXPECT_EQ(out.parts[1], "[Name],[Price, net],[Say &quot;hi&quot;]\r\n");
    EXPECT_TRUE(out.usesCsv);
    // Another placeholder that also joins values with commas must not set the flag.
    EXPECT_FALSE(toFillPreset(preset({"[comma field value]"}), 1, fields, true, "", "", "").usesCsv);
}

TEST(PresetFill, OnlyTheStylesPartsAreWrittenAndNeverMoreThanNine) {
    const TextOutPreset p = preset({"a [field number]", "b", "c"});
    // The preset has text in three parts but the style is said to have two, so "c" must not reach
    // the output.
    const PresetParts two = toFillPreset(p, 2, kNameAndPrice, true, "", "", "X");
    EXPECT_EQ(two.parts[0], "a 2");
    EXPECT_EQ(two.parts[1], "b");
    EXPECT_EQ(two.parts[2], "");
    TextOutPreset full;
    for (auto& part : full.parts) part = "x";
    // A count above the size of the parts array must stop at its end instead of running past it;
    // the empty field list must do no harm either.
    const PresetParts eleven = toFillPreset(full, 11, {}, true, "", "", "X");
    for (const std::string& part : eleven.parts) EXPECT_EQ(part, "x");
}

TEST(PresetFill, NumberListsMatchAnywhereInTheLine) {
    // Each number from 0 up to the limit is searched for as plain digits, so "10" holds 0, 1 and
    // 10. In "23" with limit 9, the digits give 2 and 3, and 23 itself is out of range. The result
    // is in rising order.
    EXPECT_EQ(toNumbersInLine("10", 11), (std::vector<int>{0, 1, 10}));
    EXPECT_EQ(toNumbersInLine("23", 9), (std::vector<int>{2, 3}));
    EXPECT_EQ(toNumbersInLine("", 9), std::vector<int>{});
}

class NewTemplateWizardTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // The copy is taken before the first ASSERT below, because gtest runs TearDown even after
        // SetUp fails and TearDown reads through this pointer.
        savedTexts_ = std::make_unique<TextTableRec>(TextTable);
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        for (const char* key : {"arsel", "dbnext"}) menuImages_.Add(key, icon);
        // The global keeps a pointer into this fixture, so TearDown must clear it before the
        // fixture is destroyed.
        uiSetMenuImages(&menuImages_);
        savedStyles_ = TextOutStyles;
        ASSERT_TRUE(toReadStyleCatalog(QString::fromStdString(kzmtest::sourceData()) + "/textout.dat", TextOutStyles));
        // The count is stored apart from the list, so both are reset together.
        form().templates.clear();
        form().templateCount = 0;
        wzInstallWizards();
        registerWizardPage(kNewTemplateWizard, toNewTemplateWizardPage);
        // The path without the wizard's presets reaches the editor through this hook;
        // dialogTargetsReset takes it out again.
        dialogTargets().textOutEditor = toOpenEditor;
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
        // The windows are unloaded while the texts, styles and images they use are still in place.
        wzUnloadForms();
        toUnloadEditor();
        registerWizardPage(kNewTemplateWizard, {});
        dialogTargetsReset();
        TextOutStyles = savedStyles_;
        uiSetMenuImages(nullptr);
        TextTable = *savedTexts_;
        ExportTest::TearDown();
    }
    FormRec& form() { return FormsTable[static_cast<size_t>(formIndex_)]; }
    // Only for the wizard window while it shows this page: the dynamic_cast gives null for a page
    // of another type.
    static NewTemplatePage& pageOf(QWidget& w) {
        return *dynamic_cast<NewTemplatePage*>(static_cast<WizardForm&>(w).Page());
    }
    // Adds to the selection, so calls for Name and then Price leave both chosen. A name that is
    // not in the list selects nothing and reports nothing.
    static void selectField(ListBox& list, const std::string& name) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == name) list.item(i)->setSelected(true);
    }
    // Opens the wizard for group g on the Goods form; the action works on
    // the window and must end it.
    bool open(int16_t g, std::function<void(WizardForm&, NewTemplatePage&)> action,
              const std::string& param = std::to_string(kForm)) {
        // This only stores the script; it runs while the call on the next line has the window up,
        // so the two cannot change places. The result is true after Finish and false after Cancel.
        modals.expect(kWizardObjectName, [action](QWidget& w) { action(static_cast<WizardForm&>(w), pageOf(w)); });
        return suShowWizard(kNewTemplateWizard, param, std::to_string(g));
    }

    TextOutCatalog savedStyles_;
    std::unique_ptr<TextTableRec> savedTexts_;
    ImageList menuImages_;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(NewTemplateWizardTest, TheWizardPathWritesTheTemplateFromThePresetAndTheChosenFields) {
    const bool done = open(0, [this](WizardForm& w, NewTemplatePage& p) {
        EXPECT_EQ(w.windowTitle().toStdString(), txtGet(1910, 8));
        // WizStepN counts the steps and WizStepI starts at 0, so with three steps the last one has
        // index 2.
        EXPECT_EQ(w.WizStepN, 3);
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 1);
        EXPECT_TRUE(p.FormFieldsFrame.isVisible());
        EXPECT_EQ(p.FFCombo.List(p.FFCombo.ListIndex()), "Goods");
        // Next without a field stays on the fields step.
        box.expect(txtGet(506, 1), vbOK);
        w.NextButt.Press();
        EXPECT_EQ(w.WizStepI, 1);
        selectField(p.FFList, "Name");
        selectField(p.FFList, "Price");
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 2);
        // Group 0 offers one preset: the list gives way to the boxes.
        EXPECT_EQ(p.NewTOCombo.ListCount(), 1);
        EXPECT_FALSE(p.NewTOCombo.isVisible());
        // With the list hidden, the picture moves up to the height of the first label so that no
        // gap is left.
        EXPECT_EQ(p.newTOSpecPic.Top(), p.newTOLab[0].Top());
        EXPECT_EQ(p.newTOText[0].Text(), txtGet(3651, 0) + " 1");
        EXPECT_EQ(p.newTOText[1].Text(), txtGet(3605, 1));
        EXPECT_TRUE(p.newTOText[1].isVisible());
        EXPECT_FALSE(p.newToMailCombo.isVisible());
        p.newTOText[1].SetText("Goods");
        w.FinButt.Press();
    });
    EXPECT_TRUE(done);
    ASSERT_EQ(form().templateCount, 1);
    const TextOutTemplate& t = form().templates[0];
    // The expected style is looked up from the text file and the catalog, not fixed here. The
    // search matches digits anywhere in the line, so front() is the smallest number found.
    const int preset = toNumbersInLine(txtGet(3660, 0), 99).front();
    EXPECT_EQ(t.kind, TextOutStyles.presets[static_cast<size_t>(preset)].style);
    EXPECT_EQ(t.name, txtGet(3651, 0) + " 1");
    EXPECT_EQ(t.parts[0], "Goods\r\n");
    // A text file holds no markup: one "name: value" line a field.
    EXPECT_EQ(t.parts[1], "Name: [Name]\r\nPrice: [Price]\r\n\r\n");
    EXPECT_EQ(ParGet(t.settings, "ext"), "txt");
}

TEST_F(NewTemplateWizardTest, MailPresetsOfferTheFieldsAsRecipientsAndPresetThreeHasNoTitle) {
    const bool done = open(1, [](WizardForm& w, NewTemplatePage& p) {
        selectFieldFirst(p);
        w.NextButt.Press();
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 2);
        ASSERT_EQ(p.NewTOCombo.ListCount(), 2);
        EXPECT_TRUE(p.NewTOCombo.isVisible());
        // Preset 3 (a mail per record): the recipient, no title.
        EXPECT_EQ(p.NewTOCombo.ItemData(p.NewTOCombo.ListIndex()), 3);
        EXPECT_TRUE(p.newToMailCombo.isVisible());
        EXPECT_FALSE(p.newTOText[1].isVisible());
        ASSERT_GT(p.newToMailCombo.ListCount(), 0);
        // Fields are offered as bracketed references, ready to be stored in the template as they
        // are.
        EXPECT_EQ(p.newToMailCombo.List(0), "[Name]");
        // Preset 4 (one mail of all records) has its subject.
        p.NewTOCombo.SetListIndex(1);
        EXPECT_TRUE(p.newTOText[1].isVisible());
        EXPECT_EQ(p.newTOLab[2].Caption(), txtGet(2012, 3));
        // The recipient ends up unchanged in part 0, as checked below.
        p.newToMailCombo.SetText("[Word]");
        w.FinButt.Press();
    });
    EXPECT_TRUE(done);
    ASSERT_EQ(form().templateCount, 1);
    EXPECT_EQ(form().templates[0].kind, 8);
    EXPECT_EQ(form().templates[0].parts[0], "[Word]");
}

// A mail preset's Finish without a recipient (nothing, or blanks) is refused
// and the wizard stays on its last step; with one it makes the template.
TEST_F(NewTemplateWizardTest, AMailPresetIsNotFinishedWithoutARecipient) {
    const bool done = open(1, [this](WizardForm& w, NewTemplatePage& p) {
        selectFieldFirst(p);
        w.NextButt.Press();
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 2);
        // These are positions in the list, not preset numbers: in group 1 position 0 is preset 3
        // and position 1 is preset 4.
        for (int preset : {0, 1}) {
            p.NewTOCombo.SetListIndex(preset);
            // The blanks make sure the text is trimmed before it is tested for being empty.
            for (const char* typed : {"", "   "}) {
                SCOPED_TRACE(std::to_string(preset) + " '" + typed + "'");
                p.newToMailCombo.SetText(typed);
                box.expect(txtGet(2015, 1), vbOK);
                w.FinButt.Press();
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.WizStepI, 2);
                // The refusal has to come before a template is added, or each failed try would
                // leave one behind.
                EXPECT_EQ(form().templateCount, 0);
            }
        }
        p.newToMailCombo.SetText("[Name]");
        w.FinButt.Press();
    });
    EXPECT_TRUE(done);
    ASSERT_EQ(form().templateCount, 1);
    EXPECT_EQ(form().templates[0].parts[0], "[Name]");
}

TEST_F(NewTemplateWizardTest, TheEmptyPathMakesATemplateOfTheStyleAndOpensTheEditor) {
    const bool done = open(0, [this](WizardForm& w, NewTemplatePage& p) {
        // Choosing this option drops the fields step: the count goes from 3 to 2, and the first
        // Next lands on the page with the boxes.
        w.UseWizOpt[0].SetValue(true);
        EXPECT_EQ(w.WizStepN, 2);
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 1);
        EXPECT_TRUE(p.newTOFrame.isVisible());
        // The styles of group 0, the record type box instead of the title.
        ASSERT_EQ(p.NewTOCombo.ListCount(), 2);
        // On this path the item data is a style, not a preset number, and it becomes the new
        // template's kind, 3, at the end.
        EXPECT_EQ(p.NewTOCombo.ItemData(1), 3);
        EXPECT_TRUE(p.toNoWizFormsCombo.isVisible());
        EXPECT_FALSE(p.newTOText[1].isVisible());
        EXPECT_EQ(p.newTOLab[2].Caption(), txtGet(2016, 0));
        p.NewTOCombo.SetListIndex(1);
        p.toNoWizFormsCombo.SetText("Goods");
        box.expect(txtGet(1757, 0), vbOK);
        // The editor's script is queued inside the wizard's script because Finish leads to it. Its
        // list shows the form's name, two colons and the template's name.
        modals.expect("TextOutForm", [](QWidget& e) {
            auto& editor = static_cast<TextOutForm&>(e);
            EXPECT_EQ(editor.TmpCombo.List(editor.TmpCombo.ListIndex()), "Goods::" + txtGet(3651, 0) + " 1");
            editor.OkButt.Press();
        });
        w.FinButt.Press();
    });
    EXPECT_TRUE(done);
    ASSERT_EQ(form().templateCount, 1);
    EXPECT_EQ(form().templates[0].kind, 3);
    // No preset was used, so the first part starts out empty.
    EXPECT_EQ(form().templates[0].parts[0], "");
}

// The last argument replaces the form number that open() passes by default. Neither a message nor
// an editor is scripted, since Finish should bring up neither.
TEST_F(NewTemplateWizardTest, FromTheLaunchersQuestionTheEditorIsNotOpenedTwice) {
    const bool done = open(
        0,
        [](WizardForm& w, NewTemplatePage& p) {
            w.UseWizOpt[0].SetValue(true);
            w.NextButt.Press();
            p.toNoWizFormsCombo.SetText("Goods");
            w.FinButt.Press();
        },
        "1");
    EXPECT_TRUE(done);
    EXPECT_EQ(form().templateCount, 1);
}

TEST_F(NewTemplateWizardTest, AFormWith699TemplatesGetsNoMoreAndTheWizardStays) {
    // Each add must succeed, which shows that the limit itself is still allowed and only the next
    // template is refused.
    for (int i = 0; i < kMaxFormTemplates; ++i) ASSERT_TRUE(toAddTemplate(formIndex_, 2));
    const bool done = open(0, [this](WizardForm& w, NewTemplatePage& p) {
        selectFieldFirst(p);
        w.NextButt.Press();
        w.NextButt.Press();
        // The message names the count the refused template would have brought: 699 + 1 = 700.
        box.expect(glMsgArg(txtGet(1752, 1), "700"), vbOK);
        w.FinButt.Press();
        EXPECT_TRUE(w.isVisible());
        // The refusal leaves the wizard open, so the script has to end it itself; hence the false
        // result below.
        w.CancelButt.Press();
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(form().templateCount, kMaxFormTemplates);
}

TEST_F(NewTemplateWizardTest, TheEditorsNewButtonMakesATemplateAndSelectsIt) {
    form().templates.push_back(TextOutTemplate{"Letters", 1, 2, {}, ""});
    // The template was put into the list by hand, so the count and the next number must be set to
    // match it.
    form().templateCount = 1;
    form().nextTemplateNumber = 2;
    TextOutForm& editor = toEditorForm();
    editor.Init(0, -1, -1);
    // The editor must be visible before the wizard finishes, because that is what keeps the
    // message and a second editor away.
    editor.show();
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        NewTemplatePage& p = pageOf(w);
        wiz.UseWizOpt[0].SetValue(true);
        wiz.NextButt.Press();
        p.newTOText[0].SetText("Labels");
        // The editor is shown: no message, no second editor.
        wiz.FinButt.Press();
    });
    // value(0) gives null for an empty menu instead of failing, so the ASSERT below can report it.
    QAction* item = editor.toButt[0]->Menu().actions().value(0);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The wizard runs inside this call, so its result can be checked right after it.
    item->trigger();
    ASSERT_EQ(form().templateCount, 2);
    // Letters is at index 0, so the new template is 1.
    EXPECT_EQ(editor.CurrentTemplate(), 1);
    EXPECT_EQ(editor.TmpCombo.List(editor.TmpCombo.ListIndex()), "Goods::Labels");
    editor.hide();
}

}  // namespace
