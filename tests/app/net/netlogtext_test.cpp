// The readable log form of the network messages: a table of the messages
// the program sends, each field kept and shown readably (separators as
// " | ", a packed record as its ids and texts), and the secrets hidden.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "core/textable.h"
#include "net/netlogline.h"
#include "net/netlogtext.h"
#include "net/netsend.h"
#include "net/netwire.h"
#include "persist/model.h"
#include "persist/recordpack.h"
#include "testpaths.h"

namespace {

// The sample record behind three tests here. Its texts cover a plain value, one with a line break
// and one under a negative field id, so both log forms can be checked against the same packed
// bytes.
RecordRec smith() {
    RecordRec r;
    r.id = 83;
    r.folderId = 12;
    r.formId = 5;
    r.fieldCount = 3;
    // Ids and texts pair by position, and fieldCount must match their number: 1=Smith, 2=the two
    // lines, -200=7. The readable form shows all three; the sentence form leaves out the negative
    // id.
    r.fieldIds = {1, 2, -200};
    r.texts = {"Smith", "Line one\r\nline two", "7"};
    return r;
}

TEST(NetLogText, EveryFieldShownReadably) {
    const std::string packed = netRecordToData(smith());
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    // Each message is a four-letter command followed by its data, mostly made by the program's own
    // builders, so a change in their layout shows up here. The lock request's second argument, 5,
    // is shown as -5 after the ids. Where a literal is split, as in "\x06" "1el", the split is
    // needed: a hex escape takes in every hex digit after it, so joined up it would swallow the
    // "1e".
    const Case cases[] = {
        {"a changed record: ids as numbers, values as texts", "DBCH" + netDbchRecChanged(83, packed),
         "DBCH rec_changed | 83 | False | record 83, folder 12, form 5, 3 fields: 1=Smith; "
         "2=Line one??line two; -200=7"},
        {"a packed record that does not unpack", "DBCH" + netKindText("rec_changed", {"83", "False", "\x01\x02"}),
         "DBCH rec_changed | 83 | False | (packed record of 2 bytes, not readable)"},
        {"a lock request", "DBCH" + netDbchRecChangeBegin("12 13", 5), "DBCH rec_change_begin | 12 13 -5"},
        {"a message", "DBCH" + netKindText("msg", {"hello", "blc", "User 1,User 2", "Admin"}),
         "DBCH msg | hello | blc | User 1,User 2 | Admin"},
        {"empty fields stay", "DBCH" + netKindText("msg", {"hi", "", ""}), "DBCH msg | hi |  | "},
        {"the free logins of a login answer", "CCRE" + netCcreLoginInfo("Welcome", {"User 1", "User 2"}),
         "CCRE login_info | Welcome | User 1, User 2"},
        {"a new record's initial values", "DBAC" + netDbacData(4, netJoinFields({"new_record", "12", "5", "True",
                                                                                  "\x07\x06" "1el\x07Smith\x07"})),
         "DBAC 4 | new_record | 12 | 5 | True | {1el=Smith}"},
        {"a command without data", "CLOS", "CLOS"},
        {"not a message: control bytes as ?", std::string("127.0.0.1\x01x"), "127.0.0.1?x"},
    };
    for (const Case& c : cases) {
        // The checks in this loop do not stop it, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(netLogText(c.message), c.shown);
    }
}

// No password reaches the log: the password field shows "***", and what
// follows it (where a password holding the separator would continue) is
// dropped.
TEST(NetLogText, PasswordsAreNeverShown) {
    const std::string secret = "s3cret";
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    // An empty password gives the same "***" as a real one, so the log does not reveal that it is
    // empty. In the action row both the new and the old password follow the user id, and a single
    // "***" stands for everything from the first one on.
    const Case cases[] = {
        {"first login", "CINF" + netCinfBasic("#05670", "pro", "User 1", secret),
         "CINF basic | #05670 |  | 300 | pro | User 1 | ***"},
        {"login", "CINF" + netCinfLogin("User 1", secret), "CINF login | User 1 | ***"},
        {"a password holding the separator", "CINF" + netCinfLogin("User 1", "s3\x08" "cret"),
         "CINF login | User 1 | ***"},
        {"a changed password", "DBCH" + netKindText("new_pass", {"1", secret}), "DBCH new_pass | 1 | ***"},
        {"an empty password", "CINF" + netCinfLogin("User 1", ""), "CINF login | User 1 | ***"},
        {"a password change asked as an action",
         "DBAC" + netDbacData(7, netJoinFields({"new_pass", "1", "New-" + secret, "Old-" + secret})),
         "DBAC 7 | new_pass | 1 | ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = netLogText(c.message);
        EXPECT_EQ(shown, c.shown);
        // The two halves are searched for separately because one row has the separator inside the
        // password: a search for the whole word would miss a leaked tail. No name or login in the
        // table may contain either half.
        EXPECT_EQ(shown.find("s3"), std::string::npos);
        EXPECT_EQ(shown.find("cret"), std::string::npos);
    }
}

TEST(NetLogText, LongTextsAreCut) {
    RecordRec r = smith();
    r.texts[0] = std::string(500, 'a');
    const std::string record = netLogText("DBCH" + netDbchRecChanged(83, netRecordToData(r)));
    // The semicolon after the dots shows that only this value was cut and that the next field
    // still follows it.
    EXPECT_NE(record.find("1=" + std::string(kNetLogValueMax, 'a') + "...;"), std::string::npos) << record;

    const std::string message = "DBCH" + netKindText("stat", {"v", std::string(5000, 'b')});
    const std::string shown = netLogText(message);
    // The limit applies to the text kept; the 40 leaves room for the ending that gives the length.
    EXPECT_LT(shown.size(), kNetLogMax + 40);
    // The length reported is that of the whole message, command and separators included, not the
    // 5000 of the long field.
    EXPECT_NE(shown.find("(" + std::to_string(message.size()) + " bytes)"), std::string::npos) << shown;
}

// The database log's lines in plain words: who did what, a saved record
// by its folder and its fields' values (the program's own fields left
// out), and never a password.
TEST(NetLogText, TheLogSpeaksInSentences) {
    // Being static, the texts are loaded once per process, and a failed load stays failed if the
    // test is repeated.
    static const bool loaded =
        txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
    ASSERT_TRUE(loaded);
    const std::string packed = netRecordToData(smith());
    struct Case {
        const char* name;
        // The code picks the sentence, and code 300 carries a message in data. In the server's
        // rows for 101, 102 and 300 the value is the client's number; on a client, a 300 with
        // value 0 is worded as coming from the server.
        int32_t code, value;
        std::string data;
        bool server;
        std::string line;
    };
    // A password change is named only by its kind, so none of its fields reach the line. Bytes
    // that form no command give the kind "?", and a code without a sentence of its own, such as
    // 108, falls back to its number.
    const Case cases[] = {
        {"a client connects", 101, 2, "127.0.0.1", true, "Client 2 connected from 127.0.0.1."},
        {"a client leaves", 102, 1, "", true, "Client 1 left."},
        {"the first login", 300, 2, "CINF" + netCinfBasic("#05670", "", "User 1", "s3cret"), true,
         "Client 2 signs in as User 1."},
        {"a login typed again", 300, 2, "CINF" + netCinfLogin("Anna", "s3cret"), true, "Client 2 signs in again as Anna."},
        {"a saved record", 300, 1, "DBCH" + netDbchRecSaved(83, packed, 4), true,
         "Client 1 saved record 83 in folder 12: 1 = Smith; 2 = Line one??line two."},
        {"the server's notice on a client", 300, 0, "DBCH" + netDbchRecChanged(83, packed), false,
         "The server saved record 83 in folder 12: 1 = Smith; 2 = Line one??line two."},
        {"a lock asked", 300, 3, "DBCH" + netDbchRecChangeBegin("12 13", 5), true, "Client 3 begins to change record 12 13."},
        {"a lock given back", 300, 3, "DBCH" + netDbchRecFree(12), true, "Client 3 has finished with record 12."},
        {"a password changed", 300, 1, "DBCH" + netKindText("new_pass", {"1", "s3cret"}), true,
         "Client 1 sent a message of the kind DBCH new_pass."},
        {"another message", 300, 1, "TIME", true, "Client 1 sent a message of the kind TIME."},
        {"not a message", 300, 1, "\x01\x02", true, "Client 1 sent a message of the kind ?."},
        {"the share ends", 104, 0, "Server closed.", true, "Sharing has ended."},
        {"connected, on a client", 200, 0, "Connected", false, "Connected to the server."},
        {"the connection ends, on a client", 202, 0, "Disconnect", false, "The connection to the server has ended."},
        {"another event", 108, 1, "x", true, "Client 1: network event 108."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = netEventLogLine(c.code, c.value, c.data, c.server);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
    }
}

}  // namespace
