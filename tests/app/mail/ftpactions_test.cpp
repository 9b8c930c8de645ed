// The FTP actions' logins through the dispatcher: the raw login is split at
// its first ":" before each half is expanded and trimmed, the file set and
// the transfer get what was expanded, and a line without a login reports it
// and transfers nothing (the transfers faked through the test seam).
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "actions/install.h"
#include "actions_fixture.h"
#include "mail/transferactions.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

class FtpActionsTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        mlInstallTransferActions();
        mlTransferSeamReset();
        ActionCatalog = {testAction("ftp_up"), testAction("ftp_del")};
        // Expansion turns "@" into ":", so tests see what was expanded and
        // in which order expanding and splitting happened.
        textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame&,
                                      bool) {
            std::string out = text;
            for (char& c : out)
                if (c == '@') c = ':';
            return out;
        };
    }
    void TearDown() override {
        mlTransferSeamReset();
        ActionsTest::TearDown();
    }
};

TEST_F(FtpActionsTest, FtpSplitsTheLoginAtItsFirstColonBeforeExpanding) {
    struct Call {
        std::string what, location, login, password, rest;
    };
    std::vector<Call> calls;
    TransferSeam& h = mlTransferSeam();
    h.createFileset = [&calls](const std::string& fileSet, RecordRec&, VarFrame&) {
        calls.push_back({"fileset", "", "", "", fileSet});
        return std::vector<QString>{"/tmp/a.txt", "/tmp/b.txt"};
    };
    h.ftpUploadFiles = [&calls](const std::string& location, const std::string& login,
                                const std::string& password, const std::vector<QString>& files) {
        calls.push_back({"up", location, login, password, std::to_string(files.size())});
        return int32_t{2};
    };
    h.ftpDeleteFile = [&calls](const std::string& location, const std::string& login,
                               const std::string& password, const std::string& pattern) {
        calls.push_back({"del", location, login, password, pattern});
    };
    struct Case {
        const char* key;
        ActionParams p;
        std::string result;
        std::vector<std::string> seen;  // what, location, login, password, rest of each call
    };
    const Case cases[] = {
        // The expander makes "@" a ":" only after the split: the first raw ":"
        // separates, and a password holding ":" is passed whole.
        {"ftp_up",
         {" ftp://h/d ", " us@er : pa:ss@ ", "[files@]", ""},
         "2",
         {"fileset||||[files@]", "up|ftp://h/d|us:er|pa:ss:|2"}},
        {"ftp_del", {"ftp://h/d@", "me:", " *.txt@ ", ""}, "0", {"del|ftp://h/d:|me||*.txt:"}},
        // No ":" in the raw login: reported, nothing else.
        {"ftp_up", {"ftp://h", "me@pw", "x", ""}, "0", {}},
        {"ftp_del", {"ftp://h", "", "x", ""}, "0", {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        const size_t errorsBefore = errorLines().size();
        ActionParams p = c.p;
        EXPECT_EQ(run(c.key, p), c.result) << c.key << " " << c.p[1];
        std::vector<std::string> seen;
        for (const Call& k : calls)
            seen.push_back(k.what + "|" + k.location + "|" + k.login + "|" + k.password + "|" +
                           k.rest);
        EXPECT_EQ(seen, c.seen) << c.key << " " << c.p[1];
        if (c.seen.empty()) {
            ASSERT_EQ(errorLines().size(), errorsBefore + 1);
            EXPECT_NE(errorLines().back().find("FTP error. Login or User Name not specified"),
                      std::string::npos);
        } else {
            EXPECT_EQ(errorLines().size(), errorsBefore);
        }
    }
}

}  // namespace
}  // namespace kzmtest
