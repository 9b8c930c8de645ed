// Acceptance check of placing new elements with the designer's tools as a
// user does it: the Tools menu's "Form designer...", the "Clients" form,
// the label tool and a click on the canvas (the name typed into the input
// box), the label's text on its page, then a text field "Fax" the same way;
// after closing, the form holds both where they were placed and the main
// window shows them on a Clients record. See docs/acceptance.md.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "designer/designerform.h"
#include "designer/kindpages.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "designerwalk.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"
#include "ui/textboxm.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

const ElementRec* placed(int32_t formIndex, const std::string& name, int16_t kind) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name && form.elements[static_cast<size_t>(i)].kind == kind)
            return &form.elements[static_cast<size_t>(i)];
    return nullptr;
}

TEST(Accept, DesignerPlacesNewElements) {
    MainForm& m = mainWindow();
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::vector<std::string> names = {"Notice", "Fax"};
    size_t named = 0;
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input || named >= names.size()) return;
        input->Text1.setFocus();
        QTest::keyClicks(&input->Text1, QString::fromStdString(names[named++]));
        idle();
        shot("create-name-typed");
        input->OkButt.click();
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Clients")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != clients) return fail("a click on \"Clients\" did not put it on the canvas");
        // The label tool: the banner shows; a click on the canvas places it.
        QTest::mouseClick(d.EditorBar[5].ButtonWidget("elmb0"), Qt::LeftButton);
        idle();
        if (!d.designer->PlaceHerePic.isVisible()) fail("the label tool shows no banner");
        shot("create-label-tool");
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(150), uiTwipsToPx(3150)));
        idle();
        if (d.designer->PlaceHerePic.isVisible()) fail("the banner stays after the label was placed");
        if (d.NameTxt.Text() != "Notice") return fail("the new label is not selected: " + d.NameTxt.Text());
        KindPages& k = edKindPages(d);
        k.LText1_1->setFocus();
        QTest::keyClicks(k.LText1_1, "Call before noon");
        idle();
        shot("create-label-text");
        for (const std::string& f : acc::layoutFaults(d)) fail("label page: " + f);
        // A text field the same way.
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma0"), Qt::LeftButton);
        idle();
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(2400), uiTwipsToPx(3150)));
        idle();
        if (d.NameTxt.Text() != "Fax") fail("the new text field is not selected: " + d.NameTxt.Text());
        shot("create-fax");
        for (const std::string& f : acc::layoutFaults(d)) fail("text page: " + f);
        d.close();
        idle();
    });
    const bool opened = acc::openDesigner(walk);
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "the designer did not open";
    EXPECT_EQ(named, 2u) << "the names were not asked";
    const ElementRec* label = placed(clients, "Notice", 1);
    const ElementRec* fax = placed(clients, "Fax", 2);
    ASSERT_NE(label, nullptr) << failures;
    ASSERT_NE(fax, nullptr) << failures;
    EXPECT_EQ(ParGet(label->props, "mlinetext"), "Call before noon");
    EXPECT_EQ(label->top, 3150);
    EXPECT_EQ(fax->left, 2400);

    // The main window shows the new field on a Clients record.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("create-main-window");
    if (m.FormFormI == clients) {
        for (int i = 0; i < FormsTable[static_cast<size_t>(clients)].elementCount; ++i)
            if (&FormsTable[static_cast<size_t>(clients)].elements[static_cast<size_t>(i)] == fax) {
                Control* c = frElObj(m, i);
                if (!c || !c->widget().isVisible()) fail("the main window does not show the Fax box");
            }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
