// Acceptance checks of the new-folder and new-database wizards as a user
// reaches them. The new-folder wizard: the Add
// menu's wizard entry on the Clients folder, the HTML page option, a name
// typed, Finish; the text-formula editor asks for the page's text, and the
// main window then shows the new page folder. See docs/acceptance.md.
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "designer/tfform.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/openfront.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "startup/welcome.h"
#include "steps.h"
#include "ui/geometry.h"
#include "wizards/newdbpage.h"
#include "wizards/newfolderpage.h"
#include "wizards/newformpage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The shown text box of the main window's form holding text, if any.
QLineEdit* formBoxShowing(const QString& text) {
    for (QLineEdit* box : acc::mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text() == text) return box;
    return nullptr;
}

}  // namespace

TEST(Accept, NewFolderWizardMakesAPageFolder) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t parent = RootNow.parentId;
    acc::prepareMenu(*m.mnuAdd);
    QAction& item = m.mnuAddFolder.Item(2);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isVisible() && item.isEnabled())) << "Add shows no enabled folder wizard entry";

    std::string failures;
    acc::PathResponder path({kWizardObjectName, "TFForm"});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFolderPage*>(wiz.Page());
        idle();
        shot("wizard-new-folder-opened");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        // A click on the option's round button, as a user clicks it.
        QTest::mouseClick(&page.RootOpt[1], Qt::LeftButton, {}, QPoint(8, page.RootOpt[1].height() / 2));
        idle();
        page.RootText[0].setFocus();
        page.RootText[0].selectAll();
        QTest::keyClicks(&page.RootText[0], QStringLiteral("Welcome page"));
        shot("wizard-new-folder-filled");
        click(wiz.FinButt);
    });
    path.expect("TFForm", [&](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        f.CodeText.setFocus();
        QTest::keyClicks(&f.CodeText, QStringLiteral("Hello from the wizard"));
        click(f.OkButt);
    });
    item.trigger();
    idle();
    shot("wizard-new-folder-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(RootNow.name, "Welcome page");
    EXPECT_EQ(RootNow.parentId, parent);
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "1");
    EXPECT_EQ(ParGet(made.props, "html_text"), "Hello from the wizard");
}

// File > New database with the wizard: the Contacts data type, one field
// deleted, a date field added, the file in the run's home; the main window
// then holds the new database, whose first form has the fields, the hint
// and the two buttons, and the database reopens with them.
TEST(Accept, NewDatabaseWizardMakesADatabaseWithItsFirstForm) {
    MainForm& m = acc::mainWindow();
    const QString target = acc::runPaths().home + "/made/Contacts.zqd";
    std::vector<std::string> fields;
    std::string failures;
    acc::PathResponder path({kWizardObjectName});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewDbPage*>(wiz.Page());
        idle();
        shot("wizard-new-db-choice");
        click(wiz.NextButt);
        for (int i = 0; i < page.NewDBDTCombo.ListCount(); ++i)
            if (page.NewDBDTCombo.List(i) == "Contacts") page.NewDBDTCombo.SetListIndex(i);
        idle();
        shot("wizard-new-db-type");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        click(wiz.NextButt);
        // The second field goes.
        QTest::mouseClick(page.NewDBFields.viewport(), Qt::LeftButton, {},
                          page.NewDBFields.NodeRectPx(page.NewDBFields.NodeAt(2)).center());
        idle();
        click(page.NewDBButt[1]);
        // A date field is added.
        acc::PathResponder add({"SelectFieldForm", "InputForm"});
        add.expect("SelectFieldForm", [](QWidget& pick) {
            auto& f = static_cast<SelectFieldForm&>(pick);
            for (int i = 0; i < f.lv1.Count(); ++i)
                if (f.lv1.Text(i) == "Date") f.lv1.Select(i);
            idle();
            click(f.OkButt);
        });
        add.expect("InputForm", [](QWidget& input) {
            auto& f = static_cast<InputForm&>(input);
            f.Text1.SetText("Met on");
            f.OkButt.Press();
        });
        click(page.NewDBButt[2]);
        failures += add.problems();
        idle();
        shot("wizard-new-db-fields");
        for (const FirstFormField& f : page.NewDBFieldList) fields.push_back(f.name);
        click(wiz.NextButt);
        page.setPath(target);
        idle();
        shot("wizard-new-db-place");
        click(wiz.FinButt);
    });
    ASSERT_TRUE(acc::chooseNewDbWizard()) << "File shows no enabled wizard entry";
    shot("wizard-new-db-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    const auto check = [&fields](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GE(Head.formCount, 1);
        const FormRec& form = FormsTable[1];
        EXPECT_EQ(form.name, "Contacts");
        ASSERT_GE(fields.size(), 2u);
        ASSERT_GE(form.elementCount, static_cast<int16_t>(fields.size() + 3));
        for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(form.elements[i].name, fields[i]);
        EXPECT_EQ(fields.back(), "Met on");
        EXPECT_EQ(form.elements[static_cast<size_t>(form.elementCount - 2)].kind, ekButton);
        EXPECT_EQ(form.elements[static_cast<size_t>(form.elementCount - 1)].kind, ekButton);
    };
    check("made");

    // A record of the new form from the Add menu, a value typed into its
    // first field and saved with Ctrl+S.
    QAction* add = nullptr;
    acc::prepareMenu(*m.mnuAdd);
    for (int i = 0; m.mnuAddRec2.Exists(i) && !add; ++i)
        if (m.mnuAddRec2.Item(i).isVisible() && m.mnuAddRec2.Item(i).isEnabled()) add = &m.mnuAddRec2.Item(i);
    ASSERT_NE(add, nullptr) << "the Add menu offers no form of the new database";
    add->trigger();
    idle();
    const int32_t fieldId = FormsTable[1].elements[0].id;
    Control* control = frElObj(m, 0);
    auto* box = control ? qobject_cast<QLineEdit*>(&control->widget()) : nullptr;
    ASSERT_NE(box, nullptr) << "the new record shows no text box for " << fields[0];
    ASSERT_TRUE(box->isVisible());
    const QString typed = QStringLiteral("Ada Lovelace");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    idle();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("wizard-new-db-record-saved");
    const int32_t recordId = RecordNow.id;
    ASSERT_GT(recordId, 0) << "the added record was not stored";
    const QString folder = QString::fromStdString(RootNow.name);
    {
        RecordRec stored;
        neLoadAdRec(recordId, stored, true, false);
        EXPECT_EQ(adGetFieldValue(stored, fieldId, 0, 0, {}), typed.toStdString());
    }

    // Closed with File > Close and opened again: the folder lists the record
    // and its form shows the value.
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "File > Close left the new database open";
    ASSERT_TRUE(neOpenDB(target, 0, "", ""));
    idle();
    check("reopened");
    ASSERT_TRUE(acc::selectFolder(folder)) << "no folder " << folder.toStdString() << " after reopening";
    idle();
    Grid& grid = m.MainGrid;
    const GridStore& model = std::as_const(grid.Model());
    int32_t row = -1;
    for (int32_t r = model.HeaderRows(); r < model.RowIndexCount() && row < 0; ++r)
        if (std::atoi(model.CellText(model.RowNumberAt(r), kGridIdCol).c_str()) == recordId) row = r;
    ASSERT_GE(row, 0) << "the reopened folder does not list the record";
    grid.setFocus();
    grid.SetRowIndex(row);
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
    shot("wizard-new-db-reopened");
    EXPECT_NE(formBoxShowing(typed), nullptr) << "the reopened record's form does not show the typed value";
}

// File > New database...: the Welcome window's new-database page with a
// path typed, then the form wizard in its new-database mode (three steps,
// no Cancel), the Tasks template chosen and named; the main window then
// holds the new database whose only form is the template's.
TEST(Accept, WelcomeNewDatabaseRunsTheFormWizard) {
    MainForm& m = acc::mainWindow();
    const QString target = acc::runPaths().home + "/made/Welcome.zqd";
    std::string failures;
    int steps = 0;
    bool cancelEnabled = true;
    acc::PathResponder path({"WelcomeForm", kWizardObjectName});
    path.expect("WelcomeForm", [&](QWidget& w) {
        auto& welcome = static_cast<WelcomeForm&>(w);
        idle();
        shot("wizard-welcome-new-page");
        welcome.NewDBText[0].setFocus();
        welcome.NewDBText[0].selectAll();
        QTest::keyClicks(&welcome.NewDBText[0], target);
        idle();
        click(welcome.NewDBOkButt);
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFormPage*>(wiz.Page());
        idle();
        shot("wizard-welcome-form-wizard");
        steps = wiz.WizStepN;
        cancelEnabled = wiz.CancelButt.isEnabled();
        click(wiz.NextButt);
        bool found = false;
        for (int i = 1; i <= page.frList1.ItemCount() && !found; ++i) {
            ListItem entry = page.frList1.ItemAt(i);
            if (entry.Text() != "Tasks") continue;
            found = true;
            entry.EnsureVisible();
            const QPoint centre(uiTwipsToPx(entry.Left() + entry.Width() / 2),
                                uiTwipsToPx(entry.Top() + entry.Height() / 2));
            const QPoint at = page.frList1.viewport()->mapFrom(&page.frList1, centre);
            QTest::mouseClick(page.frList1.viewport(), Qt::LeftButton, {}, at);
            idle();
        }
        if (!found) failures += "\nthe form wizard lists no Tasks template";
        shot("wizard-welcome-template");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        click(wiz.NextButt);
        page.frText[0].setFocus();
        page.frText[0].selectAll();
        QTest::keyClicks(&page.frText[0], QStringLiteral("Job"));
        idle();
        click(wiz.FinButt);
    });
    QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
    ASSERT_NE(newDb, nullptr) << "File shows no New database entry";
    newDb->trigger();
    idle();
    shot("wizard-welcome-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(cancelEnabled) << "the form wizard offers Cancel in the new-database mode";
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    ASSERT_EQ(Head.formCount, 1);
    EXPECT_EQ(FormsTable[1].name, "Job");
    EXPECT_EQ(ParGet(FormsTable[1].props, "just_created"), "1");
    (void)m;
}
