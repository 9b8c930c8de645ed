// Acceptance checks of the form designer's window, its panel and the
// questions it asks, as a user meets them: Tools > Form designer..., a form
// clicked in the forms tree, elements placed with the tool bars' tools and a
// click on the canvas.
// - the window made as small as 640 x 420 keeps the forms tree and the
//   panel's buttons in view; smaller than its regions, it scrolls to them;
// - the pickers a relation and a grid open have titles that fit;
// - Return answers the combo's source question (and the other questions
//   of placing it); the combo is stored;
// - the formula field's "Calculated:" list and the grid's event lists show
//   their longest entries whole.
// The placed elements are checked again after closing and reopening the
// database. See docs/acceptance.md.
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/partext.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/kindpages.h"
#include "designer/pagecontrol.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/wintitle.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

using Failures = std::function<void(const std::string&)>;

// Opens the designer from the Tools menu and runs walk on it.
bool runDesigner(const std::function<void(DesignerForm&)>& walk) {
    acc::DesignerWalk designerWalk([&](DesignerForm& d) {
        idle();
        walk(d);
        if (d.isVisible()) d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) return false;
    acc::prepareMenu(*mainWindow().mnuMod);
    entry->trigger();
    idle();
    return designerWalk.walked;
}

// A click on the form's node in the forms tree.
bool clickForm(DesignerForm& d, const std::string& name) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == name) {
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
            idle();
        }
    }
    return d.FormFormI == acc::formSlotNamed(name);
}

// The element's index on the form, -1 when it has none of that name and kind.
int elementIndex(int32_t formIndex, const std::string& name, int16_t kind) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name && form.elements[static_cast<size_t>(i)].kind == kind)
            return i;
    return -1;
}

// A click on an element's control on the canvas.
bool clickElement(DesignerForm& d, const std::string& name, int16_t kind) {
    const int index = elementIndex(d.FormFormI, name, kind);
    Control* c = index >= 0 ? frElObj(d, index) : nullptr;
    if (!c) return false;
    QTest::mouseClick(&c->widget(), Qt::LeftButton, {}, QPoint(6, 6));
    idle();
    return d.NameTxt.Text() == name;
}

// The tool of bar's key pressed, then a click on the canvas at (x, y) twips.
void placeWithTool(DesignerForm& d, int bar, const char* key, int x, int y) {
    QTest::mouseClick(d.EditorBar[bar].ButtonWidget(key), Qt::LeftButton);
    idle();
    QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
    idle();
}

using acc::clickPage;

// True when the widget shows whole inside the scroll area's visible part.
bool inView(DesignerForm& d, QWidget& w) {
    if (!w.isVisible()) return false;
    QWidget* view = d.ClientScroll.viewport();
    const QRect r(w.mapTo(view, QPoint(0, 0)), w.size());
    return view->rect().contains(r);
}

// Every list the panel shows has room for each of its entries, and stays
// on its page.
void checkPanelLists(DesignerForm& d, const std::string& where, const Failures& fail) {
    for (QComboBox* c : d.ElPropPic.findChildren<QComboBox*>()) {
        if (!c->isVisible()) continue;
        const int room = edComboTextRoomPx(*c);
        for (int i = 0; i < c->count(); ++i) {
            const int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (need > room)
                fail(where + ": " + c->objectName().toStdString() + " cuts \"" + c->itemText(i).toStdString() +
                     "\" (needs " + std::to_string(need) + " px, has " + std::to_string(room) + ")");
        }
        if (c->geometry().right() >= c->parentWidget()->width())
            fail(where + ": " + c->objectName().toStdString() + " runs past its page");
    }
}

// ---- The smallest window.

TEST(Accept, W5DsPanelsSmallDesignerWindow) {
    std::string failures;
    const Failures fail = [&](const std::string& f) { failures += "\n" + f; };
    const bool walked = runDesigner([&](DesignerForm& d) {
        if (!clickForm(d, "Clients")) return fail("a click on \"Clients\" did not put it on the canvas");
        if (!clickElement(d, "Name", 2)) return fail("the panel does not show \"Name\"");
        if (!clickPage(d, "spec")) fail("the special page does not open");
        KindPages& k = edKindPages(d);

        // The window as small as the trial made it: it keeps its least size.
        d.resize(640, 420);
        idle();
        shot("w5-dspanels-640x420");
        if (d.width() <= 640 || d.height() <= 420)
            fail("the designer took 640 x 420: " + std::to_string(d.width()) + " x " + std::to_string(d.height()));
        if (d.ClientScroll.horizontalScrollBar()->isVisible() || d.ClientScroll.verticalScrollBar()->isVisible())
            fail("the designer at its least size on a large screen scrolls");
        if (!inView(d, d.FormsList)) fail("the forms tree is not in view at the least size");
        if (d.FormsList.height() < uiTwipsToPx(kDesTreeMinHeight) - 1)
            fail("the forms tree is " + std::to_string(d.FormsList.height()) + " px high at the least size");
        if (!inView(d, *k.TFormatButt[0])) fail("the panel's \"...\" button is cut at the least size");
        for (const std::string& f : acc::layoutFaults(d)) fail("least size: " + f);

        // Smaller than its regions (as on a small screen): the area scrolls,
        // and scrolled to the right and down the panel's button and the
        // tree are in view whole.
        d.setMinimumSize(320, 240);
        d.resize(640, 420);
        idle();
        QScrollBar* across = d.ClientScroll.horizontalScrollBar();
        QScrollBar* down = d.ClientScroll.verticalScrollBar();
        if (!across->isVisible() || !down->isVisible()) fail("the small designer shows no scroll bars");
        if (d.FormsList.height() < uiTwipsToPx(kDesTreeMinHeight) - 1)
            fail("the forms tree shrank to " + std::to_string(d.FormsList.height()) + " px");
        across->setValue(across->maximum());
        idle();
        shot("w5-dspanels-scrolled-right");
        if (!inView(d, *k.TFormatButt[0])) fail("scrolled to the right, the panel's \"...\" button is not in view");
        across->setValue(0);
        down->setValue(down->maximum());
        idle();
        shot("w5-dspanels-scrolled-down");
        if (!inView(d, d.FormsList)) fail("scrolled down, the forms tree is not in view");
        for (const std::string& f : acc::layoutFaults(d)) fail("scrolled: " + f);
        // The tree still works: another form.
        if (!clickForm(d, "Orders")) fail("a click on \"Orders\" in the scrolled tree did nothing");
    });
    EXPECT_TRUE(walked) << "the designer did not open";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Titles of the pickers.

TEST(Accept, W5DsPanelsPickerTitlesFit) {
    const int32_t orders = acc::formSlotNamed("Orders");
    const int32_t translators = acc::formSlotNamed("Translators");
    ASSERT_GT(orders, 0);
    ASSERT_GT(translators, 0);
    std::string failures;
    const Failures fail = [&](const std::string& f) { failures += "\n" + f; };
    std::vector<std::string> titles;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    const auto checkTitle = [&](QWidget& w) {
        const QString title = w.windowTitle();
        titles.push_back(title.toStdString());
        shot("w5-dspanels-title-" + std::to_string(titles.size()));
        if (w.width() < uiTitleWidthPx(title) - 1)
            fail("\"" + title.toStdString() + "\": " + std::to_string(w.width()) + " px wide, its title needs " +
                 std::to_string(uiTitleWidthPx(title)));
        for (const std::string& f : acc::layoutFaults(w)) fail(title.toStdString() + ": " + f);
    };
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            QTest::keyClicks(&input->Text1, "Reviewer");
            QTest::keyClick(&input->Text1, Qt::Key_Return);
            idle();
        } else if (auto* list = dynamic_cast<SelectFieldForm*>(&window)) {
            checkTitle(*list);
            // The form picker: Translators; any other list: its first item.
            const int at = list->lv1.IndexOfKey("ffff" + std::to_string(FormsTable[static_cast<size_t>(translators)].id));
            list->lv1.Select(at >= 0 ? at : 0);
            list->lv1.setFocus();
            QTest::keyClick(&list->lv1, Qt::Key_Return);
            idle();
            if (list->isVisible()) list->OkButt.click();
        } else if (auto* folders = dynamic_cast<SelectRootForm*>(&window)) {
            checkTitle(*folders);
            folders->CancelButt.click();
        }
    };
    const bool walked = runDesigner([&](DesignerForm& d) {
        if (!clickForm(d, "Orders")) return fail("a click on \"Orders\" did not put it on the canvas");
        // A related record: the form picker asks first.
        placeWithTool(d, 1, "elmc2", 5000, 250);
        if (d.NameTxt.Text() != "Reviewer") return fail("the related record was not made: " + d.NameTxt.Text());
        // Its field to show, on its special page.
        if (!clickPage(d, "spec")) fail("the special page does not open");
        d.BButt[1].click();
        idle();
        // The grid's folder of related records.
        if (!clickElement(d, "Translators", 9)) return fail("the panel does not show the grid \"Translators\"");
        if (!clickPage(d, "spec")) fail("the grid's special page does not open");
        d.BButt[4].click();
        idle();
    });
    answers.onWindow = nullptr;
    EXPECT_TRUE(walked) << "the designer did not open";
    const std::vector<std::string> expected = {txtGet(7131, 0), txtGet(190, 5), txtGet(190, 4)};
    EXPECT_EQ(titles, expected);
    // The relation is stored with the chosen form.
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    const int at = elementIndex(acc::formSlotNamed("Orders"), "Reviewer", ekLink);
    ASSERT_GE(at, 0) << "the related record \"Reviewer\" is not stored" << failures;
    const ElementRec& el = FormsTable[static_cast<size_t>(acc::formSlotNamed("Orders"))].elements[static_cast<size_t>(at)];
    EXPECT_EQ(ParGet(el.props, "rel_rectype"), std::to_string(FormsTable[static_cast<size_t>(translators)].id));
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Return in the questions of placing a combo.

TEST(Accept, W5DsPanelsReturnAnswersTheComboQuestions) {
    std::string failures;
    const Failures fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    bool sourceAsked = false, nameAsked = false, listAsked = false;
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            if (input->TValFrame.isVisible()) {
                // Where does the combo take its values from? Its own list,
                // marked, and Return.
                sourceAsked = true;
                shot("w5-dspanels-combo-source");
                if (!input->OkButt.isDefault()) fail("OK is not the source question's default button");
                input->TValOpt[0]->setChecked(true);
                input->TValOpt[0]->setFocus();
                QTest::keyClick(input->TValOpt[0], Qt::Key_Return);
                idle();
                if (input->isVisible()) {
                    fail("Return did not answer the combo's source question");
                    input->OkButt.click();
                }
                return;
            }
            nameAsked = true;
            QTest::keyClicks(&input->Text1, "Payment");
            QTest::keyClick(&input->Text1, Qt::Key_Return);
            idle();
            if (input->isVisible()) {
                fail("Return did not answer the name question");
                input->OkButt.click();
            }
        } else if (auto* list = dynamic_cast<SelectFieldForm*>(&window)) {
            // The combo's own list.
            listAsked = true;
            list->ListText.setPlainText(QStringLiteral("Cash\nInvoice\nCard"));
            list->OkButt.click();
        }
    };
    const bool walked = runDesigner([&](DesignerForm& d) {
        if (!clickForm(d, "Orders")) return fail("a click on \"Orders\" did not put it on the canvas");
        placeWithTool(d, 2, "elmb1", 5000, 700);
        shot("w5-dspanels-combo-placed");
        if (d.NameTxt.Text() != "Payment") fail("the combo was not made: " + d.NameTxt.Text());
    });
    answers.onWindow = nullptr;
    EXPECT_TRUE(walked) << "the designer did not open";
    EXPECT_TRUE(sourceAsked) << "the combo's source was not asked";
    EXPECT_TRUE(nameAsked) << "the combo's name was not asked";
    EXPECT_TRUE(listAsked) << "the combo's list was not asked";
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    const int32_t orders = acc::formSlotNamed("Orders");
    const int at = elementIndex(orders, "Payment", ekCombo);
    ASSERT_GE(at, 0) << "the combo \"Payment\" is not stored" << failures;
    const ElementRec& el = FormsTable[static_cast<size_t>(orders)].elements[static_cast<size_t>(at)];
    EXPECT_NE(el.props.find("Invoice"), std::string::npos) << "the combo's list is not stored: " << el.props;
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The panel's lists.

TEST(Accept, W5DsPanelsListsShowTheirLongestEntry) {
    std::string failures;
    const Failures fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            QTest::keyClicks(&input->Text1, "Total");
            input->OkButt.click();
            idle();
        }
    };
    const bool walked = runDesigner([&](DesignerForm& d) {
        if (!clickForm(d, "Orders")) return fail("a click on \"Orders\" did not put it on the canvas");
        placeWithTool(d, 0, "elma3", 5000, 1100);
        if (d.NameTxt.Text() != "Total") return fail("the formula field was not made: " + d.NameTxt.Text());
        if (!clickPage(d, "spec")) fail("the special page does not open");
        KindPages& k = edKindPages(d);
        shot("w5-dspanels-formula-page");
        if (!k.TMathCombo0->isVisible()) fail("the formula's \"Calculated:\" list is not shown");
        // The "?" beside the list stays clear of it.
        if (k.TFormatButt[2]->geometry().left() <= k.TMathCombo0->geometry().right())
            fail("the \"?\" button overlaps the \"Calculated:\" list");
        for (const char* page : {"spec", "comm", "onchange", "rules", "system"}) {
            if (!clickPage(d, page)) continue;
            checkPanelLists(d, std::string("formula ") + page, fail);
            for (const std::string& f : acc::layoutFaults(d)) fail(std::string("formula ") + page + ": " + f);
        }
        // The grid's event lists.
        if (!clickElement(d, "Translators", 9)) return fail("the panel does not show the grid \"Translators\"");
        if (!clickPage(d, "onchange")) fail("the grid's event page does not open");
        shot("w5-dspanels-grid-events");
        checkPanelLists(d, "grid onchange", fail);
        for (const std::string& f : acc::layoutFaults(d)) fail("grid onchange: " + f);
    });
    answers.onWindow = nullptr;
    EXPECT_TRUE(walked) << "the designer did not open";
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    const int32_t orders = acc::formSlotNamed("Orders");
    const int at = elementIndex(orders, "Total", ekText);
    ASSERT_GE(at, 0) << "the formula field \"Total\" is not stored" << failures;
    EXPECT_EQ(ParGet(FormsTable[static_cast<size_t>(orders)].elements[static_cast<size_t>(at)].props, "ttype"), "2");
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
