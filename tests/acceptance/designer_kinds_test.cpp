// Acceptance check of the designer's kind pages as a user meets them: the
// Tools menu's "Form designer...", the "Orders" form, then its multi-line
// text, shape and button, each changed on its own page ("Special"), the
// combo's source and the grid's folder buttons opening their choosers; another
// element and back shows the values again, and after closing the element
// records hold them. See docs/acceptance.md.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "designer/designerform.h"
#include "designer/kindpages.h"
#include "forms/formglobals.h"
#include "designerwalk.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

int elementNamed(int32_t formIndex, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (size_t i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == name) return static_cast<int>(i);
    return -1;
}

TEST(Accept, DesignerKindPages) {
    MainForm& m = mainWindow();
    const int32_t orders = acc::formSlotNamed("Orders");
    ASSERT_GT(orders, 0);
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Orders")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != orders) return fail("a click on \"Orders\" did not put it on the canvas");
        const auto pick = [&](const std::string& name) {
            const int index = elementNamed(orders, name);
            Control* c = index >= 0 ? frElObj(d, index) : nullptr;
            if (!c) return fail("no element " + name + " on the canvas"), false;
            QTest::mouseClick(&c->widget(), Qt::LeftButton, {}, QPoint(4, 4));
            idle();
            if (d.NameTxt.Text() != name) return fail("the panel does not show " + name), false;
            return true;
        };
        KindPages& k = edKindPages(d);
        if (pick("Comments")) {
            if (!k.MText1->isVisible()) fail("the multi-line text's limit box is not shown");
            k.MText1->setFocus();
            k.MText1->selectAll();
            QTest::keyClicks(k.MText1, "500");
            shot("kinds-multiline");
            for (const std::string& f : acc::layoutFaults(d)) fail("multi-line page: " + f);
        }
        if (pick("Frame")) {
            if (!d.GrCombo[0].isVisible()) fail("the shape list is not shown");
            d.GrCombo[0].SetListIndex(3);
            idle();
            shot("kinds-shape");
            for (const std::string& f : acc::layoutFaults(d)) fail("shape page: " + f);
        }
        if (pick("Done")) {
            if (!k.RBHideCaptionCheck->isVisible()) fail("the button's caption check is not shown");
            // Checked before the click: a button without its caption shows
            // neither caption nor picture on the canvas, as the user asked.
            for (const std::string& f : acc::layoutFaults(d)) fail("button page: " + f);
            QTest::mouseClick(k.RBHideCaptionCheck, Qt::LeftButton, {}, QPoint(6, k.RBHideCaptionCheck->height() / 2));
            shot("kinds-button");
        }
        // The buttons that open choosers: the combo's value source and the
        // grid's folder each open their window (cancelled by the run's
        // responder, which checks its layout).
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        if (pick("Source language")) {
            if (!k.CInitCombo->isEnabled()) fail("the combo's source button is disabled");
            answers.clear();
            QTest::mouseClick(k.CInitCombo, Qt::LeftButton);
            idle();
            if (answers.seen.empty()) fail("the combo's source button opened nothing");
            for (const std::string& f : answers.faults) fail("source choice: " + f);
        }
        if (pick("Translators")) {
            if (!d.BButt[4].isEnabled()) fail("the grid's folder button is disabled");
            answers.clear();
            QTest::mouseClick(&d.BButt[4], Qt::LeftButton);
            idle();
            if (answers.seen.empty()) fail("the grid's folder button opened nothing");
            for (const std::string& f : answers.faults) fail("folder choice: " + f);
            shot("kinds-grid");
        }
        if (pick("Comments") && k.MText1->Text() != "500") fail("the limit is not shown again: " + k.MText1->Text());
        if (pick("Frame") && d.GrCombo[0].ListIndex() != 3) fail("the shape is not shown again");
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(walk.walked)) << "the designer did not open";
    // Closing puts the elements in tab order: found again by name and kind
    // (a field's label shares its name).
    const auto keyOf = [&](const std::string& name, int16_t kind, const char* key) {
        for (const ElementRec& e : FormsTable[static_cast<size_t>(orders)].elements)
            if (e.name == name && e.kind == kind) return ParGet(e.props, key);
        return std::string("(no element)");
    };
    EXPECT_EQ(keyOf("Comments", 6, "tlimit"), "500");
    EXPECT_EQ(keyOf("Done", 8, "hide_caption"), "1");
    EXPECT_EQ(keyOf("Frame", 11, "gr_shape"), "3");
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
