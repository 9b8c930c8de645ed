// Acceptance check of the designer's property panel as a user meets it:
// "Form designer..." opens the designer, a click on "Clients" in its tree
// and on the "E-mail" element binds the panel; the user renames it, types
// a tip, chooses a border, picks a back colour in the colour picker,
// clicks a scaling button and makes it visible to no one, each on its own
// page (whose layout is checked); another element and back shows every
// value again; after closing, the element record holds them. See
// docs/acceptance.md.
#include <QApplication>
#include <QColorDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designerwalk.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"
#include "ui/modal.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Drives the designer when it opens modally, and answers the colour
// picker it opens; every other window goes to the run's responder.
class PanelWalk final : public acc::ScopedResponder {
public:
    explicit PanelWalk(std::function<void(DesignerForm&)> walk) : walk_(std::move(walk)) {}

    void modalOpened(QWidget& window) override {
        if (auto* d = qobject_cast<DesignerForm*>(&window); d && !walked) {
            walked = true;
            walk_(*d);
            if (d->isVisible()) d->close();
            return;
        }
        if (auto* picker = qobject_cast<QColorDialog*>(&window)) {
            pickerSeen = true;
            picker->setCurrentColor(QColor(0, 128, 255));
            picker->accept();
            return;
        }
        passOn(window);
    }
    bool walked = false;
    bool pickerSeen = false;

private:
    std::function<void(DesignerForm&)> walk_;
};

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

using acc::clickPage;

TEST(Accept, DesignerPanelPath) {
    MainForm& m = mainWindow();
    const int32_t clients = formNamed("Clients");
    ASSERT_GT(clients, 0);
    int emailIndex = -1, nameIndex = -1;
    int32_t emailId = 0;
    {
        const FormRec& form = FormsTable[static_cast<size_t>(clients)];
        for (size_t i = 0; i < form.elements.size(); ++i) {
            if (form.elements[i].name == "E-mail" && form.elements[i].kind == ekLink) {  // not its label
                emailIndex = static_cast<int>(i);
                emailId = form.elements[i].id;
            }
            if (form.elements[i].name == "Name") nameIndex = static_cast<int>(i);
        }
    }
    ASSERT_GE(emailIndex, 0) << "the demo's Clients form has no E-mail element";
    ASSERT_GE(nameIndex, 0);

    std::string failures;
    const auto fail = [&](const std::string& what) { failures += "\n" + what; };
    const auto checkLayout = [&](DesignerForm& d, const std::string& where) {
        for (const std::string& f : acc::layoutFaults(d)) fail(where + ": " + f);
    };
    PanelWalk walk([&](DesignerForm& d) {
        idle();
        TreeNode node;
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i)
            if (d.FormsList.NodeAt(i).Text() == "Clients") node = d.FormsList.NodeAt(i);
        if (!node) return fail("the forms tree has no node \"Clients\"");
        QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        idle();
        Control* email = frElObj(d, emailIndex);
        Control* name = frElObj(d, nameIndex);
        if (!email || !name) return fail("the Clients elements are not on the canvas");
        QTest::mouseClick(&email->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        if (d.NameTxt.Text() != "E-mail") return fail("the panel does not show \"E-mail\"");

        // The name on the special page.
        if (!clickPage(d, "spec")) fail("the special page does not open");
        d.NameTxt.setFocus();
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, "Mail address");
        idle();
        shot("panel-spec");
        checkLayout(d, "special page");
        // The tip.
        if (!clickPage(d, "tooltiptext")) fail("the tooltip page does not open");
        TextBox& tip = (*d.LText1)[0];
        if (!tip.isVisible()) return fail("the tooltip box is not shown");
        QTest::keyClicks(&tip, "Where we write to");
        shot("panel-tip");
        checkLayout(d, "tooltip page");
        // Border and back colour.
        if (!clickPage(d, "comm")) fail("the common page does not open");
        if (!d.BorderCombo.isVisible() || !d.ColPic1.isVisible()) return fail("the common page shows no border or colour");
        d.BorderCombo.setFocus();
        d.BorderCombo.SetListIndex(2);
        QTest::mouseClick(&d.ColPic1, Qt::LeftButton, {}, QPoint(5, 5));
        idle();
        shot("panel-common");
        checkLayout(d, "common page");
        // A scaling button.
        if (!clickPage(d, "scal")) fail("the scaling page does not open");
        if (!d.ScButt[2].isVisible()) return fail("the scaling buttons are not shown");
        QTest::mouseClick(&d.ScButt[2], Qt::LeftButton, {}, QPoint(3, 3));
        idle();
        shot("panel-scaling");
        checkLayout(d, "scaling page");
        // The position page shows the sheet list.
        if (!clickPage(d, "pos")) fail("the position page does not open");
        if (!d.tabList[1].isVisible()) fail("the position page shows no sheet list");
        shot("panel-position");
        checkLayout(d, "position page");
        // Visible to no one.
        if (!clickPage(d, "rules")) fail("the rules page does not open");
        if (!d.evCombo[0].isVisible()) return fail("the visibility row is not shown");
        d.evCombo[0].SetListIndex(1);
        idle();
        shot("panel-rules");
        checkLayout(d, "rules page");
        // The system page.
        if (!clickPage(d, "system")) fail("the system page does not open");
        if (!d.evSystemCheck->isVisible()) fail("the system page shows no system-field box");
        shot("panel-system");
        checkLayout(d, "system page");

        // Another element and back.
        QTest::mouseClick(&name->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        QTest::mouseClick(&email->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        if (d.NameTxt.Text() != "Mail address") fail("the new name did not come back: " + d.NameTxt.Text());
        if (tip.Text() != "Where we write to") fail("the tip did not come back: " + tip.Text());
        if (d.BorderCombo.ListIndex() != 2) fail("the border did not come back");
        if (d.ColPic1.BackColor() != uiRGB(0, 128, 255)) fail("the back colour did not come back");
        if (d.ScButt[2].Tag != "1" || d.ScButt[0].Tag != "0") fail("the scaling buttons did not come back");
        if (d.evCombo[0].ListIndex() != 1) fail("the visibility did not come back");
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr) << "the Tools menu has no \"Form designer...\"";
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(walk.walked)) << "the designer did not open";
    EXPECT_TRUE(walk.pickerSeen) << "a click on the back colour opened no colour picker";
    EXPECT_TRUE(failures.empty()) << failures;

    const ElementRec* e = nullptr;
    for (const ElementRec& el : FormsTable[static_cast<size_t>(clients)].elements)
        if (el.id == emailId) e = &el;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Mail address");
    EXPECT_EQ(e->borderStyle, 2);
    EXPECT_EQ(e->backColour, uiRGB(0, 128, 255));
    EXPECT_EQ(e->hScaling, 5);
    EXPECT_EQ(ParGet(e->props, "tip"), "Where we write to");
    EXPECT_EQ(ParGet(e->props, "visible_i"), "1");
}

}  // namespace
