// Acceptance checks of the new-folder and new-database wizards as a user
// reaches them. The new-folder wizard: the Add
// menu's wizard entry on the Clients folder, the HTML page option, a name
// typed, Finish; the text-formula editor asks for the page's text, and the
// main window then shows the new page folder. See docs/acceptance.md.
#include <QFileInfo>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "designer/tfform.h"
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
#include "responder.h"
#include "wizards/newdbpage.h"
#include "wizards/newfolderpage.h"
#include "wizards/wizform.h"

namespace {

using acc::settle;
using acc::shot;

void click(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton);
    settle(150);
}

}  // namespace

TEST(Accept, NewFolderWizardMakesAPageFolder) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    settle(300);
    const int32_t parent = RootNow.parentId;
    acc::prepareMenu(*m.mnuAdd);
    QAction& item = m.mnuAddFolder.Item(2);
    ASSERT_TRUE(item.isVisible() && item.isEnabled()) << "Add shows no enabled folder wizard entry";

    std::string failures;
    acc::PathResponder path({kWizardObjectName, "TFForm"});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFolderPage*>(wiz.Page());
        settle(300);
        shot("wizard-new-folder-opened");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        // A click on the option's round button, as a user clicks it.
        QTest::mouseClick(&page.RootOpt[1], Qt::LeftButton, {}, QPoint(8, page.RootOpt[1].height() / 2));
        settle(150);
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
    settle(600);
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
        settle(300);
        shot("wizard-new-db-choice");
        click(wiz.NextButt);
        for (int i = 0; i < page.NewDBDTCombo.ListCount(); ++i)
            if (page.NewDBDTCombo.List(i) == "Contacts") page.NewDBDTCombo.SetListIndex(i);
        settle(150);
        shot("wizard-new-db-type");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        click(wiz.NextButt);
        // The second field goes.
        QTest::mouseClick(page.NewDBFields.viewport(), Qt::LeftButton, {},
                          page.NewDBFields.NodeRectPx(page.NewDBFields.NodeAt(2)).center());
        settle(150);
        click(page.NewDBButt[1]);
        // A date field is added.
        acc::PathResponder add({"SelectFieldForm", "InputForm"});
        add.expect("SelectFieldForm", [](QWidget& pick) {
            auto& f = static_cast<SelectFieldForm&>(pick);
            for (int i = 0; i < f.lv1.Count(); ++i)
                if (f.lv1.Text(i) == "Date") f.lv1.Select(i);
            settle(100);
            click(f.OkButt);
        });
        add.expect("InputForm", [](QWidget& input) {
            auto& f = static_cast<InputForm&>(input);
            f.Text1.SetText("Met on");
            f.OkButt.Press();
        });
        click(page.NewDBButt[2]);
        failures += add.problems();
        settle(150);
        shot("wizard-new-db-fields");
        for (const FirstFormField& f : page.NewDBFieldList) fields.push_back(f.name);
        click(wiz.NextButt);
        page.setPath(target);
        settle(150);
        shot("wizard-new-db-place");
        click(wiz.FinButt);
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(m.mnuNewDbWizard && m.mnuNewDbWizard->isEnabled()) << "File shows no enabled wizard entry";
    m.mnuNewDbWizard->trigger();
    settle(800);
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
    neCloseDB();
    ASSERT_TRUE(neOpenDB(target, 0, "", ""));
    settle(500);
    shot("wizard-new-db-reopened");
    check("reopened");
}
