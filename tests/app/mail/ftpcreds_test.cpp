// FTP passwords outside the action lines: an older line's "login:password"
// still runs and is rewritten to "login@host" with a reference when saved
// (the password kept for this user, nothing lost, the line's bytes without
// it, also inside a stored script); a rewritten line runs with the kept
// password, asks for a missing one (Remember keeps it, Cancel transfers
// nothing) and is moved again only when the user typed a new password.
#include <gtest/gtest.h>

#include <QDir>

#include <optional>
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
#include "persist/model.h"

namespace kzmtest {
namespace {

class FtpCredsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        prepareFtpActions();
        mlTransferSeam().ftpUploadFiles = [this](const std::string& location, const std::string& login,
                                               const std::string& password, const std::vector<QString>& files) {
            sent.push_back(location + "|" + login + "|" + password);
            return static_cast<int32_t>(files.size());
        };
        credHooks().ask = [this](const CredQuestion& q) {
            asked.push_back(q);
            return answer;
        };
    }
    void TearDown() override {
        credHooksReset();
        credUseFileOnly(false);
        mlTransferSeamReset();
        ActionsTest::TearDown();
    }

    std::vector<std::string> sent;
    std::vector<CredQuestion> asked;
    std::optional<CredAnswer> answer;
};

TEST_F(FtpCredsTest, HostsOfLocations) {
    const struct {
        const char* location;
        const char* host;
    } cases[] = {
        {"ftp://ftp.example.com/upload/", "ftp.example.com"},
        {" FTP://Files.Example.com:2121/a/b ", "Files.Example.com:2121"},
        {"ftps://me@secure.example.com/x", "secure.example.com"},
        {"ftp.example.com/plain", "ftp.example.com"},
        {"[$server]/upload", "[$server]"},
    };
    for (const auto& c : cases) EXPECT_EQ(bbFtpHost(c.location), c.host) << c.location;
}

TEST_F(FtpCredsTest, AnOldLineRunsAndIsRewrittenWithNothingLost) {
    const ActionParams old{"ftp://ftp.example.com:21/in", "bob:s3cr:et", "*.txt", ""};
    // The old line still runs as it is.
    EXPECT_EQ(run("ftp_up", old), "1");
    EXPECT_EQ(sent, std::vector<std::string>{"ftp://ftp.example.com:21/in|bob|s3cr:et"});
    EXPECT_TRUE(asked.empty());

    // Saved: "login@host" and a reference; the password kept for this user.
    std::string line = bbBuildActionLine("ftp_up", old);
    ASSERT_TRUE(bbMoveActionLineSecrets(line));
    EXPECT_EQ(line.find("s3cr:et"), std::string::npos);
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(line, key, p));
    EXPECT_EQ(key, "ftp_up");
    EXPECT_EQ(p[0], old[0]);
    EXPECT_EQ(p[1], "bob@ftp.example.com:21");
    EXPECT_EQ(p[2], old[2]);
    ASSERT_TRUE(bbFtpKeepsPasswordOutside(p));
    EXPECT_EQ(p[3].size(), 5u + 16u);
    EXPECT_EQ(credRead(bbFtpCredKey(p)), "s3cr:et");
    // A second save changes nothing (its host holds a ":", which is no
    // password).
    EXPECT_FALSE(bbMoveActionLineSecrets(line));

    // The rewritten line runs with the kept password, asking nothing.
    sent.clear();
    EXPECT_EQ(run("ftp_up", p), "1");
    EXPECT_EQ(sent, std::vector<std::string>{"ftp://ftp.example.com:21/in|bob|s3cr:et"});
    EXPECT_TRUE(asked.empty());
}

TEST_F(FtpCredsTest, AMissingPasswordIsAskedAndCancelTransfersNothing) {
    const ActionParams p{"ftp://ftp.example.com/in", "bob@ftp.example.com", "*.txt", "cred:00112233aabbccdd"};
    // Cancelled: nothing sent, the reason logged.
    EXPECT_EQ(run("ftp_up", p), "0");
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].key, (CredKey{"ftp", "ftp.example.com", "bob", "00112233aabbccdd"}));
    EXPECT_NE(asked[0].prompt.find("bob@ftp.example.com"), std::string::npos) << asked[0].prompt;
    ASSERT_FALSE(errorLines().empty());
    EXPECT_NE(errorLines().back().find("nothing was transferred"), std::string::npos) << errorLines().back();

    // Answered with Remember: sent and kept, not asked again.
    answer = CredAnswer{"typed", true};
    EXPECT_EQ(run("ftp_up", p), "1");
    EXPECT_EQ(run("ftp_up", p), "1");
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(sent, (std::vector<std::string>{"ftp://ftp.example.com/in|bob|typed",
                                              "ftp://ftp.example.com/in|bob|typed"}));

    // The location moved to another host: its password is not sent there.
    ActionParams moved = p;
    moved[0] = "ftp://other.example.com/in";
    answer.reset();
    EXPECT_EQ(run("ftp_up", moved), "0");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].key.server, "other.example.com");
}

TEST_F(FtpCredsTest, ARewrittenLineMovesAgainOnlyWhenThePasswordIsTypedAgain) {
    ActionParams p{"ftp://ftp.example.com/in", "bob:first", "*.txt", ""};
    ASSERT_TRUE(bbMoveFtpPassword("ftp_up", p));
    const std::string ref = p[3];
    const std::string stored = p[1];
    // Unchanged in the dialog: nothing to move.
    CurrentActionRec rec{"ftp_up", 0, {p[0], p[1], p[2], p[3], ""}};
    EXPECT_FALSE(bbMoveActionSecrets(rec, stored));
    // Typed over: kept under the same reference.
    rec.p[1] = "bob:second";
    ASSERT_TRUE(bbMoveActionSecrets(rec, stored));
    EXPECT_EQ(rec.p[1], "bob@ftp.example.com");
    EXPECT_EQ(rec.p[3], ref);
    EXPECT_EQ(credRead(bbFtpCredKey(ActionParams{rec.p[0], rec.p[1], rec.p[2], rec.p[3]})), "second");
}

TEST_F(FtpCredsTest, ScriptsAreRewrittenLineByLineAndOtherActionsLeftAlone) {
    ScriptLines lines(3);
    lines[0].text = bbBuildActionLine("ftp_del", {"ftp://h.example/d", "ann:pw-one", "*.bak", ""});
    lines[1].text = bbBuildActionLine("show", {"ann:pw-two", "", "", ""});
    lines[2].text = bbBuildActionLine("ftp_up", {"ftp://h.example/d", "no colon", "x", ""});
    std::string line = bbBuildActionLine("script", {bbScriptToText(3, lines), "", "", ""});
    ASSERT_TRUE(bbMoveActionLineSecrets(line));
    EXPECT_EQ(line.find("pw-one"), std::string::npos);

    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(line, key, p));
    ScriptLines after;
    ASSERT_TRUE(bbScriptFromText(p[0], after));
    ASSERT_EQ(after.size(), 3u);
    ActionParams first;
    ASSERT_TRUE(bbParseActionLine(after[0].text, key, first));
    EXPECT_EQ(first[1], "ann@h.example");
    EXPECT_EQ(credRead(bbFtpCredKey(first)), "pw-one");
    // Another action's text and a line without a password stay as they were.
    EXPECT_EQ(after[1].text, lines[1].text);
    EXPECT_EQ(after[2].text, lines[2].text);
}

TEST_F(FtpCredsTest, APasswordThatCannotBeKeptStaysInTheLine) {
    ASSERT_TRUE(QDir(folders.userDataFolder()).removeRecursively());
    ActionParams p{"ftp://ftp.example.com/in", "bob:keep-me", "*.txt", ""};
    const ActionParams before = p;
    EXPECT_FALSE(bbMoveFtpPassword("ftp_up", p));
    EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace kzmtest
