// Acceptance checks of the export wizards as a user reaches them: the
// export menu's text-file entry opens the export wizard on the Clients
// folder; the user chooses the folder's records, types into the output box
// (which opens the save dialog), names a file and presses Finish; the file
// equals the golden one. Then the export template editor's New makes a
// template through the new-template wizard, and the editor selects it. See
// docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/newtemplatepage.h"
#include "export/runpage.h"
#include "export/textoutform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/dialogs.h"
#include "ui/picklists.h"
#include "ui/urlopen.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

FormRec* clientsForm() {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") return &FormsTable[static_cast<size_t>(i)];
    return nullptr;
}

// The layout faults of the wizard window with the export pages shown.
std::string pageLayoutFaults(QWidget& wizard) {
    std::string out;
    for (const std::string& f : acc::layoutFaults(wizard)) out += "\nlayout: " + f;
    return out;
}

TEST(Accept, ExportWizardRunsATemplateIntoAFile) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction& item = m.mnuEx2.Item(2);
    acc::prepareMenu(*m.mnuEx2Menu);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled())) << "the export menu's text-file entry is disabled";
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    QTemporaryDir out;
    const QString target = out.filePath("clients.txt");
    std::string failures;
    acc::PathResponder path;
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
        idle();
        shot("export-wizard-opened");
        failures += pageLayoutFaults(w);
        if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
        idle();
        if (page.toCombo[2].ListCount() != 1) failures += "\nthe template list is not the client list";
        // The "..." button beside the output box opens the save dialog.
        QTest::mouseClick(&page.toButton[2], Qt::LeftButton);
        idle();
        shot("export-wizard-file");
        if (QString::fromStdString(page.toText.Tag) != target)
            failures += "\nthe output file is " + page.toText.Tag;
        if (!wiz.FinButt.isEnabled()) failures += "\nFinish is disabled";
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
        idle();
        shot("export-wizard-after-run");
        if (!wiz.isVisible()) failures += "\nthe wizard closed after its run";
        QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
    });
    // The dialog proposes the free name with the template's extension; the
    // target is typed over it.
    acc::typeFileName(path, target, "export-wizard-save-dialog", kSaveDialogObjectName, {}, QStringLiteral(".txt"));
    item.trigger();
    idle();
    uiSetUrlOpener({});
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the run wrote no file";
    const char* source = std::getenv("KZM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    QFile golden(QString::fromLocal8Bit(source) + "/tests/app/export/golden/clients_list.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], target);
}

// A path typed into a folder that does not exist: Finish says the export
// stopped and that there is no file of that name (not that it "is as it
// was"); the wizard opened again offers the Documents folder, not the path
// whose folder is missing.
TEST(Accept, ExportWizardOffersNoPathWhoseFolderIsGone) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction& item = m.mnuEx2.Item(2);
    acc::prepareMenu(*m.mnuEx2Menu);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled())) << "the export menu's text-file entry is disabled";
    QTemporaryDir out;
    const QString typed = out.filePath("nodir/k.txt");
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    std::string failures, offered;
    {
        acc::PathResponder path;
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wiz = static_cast<WizardForm&>(w);
            ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
            idle();
            if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
            idle();
            page.toText.setFocus();
            page.toText.selectAll();
            QTest::keyClicks(&page.toText, typed);
            all.clear();
            QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
            idle();
            shot("s34-export-wizard-no-folder");
            QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
        });
        item.trigger();
        idle();
        for (const std::string& f : path.faults) failures += "\n" + f;
    }
    std::vector<acc::ModalSeen> told;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) told.push_back(s);
    ASSERT_EQ(told.size(), 1u) << failures;
    EXPECT_NE(told[0].text.find("does not exist"), std::string::npos) << told[0].text;
    EXPECT_NE(told[0].text.find("Nothing was written: there is no file " + QDir::toNativeSeparators(typed).toStdString() +
                                "."),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(told[0].text.find("as it was"), std::string::npos) << told[0].text;
    {
        acc::PathResponder path;
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wiz = static_cast<WizardForm&>(w);
            idle();
            offered = dynamic_cast<ExportRunWizard*>(wiz.Page())->page.toText.Tag;
            shot("s34-export-wizard-offered-again");
            QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
        });
        acc::prepareMenu(*m.mnuEx2Menu);
        item.trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(offered.find("nodir"), std::string::npos) << offered;
    EXPECT_FALSE(QDir(out.filePath("nodir")).exists());
}

TEST(Accept, TextOutEditorNewMakesATemplate) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FormRec* clients = clientsForm();
    ASSERT_NE(clients, nullptr);
    const int16_t before = clients->templateCount;
    std::string failures;
    acc::PathResponder path({"TextOutForm"});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& editor = static_cast<TextOutForm&>(w);
        idle();
        QAction* item = editor.toButt[0]->Menu().actions().value(0);
        if (item == nullptr || !item->isEnabled()) {
            failures += "\nNew is disabled";
        } else {
            item->trigger();
            idle();
        }
        shot("textout-new-made");
        if (editor.TmpCombo.List(editor.TmpCombo.ListIndex()) != "Clients::Labels")
            failures += "\nthe editor shows " + editor.TmpCombo.List(editor.TmpCombo.ListIndex());
        QTest::mouseClick(&editor.OkButt, Qt::LeftButton);
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *dynamic_cast<NewTemplatePage*>(wiz.Page());
        idle();
        shot("textout-new-choice");
        QTest::mouseClick(&wiz.UseWizOpt[0], Qt::LeftButton);
        idle();
        QTest::mouseClick(&wiz.NextButt, Qt::LeftButton);
        idle();
        page.toNoWizFormsCombo.SetText("Clients");
        page.newTOText[0].selectAll();
        QTest::keyClicks(&page.newTOText[0], "Labels");
        idle();
        shot("textout-new-style");
        failures += pageLayoutFaults(w);
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
    });
    m.mnuDesigner2.Item(0).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    ASSERT_EQ(clients->templateCount, before + 1);
    EXPECT_EQ(clients->templates.back().name, "Labels");
}

}  // namespace
