// The parser editor window, its field rules and the two parser wizards
// through their real widgets on a copy of the demo database: opening and
// the parser list, what showing, renaming, copying and deleting a parser
// keep, OK, Cancel and the close box; the bounds taken from a selection;
// the field-bounds wizard's value and its Finish and Cancel; the new-parser
// wizard's separator detection and the keys its Finish writes; and the
// whole path from Import > Parse records from > Text file with no parser
// yet to new Clients records.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "dialogs/launchers.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "parsers/boundspage.h"
#include "parsers/install.h"
#include "parsers/newparserpage.h"
#include "parsers/parsechoice.h"
#include "parsers/parserdefs.h"
#include "parsers/parseengine.h"
#include "parsers/parserform.h"
#include "parsers_fixture.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "ui/dialogs.h"
#include "ui_harness.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

std::string writeSampleFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

std::string parserSlot(int i) { return ParserList.texts[static_cast<size_t>(i)]; }

class ParserEditorTest : public ParsersTest {
protected:
    void SetUp() override {
        ParsersTest::SetUp();
        // Another test of this program may have replaced the pages.
        psInstallParsers();
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        psUnloadEditor();
        wzUnloadForms();
        ParsersTest::TearDown();
    }
    // A parser over Clients of source type type named name; its slot.
    int addParser(std::string def, int type, const std::string& name) {
        ParSet(def, "src_type", std::to_string(type));
        ParSet(def, "name", name);
        EXPECT_TRUE(psAdd(clientsFormId(), def));
        return ParserList.count - 1;
    }
    // The editor for type, prepared without being shown.
    ParserForm& editor(int16_t type) {
        ParserForm& f = parserForm();
        f.psSourceTypeI = type;
        f.Init(-1);
        return f;
    }
    // Opens the new-parser wizard for type with tag; action works on it.
    bool newParserWizard(int type, const std::string& tag, std::function<void(NewParserPage&, WizardForm&)> action) {
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& form = static_cast<WizardForm&>(w);
            action(*static_cast<NewParserPage*>(form.Page()), form);
        });
        return suShowWizard(kNewParserWizard, std::to_string(type), tag);
    }
    void expectBounds(std::function<void(BoundsPage&, WizardForm&)> action) {
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& form = static_cast<WizardForm&>(w);
            action(*static_cast<BoundsPage*>(form.Page()), form);
        });
    }

    ScriptedModals modals;
};

// ---- Bounds from a selection, keyword lists.

TEST(ParserSelectionBounds, TheTenCharactersAroundASelection) {
    struct Case {
        const char* name;
        std::string before, after, left, right;
    };
    const Case cases[] = {
        {"start and end of the text", "", "", "", ""},
        {"a break just before, a break just after", "Name:\r\n", "\r\nCity", "[BR]", "[BR]"},
        {"the label after the break, trimmed", "x\r\n  Name: ", " (main)\r\nnext", "[BR]Name:", "(main)[BR]"},
        {"ten characters without a break, blanks kept", "0123456789 Name:    ", " ;and more text", " Name:    ",
         " ;and more"},
        {"fewer than ten in front", "ab ", "", "ab ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [left, right] = psSelectionBounds(c.before, c.after);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    EXPECT_EQ(psCleanKeywordLines("a\r\n \r\n\r\n b\r\nc"), "a\r\n b\r\nc ");
}

TEST(ParserSeparatorDetection, TheCandidateWithMostOccurrences) {
    const std::vector<std::string> list = {",", ";", ".", "\t"};
    EXPECT_EQ(psDetectColumnSeparator("a;b;c\r\nd;e;f", list), ";");
    EXPECT_EQ(psDetectColumnSeparator("x,y;z", list), ",");
    EXPECT_EQ(psDetectColumnSeparator("nothing here", list), ",");
    EXPECT_EQ(psDetectColumnSeparator("a\tb\tc", list), "\t");
    EXPECT_EQ(psDetectColumnSeparator("a;b", {}), ";");
}

// ---- The editor.

TEST_F(ParserEditorTest, OpeningAndTheParserList) {
    startOnClients("ped_open.zqd");
    ParserList = TextList{};
    // No parser of the type: the list stays empty; type 0 says so.
    EXPECT_EQ(editor(1).PsCombo.ListCount(), 0);
    modals.expectMessage("no parser for handed-over texts", vbOK);
    psOpenEditor(0, -1);
    // Another type asks to make one; No ends it.
    modals.expectMessage("There is no parser for Text file yet", vbNo);
    psOpenEditor(2, -1);
    modals.verifyAllConsumed();

    std::string def = makeDef({{"Name", "Name: ", "[BR]", ""}});
    ParSet(def, "kw_good", "Invoice");
    ParSet(def, "root_id", "77");
    addParser(def, 0, "First");
    addParser(makeDef({}), 2, "File one");
    addParser(makeDef({}), 0, "Second");
    ParserForm& f = editor(0);
    ASSERT_EQ(f.PsCombo.ListCount(), 2);
    EXPECT_EQ(f.PsCombo.List(0), "First");
    EXPECT_EQ(f.NameText.Text(), "Second");  // the last one is shown
    std::vector<std::string> tabs;
    for (int i = 0; i < f.MainTab.TabCount(); ++i) tabs.push_back(f.MainTab.TabKey(i));
    EXPECT_EQ(tabs, (std::vector<std::string>{"main", "fields", "keyw", "actions"}));
    EXPECT_EQ(f.psButt[2]->ItemCount(), 1);  // nothing to run on a source

    // Shown twice, the keywords keep one trailing blank.
    f.PsCombo.SetListIndex(0);
    f.PsCombo.SetListIndex(1);
    f.PsCombo.SetListIndex(0);
    EXPECT_EQ(ParGet(f.psParSS, "kw_good"), "Invoice ");
    EXPECT_EQ(ParGet(parserSlot(1 - 1), "kw_good"), "Invoice ");
    // Behaviour 2 hides the form and the folder but keeps their keys.
    f.BehCombo.SetListIndex(2);
    EXPECT_TRUE(f.FormCombo.isHidden());
    EXPECT_EQ(ParGet(f.psParSS, "new_rec"), "2");
    EXPECT_EQ(ParGetNum(f.psParSS, "form_id"), clientsFormId());
    EXPECT_EQ(ParGet(f.psParSS, "root_id"), "77");
    // Entry 0 unticks and disables the separator check.
    f.SepCheck.SetValue(1);
    f.BehCombo.SetListIndex(0);
    EXPECT_FALSE(f.SepCheck.isEnabled());
    EXPECT_EQ(ParGet(f.psParSS, "sep"), "0");

    // The other types: source page, and the mail folder's own page.
    ParserForm& m = editor(4);
    tabs.clear();
    for (int i = 0; i < m.MainTab.TabCount(); ++i) tabs.push_back(m.MainTab.TabKey(i));
    EXPECT_EQ(tabs, (std::vector<std::string>{"main", "fields", "src", "outlook", "actions"}));
    EXPECT_EQ(m.psButt[2]->ItemCount(), 2);
}

TEST_F(ParserEditorTest, SeparatorLinesRunToTheRightEnd) {
    startOnClients("ped_seps.zqd");
    ParserList = TextList{};
    addParser(makeDef({}), 0, "First");
    ParserForm& f = editor(0);
    f.resize(900, 560);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.MainTab.SetSelectedKey("keyw");
    struct Case {
        const char* what;
        PicBox* box;
    };
    const Case cases[] = {{"the line above the buttons", &f.SepPic[0]},
                          {"the sample text's heading", &f.SepPic[1]},
                          {"the first keywords' heading", f.kwPic[0]},
                          {"the second keywords' heading", f.kwPic[1]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.box->isVisible());
        const QImage shot = c.box->grab().toImage();
        const int px = shot.width() / c.box->width();
        const QRgb back = shot.pixel(shot.width() - 2 * px, shot.height() - 1);
        // The line reaches the right end: that column holds more than the
        // background.
        bool line = false;
        for (int y = 0; y < shot.height(); ++y) line = line || shot.pixel(shot.width() - 2 * px, y) != back;
        EXPECT_TRUE(line) << "box " << c.box->width() << " px wide";
    }
    f.hide();
}

TEST_F(ParserEditorTest, RenameCancelCopyAndOk) {
    startOnClients("ped_edit.zqd");
    ParserList = TextList{};
    addParser(makeDef({}), 2, "Alpha");
    // Rename shows in the list at once; Cancel keeps the stored name.
    modals.expect("ParserForm", [](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        f.NameText.SetText("Beta");
        EXPECT_EQ(f.PsCombo.List(0), "Beta");
        f.CancelButt.Press();
    });
    psOpenEditor(2, -1);
    EXPECT_EQ(ParGet(parserSlot(0), "name"), "Alpha");
    // Copy takes the unsaved edits into both; OK saves.
    modals.expect("ParserForm", [](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        EXPECT_EQ(f.NameText.Text(), "Alpha");
        f.SepText.SetText("##");
        f.CopyParser();
        EXPECT_EQ(f.PsCombo.ListCount(), 2);
        EXPECT_EQ(f.NameText.Text(), "Alpha (copy)");
        f.OkButt.Press();
    });
    psOpenEditor(2, -1);
    ASSERT_EQ(ParserList.count, 2);
    EXPECT_EQ(ParGet(parserSlot(0), "sep_text"), "##");
    EXPECT_EQ(ParGet(parserSlot(1), "sep_text"), "##");
    EXPECT_NE(ParGet(parserSlot(0), "id"), ParGet(parserSlot(1), "id"));
    // OK with the question answered Cancel stays open and saves nothing;
    // the close box then saves without asking.
    modals.expect("ParserForm", [this](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        f.AskUseOnOk = true;
        f.NameText.SetText("Gamma");
        modals.expectMessage("Apply the parser", vbCancel);
        f.OkButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(ParGet(parserSlot(1), "name"), "Alpha (copy)");
        f.close();
    });
    psOpenEditor(2, -1);
    EXPECT_EQ(ParGet(parserSlot(1), "name"), "Gamma");
    EXPECT_FALSE(parserForm().AskUseOnOk);
}

TEST_F(ParserEditorTest, DeleteTheOnlyParserAndAnEmptyTestImport) {
    startOnClients("ped_del.zqd");
    ParserList = TextList{};
    std::string def = makeDef({});
    ParSet(def, "src_ask", "0");
    ParSet(def, "src_url", "/nonexistent/none.txt");
    ParSet(def, "text", "old sample");
    addParser(def, 2, "Only");
    modals.expect("ParserForm", [this](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        modals.expectMessage("No text was read", vbOK);
        f.TestImport();
        EXPECT_EQ(f.IncomeText.Text(), "old sample");
        modals.expectMessage("Delete this parser?", vbYes);
        f.psButt[1]->click();
        EXPECT_FALSE(f.isVisible());
        // The opener starts again on the empty list and asks.
        modals.expectMessage("There is no parser for Text file yet", vbNo);
    });
    psOpenEditor(2, -1);
    EXPECT_EQ(ParserList.count, 0);
}

// ---- Field rules and the field-bounds wizard.

// A rule with neither a field nor a variable says in words that its value
// is stored nowhere.
TEST_F(ParserEditorTest, ARuleWithoutAFieldSaysSo) {
    startOnClients("ped_nofield.zqd");
    ParserList = TextList{};
    std::string def = makeDef({{"", "Zip: ", "", ""}});
    ParSet(def, "text", "Zip: 0150");
    addParser(def, 0, "Card");
    ParserForm& f = editor(0);
    const std::string row = f.RuleRowText(0);
    EXPECT_EQ(row.rfind("from 'Zip: ' to (end of the text) " + txtGet(2075, 5), 0), 0u) << row;
    EXPECT_EQ(row.find("???"), std::string::npos) << row;
}

TEST_F(ParserEditorTest, FieldRulesAndTheBoundsWizard) {
    startOnClients("ped_rules.zqd");
    ParserList = TextList{};
    std::string def = makeDef({{"Name", "Name: ", "[BR]", ""}, {"", "City: ", "", "town"}});
    ParSet(def, "text", "Name: Ida North\r\nCity: Oslo");
    addParser(def, 0, "Card");
    ParserForm& f = editor(0);
    ASSERT_EQ(f.fieldsList.Model().DataRows(), 2);
    EXPECT_EQ(f.RuleRowText(0), "from 'Name: ' to '[BR]' into field [Name]\r\nValue: Ida North");
    EXPECT_EQ(f.RuleRowText(1), "from 'City: ' to (end of the text) into variable [$town]\r\nValue: Oslo");

    // Add, then the wizard cancelled: the rule count is as before.
    expectBounds([](BoundsPage&, WizardForm& w) { w.CancelButt.Press(); });
    f.FieldAdd();
    EXPECT_EQ(ParGet(f.psParSS, "field_n"), "2");
    // Change rule 1: typing a missing bound shows why in red at once; both
    // bounds cleared show the whole sample in blue; Finish writes the rule.
    f.SetCurrentRule(1);
    expectBounds([&](BoundsPage& p, WizardForm& w) {
        EXPECT_EQ(p.psFieldsCombo.List(p.psFieldsCombo.ListIndex()), "-");
        p.psText[0].SetText("Zip: ");
        EXPECT_NE(p.psLab[6].Caption().find("Zip:"), std::string::npos);
        EXPECT_EQ(p.psLab[6].ForeColor(), 200);
        p.psText[0].SetText("");
        p.psText[1].SetText("");
        EXPECT_EQ(p.psLab[6].Caption(), "Name: Ida North\r\nCity: Oslo");
        EXPECT_EQ(p.psLab[6].ForeColor(), 200 * 65536);
        p.psText[0].SetText("City: ");
        p.psText[3].SetText(">");
        w.FinButt.Press();
    });
    f.FieldEdit();
    EXPECT_EQ(ParGet(f.psParSS, "field_format1"), ">");
    EXPECT_EQ(ParGet(f.psParSS, "field_id1"), "0");
    // Cancel leaves the editor's copy.
    const std::string before = f.psParSS;
    expectBounds([](BoundsPage& p, WizardForm& w) {
        p.psText[0].SetText("changed");
        w.CancelButt.Press();
    });
    f.FieldEdit();
    EXPECT_EQ(f.psParSS, before);
    // Variables only: the field list is disabled.
    f.BehCombo.SetListIndex(2);
    expectBounds([](BoundsPage& p, WizardForm& w) {
        EXPECT_FALSE(p.psFieldsCombo.isEnabled());
        w.CancelButt.Press();
    });
    f.FieldEdit();
    // Remove drops the current rule; with none left it only beeps.
    f.SetCurrentRule(0);
    f.FieldDel();
    EXPECT_EQ(ParGet(f.psParSS, "field_n"), "1");
    EXPECT_EQ(ParGet(f.psParSS, "field_bl0"), "City: ");
    f.FieldDel();
    f.FieldDel();
    EXPECT_EQ(ParGet(f.psParSS, "field_n"), "0");
    EXPECT_FALSE(f.fieldEdit.isEnabled());
}

// A sample of one 10 MB line: the editor keeps its first 64 KB; a rule that
// takes the whole line shows its value cut to 1,000 bytes with "..." in the
// rule list and on the field-bounds page, where a bound that is found
// shows its short value whole.
TEST_F(ParserEditorTest, AHugeOneLineSampleShowsCutValues) {
    startOnClients("ped_huge.zqd");
    ParserList = TextList{};
    std::string def = makeDef({{"Name", "", "", ""}});
    std::string line = "Name: Ida;";
    line.append(size_t{10} << 20, 'x');
    ParSet(def, "text", line);
    addParser(def, 0, "Huge");
    ParserForm& f = editor(0);
    EXPECT_EQ(f.IncomeText.Text().size(), kParserSampleLimit);
    const std::string cut = line.substr(0, 1000) + "...";
    EXPECT_EQ(f.RuleRowText(0), "from (start of the text) to (end of the text) into field [Name]\r\nValue: " + cut);
    f.SetCurrentRule(0);
    expectBounds([&](BoundsPage& p, WizardForm& w) {
        EXPECT_EQ(p.psLab[6].Caption(), cut);
        p.psText[0].SetText("Name: ");
        p.psText[1].SetText(";");
        EXPECT_EQ(p.psLab[6].Caption(), "Ida");
        w.CancelButt.Press();
    });
    f.FieldEdit();
}

TEST_F(ParserEditorTest, SelectionCommands) {
    startOnClients("ped_sel.zqd");
    ParserList = TextList{};
    std::string def = makeDef({{"Name", "", "", ""}});
    ParSet(def, "text", "Invoice 7\r\nName: Ida North\r\nCity: Oslo");
    addParser(def, 0, "Card");
    ParserForm& f = editor(0);
    auto select = [&f](const QString& what) {
        const int at = f.IncomeText.toPlainText().indexOf(what);
        QTextCursor c = f.IncomeText.textCursor();
        c.setPosition(at);
        c.setPosition(at + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
        f.IncomeText.setTextCursor(c);
    };
    // No selection: the message, nothing changes.
    modals.expectMessage("Select part of the sample text first", vbOK);
    f.FieldFromSelection(0);
    // The selection as the current rule's left bound.
    select("Name: ");
    f.FieldFromSelection(0);
    EXPECT_EQ(ParGet(f.psParSS, "field_bl0"), "Name: ");
    EXPECT_EQ(f.MainTab.SelectedKey(), "fields");
    // A keyword; the same again is refused.
    select("Invoice");
    f.KeywordFromSelection(0);
    EXPECT_EQ(ParGet(f.psParSS, "kw_good"), "Invoice ");
    EXPECT_EQ(f.MainTab.SelectedKey(), "keyw");
    select("Invoice");
    modals.expectMessage("already in the list", vbOK);
    f.KeywordFromSelection(0);
    EXPECT_EQ(ParGet(f.psParSS, "kw_good"), "Invoice ");
    // A new rule from the selection: the field picked, the bounds from the
    // text around it, the wizard finished.
    select("Oslo");
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    f.FieldFromSelection(2);  // the picker cancelled: no rule
    EXPECT_EQ(ParGet(f.psParSS, "field_n"), "1");
}

// ---- The new-parser wizard.

TEST_F(ParserEditorTest, NewParserWizardKeys) {
    startOnClients("ped_new.zqd");
    ParserList = TextList{};
    const int32_t form = clientsFormId();
    const int32_t name = field("Name");
    // x,y with the Name field on column 0, behaviour 0.
    EXPECT_TRUE(newParserWizard(0, "x,y", [&](NewParserPage& p, WizardForm& w) {
        EXPECT_EQ(w.WizStepI, 1);  // a handed-over sample starts at the behaviour
        EXPECT_EQ(p.NewPSText2.Text(), "Parser 1");
        EXPECT_EQ(p.NewPsCombo[1].Text(), ",");
        ASSERT_EQ(p.NewPSList0.ListCount(), 2);
        w.BackButt.Press();
        EXPECT_EQ(p.NewPSText1.Top(), 600);  // the sample covers the source controls
        EXPECT_EQ(p.NewPSText1.Height(), 2925);
        w.NextButt.Press();
        w.NextButt.Press();
        ParSet(p.NewPsFieldsParSS, "0", std::to_string(name));
        p.SetNewPSList();
        EXPECT_EQ(p.NewPSList0.List(0), "x -> Name");
        w.FinButt.Press();
    }));
    ASSERT_EQ(ParserList.count, 1);
    const std::string def = parserSlot(0);
    const std::pair<const char*, std::string> keys[] = {
        {"new_rec", "1"},  {"sep", "1"},       {"sep_text", "[BR]"}, {"parse_depend", "1"},
        {"field_n", "2"},  {"field_bl0", ""},  {"field_br0", ","},   {"field_id0", std::to_string(name)},
        {"field_bl1", ""}, {"field_br1", ""},  {"field_id1", "0"},   {"src_type", "0"},
        {"name", "Parser 1"}, {"text", "x,y"}, {"form_id", std::to_string(form)}};
    for (const auto& [key, value] : keys) EXPECT_EQ(ParGet(def, key), value) << key;

    // Behaviour 0 without assignments: no rules. A sample of a;b;c lines.
    EXPECT_TRUE(newParserWizard(2, "a;b;c\r\nd;e;f", [&](NewParserPage& p, WizardForm& w) {
        EXPECT_EQ(p.NewPsCombo[1].Text(), ";");
        EXPECT_EQ(p.NewPsCombo[2].Text(), "[BR]");
        ASSERT_EQ(p.NewPSList0.ListCount(), 3);
        EXPECT_EQ(p.NewPSList0.List(2), "c | f");  // the first block's column, then the next block's
        w.NextButt.Press();
        w.FinButt.Press();
    }));
    EXPECT_EQ(ParGet(parserSlot(1), "sep"), "1");
    EXPECT_EQ(ParGet(parserSlot(1), "field_n"), "");
    // Behaviour 3: one rule into txt. A tab separator is written as a tab.
    EXPECT_TRUE(newParserWizard(2, "a\tb", [&](NewParserPage& p, WizardForm& w) {
        EXPECT_EQ(p.NewPsCombo[1].Text(), "\t");
        p.newPSOpt[3].click();
        w.NextButt.Press();
        w.FinButt.Press();
    }));
    const std::pair<const char*, const char*> three[] = {
        {"new_rec", "2"}, {"field_n", "1"}, {"field_bl0", "[BEGIN]"}, {"field_br0", "[END]"}, {"field_var0", "txt"}};
    for (const auto& [key, value] : three) EXPECT_EQ(ParGet(parserSlot(2), key), value) << key;
    EXPECT_TRUE(newParserWizard(2, "a\tb", [&](NewParserPage& p, WizardForm& w) {
        w.NextButt.Press();
        ParSet(p.NewPsFieldsParSS, "1", std::to_string(name));
        p.SetNewPSList();
        w.FinButt.Press();
    }));
    EXPECT_EQ(ParGet(parserSlot(3), "field_br0"), "\t");
    // A mail folder: behaviour 1 preselected, the others disabled; 15 rules.
    EXPECT_TRUE(newParserWizard(4, "#SUBJECT: Hi", [&](NewParserPage& p, WizardForm& w) {
        EXPECT_TRUE(p.newPSOpt[1].Value());
        EXPECT_FALSE(p.newPSOpt[0].isEnabled());
        EXPECT_TRUE(p.newPSOpt[4].isEnabled());
        w.NextButt.Press();
        w.FinButt.Press();
    }));
    const std::string mail = parserSlot(4);
    EXPECT_EQ(ParGet(mail, "new_rec"), "1");
    EXPECT_EQ(ParGet(mail, "out_subject"), "*");
    EXPECT_EQ(ParGet(mail, "field_n"), "15");
    EXPECT_EQ(ParGet(mail, "field_bl0"), "#SUBJECT: ");
    EXPECT_EQ(ParGet(mail, "field_br0"), "[BR]");
    EXPECT_EQ(ParGet(mail, "field_var14"), "body");
    EXPECT_EQ(ParGet(mail, "field_br14"), "[END]");
    // Type 0 without a sample: nothing to fetch, step 0 cannot be left.
    EXPECT_FALSE(newParserWizard(0, "", [&](NewParserPage& p, WizardForm& w) {
        modals.expectMessage("No text was read", vbOK);
        p.NewPsButt[1].Press();
        modals.expectMessage("Read a sample text first", vbOK);
        w.NextButt.Press();
        EXPECT_EQ(w.WizStepI, 0);
        w.CancelButt.Press();
    }));
    EXPECT_EQ(ParserList.count, 5);
}

// Blocks between "---" lines, a column per line: the column list shows the
// first three blocks' values of each column; closing the column separator's
// list with Escape keeps the fields given to the columns, a new separator
// chosen from it clears them. The parser made reads every block, and after
// the editor's own run OK no longer offers to apply it to the sample.
TEST_F(ParserEditorTest, NewParserWizardOverSeparatorLines) {
    startOnClients("ped_seplines.zqd");
    ParserList = TextList{};
    const int32_t name = field("Name");
    const int32_t contact = field("Contact person");
    const std::string sample =
        "Kai Berg\r\nAnn Holm\r\n---\r\nLis Dahl\r\nTor Vik\r\n---\r\nUte Sand\r\nOla Ness\r\n---\r\nEva Lund\r\nPer Ask";
    EXPECT_TRUE(newParserWizard(0, sample, [&](NewParserPage& p, WizardForm& w) {
        p.newPSOpt[0].click();
        w.NextButt.Press();
        p.NewPsCombo[2].SetText("---");
        p.NewPsCombo[1].SetText("[BR]");
        ASSERT_EQ(p.NewPSList0.ListCount(), 2);
        EXPECT_EQ(p.NewPSList0.List(0), "Kai Berg | Lis Dahl | Ute Sand");
        EXPECT_EQ(p.NewPSList0.List(1), "Ann Holm | Tor Vik | Ola Ness");
        ParSet(p.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(p.NewPsFieldsParSS, "1", std::to_string(contact));
        p.SetNewPSList();
        EXPECT_EQ(p.NewPSList0.List(0), "Kai Berg | Lis Dahl | Ute Sand -> Name");
        EXPECT_EQ(p.NewPSList0.List(1), "Ann Holm | Tor Vik | Ola Ness -> Contact person");
        w.FinButt.Press();
    }));
    ASSERT_EQ(ParserList.count, 1);
    EXPECT_EQ(ParGet(parserSlot(0), "sep_text"), "---");
    EXPECT_EQ(ParGet(parserSlot(0), "field_id1"), std::to_string(contact));

    // The editor's Parse now makes a record per block; OK then asks nothing.
    const size_t before = listedNames().size();
    modals.expect("ParserForm", [&](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        EXPECT_TRUE(f.AskUseOnOk);
        f.ParseNow();
        EXPECT_FALSE(f.AskUseOnOk);
        f.OkButt.Press();
    });
    psEditorAskUseOnOk();
    psOpenEditor(0, -1);
    const std::vector<std::string> names = listedNames();
    EXPECT_EQ(names.size(), before + 4);
    for (const char* n : {"Kai Berg", "Lis Dahl", "Ute Sand", "Eva Lund"})
        EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
    EXPECT_EQ(adGetData(RecordNow, contact), "Per Ask");

    // The column separator found in the sample (";", an entry of the list
    // shown as its text): the list opened and closed with Escape keeps the
    // fields (the list took its entry as the current one); a separator
    // chosen from the list starts the columns afresh.
    EXPECT_FALSE(newParserWizard(0, "a;b\r\nc;d", [&](NewParserPage& p, WizardForm& w) {
        w.NextButt.Press();
        ParSet(p.NewPsFieldsParSS, "0", std::to_string(name));
        p.SetNewPSList();
        EXPECT_EQ(p.NewPSList0.List(0), "a | c -> Name");
        ComboBox& columns = p.NewPsCombo[1];
        EXPECT_EQ(columns.Text(), ";");
        columns.showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(columns.view()->isVisible());
        QTest::keyClick(columns.view(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(columns.view()->isVisible());
        EXPECT_EQ(columns.Text(), ";");
        EXPECT_EQ(p.NewPSList0.List(0), "a | c -> Name");
        columns.SetListIndex(3);  // the tab
        EXPECT_EQ(ParGetNum(p.NewPsFieldsParSS, "0"), 0);
        w.CancelButt.Press();
    }));
}

// The label a column starts with, as the wizard leaves it out.
TEST(ParserColumnLabels, TheWordsBeforeAColonAndABlank) {
    struct Case {
        const char* column;
        std::string label;
    };
    const Case cases[] = {
        {"Name: Hanna Berg", "Name: "},
        {" Rate: 12", "Rate: "},                       // after the column separator's blank
        {"Ort/Stadt: K\xF6ln", "Ort/Stadt: "},         // any words
        {"\xC4rger: keiner", "\xC4rger: "},             // a letter of the code page
        {"12:30 meeting", ""},                          // a time, no label
        {"12: 30", ""},                                 // no letter before the colon
        {": empty", ""},                                // nothing before it
        {"http://example.test", ""},                    // no blank after the colon
        {"Hanna Berg", ""},
        {"", ""},
        {"A label longer than forty characters, far: x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(psColumnLabel(c.column), c.label) << c.column;
}

// A sample whose columns carry labels ("Name: Hanna Berg, Rate: 12"): the
// wizard offers to leave them out, ticked; the column list shows the values
// without them and the rules start after each label, so that the parser
// stores "Hanna Berg". Unticked, the rules are as without labels.
TEST_F(ParserEditorTest, NewParserWizardLeavesLabelsOut) {
    startOnClients("ped_labels.zqd");
    ParserList = TextList{};
    const int32_t name = field("Name");
    const std::string sample = "Name: Hanna Berg, Rate: 12\r\nName: Bo Ek, Rate: 7";
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "labels left out" : "labels kept");
        EXPECT_TRUE(newParserWizard(0, sample, [&](NewParserPage& p, WizardForm& w) {
            w.NextButt.Press();
            EXPECT_TRUE(p.NewPsLabelCheck.isVisible());
            EXPECT_EQ(p.NewPsLabelCheck.Value(), 1);
            EXPECT_NE(p.NewPsLabelCheck.Caption().find("\"Name:\""), std::string::npos) << p.NewPsLabelCheck.Caption();
            if (!drop) p.NewPsLabelCheck.click();
            ParSet(p.NewPsFieldsParSS, "0", std::to_string(name));
            p.SetNewPSList();
            ASSERT_EQ(p.NewPSList0.ListCount(), 2);
            EXPECT_EQ(p.NewPSList0.List(0), drop ? "Hanna Berg | Bo Ek -> Name" : "Name: Hanna Berg | Name: Bo Ek -> Name");
            w.FinButt.Press();
        }));
        const std::string def = parserSlot(ParserList.count - 1);
        EXPECT_EQ(ParGet(def, "field_bl0"), drop ? "Name: " : "");
        EXPECT_EQ(ParGet(def, "field_br0"), ",");
        EXPECT_EQ(ParGet(def, "field_bl1"), drop ? "Rate: " : "");
    }
    // Without labels the box is not offered.
    EXPECT_FALSE(newParserWizard(0, "x,y", [&](NewParserPage& p, WizardForm& w) {
        w.NextButt.Press();
        EXPECT_FALSE(p.NewPsLabelCheck.isVisible());
        w.CancelButt.Press();
    }));
}

TEST_F(ParserEditorTest, TheColumnsPanelLeavesTheNamePagesFrameWhole) {
    startOnClients("ped_frame.zqd");
    ParserList = TextList{};
    EXPECT_FALSE(newParserWizard(2, "a;b;c", [&](NewParserPage& p, WizardForm& w) {
        w.NextButt.Press();
        ASSERT_EQ(w.WizStepI, 2);
        PicBox& page = p.NewPSFrame[2];
        ASSERT_TRUE(p.NewPSFrame[3].isVisible()) << "the separators and columns panel";
        const QImage shot = page.grab().toImage();
        const int px = shot.width() / page.width();  // device pixels per pixel
        const int wide = shot.width(), high = shot.height();
        // The frame's right line, above the panel and beside it; its bottom
        // line as its left line shows it.
        const int yAbove = uiTwipsToPx(600) * px, yBeside = uiTwipsToPx(2400) * px;
        EXPECT_EQ(shot.pixel(wide - px, yBeside), shot.pixel(wide - px, yAbove)) << "right line beside the panel";
        EXPECT_EQ(shot.pixel(wide / 2, high - 3 * px), shot.pixel(2 * px, yAbove)) << "bottom line";
        w.CancelButt.Press();  // nothing stored
    }));
}

// ---- From the Import menu to new records.

TEST_F(ParserEditorTest, ImportMenuMakesAndRunsAFileParser) {
    MainForm& m = startOnClients("ped_menu.zqd");
    ParserList = TextList{};
    QTemporaryDir dir;
    const std::string first = writeSampleFile(dir, "first.txt", "a;b;c\r\nd;e;f");
    const std::string second = writeSampleFile(dir, "second.txt", "Kai Berg;Ann;Oslo\r\nLis Dahl;Tor;Bergen");
    const int32_t name = field("Name");
    const int32_t contact = field("Contact person");
    auto answerFile = [this](const std::string& path) {
        modals.expect(kOpenDialogObjectName, [path](QWidget& w) {
            auto& d = static_cast<QFileDialog&>(w);
            d.selectFile(QString::fromStdString(path));
            static_cast<QDialog&>(d).accept();
        });
    };
    modals.expectMessage("There is no parser for Text file yet", vbYes);
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& form = static_cast<WizardForm&>(w);
        auto& p = *static_cast<NewParserPage*>(form.Page());
        EXPECT_TRUE(p.NewPSOpt2[0].Value());  // ask for the file each time
        p.NewPsButt[1].Press();
        EXPECT_EQ(p.NewPSText1.Text(), "a;b;c\r\nd;e;f");
        form.NextButt.Press();
        p.newPSOpt[0].click();
        form.NextButt.Press();
        ParSet(p.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(p.NewPsFieldsParSS, "1", std::to_string(contact));
        p.SetNewPSList();
        EXPECT_EQ(p.NewPSList0.List(1), "b | e -> Contact person");
        form.FinButt.Press();
    });
    answerFile(first);
    modals.expect("ParserForm", [this](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        EXPECT_EQ(f.NameText.Text(), "Parser 1");
        EXPECT_EQ(f.fieldsList.Model().DataRows(), 3);
        modals.expectMessage("Apply the parser", vbNo);
        f.OkButt.Press();
    });
    mwIm2Click(m, kParseItemFirst + 1);
    modals.verifyAllConsumed();
    ASSERT_EQ(ParserList.count, 1);

    // The same menu again: the parser chosen, a second file read.
    const size_t before = listedNames().size();
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(0);
        f.OkButt.Press();
    });
    answerFile(second);
    mwIm2Click(m, kParseItemFirst + 1);
    modals.verifyAllConsumed();
    const std::vector<std::string> names = listedNames();
    EXPECT_EQ(names.size(), before + 2);
    EXPECT_NE(std::find(names.begin(), names.end(), "Kai Berg"), names.end());
    EXPECT_EQ(adGetData(RecordNow, field("Name")), "Lis Dahl");
    EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Tor");
}

// ---- A dropped text without a fitting parser.

TEST_F(ParserEditorTest, DroppedTextMakesAParserThatFillsTheRecord) {
    startOnClients("ped_drop.zqd");
    ParserList = TextList{};
    const int32_t name = field("Name");
    modals.expectMessage("No parser fits this text", vbYes);
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& form = static_cast<WizardForm&>(w);
        auto& p = *static_cast<NewParserPage*>(form.Page());
        EXPECT_EQ(form.WizStepI, 1);
        p.newPSOpt[2].click();  // fill the record handed over
        form.NextButt.Press();
        form.FinButt.Press();
    });
    modals.expect("ParserForm", [this](QWidget& w) {
        auto& f = static_cast<ParserForm&>(w);
        expectBounds([](BoundsPage& p, WizardForm& w) {
            p.psText[0].SetText("Name: ");
            p.psText[1].SetText("[BR]");
            EXPECT_EQ(p.psLab[6].Caption(), "Kim Lee");
            for (int i = 0; i < p.psFieldsCombo.ListCount(); ++i)
                if (p.psFieldsCombo.List(i) == "Name") p.psFieldsCombo.SetListIndex(i);
            w.FinButt.Press();
        });
        f.FieldAdd();
        EXPECT_EQ(f.fieldsList.Model().DataRows(), 1);
        f.OkButt.Press();
    });
    EXPECT_FALSE(recordSlots().autoParse("Name: Kim Lee\r\n", RecordNow));
    modals.verifyAllConsumed();
    ASSERT_EQ(ParserList.count, 1);
    EXPECT_EQ(ParGet(parserSlot(0), "new_rec"), "0");
    EXPECT_EQ(ParGet(parserSlot(0), "field_id0"), std::to_string(name));
    // The next dropped text finds the parser and fills the current record.
    EXPECT_TRUE(recordSlots().autoParse("Name: Bo Ek\r\n", RecordNow));
    EXPECT_EQ(adGetData(RecordNow, name), "Bo Ek");
}

}  // namespace
}  // namespace kzmtest
