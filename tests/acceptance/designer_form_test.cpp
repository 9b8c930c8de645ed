// Acceptance check of the designer's form-level work as a user meets it:
// "Form designer..." opens the designer on "Clients"; the user renames the
// form (its tree node follows), adds a popup-menu item (the script editor
// answered by a script), clears the form's Add-menu entry, brings an
// element to the front from the Edit menu, adds a sheet and moves an
// element onto it, orders the tab stops by rows and aligns two elements
// caught in a rubber band. The form's pages and the alignment buttons are
// shot and their layout checked. After closing, the main window's Add
// menu no longer offers the form and its record menu lists the new
// operation. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formpage.h"
#include "designer/kindpages.h"
#include "designer/selection.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "forms/hostform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"
#include "ui/toolbar.h"

namespace designer_form_acc {

using acc::mainWindow;
using acc::idle;
using acc::shot;

using acc::clickPage;

int fieldNamed(const FormRec& form, const std::string& name) {
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name && form.elements[static_cast<size_t>(i)].kind != 1)
            return i;
    return -1;
}

TEST(Accept, DesignerFormLevelSettings) {
    MainForm& m = mainWindow();
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    const int32_t clientsId = FormsTable[static_cast<size_t>(clients)].id;
    std::string failures;
    const auto fail = [&](const std::string& f) { failures += "\n" + f; };
    const auto checkLayout = [&](DesignerForm& d, const std::string& where) {
        for (const std::string& f : acc::layoutFaults(d)) fail(where + ": " + f);
    };
    // The input boxes: the popup item's caption, then the sheet's name.
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::vector<std::string> typed = {"Send greetings", "Details"};
    size_t asked = 0;
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input || asked >= typed.size()) return;
        input->Text1.setFocus();
        input->Text1.selectAll();
        QTest::keyClicks(&input->Text1, QString::fromStdString(typed[asked++]));
        idle();
        input->OkButt.click();
        idle();
    };
    // The item's script comes from a script, not from the action dialog.
    edKindDialogs().editActionScript = [](const std::string&, const std::string&, bool& cancelled) {
        cancelled = false;
        return std::string("msg\x01" "Hello");
    };
    int32_t movedId = 0;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, "Clients");
        if (d.FormFormI != clients) return fail("a click on \"Clients\" did not put it on the canvas");
        FormPage& p = edFormPage(d);
        const FormRec& form = FormsTable[static_cast<size_t>(clients)];

        // The name and the Add-menu entry on the form's own page.
        if (!clickPage(d, "spec")) fail("the form's special page does not open");
        d.NameTxt.setFocus();
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, "Customers");
        idle();
        if (d.FormsList.Node("form" + std::to_string(clients - 1)).Text() != "Customers")
            fail("the tree node does not follow the new name");
        if (!p.FolderCheck1->isVisible()) return fail("the Add-menu box is not shown");
        QTest::mouseClick(p.FolderCheck1, Qt::LeftButton, {}, QPoint(6, p.FolderCheck1->height() / 2));
        idle();
        shot("form-spec");
        checkLayout(d, "form special page");
        // The popup menu.
        if (!clickPage(d, "tooltiptext")) fail("the popup menu page does not open");
        if (!p.FormPopupMenuLabel0->isVisible()) fail("no hint on an empty popup menu");
        QTest::mouseClick(p.FormPopupButts->ButtonWidget("add"), Qt::LeftButton);
        idle();
        if (p.FormPopupMenuList->ListCount() != 1 || !p.FormPopupMenuList->isVisible())
            fail("the popup item was not added");
        shot("form-popup");
        checkLayout(d, "popup menu page");
        // The common page with the background and shadow row.
        if (!clickPage(d, "comm")) fail("the common page does not open");
        if (!p.FormBackButt->isVisible() || !p.FormCheck1->isVisible()) fail("no background picture row");
        shot("form-common");
        checkLayout(d, "form common page");

        // An element to the front from the Edit menu.
        const int notes = fieldNamed(form, "Notes");
        if (notes < 0) return fail("no Notes field");
        QTest::mouseClick(&frElObj(d, notes)->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        d.mnuOrder2->Item(0).trigger();
        idle();

        // A sheet on the form's sheets page, an element moved onto it.
        // A click on the empty canvas selects the form again.
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(d.MainPic.width() - 6, d.MainPic.height() - 6));
        idle();
        if (DesState.PanelKind != -1) {
            fail("a click on the empty canvas did not select the form");
            edSelectElement(-1, 0);
        }
        if (!clickPage(d, "pos")) fail("the sheets page does not open");
        QTest::mouseClick(&d.tabAddButt, Qt::LeftButton);
        idle();
        shot("form-sheets");
        checkLayout(d, "sheets page");
        if (form.sheetCount != 2) return fail("the sheet was not added");
        const int mail = fieldNamed(form, "E-mail");
        if (mail < 0) return fail("no E-mail field");
        movedId = form.elements[static_cast<size_t>(mail)].id;
        QTest::mouseClick(&frElObj(d, mail)->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        d.mnuEpSheet->Item(2).trigger();
        idle();
        shot("form-second-sheet");

        // The tab stops by rows.
        edSelectElement(-1, 0);
        if (!clickPage(d, "tabs")) fail("the tab order page does not open");
        QTest::mouseClick(&(*d.tabOrdButt)[3], Qt::LeftButton);
        idle();
        shot("form-taborder");
        checkLayout(d, "tab order page");

        // Back on the first sheet, a band around two fields, aligned right.
        if (!clickPage(d, "pos")) fail("the sheets page does not open again");
        d.tabList[0].SetSelectedItem(d.tabList[0].ItemAt(1));
        emit d.tabList[0].ItemClick(d.tabList[0].ItemAt(1));
        idle();
        const int name = fieldNamed(form, "Name"), contact = fieldNamed(form, "Contact person");
        if (name < 0 || contact < 0) return fail("no Name or Contact person field");
        const ElementRec& a = form.elements[static_cast<size_t>(name)];
        const ElementRec& b = form.elements[static_cast<size_t>(contact)];
        const int l = std::min(a.left, b.left), t = std::min(a.top, b.top);
        const int r = std::max(a.left + a.width, b.left + b.width), bt = std::max(a.top + a.height, b.top + b.height);
        const QPoint from(uiTwipsToPx(l) + 1, uiTwipsToPx(t) + 1), to(uiTwipsToPx(r) - 1, uiTwipsToPx(bt) - 1);
        QTest::mousePress(&d.MainPic, Qt::LeftButton, {}, from);
        QTest::mouseMove(&d.MainPic, from + QPoint(6, 6));
        QTest::mouseMove(&d.MainPic, to);
        QTest::mouseRelease(&d.MainPic, Qt::LeftButton, {}, to);
        idle();
        if (!d.msSelPic.isVisible()) return fail("the band made no multi-selection");
        for (int i = 0; i < 8; ++i)
            if (!d.AlignButt2[i].isVisible()) fail("alignment button " + std::to_string(i) + " is not shown");
        shot("form-align-before");
        checkLayout(d, "multi-selection");
        const int32_t right = DesState.MultiSelBox.right;
        QTest::mouseClick(&d.AlignButt2[1], Qt::LeftButton);
        idle();
        shot("form-align-right");
        if (a.left + a.width != right || b.left + b.width != right) fail("the two fields are not aligned right");
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    edResetKindDialogs();
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_EQ(asked, 2u) << "the caption and the sheet name were not asked";

    const int32_t fi = acc::formSlotNamed("Customers");
    ASSERT_GT(fi, 0) << failures;
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    EXPECT_EQ(form.id, clientsId);
    EXPECT_EQ(ParGet(form.props, "hide_add_menu"), "1");
    EXPECT_EQ(ParGet(form.props, "pmenu_0_name"), "Send greetings");
    EXPECT_FALSE(ParGet(form.props, "zorder").empty());
    for (const ElementRec& e : form.elements)
        if (e.id == movedId && form.sheetCount > 1) {
            EXPECT_EQ(e.sheetId, form.sheets[1].id);
        }

    // The Add menu no longer offers the form; a client's record menu lists
    // the operation.
    acc::prepareMenu(*m.mnuAdd);
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i)
        if (m.mnuAddRec2.Item(i).text() == QStringLiteral("Customers") && m.mnuAddRec2.Item(i).isVisible())
            fail("the Add menu still offers the form");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    m.PopUpRecordMenu(true, true);
    if (!m.mnuRecUserOp.Exists(0) || m.mnuRecUserOp.Item(0).text() != QStringLiteral("Send greetings"))
        fail("the record menu does not list the new operation");
    shot("form-main-window");
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace designer_form_acc
