// The form-level work on the real main window and a copy of the demo
// database: the designer opened from its menu entry on "Clients"; the form
// renamed (its tree node follows), a popup-menu item added with the script
// editor scripted, its Add-menu entry cleared, an element brought to the
// front, a sheet added and an element moved onto it, the tab stops ordered
// by rows and two band-selected elements aligned. After closing, the main
// window's Add menu no longer offers the form, its record menu lists the
// new operation and the records hold the changes.
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "designer/band.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formpage.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "designer/paneldialogs.h"
#include "designer/selection.h"
#include "designer/sheets.h"
#include "fake_services.h"
#include "forms/hostform.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/toolbar.h"
#include "ui_harness.h"

namespace formdesign_demo {

class FormDesignDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        edUnloadDesigner();
        edResetPanelDialogs();
        edResetKindDialogs();
        DemoWindowTest::TearDown();
    }
};

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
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

int indexNamed(const FormRec& form, const std::string& name) {
    for (size_t i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == name && form.elements[i].kind != 1) return static_cast<int>(i);
    return -1;
}

TEST_F(FormDesignDemoTest, TheClientsFormIsReworkedAtFormLevel) {
    copyDemo("formdesign.zqd");
    MainForm& m = start();
    const int32_t clients = formNamed("Clients");
    ASSERT_GT(clients, 0);
    const int32_t clientsId = FormsTable[static_cast<size_t>(clients)].id;

    kzmtest::FakeInputBox input;
    kzmtest::ScriptedModals modals;
    edKindDialogs().editActionScript = [](const std::string&, const std::string& vars, bool& cancelled) {
        EXPECT_EQ(vars, "recs");
        cancelled = false;
        return std::string("msg\x01" "Hello");
    };
    int32_t movedId = 0, frontId = 0;
    bool walked = false;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        clickNode(d, "Clients");
        ASSERT_EQ(d.FormFormI, clients);
        ASSERT_EQ(DesState.PanelKind, -1);
        FormPage& p = edFormPage(d);

        // The name; the tree node follows as the user types.
        clickPage(d, "spec");
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, "Customers");
        EXPECT_EQ(d.FormsList.Node("form" + std::to_string(clients - 1)).Text(), "Customers");
        EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" - Customers"))) << d.windowTitle().toStdString();
        // Off the Add menu.
        ASSERT_EQ(p.FolderCheck1->Value(), 1);
        QTest::mouseClick(p.FolderCheck1, Qt::LeftButton, {}, QPoint(6, p.FolderCheck1->height() / 2));
        EXPECT_EQ(p.FolderCheck1->Value(), 0);
        // New records to the main folder: its path reads "Root".
        QTest::mouseClick(p.FolderCheck0, Qt::LeftButton, {}, QPoint(6, p.FolderCheck0->height() / 2));
        ASSERT_TRUE(p.FormFolderButt->isEnabled());
        edKindDialogs().selectFolder = [](int32_t, const std::string&) { return 3; };
        QTest::mouseClick(p.FormFolderButt, Qt::LeftButton);
        EXPECT_EQ(p.FormFolderButt->Caption(), "Root");

        // A popup-menu item.
        clickPage(d, "tooltiptext");
        ASSERT_FALSE(p.FormPopupMenuLabel0->isHidden());
        input.answer("Send greetings");
        p.FormPopupButts->Press("add");
        ASSERT_EQ(p.FormPopupMenuList->ListCount(), 1);
        EXPECT_FALSE(p.FormPopupMenuList->isHidden());

        // An element to the front from the Edit menu.
        const FormRec& form = FormsTable[static_cast<size_t>(clients)];
        const int notes = indexNamed(form, "Notes");
        ASSERT_GE(notes, 0);
        frontId = form.elements[static_cast<size_t>(notes)].id;
        clickElement(d, notes);
        d.mnuOrder2->Item(0).trigger();

        // A sheet, and the e-mail field moved onto it.
        edSelectElement(-1, 0);
        clickPage(d, "pos");
        input.answer("Details");
        QTest::mouseClick(&d.tabAddButt, Qt::LeftButton);
        ASSERT_EQ(form.sheetCount, 2);
        const int mail = indexNamed(form, "E-mail");
        ASSERT_GE(mail, 0);
        movedId = form.elements[static_cast<size_t>(mail)].id;
        clickElement(d, mail);
        d.mnuEpSheet->Item(2).trigger();
        EXPECT_EQ(d.FormFormPart, 1) << "the designer shows the sheet the element went to";

        // The tab stops by rows.
        clickPage(d, "tabs");
        QTest::mouseClick(&(*d.tabOrdButt)[3], Qt::LeftButton);

        // Back on the first sheet: a band around "Name" and "Contact person",
        // then both aligned on the right.
        edSelectElement(-1, 0);
        clickPage(d, "pos");
        d.tabList[0].SetSelectedItem(d.tabList[0].ItemAt(1));
        edSheetListClick(0);
        ASSERT_EQ(d.FormFormPart, 0);
        const int name = indexNamed(form, "Name"), contact = indexNamed(form, "Contact person");
        ASSERT_GE(name, 0);
        ASSERT_GE(contact, 0);
        const ElementRec& a = form.elements[static_cast<size_t>(name)];
        const ElementRec& b = form.elements[static_cast<size_t>(contact)];
        const int l = std::min(a.left, b.left), t = std::min(a.top, b.top);
        const int r = std::max(a.left + a.width, b.left + b.width), bt = std::max(a.top + a.height, b.top + b.height);
        const QPoint from(l / TwipsPerPixel + 1, t / TwipsPerPixel + 1), to(r / TwipsPerPixel - 1, bt / TwipsPerPixel - 1);
        QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, from);
        QTest::mouseMove(&d.MainPic, from + QPoint(6, 6));
        QTest::mouseMove(&d.MainPic, to);
        QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, to);
        ASSERT_TRUE(d.msSelPic.isVisible());
        ASSERT_EQ(d.msList.ListCount(), 2);
        const int32_t right = DesState.MultiSelBox.right;
        QTest::mouseClick(&d.AlignButt2[1], Qt::LeftButton);
        EXPECT_EQ(a.left + a.width, right);
        EXPECT_EQ(b.left + b.width, right);
        walked = true;
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    ASSERT_TRUE(walked);

    const int32_t fi = formNamed("Customers");
    ASSERT_GT(fi, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    EXPECT_EQ(form.id, clientsId);
    EXPECT_EQ(ParGet(form.props, "hide_add_menu"), "1");
    EXPECT_EQ(ParGet(form.props, "root_default_use"), "1");
    EXPECT_EQ(ParGet(form.props, "root_default_id"), "3");
    EXPECT_EQ(ParGet(form.props, "pmenu_n"), "1");
    EXPECT_EQ(ParGet(form.props, "pmenu_0_name"), "Send greetings");
    EXPECT_EQ(ParGet(form.props, "pmenu_0_script"), "msg\x01" "Hello");
    EXPECT_EQ(ParGet(form.props, "zorder").rfind(std::to_string(frontId) + " ", 0), 0u) << ParGet(form.props, "zorder");
    ASSERT_EQ(form.sheetCount, 2);
    EXPECT_EQ(form.sheets[1].name, "Details");
    for (const ElementRec& e : form.elements) {
        if (e.id == movedId) {
            EXPECT_EQ(e.sheetId, form.sheets[1].id);
        }
    }

    // The tab stops by rows: in the order of their numbers, from the top down.
    std::vector<std::pair<int32_t, int32_t>> stops;
    for (int i = 0; i < form.elementCount; ++i) {
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        if (e.kind != 1 && e.kind != 11 && e.kind != 12) stops.emplace_back(ParGetNum(e.props, "tabo"), e.top);
    }
    std::sort(stops.begin(), stops.end());
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].first, static_cast<int32_t>(i));
        if (i > 0) EXPECT_LE(stops[i - 1].second, stops[i].second) << i;
    }

    // The Add menu offers the form no more.
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i) {
        QAction& item = m.mnuAddRec2.Item(i);
        if (item.text() == QStringLiteral("Customers")) {
            EXPECT_FALSE(item.isVisible());
        }
    }
    // The record menu of a client lists the operation.
    ASSERT_TRUE(openFolder("Clients"));
    ASSERT_EQ(RecordNow.formId, clientsId);
    m.PopUpRecordMenu(true, true);
    ASSERT_TRUE(m.mnuRecUserOp.Exists(0));
    EXPECT_EQ(m.mnuRecUserOp.Item(0).text(), QStringLiteral("Send greetings"));
}

}  // namespace formdesign_demo
