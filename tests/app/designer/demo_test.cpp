// The designer on the real main window and a copy of the demo database: the
// form-editor entry of the Tools menu opens it, a click on the "Orders" node
// puts that form on the canvas in design mode, a click on an element selects
// it (handles and its name in the panel), closing gives the main window its
// record on its rebuilt form; the action "editor" opens the same window.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "demowin_fixture.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

class DesignerDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        edUnloadDesigner();
        DemoWindowTest::TearDown();
    }
};

// The FormsTable position of the form named name (0 none).
int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

TEST_F(DesignerDemoTest, TheFormEditorEntryOpensTheDesignerOnTheOrdersForm) {
    copyDemo("designer.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    HostForm* main = frMainHost();
    ASSERT_NE(main, nullptr);
    const int32_t clientsForm = main->FormFormI;
    const int32_t shownRecord = RecordNow.id;
    ASSERT_GT(clientsForm, 0);
    ASSERT_GT(shownRecord, 0);
    ASSERT_TRUE(m.mnuDesigner.Item(0).isEnabled());

    kzmtest::ScriptedModals modals;
    bool walked = false;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        EXPECT_EQ(DesignerOpen, -1);
        EXPECT_EQ(d.FormFormI, -1);  // nothing on the canvas yet
        // A user's click on the "Orders" node.
        TreeNode orders;
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i)
            if (d.FormsList.NodeAt(i).Text() == "Orders") orders = d.FormsList.NodeAt(i);
        ASSERT_TRUE(orders);
        QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(orders).center());
        ASSERT_EQ(d.FormFormI, formNamed("Orders"));
        // Its element controls lie on the canvas; the first text field.
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        Control* first = frElObj(d, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->widget().isVisible());
        EXPECT_EQ(first->widget().parentWidget(), &d.MainPic);
        // A click on it: the handles around it, its name in the panel.
        QTest::mouseClick(&first->widget(), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(DesState.SelKind, form.elements[0].kind);
        EXPECT_EQ(DesState.SelElIndex, 0);
        EXPECT_TRUE(d.designer->SelPic[0].isVisible());
        EXPECT_NEAR(d.designer->SelPic[5].Left(),
                    d.MainPic.Left() + first->Left() - 100 + (d.MainPic.BorderStyle() ? 20 : 0), TwipsPerPixel);
        EXPECT_EQ(d.NameTxt.Text(), form.elements[0].name);
        // In design mode the control takes no typing.
        auto* box = dynamic_cast<TextBox*>(first);
        if (box) {
            const std::string before = box->Text();
            QTest::keyClicks(box, "abc");
            EXPECT_EQ(box->Text(), before);
        }
        walked = true;
        d.close();  // the close box
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    EXPECT_TRUE(walked);
    EXPECT_EQ(DesignerOpen, 0);
    // The main window shows its record on its form placed anew.
    EXPECT_EQ(main->FormFormI, clientsForm);
    EXPECT_EQ(ShownFormI, clientsForm);
    EXPECT_EQ(HostNow, main);
    EXPECT_EQ(main->FormRecordID, shownRecord);
    Control* title = frElObj(*main, 0);
    ASSERT_NE(title, nullptr);
    auto* titleBox = dynamic_cast<TextBox*>(title);
    ASSERT_NE(titleBox, nullptr);
    EXPECT_EQ(titleBox->Text(), "Nordlicht GmbH");

    // The action "editor" opens the same window.
    DesignerForm* first = &edDesignerForm();
    modals.expect("DesignerForm", [&](QWidget& w) {
        EXPECT_EQ(&w, static_cast<QWidget*>(first));
        w.close();
    });
    RecordRec record = RecordNow;
    bbRunActionLine(bbBuildActionLine("editor", {}), record, nullptr, 0);
    modals.verifyAllConsumed();
}

}  // namespace
