// The export template editor through its real widgets: the list and its
// decoding, typing into a part, clone, delete, sort, Mass Replace, the field
// insertion rule and Preview; message, input and list dialogs scripted.
#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "export/catalog.h"
#include "export/templates.h"
#include "export/textoutform.h"
#include "export/textpreview.h"
#include "export_fixture.h"
#include "fake_services.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

using kzmtest::ExportTest;

// The parts stay empty and the extension is "txt"; tests change what they need before adding the
// template.
TextOutTemplate makeTemplate(std::string name, int16_t kind, int32_t number) {
    TextOutTemplate t;
    t.name = std::move(name);
    t.kind = kind;
    t.number = number;
    ParSet(t.settings, "ext", "txt");
    return t;
}

// Runs the editor on the program's global tables. SetUp copies the texts and styles before
// replacing them and empties the form's templates; TearDown puts the copies back, so a test may
// change either freely.
class TextOutFormTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // The program's own texts (the template groups, the questions) and
        // the separator bars' icon.
        savedTexts_ = std::make_unique<TextTableRec>(TextTable);
        // Loading overwrites TextTable, so the copy above has to be taken first.
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        for (const char* key : {"arsel", "dbnext"}) menuImages_.Add(key, icon);
        // The images are handed over by pointer to a member of this fixture, so TearDown must take
        // them away before the fixture is destroyed.
        uiSetMenuImages(&menuImages_);
        savedStyles_ = TextOutStyles;
        TextOutStyles = toBuiltInCatalog();
        form().templates.clear();
        form().templateCount = 0;
    }
    void TearDown() override {
        // The editor goes first, while the texts, styles and images it was built with are still in
        // place. The next test then starts with a new window.
        toUnloadEditor();
        TextOutStyles = savedStyles_;
        uiSetMenuImages(nullptr);
        TextTable = *savedTexts_;
        ExportTest::TearDown();
    }
    FormRec& form() { return FormsTable[static_cast<size_t>(formIndex_)]; }
    // Keeps templateCount equal to the size of the vector. The form's number counter is not
    // touched, so a test that depends on it sets it itself.
    void add(TextOutTemplate t) {
        form().templates.push_back(std::move(t));
        form().templateCount = static_cast<int16_t>(form().templates.size());
    }
    // A kind of group 0 (text files) whose style has the record part given.
    int16_t kindWithRecordPart(int32_t part) const {
        for (int16_t k = 0; k < kTemplateKinds; ++k)
            if (toKindInGroup(k, 0) && TextOutStyles.styles[static_cast<size_t>(k)].recordPart == part) return k;
        return -1;
    }
    // The cast is unchecked. It holds only in scripts registered for "SelectFieldForm".
    static SelectFieldForm& asList(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

    TextOutCatalog savedStyles_;
    std::unique_ptr<TextTableRec> savedTexts_;
    ImageList menuImages_;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(TextOutFormTest, AFormFarDownTheTableIsListedAndDecoded) {
    // Item data of a form at position 50 exceeds the 16-bit range.
    FormsTable.resize(51);
    FormRec& far = FormsTable[50];
    far.id = 77;
    far.name = "Far";
    far.templates = {makeTemplate("Letters", 2, 1)};
    far.templateCount = 1;
    TextOutForm& w = toEditorForm();
    // The two -1 name no form or template to start with, so the first one listed becomes the
    // current one.
    w.Init(0, -1, -1);
    ASSERT_EQ(w.TmpCombo.ListCount(), 1);
    EXPECT_EQ(w.TmpCombo.List(0), "Far::Letters");
    // 50 * 700 + 0 = 35000, above the 32767 that a signed 16-bit value can hold.
    EXPECT_EQ(w.TmpCombo.ItemData(0), 50 * 700);
    EXPECT_EQ(w.CurrentForm(), 50);
    EXPECT_EQ(w.CurrentTemplate(), 0);
    EXPECT_EQ(w.windowTitle().toStdString(), glMsgArg(txtGet(1750, 0), txtGet(3650, 0)));
    // One entry: nothing to sort or replace across; two: both offered.
    EXPECT_FALSE(w.toButt[3]->isEnabled());
    EXPECT_FALSE(w.ReplaceButt.isEnabled());
    // This one goes to the fixture's own form, so the list now spans two forms. Kind 3 belongs to
    // group 0 just like kind 2.
    add(makeTemplate("Labels", 3, 1));
    w.Init(0, 50, 0);
    EXPECT_EQ(w.TmpCombo.ListCount(), 2);
    EXPECT_TRUE(w.toButt[3]->isEnabled());
    EXPECT_TRUE(w.ReplaceButt.isEnabled());
    // A template of a kind the group does not show is not listed.
    add(makeTemplate("Page", 0, 2));
    w.Init(0, -1, -1);
    // There are three templates by now, but the kind 0 page is not part of group 0 in the
    // program's own texts.
    EXPECT_EQ(w.TmpCombo.ListCount(), 2);
}

TEST_F(TextOutFormTest, TypingGoesIntoThePartAndStaysAfterClosing) {
    TextOutTemplate t = makeTemplate("Letters", 2, 1);
    t.parts[1] = "Dear ";
    add(t);
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    const int parts = static_cast<int>(toStylePartNames(2).size());
    // The list has a row for each part name of the style, but no more than a template has parts.
    EXPECT_EQ(w.ArList.NodeCount(), std::min(parts, kTemplateParts));
    // A click on part 2 ("area1") shows its text; typing changes the
    // template at once.
    const TreeNode node = w.ArList.Node("area1");
    ASSERT_TRUE(node);
    // Emitting the signal runs the editor's handler without needing the row's position on screen.
    emit w.ArList.NodeClick(node);
    EXPECT_EQ(w.CurrentPart(), 1);
    EXPECT_EQ(w.ArEditText.Text(), "Dear ");
    // Puts the cursor behind "Dear " so that the typed name is appended to it.
    w.ArEditText.moveCursor(QTextCursor::End);
    QTest::keyClicks(&w.ArEditText, "Ann");
    EXPECT_EQ(form().templates[0].parts[1], "Dear Ann");
    // The header part was not the current one and must not receive the keys.
    EXPECT_EQ(form().templates[0].parts[0], "");
    w.show();
    w.close();   // the close box hides; nothing is asked, nothing undone
    EXPECT_TRUE(w.isHidden());
    // Closing only hides the window; the editor stays loaded until toUnloadEditor.
    EXPECT_TRUE(toEditorLoaded());
    EXPECT_EQ(form().templates[0].parts[1], "Dear Ann");
}

TEST_F(TextOutFormTest, CloneMakesANumberedCopyUnlessCancelled) {
    TextOutTemplate t = makeTemplate("Letters", 2, 4);
    t.parts[0] = "head";
    ParSet(t.settings, "smtp_from", "me@x");
    add(t);
    // The copy must take its number from this counter and not keep the 4 of its source.
    form().nextTemplateNumber = 5;
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    kzmtest::FakeInputBox input;
    input.answer("Letters 2");
    w.CloneTemplate();
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, txtGet(499, 3));
    // The proposed name is the source's name with " - clone" added; the answer typed replaces it.
    EXPECT_EQ(input.asked()[0].defaultText, "Letters - clone");
    ASSERT_EQ(form().templates.size(), 2u);
    const TextOutTemplate& copy = form().templates[1];
    EXPECT_EQ(copy.name, "Letters 2");
    EXPECT_EQ(copy.number, 5);
    EXPECT_EQ(copy.kind, 2);
    EXPECT_EQ(copy.parts, t.parts);
    EXPECT_EQ(copy.settings, t.settings);
    // The list is filled again with the copy in it, and the copy is the selected row.
    EXPECT_EQ(w.TmpCombo.List(w.TmpCombo.ListIndex()), form().name + "::Letters 2");
    // "cancel" typed, or the box cancelled: nothing made.
    input.answer("cancel");
    w.CloneTemplate();
    input.cancel();
    w.CloneTemplate();
    EXPECT_EQ(form().templates.size(), 2u);
    // Proves that the box was shown for both refused attempts, and that nothing was refused
    // earlier for another reason.
    input.verifyAllConsumed();
}

TEST_F(TextOutFormTest, DeletingTheLastTemplateHidesTheWindow) {
    add(makeTemplate("One", 2, 1));
    add(makeTemplate("Two", 2, 2));
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    w.show();
    // The expected text is the template's name, so the question has to tell which template is
    // meant.
    box.expect("One", vbNo);
    w.DeleteTemplate();
    EXPECT_EQ(form().templates.size(), 2u);
    box.expect("One", vbYes);
    w.DeleteTemplate();
    ASSERT_EQ(form().templates.size(), 1u);
    EXPECT_EQ(form().templates[0].name, "Two");
    EXPECT_EQ(form().templateCount, 1);
    EXPECT_FALSE(w.isHidden());
    // After the first deletion "Two" has become the current template without a new Init, so the
    // next question is about it.
    box.expect("Two", vbYes);
    w.DeleteTemplate();
    EXPECT_EQ(form().templateCount, 0);
    // With no template left there is nothing to edit, so the window hides itself; it stayed open
    // while one remained.
    EXPECT_TRUE(w.isHidden());
    box.verifyAllConsumed();
}

TEST_F(TextOutFormTest, SortByNameComparesIndexesAsText) {
    // Equal names at indexes 2 and 10: "10" sorts before "2".
    for (int i = 0; i < 11; ++i) {
        // Number is index + 1, so it shows where a template came from after the sort: 11 stands
        // for index 10 and 3 for index 2.
        TextOutTemplate t = makeTemplate(i == 2 || i == 10 ? "Same" : "Z" + std::to_string(i), 2, i + 1);
        add(t);
    }
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    // OK is pressed without choosing a row, so the sort uses the one preselected, which is by
    // name.
    modals.expect("SelectFieldForm", [](QWidget& win) { asList(win).OkButt.Press(); });
    w.SortTemplates();
    ASSERT_EQ(form().templates.size(), 11u);
    // Equal names are ordered by their old index written as text. "10" comes before "2" because
    // "1" is less than "2", so number 11 precedes number 3.
    EXPECT_EQ(form().templates[0].number, 11);
    EXPECT_EQ(form().templates[1].number, 3);
    EXPECT_EQ(form().templates[2].name, "Z0");
    // A cancelled choice sorts nothing.
    const std::vector<TextOutTemplate> before = form().templates;
    modals.expect("SelectFieldForm", [](QWidget& win) {
        SelectFieldForm& f = asList(win);
        // Another row is chosen before cancelling, to show that the choice is dropped and not
        // applied on the way out.
        f.lv1.Select(1);
        f.CancelButt.Press();
    });
    w.SortTemplates();
    EXPECT_EQ(form().templates, before);
    modals.verifyAllConsumed();
}

TEST_F(TextOutFormTest, MassReplaceAsksOncePerTextAndReplacesEveryCase) {
    TextOutTemplate a = makeTemplate("A", 2, 1);
    // Searching for "red" finds the first word in its exact case, which gets the text offered. The
    // replacement then ignores case, so "Red" changes too and the result is "blue and blue".
    a.parts[0] = "red and Red";
    a.parts[1] = "RED only";   // no exact-case match: not offered
    TextOutTemplate b = makeTemplate("B", 3, 2);
    ParSet(b.settings, "smtp_password", "secret9");
    add(a);
    add(b);
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    // Selects the rows of both templates. The bound of 2 has to follow the number of templates
    // added above.
    auto chooseAll = [](QWidget& win) {
        SelectFieldForm& f = asList(win);
        for (int i = 0; i < 2; ++i) f.lv1.Select(i, true);
        f.OkButt.Press();
    };
    auto chooseTarget = [](int row) {
        // The row is captured by value, because the script runs after chooseTarget has returned.
        return [row](QWidget& win) {
            SelectFieldForm& f = asList(win);
            f.lv1.Select(row);
            f.OkButt.Press();
        };
    };
    kzmtest::FakeInputBox input;
    // The first answer is the text to look for, the second its replacement. Likewise the first
    // list picks the templates and the second what to search in them.
    input.answer("red");
    input.answer("blue");
    modals.expect("SelectFieldForm", chooseAll);
    modals.expect("SelectFieldForm", chooseTarget(0));   // "Text"
    box.expect("red and Red", vbYes);
    w.MassReplace();
    EXPECT_EQ(form().templates[0].parts[0], "blue and blue");
    EXPECT_EQ(form().templates[0].parts[1], "RED only");
    ASSERT_EQ(input.asked().size(), 2u);
    // The replacement box starts out with the search text.
    EXPECT_EQ(input.asked()[1].defaultText, "red");

    // A password is never shown in the question.
    input.answer("secret");
    input.answer("hidden");
    modals.expect("SelectFieldForm", chooseAll);
    modals.expect("SelectFieldForm", chooseTarget(6));   // "smtp_password"
    box.expect("*******", vbYes);
    w.MassReplace();
    // Only the matching part is replaced: "secret9" becomes "hidden9", so the masked question
    // still works on the real value.
    EXPECT_EQ(ParGet(form().templates[1].settings, "smtp_password"), "hidden9");
    // Goes through the messages of the first replacement too, not just the masked one.
    for (const kzmtest::RecordedMessage& m : box.messages()) EXPECT_EQ(m.text.find("secret9"), std::string::npos) << m.text;

    // Nothing replaced: said so.
    input.answer("absent");
    input.answer("x");
    modals.expect("SelectFieldForm", chooseAll);
    modals.expect("SelectFieldForm", chooseTarget(1));   // "Name"
    // With no match there is no question per text, only this one notice.
    box.expect(txtGet(1777, 7), vbOK);
    w.MassReplace();
    modals.verifyAllConsumed();
    box.verifyAllConsumed();
    input.verifyAllConsumed();
}

TEST_F(TextOutFormTest, FieldsGoOnlyIntoTheRecordPart) {
    const int16_t withRecord = kindWithRecordPart(1);
    ASSERT_GE(withRecord, 0);
    // A style without a record part takes fields in every part.
    const int16_t anywhere = withRecord == 2 ? 3 : 2;
    // This edits the global catalog; TearDown restores it.
    TextOutStyles.styles[static_cast<size_t>(anywhere)].recordPart = -1;
    std::vector<int16_t> inserted;
    // Replaces the insertion dialog with a recorder. It refers to a local vector, so the last line
    // of the test swaps in an empty function before that vector goes away.
    dialogTargets().insertTextFormula = [&](QWidget&, int32_t formId, int16_t what) {
        EXPECT_EQ(formId, kForm);
        inserted.push_back(what);
    };
    add(makeTemplate("Rec", withRecord, 1));
    TextOutForm& w = toEditorForm();
    w.Init(0, -1, -1);
    // The editor opens on part 0 while the style's record part is 1, so the button must answer
    // with this message and insert nothing.
    box.expect(txtGet(1772, 1), vbOK);
    w.InsFieldButt.Press();   // part 0, the header
    EXPECT_TRUE(inserted.empty());
    emit w.ArList.NodeClick(w.ArList.Node("area1"));
    w.InsFieldButt.Press();
    w.InsVarButt.Press();
    // The field button passes 0 and the variable button 1 to the same target.
    EXPECT_EQ(inserted, (std::vector<int16_t>{0, 1}));
    form().templates[0].kind = anywhere;
    // The kind was changed behind the editor's back, so Init is needed to make it read the
    // template again. It also returns to part 0, the part that was refused before.
    w.Init(0, -1, -1);
    EXPECT_EQ(w.CurrentPart(), 0);
    w.InsFieldButt.Press();
    EXPECT_EQ(inserted.size(), 3u);
    box.verifyAllConsumed();
    dialogTargets().insertTextFormula = [](QWidget&, int32_t, int16_t) {};
}

// Preview of a one-file text template shows what it writes in a window of
// its own, in the character set it is written in, whether or not the
// desktop has a program for the file's kind: nothing is opened and nothing
// asked about a folder.
TEST_F(TextOutFormTest, PreviewShowsTheTextInAWindow) {
    struct Case {
        const char* name;
        bool desktopOpens;
    };
    const Case cases[] = {{"the desktop opens files", true}, {"no program for the kind", false}};
    TextOutTemplate t = makeTemplate("Plain", 2, 1);
    ParSet(t.settings, "ext", "");
    t.parts[0] = "head\r\n";
    add(t);
    for (const Case& c : cases) {
        std::vector<QUrl> opened;
        // Records each address and answers as the desktop of this case would. The preview must
        // come out the same with either answer.
        uiSetUrlOpener([&](const QUrl& url) {
            opened.push_back(url);
            return c.desktopOpens;
        });
        QString shown, title;
        // The script runs while the preview is open and has to close it. The texts are copied out
        // first, since they are checked after the window is gone.
        modals.expect(kTextPreviewObjectName, [&](QWidget& win) {
            title = win.windowTitle();
            // If the text widget is not found, shown stays empty and the check on "head" below
            // fails.
            if (auto* text = win.findChild<QPlainTextEdit*>(QLatin1String(kTextPreviewTextObjectName)))
                shown = text->toPlainText();
            win.close();
        });
        TextOutForm& w = toEditorForm();
        w.Init(0, -1, -1);
        w.PreviewButt.Press();
        // The opener refers to locals of this round, so it is removed before they go out of scope.
        uiSetUrlOpener({});
        modals.verifyAllConsumed();
        EXPECT_TRUE(opened.empty()) << c.name;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("head"))) << c.name << ": " << shown.toStdString();
        EXPECT_TRUE(title.endsWith(QStringLiteral("Plain"))) << c.name << ": " << title.toStdString();
        // No message is expected in either round, so the list has to be empty after each one.
        EXPECT_TRUE(box.messages().empty()) << c.name;
    }
}

}  // namespace
