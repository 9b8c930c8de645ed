// Acceptance checks of formulas and formats as a user meets them: the
// formula editor, opened by a double-click on a formula field of a shown
// translator, answers each wrong formula with what is wrong and where it is
// in the text as typed, and takes a right one; the text-formula editor of
// a new HTML page folder has Set format enabled, its format page shows every
// example on every tab as its expected text (grouped numbers among them),
// and the chosen format goes into the page's text, which is stored and read
// back after the database is opened again. See docs/acceptance.md.
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "designer/codeform.h"
#include "designer/tfform.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "ui/controls.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

// A new text element of the form below its last one, made as the
// program's element routines make one; returns its element index.
int16_t addTextField(int32_t formPos, const std::string& name, const char* subKind) {
    FormRec& form = FormsTable[static_cast<size_t>(formPos)];
    const auto p = form.elementCount;
    int32_t bottom = 0;
    for (int16_t i = 0; i < p; ++i) {
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        bottom = std::max(bottom, e.top + e.height);
    }
    neInitNewElement(static_cast<int16_t>(formPos - 1), p, ekText);
    form.elementCount = static_cast<int16_t>(p + 1);
    form.elements.resize(static_cast<size_t>(form.elementCount));
    ElementRec& el = form.elements[static_cast<size_t>(p)];
    el.name = name;
    el.top = bottom + 120;
    ParSet(el.props, "ttype", subKind);
    form.designHeight = std::max<int32_t>(form.designHeight, el.top + el.height + 300);
    return p;
}

// The formula box's text replaced by text, typed as a user types it.
void typeFormula(CodeForm& f, const QString& text) {
    f.CodeText.setFocus();
    f.CodeText.selectAll();
    QTest::keyClick(&f.CodeText, Qt::Key_Delete);
    QTest::keyClicks(&f.CodeText, text);
    idle();
}

// The wrong formulas a user may type and the message each gets: the fault
// and its place counted in the text as typed. Only a formula that is too
// long says so.
struct WrongFormula {
    const char* typed;
    const char* message;
};

TEST(Accept, W5FormulaParserMessages) {
    MainForm& m = acc::mainWindow();
    const int32_t translators = formNamed("Translators");
    ASSERT_GT(translators, 0);
    addTextField(translators, "Discount", "0");
    const int16_t formulaIndex = addTextField(translators, "Discounted", "2");
    const int32_t formulaId = FormsTable[static_cast<size_t>(translators)].elements[static_cast<size_t>(formulaIndex)].id;
    neSaveForms();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_EQ(ShownFormI, translators);
    Control* box = frElObj(m, formulaIndex);
    ASSERT_NE(box, nullptr);
    if (m.VScroll1.isVisible()) {
        m.VScroll1.setValue(m.VScroll1.maximum());
        idle();
    }

    std::string longSum = "[Discount]";
    for (int i = 0; i < 130; ++i) longSum += "+1";
    const WrongFormula wrong[] = {
        {"[Discount] * * 2", "Two operators in a row at position 12"},
        {"[Discount] * 2 +", "The formula ends with an operator at position 16"},
        {"round([Discount] * 2, 2", "A bracket \"(\" is not closed at position 6"},
        {"([Discount] + 1))", "A closing bracket \")\" has no opening bracket at position 17"},
        {"[Discount] (2)", "An operator is missing between \")\" and \"(\" at position 12"},
        {"2 * pi", "A name must be a function followed by \"(\" at position 5"},
        {"[Discount] * 1.5.0", "A second decimal point in one number at position 17"},
        {"[Discount] * 2 ;", "A character a formula cannot hold: ; at position 16"},
        {"discount([Discount])", "A word the formula does not know: discount at position 1"},
        {"round([Discount], 2, 3)", "Too many values for the function round"},
        {longSum.c_str(), "The formula is too long."},
    };
    std::vector<std::string> shown;
    std::string keptText;
    acc::PathResponder path({"CodeForm"});
    path.expect("CodeForm", [&](QWidget& w) {
        auto& f = static_cast<CodeForm&>(w);
        idle();
        for (const WrongFormula& c : wrong) {
            typeFormula(f, QString::fromStdString(c.typed));
            click(f.RealOkButt);
        }
        keptText = f.codeText();
        typeFormula(f, QStringLiteral("[Discount] * 2"));
        shot("w5-formula-messages-right");
        click(f.RealOkButt);
    });
    for (size_t i = 0; i < std::size(wrong); ++i) {
        path.expect("kzmMessageBox", [&shown, i](QWidget& w) {
            auto* message = qobject_cast<QMessageBox*>(&w);
            shown.push_back(message ? message->text().toStdString() : std::string("(no message box)"));
            if (i == 0) shot("w5-formula-messages-two-operators");
            QTest::keyClick(&w, Qt::Key_Return);
        });
    }
    const QPoint inBox(5, box->widget().height() / 2);
    QTest::mouseDClick(&box->widget(), Qt::LeftButton, {}, inBox);
    idle();
    shot("w5-formula-messages-done");
    EXPECT_EQ(path.problems(), "");

    ASSERT_EQ(shown.size(), std::size(wrong));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], wrong[i].message) << wrong[i].typed;
    // A refused formula stays in the box as typed.
    EXPECT_EQ(keptText, longSum);
    // The right one is the field's formula.
    EXPECT_EQ(neMathValueText(adGetData(RecordNow, formulaId)), "[Discount] * 2");
}

// The examples of each tab of the format page, each shown for a test value
// typed by the user as its expected text.
struct TabExamples {
    int tab;
    const char* testValue;
    std::vector<std::pair<std::string, std::string>> examples;  // format, shown
};

TEST(Accept, W5FormulaSetFormatAndExamples) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* special = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("HTML page")});
    ASSERT_NE(special, nullptr);
    ASSERT_TRUE(special->isEnabled());

    const std::vector<TabExamples> tabs = {
        {0, "12345.6789",
         {{"math 0.00", "12345.68"},
          {"math #,##0.00", "12,345.68"},
          {"math 0", "12345"},
          {"main 0%", "1234568%"},
          {"main 0.000E+00", "1.235E+04"}}},
        {1, "2026-12-20",
         {{"date dd.mm.yyyy", "20.12.2026"},
          {"date yyyy-mm-dd", "2026-12-20"},
          {"date d mmmm yyyy", "20 December 2026"},
          {"date dddd, d mmmm yyyy", "Sunday, 20 December 2026"},
          {"date numb", "46376"}}},
        {2, "13:04:05", {{"time hh:nn", "13:04"}, {"time hh:nn:ss", "13:04:05"}, {"time h:nn AM/PM", "1:04 PM"}}},
        {3, "1", {{"bool Yes/No", "Yes"}, {"bool On/Off", "On"}, {"bool X/", "X"}}},
        {4, "Hello World!",
         {{"text UCASE", "HELLO WORLD!"},
          {"text LCASE", "hello world!"},
          {"text LEFT 10", "Hello Worl"},
          {"text TRIM", "Hello World!"}}},
    };

    bool formatEnabled = false;
    std::string written;
    std::vector<std::string> wrongExamples;
    acc::PathResponder path({"TFForm", "OptionsForm"});
    path.expect("TFForm", [&](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        f.CodeText.setFocus();
        QTest::keyClicks(&f.CodeText, QStringLiteral("Rate: [Rate per page] a page"));
        // The caret into the bracket expression, as a click puts it there.
        QTextCursor cursor = f.CodeText.textCursor();
        cursor.setPosition(10);
        f.CodeText.setTextCursor(cursor);
        idle();
        formatEnabled = f.FormatButt.isEnabled();
        shot("w5-formula-set-format-editor");
        click(f.FormatButt);
        idle();
        shot("w5-formula-set-format-written");
        written = f.CodeText.Text();
        click(f.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& o = static_cast<OptionsForm&>(w);
        idle();
        for (const TabExamples& t : tabs) {
            if (t.tab >= o.MainTab.TabCount()) {
                wrongExamples.push_back("no tab " + std::to_string(t.tab));
                continue;
            }
            QTest::mouseClick(&o.MainTab, Qt::LeftButton, {}, o.MainTab.tabRect(t.tab).center());
            idle();
            o.FTestText.setFocus();
            o.FTestText.selectAll();
            QTest::keyClicks(&o.FTestText, QString::fromStdString(t.testValue));
            // The list: "(no format)", the current format, then the examples.
            if (o.FormatExList.count() != static_cast<int>(t.examples.size()) + 2)
                wrongExamples.push_back("tab " + std::to_string(t.tab) + ": " +
                                        std::to_string(o.FormatExList.count() - 2) + " examples");
            for (int i = 2; i < o.FormatExList.count() && i - 2 < static_cast<int>(t.examples.size()); ++i) {
                QListWidgetItem* item = o.FormatExList.item(i);
                QTest::mouseClick(o.FormatExList.viewport(), Qt::LeftButton, {},
                                  o.FormatExList.visualItemRect(item).center());
                idle();
                const auto& [format, expected] = t.examples[static_cast<size_t>(i - 2)];
                const std::string got = item->text().toStdString() + " -> " + o.FormatSampleText.Text();
                if (got != format + " -> " + expected) wrongExamples.push_back(got + " (wanted " + expected + ")");
            }
            shot("w5-formula-format-page-tab" + std::to_string(t.tab));
        }
        // The grouped number picture is the one chosen.
        QTest::mouseClick(&o.MainTab, Qt::LeftButton, {}, o.MainTab.tabRect(0).center());
        idle();
        QListWidgetItem* grouped = o.FormatExList.item(3);
        ASSERT_NE(grouped, nullptr);
        QTest::mouseClick(o.FormatExList.viewport(), Qt::LeftButton, {}, o.FormatExList.visualItemRect(grouped).center());
        idle();
        // A format typed over it, then a click on the entry still
        // highlighted: the entry is put into the box again.
        o.FormatText.setFocus();
        o.FormatText.selectAll();
        QTest::keyClicks(&o.FormatText, QStringLiteral("math 0.0 EUR"));
        idle();
        QTest::mouseClick(o.FormatExList.viewport(), Qt::LeftButton, {}, o.FormatExList.visualItemRect(grouped).center());
        idle();
        if (o.FormatText.Text() != grouped->text().toStdString())
            wrongExamples.push_back("a click on the highlighted entry left the box at " + o.FormatText.Text());
        shot("w5-formula-format-page-chosen");
        click(o.OkButt);
    });
    special->trigger();
    idle();
    shot("w5-formula-set-format-folder");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(formatEnabled) << "Set format is disabled";
    EXPECT_TRUE(wrongExamples.empty()) << [&] {
        std::string all;
        for (const std::string& s : wrongExamples) all += "\n  " + s;
        return all;
    }();
    const std::string expected = "Rate: [Rate per page^math #,##0.00] a page";
    EXPECT_EQ(written, expected);
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(ParGet(made.props, "html_text"), expected);
    const int32_t folderId = RootNow.id;

    // Stored: the text is read back after the database is opened again.
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    FolderRec reread;
    neLoadFolder(folderId, reread, false, true);
    EXPECT_EQ(reread.id, folderId);
    EXPECT_EQ(ParGet(reread.props, "html_text"), expected);
}

// The list's cell of a record under the column headed title.
std::string cellUnder(int32_t recordId, const std::string& title) {
    const GridStore& model = std::as_const(acc::mainWindow().MainGrid.Model());
    int col = 0;
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
        if (model.Column(c).caption == title) col = c;
    if (col == 0) return "(no column " + title + ")";
    for (int32_t n = 1; n <= model.DataRows(); ++n)
        if (std::atoi(model.CellText(n, kGridIdCol).c_str()) == recordId) return model.CellText(n, col);
    return "(no row)";
}

// The element of a form named name: its index, -1 when none.
int elementNamed(int32_t formPos, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(formPos)];
    for (size_t i = 0; i < form.elements.size() && i < static_cast<size_t>(form.elementCount); ++i)
        if (form.elements[i].name == name && form.elements[i].kind == ekText) return static_cast<int>(i);
    return -1;
}

std::string boxText(HostForm& host, int elementIndex) {
    Control* c = frElObj(host, elementIndex);
    auto* box = c ? dynamic_cast<TextBox*>(c) : nullptr;
    return box ? box->Text() : std::string("(no text box)");
}

// A number field whose format is the grouped picture "math #,##0.00" (as
// the designer stores a field's format): a rate typed into the form and
// saved shows grouped in the list and on the form, before and after the
// database is opened again, and is stored as typed.
TEST(Accept, W5FormulaGroupedNumberShown) {
    MainForm& m = acc::mainWindow();
    const int32_t translators = formNamed("Translators");
    ASSERT_GT(translators, 0);
    const int rate = elementNamed(translators, "Rate per page");
    ASSERT_GE(rate, 0);
    ElementRec& field = FormsTable[static_cast<size_t>(translators)].elements[static_cast<size_t>(rate)];
    ParSet(field.props, "tformat", "math #,##0.00");
    const int32_t rateId = field.id;
    neSaveForms();

    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    const int32_t recordId = RecordNow.id;
    ASSERT_GT(recordId, 0);
    Control* c = frElObj(m, rate);
    ASSERT_NE(c, nullptr);
    QWidget& box = c->widget();
    box.activateWindow();
    box.setFocus(Qt::MouseFocusReason);
    idle();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("12345.6789"));
    QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier);
    idle();
    // Another row and back: the record is shown anew.
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows() + 1));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    shot("w5-formula-grouped-shown");
    EXPECT_EQ(cellUnder(recordId, "Rate per page"), "12,345.68");
    EXPECT_EQ(boxText(m, rate), "12,345.68");
    {
        RecordRec r;
        neClearRecordCache();
        neLoadAdRec(recordId, r, true, true);
        EXPECT_EQ(adGetData(r, rateId), "12345.6789") << "the typed value is stored as typed";
    }

    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    shot("w5-formula-grouped-reopened");
    EXPECT_EQ(RecordNow.id, recordId);
    EXPECT_EQ(cellUnder(recordId, "Rate per page"), "12,345.68");
    EXPECT_EQ(boxText(m, rate), "12,345.68");
}

}  // namespace
