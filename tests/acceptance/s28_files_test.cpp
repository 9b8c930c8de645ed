// Acceptance checks of file names and text stores as a user meets them: a
// new database whose file name is typed with Polish letters is made under
// that name (UTF-8, whatever the open database's code page) and the title
// bar shows it; the same database, which stores Unicode text, damaged in
// its head and rescued, gives a new file that still stores Unicode text, so
// its folder "Übersetzungen €5; naïve café" reads as it was. In the demo
// (code page 1252) the new-parser wizard reads a UTF-8 sample with letters
// the database lacks: a message names them, the sample shows "?" in their
// place and the wizard goes on to its next step. Records imported from a
// database of Unicode text into a new folder: the source folder's name with
// letters the demo lacks is refused with them named, and no folder is made.
// See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/services.h"
#include "damagesteps.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbunicode.h"
#include "import/importpage.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "parsers/newparserpage.h"
#include "wizards/wizform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "responder.h"
#include "startup/damaged.h"
#include "startup/welcome.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

const QString kFileName = QString::fromUtf8("Łódź-biuro.zqd");
const std::string kFolder = "\xC3\x9C" "bersetzungen \xE2\x82\xAC" "5; na\xC3\xAF" "ve caf\xC3\xA9";

// Answers File > New database...'s window: the file name typed over
// (pasted, as a user pastes) with name in the documents folder, then OK.
class NewDatabaseNamed final : public acc::ScopedResponder {
public:
    explicit NewDatabaseNamed(QString path) : path_(std::move(path)) {}
    void modalOpened(QWidget& window) override {
        if (auto* welcome = dynamic_cast<WelcomeForm*>(&window)) {
            idle();
            TextBox& box = welcome->NewDBText[0];
            QApplication::clipboard()->setText(path_);
            box.setFocus();
            QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            idle();
            shown = box.text();
            shot("s28-files-new-database-named");
            welcome->NewDBOkButt.Press();
            if (welcome->isVisible()) welcome->hide();
            return;
        }
        passOn(window);
    }
    QString shown;

private:
    QString path_;
};

// The subfolder of parent named name (-1 when none).
int32_t childNamed(int32_t parent, const std::string& name) {
    FolderRec f;
    neLoadFolder(parent, f, false, true);
    for (int32_t i = 0; i < f.subfolderCount; ++i) {
        FolderRec sub;
        neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
        if (sub.name == name) return sub.id;
    }
    return -1;
}

QByteArray headNoise(int n) {
    QByteArray b(n, '\0');
    uint32_t seed = 77;
    for (char& c : b) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return b;
}

}  // namespace

TEST(Accept, S28FilesNewDatabaseNamedInAnyLettersAndRescuedInItsTextStore) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = mainWindow();
    const QString folder = QFileInfo(acc::runPaths().db).absolutePath() + "/";
    const QString wanted = folder + kFileName;
    {
        NewDatabaseNamed answer(wanted);
        QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
        ASSERT_NE(newDb, nullptr);
        newDb->trigger();
        idle();
        EXPECT_EQ(answer.shown, wanted) << "the file box lost letters";
    }
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath != acc::runPaths().db)) << "no new database was made";
    shot("s28-files-new-database-opened");
    EXPECT_EQ(DbPath, wanted) << "the new database was made under another name";
    EXPECT_TRUE(QFileInfo::exists(wanted)) << "no file " << wanted.toStdString();
    EXPECT_TRUE(m.windowTitle().contains(kFileName)) << "the title bar: " << m.windowTitle().toStdString();
    ASSERT_TRUE(codecIsUnicode()) << "a new database does not store Unicode text";

    // A folder with letters beyond ASCII; the head then damaged and the
    // file rescued.
    std::string name = kFolder;
    ASSERT_GT(adNewFolder(kMainFolderId, CurrentUserIndex, 0, name, -1, "<ico>root"), 0);
    idle();
    const QString path = DbPath;
    ASSERT_TRUE(neCloseDB());
    QByteArray bytes = acc::fileBytes(path);
    const qsizetype at = acc::elementContentOffset(bytes, 1, 40);
    ASSERT_GT(at, 0);
    bytes.replace(at, 64, headNoise(64));
    const QString damaged = folder + "Unicode-damaged.zqd";
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder steps({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(steps, damaged, "s28-files-open-damaged");
    steps.expect("DamagedForm", [&](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        shot("s28-files-damaged-window");
        form->RescueButt->click();
    });
    steps.expect("DbCheckForm", [&](QWidget& w) {
        auto* form = qobject_cast<DbCheckForm*>(&w);
        ASSERT_NE(form, nullptr);
        shot("s28-files-rescue-summary");
        form->CloseButt.Press();
    });
    acc::pressButton(steps, "Yes", "s28-files-rescue-open-question");
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == folder + "Unicode-damaged-rescued.zqd"))
        << steps.problems();
    shot("s28-files-rescued-opened");
    EXPECT_TRUE(codecIsUnicode()) << "the rescued file stores single bytes";
    const std::vector<std::string> names = acc::topFolderNames();
    EXPECT_NE(std::find(names.begin(), names.end(), kFolder), names.end())
        << "the folder's name does not read as it was";
    bool shownInTree = false;
    for (int i = 0; i < m.MainList.topLevelItemCount(); ++i)
        shownInTree = shownInTree || m.MainList.topLevelItem(i)->text(0) == QString::fromStdString(kFolder);
    EXPECT_TRUE(shownInTree) << "the tree shows the folder's name with other letters";
}

TEST(Accept, S28FilesParserSampleShowsLettersTheDatabaseLacksMarked) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString file =
        acc::writeHomeFile("sample.txt", "Name;City\nAnna;\xC5\x81\xC3\xB3""d\xC5\xBA\nKen;\xE6\x9D\xB1\xE4\xBA\xAC\n");
    std::string told, sample;
    int16_t stepAfterNext = -1;
    acc::PathResponder path({"WizardForm"});
    acc::pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        acc::click(page.NewPsButt[1]);
        idle();
        sample = page.NewPSText1.Text();
        shot("s28-files-parser-sample");
        acc::click(wizard.NextButt);
        stepAfterNext = wizard.WizStepI;
        acc::click(wizard.CancelButt);
    });
    acc::typeFileName(path, file);
    acc::readMessage(path, told, "s28-files-parser-sample-message");
    ASSERT_TRUE(acc::chooseTextParserItem());
    idle();
    EXPECT_EQ(path.problems(), "");
    for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE6\x9D\xB1", "\xE4\xBA\xAC"})
        EXPECT_NE(told.find(letter), std::string::npos) << "the message does not name " << letter << ": " << told;
    EXPECT_NE(sample.find("Anna;?\xF3""d?"), std::string::npos) << "the sample: " << sample;
    EXPECT_NE(sample.find("Ken;??"), std::string::npos) << "the sample: " << sample;
    EXPECT_EQ(stepAfterNext, 1) << "the wizard did not go past its first step";
}

TEST(Accept, S28FilesImportedFolderNameKeptOrRefusedWithItsLetters) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    const QString demo = DbPath;
    // The source: a copy of the demo converted to Unicode text, its Clients
    // renamed with Polish and Chinese letters.
    const QString source = acc::runPaths().home + "/s28-unicode-source.zqd";
    ASSERT_TRUE(acc::openUnicodeCopy(source)) << "the source was not made and converted";
    const std::string unicodeName = "Klienci \xC5\x81\xC3\xB3""d\xC5\xBA \xE9\xA1\xA7\xE5\xAE\xA2";
    const int32_t sourceClients = childNamed(kMainFolderId, "Clients");
    ASSERT_GT(sourceClients, 0);
    FolderRec renamed;
    neLoadFolder(sourceClients, renamed, false, true);
    renamed.name = unicodeName;
    neSaveFolder(sourceClients, renamed, false);
    ASSERT_TRUE(neCloseDB());
    neLoadDB(demo, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == demo));
    ASSERT_FALSE(codecIsUnicode());
    const int32_t orders = childNamed(kMainFolderId, "Orders");
    ASSERT_GT(orders, 0);
    FolderRec before;
    neLoadFolder(orders, before, false, true);

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    std::string told;
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage& page) {
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[2].isEnabled()));
            acc::click(page.ImportButt[2]);
            idle();
        });
        acc::typeFileName(path, source);
        acc::pressButton(path, QStringLiteral("No"));
        acc::pickKey(path, "ffff0");
        acc::pickFolder(path, "Klienci");
        acc::pickFolder(path, "Orders");
        // The refusal is the import's last word: one message, "The import
        // was not run." and why.
        acc::readMessage(path, told, "s28-files-import-refused");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(told.find("was not run"), std::string::npos) << told;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE9\xA1\xA7", "\xE5\xAE\xA2"})
        EXPECT_NE(told.find(letter), std::string::npos) << "the refusal does not name " << letter << ": " << told;
    FolderRec after;
    neLoadFolder(orders, after, false, true);
    EXPECT_EQ(after.subfolderCount, before.subfolderCount) << "a folder was made with the source's name";
    for (int32_t i = 0; i < after.subfolderCount; ++i) {
        FolderRec sub;
        neLoadFolder(after.subfolderIds[static_cast<size_t>(i)], sub, false, true);
        EXPECT_EQ(sub.name.rfind("Klienci", 0), std::string::npos) << "a folder named " << sub.name;
    }
}
