// Acceptance checks of the database and form wizards as a new user meets
// them: a database made from the Welcome window with a form template lists
// the template's fields in its folder and titles its records; File > New
// database with the wizard makes the folder of its first record type; the
// new-folder wizard refuses a folder without a name; the new-form wizard's
// second step shows its texts whole; the welcome wizard hands its step to
// the new-database window instead of staying under it. See
// docs/acceptance.md.
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "freeport.h"
#include "core/partext.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/recmenu.h"
#include "net/netshare.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "startup/welcome.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/geometry.h"
#include "wizards/newdbpage.h"
#include "wizards/newfolderpage.h"
#include "wizards/netpages.h"
#include "wizards/newformpage.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The captions of the columns the main window's list shows.
std::vector<std::string> listCaptions() {
    const GridStore& model = std::as_const(acc::mainWindow().MainGrid.Model());
    std::vector<std::string> out;
    for (int col = kGridFirstSheetCol; col <= model.Cols(); ++col)
        if (!model.Column(col).hidden) out.push_back(model.Column(col).caption);
    return out;
}

// The fields of the form at FormsTable position slot that hold data.
std::vector<std::string> fieldNames(int32_t slot) {
    std::vector<std::string> out;
    const FormRec& form = FormsTable[static_cast<size_t>(slot)];
    for (int16_t i = 0; i < form.elementCount; ++i) {
        const ElementRec& el = form.elements[static_cast<size_t>(i)];
        if (el.kind != ekLabel && el.kind != ekButton) out.push_back(el.name);
    }
    return out;
}

// The fields the list leaves out ("" none).
std::string missingColumns(const std::vector<std::string>& fields) {
    const std::vector<std::string> shown = listCaptions();
    std::string out;
    for (const std::string& f : fields)
        if (std::find(shown.begin(), shown.end(), f) == shown.end()) out += " \"" + f + "\"";
    return out;
}

// A click on the entry of the form wizard's template list with that text.
bool clickTemplate(NewFormPage& page, const std::string& name) {
    for (int i = 1; i <= page.frList1.ItemCount(); ++i) {
        ListItem entry = page.frList1.ItemAt(i);
        if (entry.Text() != name) continue;
        entry.EnsureVisible();
        const QPoint centre(uiTwipsToPx(entry.Left() + entry.Width() / 2), uiTwipsToPx(entry.Top() + entry.Height() / 2));
        QTest::mouseClick(page.frList1.viewport(), Qt::LeftButton, {}, page.frList1.viewport()->mapFrom(&page.frList1, centre));
        idle();
        return true;
    }
    return false;
}

// Queues the new-database page of the Welcome window with target typed and
// OK, then the form wizard in its new-database mode with the template
// chosen; failures collects what went wrong on the way.
void queueWelcomeNewDatabase(acc::PathResponder& path, const QString& target, const std::string& templ,
                             std::string& failures) {
    path.expect("WelcomeForm", [target](QWidget& w) {
        auto& welcome = static_cast<WelcomeForm&>(w);
        idle();
        welcome.NewDBText[0].setFocus();
        welcome.NewDBText[0].selectAll();
        QTest::keyClicks(&welcome.NewDBText[0], target);
        idle();
        click(welcome.NewDBOkButt);
    });
    path.expect(kWizardObjectName, [templ, &failures](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFormPage*>(wiz.Page());
        idle();
        click(wiz.NextButt);
        if (!clickTemplate(page, templ)) failures += "\nthe form wizard lists no template " + templ;
        shot("w7-wizards-template-" + templ);
        click(wiz.NextButt);
        click(wiz.FinButt);
    });
}

// A record of the first form the Add menu offers, added as a user adds it;
// false when the menu offers none or no record is shown after.
bool addRecordFromAddMenu() {
    MainForm& m = acc::mainWindow();
    QAction* add = nullptr;
    acc::prepareMenu(*m.mnuAdd);
    for (int i = 0; m.mnuAddRec2.Exists(i) && !add; ++i)
        if (m.mnuAddRec2.Item(i).isVisible() && m.mnuAddRec2.Item(i).isEnabled()) add = &m.mnuAddRec2.Item(i);
    if (!add) return false;
    add->trigger();
    idle();
    return RecordNow.id > 0;
}

// The record of the list's first row shown in the form.
bool openFirstRecord() {
    MainForm& m = acc::mainWindow();
    if (!acc::clickRow(m.MainGrid.Model().HeaderRows())) return false;
    idle();
    QTest::keyClick(&m.MainGrid, Qt::Key_Return);
    idle();
    return RecordNow.id > 0;
}

// The shown text box of the record's field at element index i.
QLineEdit* fieldBox(int16_t i) {
    Control* control = frElObj(acc::mainWindow(), i);
    auto* box = control ? qobject_cast<QLineEdit*>(&control->widget()) : nullptr;
    return box && box->isVisible() ? box : nullptr;
}

}  // namespace

// File > New database... (the Welcome window) with the Contacts template:
// the folder made for it lists every field of the form, also after the
// database is opened again; a name typed into the record's title field and
// saved heads the record bar.
TEST(Accept, W7WizardsTemplateFolderListsFields) {
    MainForm& m = acc::mainWindow();
    const QString target = acc::runPaths().home + "/made/Welcome7.zqd";
    std::string failures;
    acc::PathResponder path;
    queueWelcomeNewDatabase(path, target, "Contacts", failures);
    QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
    ASSERT_NE(newDb, nullptr);
    newDb->trigger();
    idle();
    shot("w7-wizards-template-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    ASSERT_EQ(Head.formCount, 1);
    const std::vector<std::string> fields = fieldNames(1);
    ASSERT_GE(fields.size(), 6u) << "the Contacts form lost fields";
    const std::string folder = RootNow.name;
    EXPECT_EQ(folder, "Contacts");

    // The folder starts empty; a record added from the Add menu gets its
    // title: its first field typed and saved.
    EXPECT_EQ(RootNow.recordCount, 0) << "the new folder holds a record nobody added";
    ASSERT_TRUE(addRecordFromAddMenu()) << "no record was added from the Add menu";
    QLineEdit* box = fieldBox(0);
    ASSERT_NE(box, nullptr) << "the record shows no box for " << fields[0];
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("Ada Lovelace"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("w7-wizards-template-titled");
    EXPECT_EQ(m.RecordBarPic.Tag, "Ada Lovelace") << "the record bar does not show the record's title";
    EXPECT_EQ(missingColumns(fields), "") << "the new folder's list leaves these fields out";

    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    ASSERT_TRUE(acc::selectFolder(QString::fromStdString(folder))) << "no folder " << folder << " after reopening";
    idle();
    shot("w7-wizards-template-reopened");
    EXPECT_EQ(missingColumns(fields), "") << "the reopened folder's list leaves these fields out";
    ASSERT_TRUE(openFirstRecord());
    EXPECT_EQ(m.RecordBarPic.Tag, "Ada Lovelace") << "the reopened record's bar does not show its title";
}

// File > New database with the wizard, the Contacts data type with its
// fields as offered: the new database has the folder "Contacts" under its
// main folder, shown at once and empty (no record nobody added); once a
// record is added it lists the form's fields, also after the database is
// opened again.
TEST(Accept, W7WizardsNewDatabaseWizardMakesTheFolder) {
    MainForm& m = acc::mainWindow();
    const QString target = acc::runPaths().home + "/made/Wizard7.zqd";
    acc::PathResponder path({kWizardObjectName});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewDbPage*>(wiz.Page());
        idle();
        click(wiz.NextButt);
        for (int i = 0; i < page.NewDBDTCombo.ListCount(); ++i)
            if (page.NewDBDTCombo.List(i) == "Contacts") page.NewDBDTCombo.SetListIndex(i);
        idle();
        click(wiz.NextButt);
        click(wiz.NextButt);
        page.setPath(target);
        idle();
        shot("w7-wizards-newdb-place");
        click(wiz.FinButt);
    });
    ASSERT_TRUE(acc::chooseNewDbWizard());
    shot("w7-wizards-newdb-made");
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    ASSERT_EQ(Head.formCount, 1);
    const std::vector<std::string> fields = fieldNames(1);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(RootNow.name, "Contacts") << "the main window does not show the new folder";
    EXPECT_EQ(RootNow.recordCount, 0) << "the folder holds a record nobody added";
    EXPECT_LE(RecordNow.id, 0) << "a record is shown in the new, empty folder";
    ASSERT_TRUE(addRecordFromAddMenu()) << "no record was added from the Add menu";
    ASSERT_TRUE(mwSaveShownRecord()) << "the added record was not saved";
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(acc::selectFolder(QStringLiteral("Contacts"))) << "the new database has no folder Contacts";
        idle();
        EXPECT_EQ(RootNow.parentId, kMainFolderId) << "the folder is not under the main folder";
        EXPECT_EQ(missingColumns(fields), "") << "the folder's list leaves these fields out";
        EXPECT_EQ(RootNow.recordCount, 1) << "the folder does not hold the record added";
        EXPECT_EQ(ParGet(FormsTable[1].props, "root_default_id"), std::to_string(RootNow.id))
            << "the form does not name its folder";
    };
    check("made");
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    check("reopened");
}

// The forms the Add menu offers, by caption.
std::vector<std::string> addMenuForms() {
    MainForm& m = acc::mainWindow();
    acc::prepareMenu(*m.mnuAdd);
    std::vector<std::string> forms;
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i)
        if (m.mnuAddRec2.Item(i).isVisible()) forms.push_back(acc::plainCaption(m.mnuAddRec2.Item(i).text()).toStdString());
    return forms;
}

// A new database with a form, made by both wizards (the Welcome window's
// "Create a new database" with the Contacts template, then File > New
// database... with the Contacts type): the tree holds the form's folder
// and the Recycle Bin, no empty "New folder"; the Add menu offers the new
// form alone, never the empty database's "Form".
TEST(Accept, S22NewDatabaseHasNoSpareFolderOrForm) {
    MainForm& m = acc::mainWindow();
    std::string failures;
    const auto look = [&](const char* how) {
        const std::vector<QString> names = acc::folderNames();
        const std::vector<QString> expected{QStringLiteral("Contacts"), QStringLiteral("Recycle Bin")};
        if (names != expected) {
            failures += std::string("\n") + how + ": the tree holds";
            for (const QString& n : names) failures += " \"" + n.toStdString() + "\"";
        }
        const std::vector<std::string> forms = addMenuForms();
        if (forms != std::vector<std::string>{"Contacts"}) {
            failures += std::string("\n") + how + ": the Add menu offers";
            for (const std::string& f : forms) failures += " \"" + f + "\"";
        }
    };
    {
        acc::PathResponder path;
        queueWelcomeNewDatabase(path, acc::runPaths().home + "/made/Spare1.zqd", "Contacts", failures);
        QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
        ASSERT_NE(newDb, nullptr);
        newDb->trigger();
        idle();
        shot("s22-newdb-welcome");
        EXPECT_EQ(path.problems(), "");
        look("the Welcome window");
    }
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wiz = static_cast<WizardForm&>(w);
            auto& page = *static_cast<NewDbPage*>(wiz.Page());
            idle();
            click(wiz.NextButt);
            for (int i = 0; i < page.NewDBDTCombo.ListCount(); ++i)
                if (page.NewDBDTCombo.List(i) == "Contacts") page.NewDBDTCombo.SetListIndex(i);
            idle();
            click(wiz.NextButt);
            click(wiz.NextButt);
            page.setPath(acc::runPaths().home + "/made/Spare2.zqd");
            idle();
            click(wiz.FinButt);
        });
        ASSERT_TRUE(acc::chooseNewDbWizard());
        shot("s22-newdb-wizard");
        EXPECT_EQ(path.problems(), "");
        look("File > New database");
    }
    EXPECT_EQ(failures, "");
    // Opened again, the second one is the same.
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    failures.clear();
    look("reopened");
    EXPECT_EQ(failures, "");
    // The lists' larger headings are the database's standard font, as the
    // table-sheet help says.
    EXPECT_NE(acc::helpPageText("ts_editor.htm").find("takes the database's standard font for its header"), std::string::npos);
}

// The new-folder wizard (Add > "Add a folder with the wizard..."): an
// empty name and one of blanks are each refused with a message, the wizard
// stays open and nothing is made; a name typed then makes the folder.
TEST(Accept, W7WizardsFolderWithoutNameRefused) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::vector<QString> before = acc::folderNames();
    acc::prepareMenu(*m.mnuAdd);
    QAction& item = m.mnuAddFolder.Item(2);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isVisible() && item.isEnabled()));
    std::string failures;
    acc::PathResponder path({kWizardObjectName});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFolderPage*>(wiz.Page());
        idle();
        TextBox& name = page.RootText[0];
        for (const QString& typed : {QString(), QStringLiteral("   ")}) {
            const std::string what = "\"" + typed.toStdString() + "\"";
            name.setFocus();
            name.selectAll();
            QTest::keyClick(&name, Qt::Key_Delete);
            QTest::keyClicks(&name, typed);
            acc::PathResponder refusal;
            bool told = false;
            refusal.expect("kzmMessageBox", [&](QWidget& box) {
                told = true;
                shot("w7-wizards-folder-refused");
                for (QAbstractButton* b : box.findChildren<QAbstractButton*>()) {
                    click(*b);
                    break;
                }
            });
            click(wiz.FinButt);
            idle();
            if (!told) failures += "\nno message for the name " + what;
            if (!wiz.isVisible()) failures += "\nthe wizard closed on the name " + what;
            if (wiz.focusWidget() != &name) failures += "\nthe name box lost the focus after " + what;
            failures += refusal.problems();
            if (acc::folderNames() != before) failures += "\na folder was made for the name " + what;
        }
        // The page option needs no further question: a record folder.
        QTest::mouseClick(&page.RootOpt[0], Qt::LeftButton, {}, QPoint(8, page.RootOpt[0].height() / 2));
        name.setFocus();
        name.selectAll();
        QTest::keyClicks(&name, QStringLiteral("Named at last"));
        click(wiz.FinButt);
    });
    item.trigger();
    idle();
    shot("w7-wizards-folder-named");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(RootNow.name, "Named at last");
}

namespace {

// The texts of the new-form wizard's second step that do not show whole
// ("" none): a label whose text is wider than it, wraps to more lines than
// it is high, or is taller than it; a box whose text is wider than its
// field; a kind of link wider than its box.
std::string cutTexts(NewFormPage& page, const std::string& when) {
    std::string out;
    for (int i : {2, 4, 5, 6}) {
        const Label& l = page.frLab[i];
        if (!l.isVisible()) continue;
        const QFontMetricsF fm(l.font());
        const QRect inside = l.contentsRect();
        const bool cut = std::ceil(fm.horizontalAdvance(l.text())) > inside.width() ||
                         std::ceil(fm.height()) > inside.height() ||
                         (l.wordWrap() && l.heightForWidth(l.width()) > l.height());
        if (cut) out += "\n" + when + ": the label \"" + l.text().toStdString() + "\" is cut";
    }
    for (CheckBox* c : {&page.frCheck[0], &page.frCheck[1]})
        if (c->isVisible() && (c->width() < c->sizeHint().width() || c->height() < c->sizeHint().height()))
            out += "\n" + when + ": \"" + c->text().toStdString() + "\" is cut";
    for (QComboBox* c : {static_cast<QComboBox*>(&page.frCombo[0]), static_cast<QComboBox*>(&page.frCombo[1])}) {
        if (!c->isVisible()) continue;
        // The entry's text against the box's text field as its style lays
        // it out (the arrow and the frame left out).
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetricsF fm(c->font());
        if (std::ceil(fm.horizontalAdvance(c->currentText())) > field.width() || std::ceil(fm.height()) > field.height())
            out += "\n" + when + ": the entry \"" + c->currentText().toStdString() + "\" is cut";
    }
    return out;
}

}  // namespace

// Form designer > new form: the wizard's second step (name, folder and
// link) shows every label, option and kind of link whole, with a related
// record type chosen and for each kind of link.
TEST(Accept, W7WizardsFormStepTextsWhole) {
    acc::mainWindow();
    std::string failures;
    bool done = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || done) return;
        done = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Contacts")) failures += "\nno template Contacts";
        click(wiz->NextButt);
        idle();
        shot("w7-wizards-form-step2");
        failures += cutTexts(page, "step 2");
        QTest::mouseClick(&page.frCheck[1], Qt::LeftButton, {}, QPoint(8, page.frCheck[1].height() / 2));
        idle();
        for (int k = 0; k < page.frCombo[1].count(); ++k) {
            page.frCombo[1].setCurrentIndex(k);
            page.setRelationTexts();
            idle();
            shot("w7-wizards-form-kind" + std::to_string(k));
            failures += cutTexts(page, "kind " + std::to_string(k));
        }
        click(wiz->CancelButt);
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    const bool opened = acc::openDesigner(walk);
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "the designer did not open";
    EXPECT_TRUE(done) << "the wizard did not open";
    EXPECT_EQ(failures, "");
}

// Form designer > new form: with the form name cleared (or blanks) Finish
// is greyed and Return in the name does nothing; nothing is made and no
// name is made up. Once a name is typed Finish makes the form of that name.
TEST(Accept, W7WizardsFormNeedsAName) {
    MainForm& m = acc::mainWindow();
    const int32_t formsBefore = Head.formCount;
    std::string failures;
    bool done = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || done) return;
        done = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Contacts")) failures += "\nno template Contacts";
        click(wiz->NextButt);
        TextBox& name = page.frText[0];
        for (const char* typed : {"", "   "}) {
            name.setFocus();
            name.selectAll();
            QTest::keyClick(&name, Qt::Key_Delete);
            QTest::keyClicks(&name, QString::fromLatin1(typed));
            idle();
            shot(std::string("w7-wizards-form-no-name") + (*typed ? "-blanks" : ""));
            if (wiz->FinButt.isEnabled()) failures += std::string("\nFinish enabled with the name \"") + typed + "\"";
            acc::clickGreyed(wiz->FinButt);
            QTest::keyClick(&name, Qt::Key_Return);
            idle();
            if (!wiz->isVisible()) return void(failures += "\nthe wizard finished without a name");
            if (Head.formCount != formsBefore) failures += "\na form was made without a name";
        }
        QTest::keyClicks(&name, QStringLiteral("Suppliers"));
        idle();
        if (!wiz->FinButt.isEnabled()) failures += "\nFinish stays greyed with a name";
        click(wiz->FinButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        shot("w7-wizards-form-named");
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_TRUE(done) << "the wizard did not open";
    EXPECT_EQ(failures, "");
    for (const acc::ModalSeen& seen : answers.seen)
        EXPECT_FALSE(seen.message) << "a message was shown: " << acc::describe(seen);
    EXPECT_EQ(Head.formCount, formsBefore + 1);
    EXPECT_GT(acc::formSlotNamed("Suppliers"), 0) << "no form Suppliers was made";
    for (int32_t f = 1; f <= Head.formCount; ++f)
        EXPECT_FALSE(FormsTable[static_cast<size_t>(f)].name.empty()) << "form " << f << " has no name";
}

// File > Start page... > "Create a new database": the new-database window
// takes the welcome wizard's place (the wizard is not shown under it);
// Cancel there brings the wizard back; the second time the database is
// made and only the main window is left.
TEST(Accept, W7WizardsWelcomeOneWindowPerStep) {
    MainForm& m = acc::mainWindow();
    const QString target = acc::runPaths().home + "/made/OneWindow.zqd";
    std::string failures;
    const auto shown = [](const char* name) {
        int n = 0;
        for (QWidget* w : acc::visibleWindows())
            if (w->objectName() == QLatin1String(name)) ++n;
        return n;
    };
    acc::PathResponder path;
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<WelcomePage*>(wiz.Page());
        idle();
        shot("w7-wizards-welcome-start");
        // The first time the new-database window is cancelled.
        acc::PathResponder inner;
        inner.expect("WelcomeForm", [&](QWidget& welcome) {
            idle();
            shot("w7-wizards-welcome-new-page");
            if (wiz.isVisible()) failures += "\nthe welcome wizard shows under the new-database window";
            if (shown("WelcomeForm") != 1) failures += "\nthe new-database window does not show";
            click(static_cast<WelcomeForm&>(welcome).NewDBCancelButt);
        });
        QTest::mouseClick(&page.WelcomeOpt[kWelcomeNew], Qt::LeftButton, {},
                          QPoint(8, page.WelcomeOpt[kWelcomeNew].height() / 2));
        click(wiz.FinButt);
        idle();
        failures += inner.problems();
        shot("w7-wizards-welcome-back");
        if (!wiz.isVisible()) failures += "\nthe welcome wizard did not come back after Cancel";
        if (shown("WelcomeForm") != 0) failures += "\nthe new-database window stayed";
        // The second time the database is made.
        acc::PathResponder made;
        queueWelcomeNewDatabase(made, target, "Tasks", failures);
        QTest::mouseClick(&page.WelcomeOpt[kWelcomeNew], Qt::LeftButton, {},
                          QPoint(8, page.WelcomeOpt[kWelcomeNew].height() / 2));
        click(wiz.FinButt);
        idle();
        failures += made.problems();
    });
    QAction* entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Start page...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuFile);
    entry->trigger();
    idle();
    shot("w7-wizards-welcome-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(QFileInfo(DbPath).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    for (QWidget* w : acc::visibleWindows())
        EXPECT_EQ(w, &m) << "still shown: " << w->objectName().toStdString() << " \""
                         << w->windowTitle().toStdString() << "\"";
}

namespace {

using kzmtest::freeShareValue;

// What is wrong with the record shown as the record whose id and title are
// given ("" nothing): it is no longer current, or the record bar, drawn
// again by a change of the window's size, does not name it.
std::string titleFaults(int32_t recordId, const std::string& title, const std::string& when) {
    MainForm& m = acc::mainWindow();
    acc::resizeMain(1200, 800);
    acc::maximiseMain();
    idle();
    std::string out;
    if (RecordNow.id != recordId) out += "\n" + when + ": the shown record is no longer current";
    if (m.RecordBarPic.Tag != title)
        out += "\n" + when + ": the record bar shows \"" + m.RecordBarPic.Tag + "\", not \"" + title + "\"";
    if (QLineEdit* box = fieldBox(0); !box || box->text().toStdString() != title)
        out += "\n" + when + ": the form does not show the record's first field";
    return out;
}

}  // namespace

// A client record shown; Form designer > new form with the Tasks template
// and no folder; then File > Share the database: each time the record stays
// current and the record bar goes on naming it, also when drawn again.
TEST(Accept, W7WizardsRecordTitleKeptAfterFormWizardAndSharing) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(openFirstRecord());
    const int32_t record = RecordNow.id;
    const std::string title = m.RecordBarPic.Tag;
    ASSERT_FALSE(title.empty()) << "the record bar shows no title to begin with";
    std::string failures;

    // The new-form wizard from the designer, without a folder.
    bool done = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || done) return;
        done = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Tasks")) failures += "\nno template Tasks";
        click(wiz->NextButt);
        if (page.frCheck[0].Value() == 1)
            QTest::mouseClick(&page.frCheck[0], Qt::LeftButton, {}, QPoint(8, page.frCheck[0].height() / 2));
        idle();
        click(wiz->FinButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    QAction* designer = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(designer, nullptr);
    acc::prepareMenu(*m.mnuMod);
    designer->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(done) << "the wizard did not open";
    EXPECT_GT(acc::formSlotNamed("Tasks"), 0) << "no form Tasks was made";
    shot("w7-wizards-title-after-form-wizard");
    failures += titleFaults(record, title, "after the new-form wizard");

    // Shared.
    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    acc::PathResponder share;
    share.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NetServerPage*>(wizard.Page());
        idle();
        page.netSCheck[0].SetValue(0);
        page.netSPort.SetText(std::to_string(port));
        click(wizard.NextButt);
        click(wizard.FinButt);
    });
    QAction* entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Share the database")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuFile);
    entry->trigger();
    idle();
    EXPECT_EQ(share.problems(), "");
    EXPECT_EQ(neNetMode(), kNetServer);
    shot("w7-wizards-title-after-sharing");
    failures += titleFaults(record, title, "after sharing");
    netStopShare();
    idle();
    EXPECT_EQ(failures, "");
}

// Form designer > new form with the Tasks template and its folder: the
// folder opens empty, no blank record there for what the user types.
TEST(Accept, S32NewFormWizardFolderStartsEmpty) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string failures;
    bool done = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || done) return;
        done = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Tasks")) failures += "\nno template Tasks";
        click(wiz->NextButt);
        if (page.frCheck[0].Value() != 1)
            QTest::mouseClick(&page.frCheck[0], Qt::LeftButton, {}, QPoint(8, page.frCheck[0].height() / 2));
        idle();
        click(wiz->FinButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    QAction* designer = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(designer, nullptr);
    acc::prepareMenu(*m.mnuMod);
    designer->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(done) << "the wizard did not open";
    EXPECT_EQ(failures, "");
    const int tasks = acc::formSlotNamed("Tasks");
    ASSERT_GT(tasks, 0) << "no form Tasks was made";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Tasks"))) << "no folder Tasks was made";
    idle();
    shot("s32-new-form-folder-empty");
    EXPECT_EQ(RootNow.recordCount, 0) << "the new folder holds a record nobody added";
    EXPECT_EQ(m.MainGrid.Model().RowIndexCount(), m.MainGrid.Model().HeaderRows())
        << "the new folder lists a record nobody added";
    EXPECT_LE(RecordNow.id, 0) << "a record is shown in the new, empty folder";
}
