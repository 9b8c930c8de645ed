// The export wizards in the real main window on a copy of the demo
// database: the export menu's wizard runs the clients' text list into a
// file chosen with a key in the output box (compared with the golden file)
// and asks before replacing it; the page's cascade over sources, record
// types and templates of several kinds; and a record type without a
// template, for which the new-template wizard makes one before the run.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "demowin_fixture.h"
#include "export/newtemplatepage.h"
#include "export/runpage.h"
#include "export/textoutform.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/dialogs.h"
#include "ui/picklists.h"
#include "ui/urlopen.h"
#include "ui_harness.h"
#include "wizards/wizform.h"

namespace {

class ExportWizardDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        uiSetUrlOpener({});
        toUnloadEditor();
        wzUnloadForms();
        DemoWindowTest::TearDown();
    }
    static ExportRunPage& runPage(QWidget& w) {
        return dynamic_cast<ExportRunWizard*>(static_cast<WizardForm&>(w).Page())->page;
    }
    static FormRec* formNamed(const std::string& name) {
        for (int32_t i = 1; i <= Head.formCount; ++i)
            if (FormsTable[static_cast<size_t>(i)].name == name) return &FormsTable[static_cast<size_t>(i)];
        return nullptr;
    }
    static void addTemplate(FormRec& form, const std::string& name, int16_t kind, const std::string& ext) {
        TextOutTemplate t;
        t.name = name;
        t.kind = kind;
        t.number = form.nextTemplateNumber++;
        ParSet(t.settings, "ext", ext);
        form.templates.resize(static_cast<size_t>(form.templateCount));
        form.templates.push_back(t);
        ++form.templateCount;
    }
    // The save dialog answered with path (empty: cancelled).
    void answerSaveDialog(const QString& path) {
        modals.expect(kSaveDialogObjectName, [path](QWidget& w) {
            auto& dlg = static_cast<QFileDialog&>(w);
            if (path.isEmpty()) {
                static_cast<QDialog&>(dlg).reject();
                return;
            }
            dlg.selectFile(path);
            static_cast<QDialog&>(dlg).accept();
        });
    }
    kzmtest::ScriptedModals modals;
};

TEST_F(ExportWizardDemoTest, TheExportMenuRunsTheClientListIntoTheChosenFile) {
    copyDemo("wizard.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    QTemporaryDir out;
    const QString target = out.filePath("clients.txt");
    bool stayed = false;
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = runPage(w);
        EXPECT_EQ(wiz.windowTitle().toStdString(), txtGet(3650, 0));
        ASSERT_TRUE(glSelectByItemData(page.toCombo[0], kSetCurrentFolder));
        EXPECT_EQ(page.toCombo[1].List(page.toCombo[1].ListIndex()), "Clients");
        EXPECT_EQ(page.toLabel[2].Caption(), txtGet(340, 5) + " " + std::to_string(page.TypeCount));
        EXPECT_GT(page.TypeCount, 1);
        ASSERT_EQ(page.toCombo[2].ListCount(), 1);
        EXPECT_EQ(page.toCombo[2].List(0), "Clients::Client list");
        EXPECT_TRUE(wiz.FinButt.isEnabled());
        EXPECT_TRUE(page.toText.isVisible());
        // A path typed into the output box is where Finish writes, at the
        // first Finish, without a file dialog.
        page.toText.selectAll();
        QTest::keyClicks(&page.toText, target);
        wiz.FinButt.Press();
        EXPECT_EQ(QString::fromStdString(page.toText.Tag), target);
        stayed = wiz.isVisible();
        // A second run asks before replacing; No opens the dialog, whose
        // cancel stops the run.
        modals.expectMessage("already exists", vbNo);
        // The dialog starts in the folder of the path typed.
        modals.expect(kSaveDialogObjectName, [&out](QWidget& w) {
            auto& dlg = static_cast<QFileDialog&>(w);
            EXPECT_EQ(QDir(dlg.directory()).absolutePath(), QDir(out.path()).absolutePath());
            static_cast<QDialog&>(dlg).reject();
        });
        wiz.FinButt.Press();
        wiz.CancelButt.Press();
    });
    m.mnuEx2.Item(2).trigger();
    modals.verifyAllConsumed();
    EXPECT_TRUE(stayed) << "the wizard closed after its run";
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the run wrote no file";
    QFile golden(QStringLiteral(KZM_EXPORT_GOLDEN "/clients_list.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], target);
}

// A path typed into a folder that does not exist is refused; the next
// opening of the wizard offers the Documents folder again, not the path
// whose folder is missing (it used to come back, also in another database).
TEST_F(ExportWizardDemoTest, APathWhoseFolderIsGoneIsNotOfferedAgain) {
    copyDemo("wizard-nodir.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    QTemporaryDir out;
    const QString typed = out.filePath("nodir/k.txt");
    std::string offeredAgain;
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = runPage(w);
        ASSERT_TRUE(glSelectByItemData(page.toCombo[0], kSetCurrentFolder));
        page.toText.selectAll();
        QTest::keyClicks(&page.toText, typed);
        modals.expectMessage("does not exist", vbOK);
        wiz.FinButt.Press();
        EXPECT_EQ(QString::fromStdString(page.toText.Tag), typed);
        wiz.CancelButt.Press();
    });
    m.mnuEx2.Item(2).trigger();
    modals.verifyAllConsumed();
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        offeredAgain = runPage(w).toText.Tag;
        wiz.CancelButt.Press();
    });
    m.mnuEx2.Item(2).trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(offeredAgain.find("nodir"), std::string::npos) << offeredAgain;
    EXPECT_EQ(QFileInfo(QString::fromStdString(offeredAgain)).absolutePath(),
              QFileInfo(sysSpecialFolder(kFolderDocuments) + "x").absolutePath())
        << offeredAgain;
}

TEST_F(ExportWizardDemoTest, ThePageFollowsTheSourceTheRecordTypeAndTheTemplatesKind) {
    copyDemo("wizard.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    FormRec* clients = formNamed("Clients");
    ASSERT_NE(clients, nullptr);
    addTemplate(*clients, "CSV list", 2, "csv");
    addTemplate(*clients, "Letters", 5, "txt");
    addTemplate(*clients, "Clip", 6, "txt");
    addTemplate(*clients, "Mail", 7, "txt");

    // Group 0: the extension follows the template; another source of the
    // same record type keeps the chosen template; so does Edit Template.
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = runPage(w);
        ASSERT_TRUE(glSelectByItemData(page.toCombo[0], kSetCurrentFolder));
        ASSERT_EQ(page.toCombo[2].ListCount(), 2);
        const std::string txt = page.toText.Tag;
        EXPECT_EQ(txt.substr(txt.size() - 4), ".txt");
        page.toCombo[2].SetListIndex(1);
        const std::string csv = page.toText.Tag;
        EXPECT_EQ(csv.substr(0, csv.size() - 4), txt.substr(0, txt.size() - 4));
        EXPECT_EQ(csv.substr(csv.size() - 4), ".csv");
        ASSERT_TRUE(glSelectByItemData(page.toCombo[0], kSetCurrentRecord));
        EXPECT_EQ(page.toCombo[1].List(page.toCombo[1].ListIndex()), "Clients");
        EXPECT_EQ(page.TypeCount, 1);
        EXPECT_EQ(page.toCombo[2].ListIndex(), 1);
        modals.expect("TextOutForm", [](QWidget& e) { static_cast<TextOutForm&>(e).OkButt.Press(); });
        page.toButton[0].Press();
        EXPECT_EQ(page.toCombo[2].ListIndex(), 1);
        EXPECT_TRUE(wiz.FinButt.isEnabled());
        wiz.CancelButt.Press();
    });
    m.mnuEx2.Item(2).trigger();
    modals.verifyAllConsumed();

    // Group 4: a document per record writes ".odt"; the clipboard writes no
    // file, yet Finish stays enabled. Group 1: a mail per record.
    struct Case {
        int group;
        std::string name;
        bool fileShown;
        std::string ext;
    };
    const std::vector<Case> cases = {{4, "Clients::Letters", true, ".odt"},
                                     {4, "Clients::Clip", false, ""},
                                     {1, "Clients::Mail", false, ""}};
    for (const Case& c : cases) {
        modals.expect(kWizardObjectName, [&c](QWidget& w) {
            auto& wiz = static_cast<WizardForm&>(w);
            ExportRunPage& page = runPage(w);
            page.toCombo[2].SetText(c.name);
            ASSERT_GE(page.toCombo[2].ListIndex(), 0) << c.name;
            EXPECT_EQ(page.toText.isVisible(), c.fileShown) << c.name;
            EXPECT_EQ(page.toButton[2].isVisible(), c.fileShown) << c.name;
            EXPECT_TRUE(wiz.FinButt.isEnabled()) << c.name;
            if (c.fileShown) {
                EXPECT_EQ(page.toText.Tag.substr(page.toText.Tag.size() - 4), c.ext) << c.name;
            }
            wiz.CancelButt.Press();
        });
        m.mnuEx2.Item(2 + c.group).trigger();
        modals.verifyAllConsumed();
    }
}

TEST_F(ExportWizardDemoTest, ARecordTypeWithoutTemplatesGetsOneFromTheWizardBeforeTheRun) {
    copyDemo("wizard.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Translators"));
    FormRec* translators = formNamed("Translators");
    ASSERT_NE(translators, nullptr);
    ASSERT_EQ(translators->templateCount, 0);
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    QTemporaryDir out;
    const QString target = out.filePath("translators.txt");
    modals.expectMessage(glMsgArg(txtGet(3600, 3), txtGet(3650, 0)), vbYes);
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *dynamic_cast<NewTemplatePage*>(wiz.Page());
        wiz.NextButt.Press();
        EXPECT_EQ(page.FFCombo.List(page.FFCombo.ListIndex()), "Translators");
        ASSERT_GE(page.FFList.ListCount(), 2);
        page.FFList.item(0)->setSelected(true);
        page.FFList.item(1)->setSelected(true);
        wiz.NextButt.Press();
        wiz.FinButt.Press();
    });
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = runPage(w);
        ASSERT_EQ(page.toCombo[2].ListCount(), 1);
        EXPECT_EQ(page.toCombo[2].List(0), "Translators::" + txtGet(3651, 0) + " 3");
        answerSaveDialog(target);
        page.toButton[2].Press();
        wiz.FinButt.Press();
        wiz.CancelButt.Press();
    });
    m.mnuEx2.Item(2).trigger();
    modals.verifyAllConsumed();
    ASSERT_EQ(translators->templateCount, 1);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the run wrote no file";
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.startsWith(QByteArray::fromStdString(txtGet(3605, 1) + "\r\n"))) << text.toStdString();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
