// Clear FTP passwords of an older database's stored action lines leave the
// shared elements at the first forms save by a user with full rights, with
// the template passwords and one message: a button's line, a line inside an
// element's script, a timer's line (the head) and the main folder's script
// (its own element) no longer hold the password
// when read back through the store, the credentials file keeps it and the
// lines run with it; a limited user's save keeps the lines as they were, and
// they still run.
#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/ftpcreds.h"
#include "actions/install.h"
#include "mail/transferactions.h"
#include "actions/scriptlines.h"
#include "actions_fixture.h"
#include "ftp_fixture.h"
#include "core/credstore.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/linesecrets.h"
#include "persist/lookups.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

constexpr const char* kButtonPw = "button-pw-7731";
constexpr const char* kScriptPw = "script-pw-5519";
constexpr const char* kTimerPw = "timer-pw-2284";
constexpr const char* kFolderPw = "folder-pw-6402";

// The database half of the fixture (a temporary database on the real store).
class Db : public PersistDbTest {
  public:
    void open() { SetUp(); }
    void close() { TearDown(); }
    using PersistDbTest::createEl;
    using PersistDbTest::readEl;
    void TestBody() override {}
};

class FtpMoveTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        db_.open();
        // The element types are read from the open file.
        lookupHooks().databaseReady = [] { return true; };
        prepareFtpActions();
        mlTransferSeam().ftpUploadFiles =
            [this](const std::string& location, const std::string& login,
                   const std::string& password, const std::vector<QString>& files) {
                sent.push_back(location + "|" + login + "|" + password);
                return static_cast<int32_t>(files.size());
            };
        credHooks().ask = [this](const CredQuestion&) {
            ++asked;
            return std::optional<CredAnswer>{};
        };

        // An older database: a button, an element's script and a timer keep
        // "login:password" in clear.
        ASSERT_EQ(db_.createEl(std::string(4, '\0')), 2);
        ASSERT_EQ(db_.createEl(std::string(4, '\0')), 3);  // the main folder's
        Head.formCount = 1;
        TimerList.items.assign(2, TimerDef{});
        TimerList.items[0].id = 1;
        TimerList.items[0].name = "Nightly";
        TimerList.items[0].action = bbBuildActionLine(
            "ftp_up", {"ftp://t.example/out", std::string("tim:") + kTimerPw, "*.csv", ""});
        TimerList.count = 1;
        neSaveHead(Head);
        FormRec f;
        f.id = 1;
        f.name = "Orders";
        f.elements.assign(3, ElementRec{});
        f.elements[0].id = 1;
        f.elements[0].name = "Upload";
        ParSet(f.elements[0].props, "action",
               bbBuildActionLine("ftp_up", {"ftp://ftp.example.com/in",
                                            std::string("bob:") + kButtonPw, "*.txt", ""}));
        ScriptLines lines(2);
        lines[0].text = bbBuildActionLine("show", {"before", "", "", ""});
        lines[1].text = bbBuildActionLine(
            "ftp_del", {"ftp://h.example/d", std::string("ann:") + kScriptPw, "*.bak", ""});
        f.elements[1].id = 2;
        f.elements[1].name = "Clean";
        ParSet(f.elements[1].props, "onevent1",
               bbBuildActionLine("script", {bbScriptToText(2, lines), "", "", ""}));
        ParSet(f.elements[1].props, "caption", "Clean up");
        f.elementCount = 2;
        FormsTable[1] = f;
        // The main folder's own script (kept in the folder's element).
        FolderRec root;
        neInitNewFolder(root, "0");
        root.id = 3;
        root.parentId = -2;
        root.name = "Main";
        ParSet(root.props, "root_script",
               bbBuildActionLine("ftp_up", {"ftp://f.example/x", std::string("fol:") + kFolderPw,
                                            "*.txt", ""}));
        neSaveFolder(3, root, true);
    }
    void TearDown() override {
        credHooksReset();
        credUseFileOnly(false);
        mlTransferSeamReset();
        lookupHooksReset();
        db_.close();
        ActionsTest::TearDown();
    }


    // The model read back from the file.
    void reload() {
        Head = DbHead{};
        ASSERT_EQ(neLoadHead(Head), -1);
        FormsTable.assign(kFormSlots, FormRec{});
        FormsPasswordText.clear();
        int16_t quiet = 0, keep = 0;
        ASSERT_EQ(neLoadAllFR(quiet, keep), -1);
    }
    static std::string buttonLine() { return ParGet(FormsTable[1].elements[0].props, "action"); }
    static std::string scriptLine() { return ParGet(FormsTable[1].elements[1].props, "onevent1"); }
    static std::string timerLine() { return TimerList.items[0].action; }
    static std::string folderLine() {
        FolderRec f;
        neLoadFolderRaw(3, f);
        return ParGet(f.props, "root_script");
    }
    // p1 of the script's FTP line (its lines are stored encoded).
    static std::string scriptFtpLogin() {
        std::string key;
        ActionParams p;
        ScriptLines lines;
        if (!bbParseActionLine(scriptLine(), key, p) || !bbScriptFromText(p[0], lines) ||
            lines.size() != 2 || !bbParseActionLine(lines[1].text, key, p) || key != "ftp_del")
            return "(no FTP line)";
        return p[1];
    }

    // Runs a stored line through the dispatcher; the transfers it made.
    std::vector<std::string> runLine(const std::string& line) {
        sent.clear();
        std::string key;
        ActionParams p;
        EXPECT_TRUE(bbParseActionLine(line, key, p)) << line;
        run(key, p);
        return sent;
    }
    bool elementsHold(const std::string& text) {
        for (int32_t id : {1, 2, 3})
            if (db_.readEl(id).find(text) != std::string::npos) return true;
        return false;
    }

    Db db_;
    std::vector<std::string> sent;
    int asked = 0;
};

TEST_F(FtpMoveTest, ALimitedUserKeepsTheOldLinesAndTheFirstAdminSaveMovesThemAll) {
    FakeMessageBox box;
    const std::vector<std::string> button{"ftp://ftp.example.com/in|bob|" + std::string(kButtonPw)};
    const std::vector<std::string> timer{"ftp://t.example/out|tim|" + std::string(kTimerPw)};
    const std::vector<std::string> folder{"ftp://f.example/x|fol|" + std::string(kFolderPw)};

    // A user without full rights: the lines stay, run, and nothing is said.
    logInLimitedUser();
    neSaveForms();
    reload();
    for (const char* pw : {kButtonPw, kTimerPw, kFolderPw}) EXPECT_TRUE(elementsHold(pw)) << pw;
    EXPECT_EQ(scriptFtpLogin(), std::string("ann:") + kScriptPw);
    EXPECT_EQ(runLine(buttonLine()), button);
    EXPECT_EQ(runLine(timerLine()), timer);
    EXPECT_EQ(runLine(folderLine()), folder);
    EXPECT_TRUE(box.messages().empty());

    // The Admin's save moves every one of them, with one message.
    logOutUsers();
    box.expect("moved to your own settings file", vbOK);
    neSaveForms();
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("4 stored password"), std::string::npos)
        << box.messages()[0].text;

    // The elements read back hold none of them; the lines keep login, host
    // and reference, and the credentials file the passwords.
    for (const char* pw : {kButtonPw, kTimerPw, kFolderPw}) EXPECT_FALSE(elementsHold(pw)) << pw;
    reload();
    EXPECT_EQ(scriptFtpLogin(), "ann@h.example");
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(buttonLine(), key, p));
    EXPECT_EQ(p[1], "bob@ftp.example.com");
    ASSERT_TRUE(bbFtpKeepsPasswordOutside(p));
    EXPECT_EQ(credRead(bbFtpCredKey(p)), kButtonPw);
    ASSERT_TRUE(bbParseActionLine(scriptLine(), key, p));
    ScriptLines lines;
    ASSERT_TRUE(bbScriptFromText(p[0], lines));
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(bbParseActionLine(lines[1].text, key, p));
    EXPECT_EQ(key, "ftp_del");
    EXPECT_EQ(p[1], "ann@h.example");
    EXPECT_EQ(credRead(bbFtpCredKey(p)), kScriptPw);
    EXPECT_EQ(ParGet(FormsTable[1].elements[1].props, "caption"), "Clean up");

    // They run with the kept passwords, asking nothing.
    EXPECT_EQ(runLine(buttonLine()), button);
    EXPECT_EQ(runLine(timerLine()), timer);
    EXPECT_EQ(runLine(folderLine()), folder);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ParGet(Head.props, kFolderSecretsMovedKey), "1");

    // Later saves have nothing to move and say nothing.
    neSaveForms();
    EXPECT_EQ(box.messages().size(), 1u);
}

TEST_F(FtpMoveTest, PasswordsThatCannotBeKeptStayInTheirLines) {
    FakeMessageBox box;
    ASSERT_TRUE(QDir(folders.userDataFolder()).removeRecursively());
    logOutUsers();
    neSaveForms();
    EXPECT_TRUE(box.messages().empty());
    reload();
    for (const char* pw : {kButtonPw, kTimerPw, kFolderPw}) EXPECT_TRUE(elementsHold(pw)) << pw;
    EXPECT_EQ(scriptFtpLogin(), std::string("ann:") + kScriptPw);
    EXPECT_EQ(runLine(buttonLine()),
              std::vector<std::string>{"ftp://ftp.example.com/in|bob|" + std::string(kButtonPw)});
    EXPECT_EQ(runLine(folderLine()),
              std::vector<std::string>{"ftp://f.example/x|fol|" + std::string(kFolderPw)});
    // The folders are walked again at a later save.
    EXPECT_NE(ParGet(Head.props, kFolderSecretsMovedKey), "1");
}

}  // namespace
}  // namespace kzmtest
