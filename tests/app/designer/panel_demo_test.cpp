// The property panel on the real main window and a copy of the demo
// database: the designer opened from its menu entry, the "Clients" form and
// its "E-mail" element chosen with the mouse, then name, tip, border, back
// colour (the colour picker answered as a user would), a scaling button,
// the change script (the script editor scripted) and the visibility for
// chosen groups changed on the panel's pages; another element and back
// shows every value again, and after closing the element record holds them.
#include <QApplication>
#include <QColorDialog>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "designer/paneldialogs.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

class PanelDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        edUnloadDesigner();
        edResetPanelDialogs();
        edResetPanelBranches();
        DemoWindowTest::TearDown();
    }
};

int32_t clientsFormNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

const ElementRec* elementWithId(int32_t formIndex, int32_t id) {
    for (const ElementRec& e : FormsTable[static_cast<size_t>(formIndex)].elements)
        if (e.id == id) return &e;
    return nullptr;
}

void clickNode(DesignerForm& d, const std::string& text) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == text) {
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
            return;
        }
    }
    ADD_FAILURE() << "no node " << text;
}

// A click on a page entry of the page list.
void clickPage(DesignerForm& d, const char* key) {
    const ListItem item = d.ElPropList.Item(key);
    ASSERT_TRUE(item) << key;
    const QPoint at(uiTwipsToPx(item.Left() + item.Width() / 2), uiTwipsToPx(item.Top() + item.Height() / 2));
    QTest::mouseClick(d.ElPropList.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(d.ElPropList.SelectedItem().Key(), key);
}

void clickElement(DesignerForm& d, int elementIndex) {
    Control* c = frElObj(d, elementIndex);
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(&c->widget(), Qt::LeftButton, {}, QPoint(4, 4));
}

TEST_F(PanelDemoTest, TheEmailElementsPropertiesAreChangedOnThePanelAndKept) {
    copyDemo("panel.zqd");
    MainForm& m = start();
    ASSERT_TRUE(m.mnuDesigner.Item(0).isEnabled());
    const int32_t clients = clientsFormNamed("Clients");
    ASSERT_GT(clients, 0);
    int32_t emailId = 0;
    int emailIndex = -1, otherIndex = -1;
    const FormRec& form = FormsTable[static_cast<size_t>(clients)];
    for (size_t i = 0; i < form.elements.size(); ++i) {
        if (form.elements[i].name == "E-mail") {
            emailId = form.elements[i].id;
            emailIndex = static_cast<int>(i);
        } else if (otherIndex < 0 && form.elements[i].kind == 2) {
            otherIndex = static_cast<int>(i);
        }
    }
    ASSERT_GT(emailId, 0);
    ASSERT_GE(otherIndex, 0);

    // The scripted dialogs: the script editor and the group chooser.
    edPanelDialogs().editActionScript = [](const std::string&, const std::string& names) {
        EXPECT_EQ(names, "old_value");
        return std::string("msg\x01" "Changed");
    };
    edPanelDialogs().pickGroups = [](const std::string&) { return std::string("1"); };
    // The element kind's own page opens the change event (the kind pages
    // do so in the program).
    const int16_t emailKind = form.elements[static_cast<size_t>(emailIndex)].kind;
    edSetPanelBranch(emailKind, PanelBranch{[] { edDesignerForm().ElPropList.Item("onchange").SetGhosted(false); }, {}});

    kzmtest::ScriptedModals modals;
    bool walked = false;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        clickNode(d, "Clients");
        ASSERT_EQ(d.FormFormI, clients);
        clickElement(d, emailIndex);
        ASSERT_EQ(d.NameTxt.Text(), "E-mail");

        // The name (special page), the tip.
        clickPage(d, "spec");
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, "Mail address");
        clickPage(d, "tooltiptext");
        ASSERT_FALSE((*d.LText1)[0].isHidden());
        QTest::keyClicks(&(*d.LText1)[0], "Where we write to");
        // Border and back colour on the common page.
        clickPage(d, "comm");
        d.BorderCombo.SetListIndex(2);
        modals.expect("ColorPickDialog", [](QWidget& picker) {
            auto& dialog = static_cast<QColorDialog&>(picker);
            dialog.setCurrentColor(QColor(0, 128, 255));
            dialog.accept();
        });
        QTest::mouseClick(&d.ColPic1, Qt::LeftButton, {}, QPoint(5, 5));
        // The third button across.
        clickPage(d, "scal");
        QTest::mouseClick(&d.ScButt[2], Qt::LeftButton, {}, QPoint(3, 3));
        // The change event runs a script.
        clickPage(d, "onchange");
        ASSERT_FALSE(d.ocCombo[0].isHidden());
        d.ocCombo[0].SetListIndex(1);
        ASSERT_TRUE(d.ocButt[0].isEnabled());
        QTest::mouseClick(&d.ocButt[0], Qt::LeftButton);
        // Visible to the chosen groups.
        clickPage(d, "rules");
        d.evCombo[0].SetListIndex(3);
        QTest::mouseClick(&d.evButt[0], Qt::LeftButton);

        // Another element and back: everything is loaded again.
        clickElement(d, otherIndex);
        EXPECT_NE(d.NameTxt.Text(), "Mail address");
        clickElement(d, emailIndex);
        EXPECT_EQ(d.NameTxt.Text(), "Mail address");
        EXPECT_EQ((*d.LText1)[0].Text(), "Where we write to");
        EXPECT_EQ(d.BorderCombo.ListIndex(), 2);
        EXPECT_EQ(d.ColPic1.BackColor(), uiRGB(0, 128, 255));
        EXPECT_EQ(d.ScButt[0].Tag, "0");
        EXPECT_EQ(d.ScButt[1].Tag, "1");
        EXPECT_EQ(d.ScButt[2].Tag, "1");
        EXPECT_EQ(d.ocCombo[0].ListIndex(), 1);
        EXPECT_EQ(d.ocButt[0].Tag, "msg\x01" "Changed");
        EXPECT_EQ(d.evCombo[0].ListIndex(), 3);
        EXPECT_EQ(d.evCombo[0].Tag, "1");
        walked = true;
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    EXPECT_TRUE(walked);

    const ElementRec* e = elementWithId(clients, emailId);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Mail address");
    EXPECT_EQ(e->borderStyle, 2);
    EXPECT_EQ(e->backColour, uiRGB(0, 128, 255));
    EXPECT_EQ(e->hScaling, 5);
    EXPECT_EQ(ParGet(e->props, "tip"), "Where we write to");
    EXPECT_EQ(ParGet(e->props, "onchange_use"), "1");
    EXPECT_EQ(ParGet(e->props, "onchange"), "msg\x01" "Changed");
    EXPECT_EQ(ParGet(e->props, "visible_i"), "3");
    EXPECT_EQ(ParGet(e->props, "visible_groups"), "1");
}

}  // namespace
