// Acceptance check of the form designer as a user meets it: the Tools
// menu's "Form designer..." opens it over the main window; a click on the
// "Orders" form in its tree puts that form on the canvas; a click on one of
// its elements shows the handles around it and its name in the panel; the
// close box closes the designer, and the main window shows its record again
// on its form. See docs/acceptance.md.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "forms/formglobals.h"
#include "designerwalk.h"
#include "harness.h"
#include "layout.h"
#include "responder.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/modal.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Drives the designer when it opens modally; every other window goes to
// the run's responder.
// A visible text box of the main window's form holding text.
QLineEdit* mainFormBox(const std::string& text) {
    HostForm* main = frMainHost();
    if (!main) return nullptr;
    for (QLineEdit* e : main->MainPic.findChildren<QLineEdit*>())
        if (e->isVisible() && e->text() == QString::fromStdString(text)) return e;
    return nullptr;
}

TEST(Accept, DesignerPath) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    HostForm* main = frMainHost();
    ASSERT_NE(main, nullptr);
    const int32_t mainForm = main->FormFormI;
    const int32_t record = main->FormRecordID;
    ASSERT_GT(record, 0) << "the Clients folder shows no record";
    const std::string title = "Nordlicht GmbH";  // the first client of the demo database
    ASSERT_NE(mainFormBox(title), nullptr) << "the main window's form does not show the first client";
    shot("designer-before");

    std::string failures;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        shot("designer-opened");
        if (d.FormFormI != -1) failures += "\nthe canvas shows a form before one was chosen";
        for (const std::string& f : acc::layoutFaults(d)) failures += "\nopened: " + f;
        // A click on the "Orders" node of the forms tree.
        TreeNode orders;
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i)
            if (d.FormsList.NodeAt(i).Text() == "Orders") orders = d.FormsList.NodeAt(i);
        if (!orders) {
            failures += "\nthe forms tree has no node \"Orders\"";
            return;
        }
        QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(orders).center());
        idle();
        shot("designer-orders");
        if (d.FormFormI < 1 || FormsTable[static_cast<size_t>(d.FormFormI)].name != "Orders") {
            failures += "\na click on \"Orders\" did not put that form on the canvas";
            return;
        }
        for (const std::string& f : acc::layoutFaults(d)) failures += "\nOrders on the canvas: " + f;
        if (d.windowTitle().indexOf(QStringLiteral("Orders")) < 0)
            failures += "\nthe caption does not name the form: " + d.windowTitle().toStdString();
        // A click on the form's first text field.
        const FormRec& form = FormsTable[static_cast<size_t>(d.FormFormI)];
        Control* field = frElObj(d, 0);
        if (!field || !field->widget().isVisible()) {
            failures += "\nthe first element of Orders is not on the canvas";
            return;
        }
        QWidget& w = field->widget();
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        shot("designer-element");
        if (DesState.SelKind != form.elements[0].kind || DesState.SelElIndex != 0)
            failures += "\nthe click did not select the element";
        for (int h = 0; h < kHandles; ++h)
            if (!d.designer->SelPic[h].isVisible()) failures += "\nhandle " + std::to_string(h) + " is not shown";
        const QRect around = w.geometry().translated(d.MainPic.pos());
        const QRect corner = d.designer->SelPic[0].geometry();
        if (std::abs(corner.left() - around.right() - 1) > 1 || std::abs(corner.top() - around.bottom() - 1) > 1)
            failures += "\nthe bottom-right handle is not at the element's corner";
        if (d.NameTxt.Text() != form.elements[0].name || !d.NameTxt.isVisible())
            failures += "\nthe panel does not show the element's name \"" + form.elements[0].name + "\"";
        // Typing into the element changes nothing in design mode.
        if (auto* box = qobject_cast<QLineEdit*>(&w)) {
            const QString before = box->text();
            QTest::keyClicks(box, QStringLiteral("xyz"));
            if (box->text() != before) failures += "\nthe text box took typing in design mode";
        }
        // The close box.
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr) << "the Tools menu has no \"Form designer...\"";
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled()) << "\"Form designer...\" is disabled";
    entry->trigger();
    idle();
    shot("designer-closed");
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_EQ(DesignerOpen, 0) << "the designer is still open";
    EXPECT_TRUE(ACC_EVENTUALLY(!edDesignerForm().isVisible()));
    EXPECT_EQ(main->FormFormI, mainForm);
    EXPECT_EQ(main->FormRecordID, record);
    EXPECT_NE(mainFormBox(title), nullptr) << "after the designer closed the main window does not show its record";
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
