// The outside half in the real main window on a copy of the demo database:
// the FTP actions against pyftpdlib over TLS, an image element given a web
// address, and the spell check of the clients' Notes when the field is left
// and through the "spellcheck" action.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "mail/transferactions.h"
#include "core/partext.h"
#include "demowin_fixture.h"
#include "dialogs/options.h"
#include "dialogs/spelldlg.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "mail/ftp.h"
#include "mail/spell.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "fake_services.h"
#include "records/recevents.h"
#include "records/recaccess.h"
#include "servers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

int32_t elementNamed(int32_t formIndex, const std::string& name) {
    const FormRec& f = FormsTable[static_cast<size_t>(formIndex)];
    for (int32_t i = 0; i < f.elementCount; ++i)
        if (f.elements[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

class MailDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        mlTransferSeamReset();
        spellHooksReset();
        mlSpellService().reset();
        OptionsText.clear();
        DemoWindowTest::TearDown();
    }
};

TEST_F(MailDemoTest, FtpActionsUploadAFileSetAndDeleteByPattern) {
    copyDemo("mail_ftp.zqd");
    start();
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(makeLocalCertificate(dir.path(), cert, key));
    const QString server = dir.path() + "/server/";
    const QString local = dir.path() + "/local/";
    QDir().mkpath(server + "in");
    QDir().mkpath(local);
    std::vector<QString> files;
    for (const char* n : {"one.txt", "two.txt"}) {
        QFile f(local + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(n);
        files.push_back(local + n);
    }
    PyServer ftp;
    ASSERT_TRUE(ftp.start("ftpserver.py", {server, "anna", "s3cret", cert, key}));
    ParSet(OptionsText, "ssl_ca_file", cert.toStdString());
    // The file set of the text export stands in for the export's own.
    mlTransferSeam().createFileset = [&files](const std::string& set, RecordRec&, VarFrame&) {
        return set == "two files" ? files : std::vector<QString>{};
    };
    const std::string location = "ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/in";
    VarFrame vars;
    ActionParams up{location, "anna:s3cret", "two files", ""};
    EXPECT_EQ(bbExecAction("ftp_up", up, RecordNow, actionHooks().mainHost(), vars, 0, 0), "2");
    EXPECT_TRUE(QFile::exists(server + "in/one.txt"));
    EXPECT_TRUE(QFile::exists(server + "in/two.txt"));
    ActionParams del{location, "anna:s3cret", "one.*", ""};
    bbExecAction("ftp_del", del, RecordNow, actionHooks().mainHost(), vars, 0, 0);
    EXPECT_FALSE(QFile::exists(server + "in/one.txt"));
    EXPECT_TRUE(QFile::exists(server + "in/two.txt"));
}

TEST_F(MailDemoTest, AnImageElementShowsAPictureFromAWebAddress) {
    copyDemo("mail_web.zqd");
    MainForm& m = start();
    QTemporaryDir dir;
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.path() + "/red.png"));
    PyServer web;
    ASSERT_TRUE(web.start("httpserver.py", {dir.path()}));
    ASSERT_TRUE(openFolder("Translators"));
    ASSERT_GT(RecordNow.id, 0);
    const int32_t formIndex = frFormIndex(RecordNow.formId);
    const int32_t photo = elementNamed(formIndex, "Photo");
    ASSERT_GE(photo, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(web.port()) + "/files/red.png";
    const int32_t photoId = FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(photo)].id;
    // A script's "fieldimage" with the address, as a user's button runs it.
    VarFrame vars;
    ActionParams p{std::to_string(photoId) + " " + std::to_string(RecordNow.formId), url, "", ""};
    bbExecAction("fieldimage", p, RecordNow, actionHooks().mainHost(), vars, 0, 0);
    const int16_t controlIndex = frCtlIndex(formIndex, ekImage, photo);
    ImageCtl* image = m.SomeImage.find(controlIndex);
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->Picture().isNull());
    const QImage shown = image->Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), QColor(Qt::red).rgb());
    EXPECT_NE(adGetData(RecordNow, photoId).find("web.png"), std::string::npos);
}

class SpellDemoTest : public MailDemoTest {
protected:
    // The Notes box of the clients' record in the main window, spell-checked
    // with the test dictionary under the name the language maps to.
    TextBoxM& notesBox() {
        copyDemo("mail_spell.zqd");
        MainForm& m = start();
        const QString dicts = dicts_.path() + "/";
        for (const char* ext : {".aff", ".dic"})
            QFile::copy(mailTestData(QStringLiteral("tt_TT") + ext), dicts + "en_US" + ext);
        spellHooks().dictionaryFolders = {dicts};
        mlSpellService().reset();
        EXPECT_TRUE(openFolder("Clients"));
        clients_ = formNamed("Clients");
        notes_ = elementNamed(clients_, "Notes");
        EXPECT_GE(notes_, 0);
        ElementRec& el = FormsTable[static_cast<size_t>(clients_)].elements[static_cast<size_t>(notes_)];
        ParSet(el.props, "tspellcheck", "1");
        notesId_ = el.id;
        recordId_ = RecordNow.id;
        TextBoxM* box = m.SomeTextM.find(frCtlIndex(clients_, ekMultiLine, notes_));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // Answers the spelling dialog with Replace and the text "The".
    void expectReplaceByThe(ScriptedModals& modals) {
        modals.expect("SpellDialog", [this](QWidget& w) {
            auto& d = static_cast<SpellDialog&>(w);
            shownWord_ = d.markedWord().toStdString();
            d.ReplaceText.setText(QStringLiteral("The"));
            d.ReplaceButt.click();
        });
    }
    // The saved value, read back from the database.
    std::string savedNotes() {
        EXPECT_EQ(frSaveRecordNow(0, 0), -1);
        RecordRec saved;
        neLoadAdRec(recordId_, saved, false, false);
        return adGetData(saved, notesId_);
    }

    QTemporaryDir dicts_;
    int32_t clients_ = 0;
    int32_t notes_ = -1;
    int32_t notesId_ = 0;
    int32_t recordId_ = 0;
    std::string shownWord_;
};

TEST_F(SpellDemoTest, LeavingTheNotesAsksAboutTehAndStoresTheFix) {
    TextBoxM& box = notesBox();
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, "Teh dog");
    ScriptedModals modals;
    expectReplaceByThe(modals);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&box, &out);
    modals.verifyAllConsumed();
    EXPECT_EQ(shownWord_, "Teh");
    EXPECT_EQ(box.Text(), "The dog");
    EXPECT_EQ(savedNotes(), "The dog");
}

TEST_F(SpellDemoTest, TheSpellcheckActionFixesTheField) {
    TextBoxM& box = notesBox();
    box.SetText("Teh dog");
    ScriptedModals modals;
    expectReplaceByThe(modals);
    VarFrame vars;
    ActionParams p{std::to_string(notesId_) + " " + std::to_string(FormsTable[static_cast<size_t>(clients_)].id), "",
                   "", ""};
    bbExecAction("spellcheck", p, RecordNow, actionHooks().mainHost(), vars, 0, 0);
    modals.verifyAllConsumed();
    EXPECT_EQ(box.Text(), "The dog");
    EXPECT_EQ(savedNotes(), "The dog");
}

// A record the main window does not show has no control there: the action
// opens no spelling dialog and the shown record's text stays as it was.
TEST_F(SpellDemoTest, TheSpellcheckActionLeavesARecordNotShown) {
    TextBoxM& box = notesBox();
    // Only the action may check: the Notes are not checked on leaving.
    ParSet(FormsTable[static_cast<size_t>(clients_)].elements[static_cast<size_t>(notes_)].props, "tspellcheck", "0");
    box.SetText("Teh dog");
    RecordRec other = RecordNow;
    other.id = RecordNow.id + 1000;
    ScriptedModals modals;
    VarFrame vars;
    ActionParams p{std::to_string(notesId_) + " " + std::to_string(FormsTable[static_cast<size_t>(clients_)].id), "",
                   "", ""};
    EXPECT_EQ(bbExecAction("spellcheck", p, other, actionHooks().mainHost(), vars, 0, 0), "0");
    EXPECT_TRUE(modals.seen().empty());
    EXPECT_EQ(box.Text(), "Teh dog");
}

}  // namespace
}  // namespace kzmtest
