// Variables: precedence of the stores, statics with their stored key and
// network send, special names, keys, numbers and dates, the server date
// outside client mode, user-function arguments and the script error line.
#include <QDate>

#include "actions/actionline.h"
#include "actions_fixture.h"
#include "core/ccmath.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "persist/model.h"
#include "records/runstate.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

// Checks how bbSetVar and bbGetVar route a name: to the global, static or local store, to a side
// effect, or to a system value worked out on reading. The tests prepare shared state such as Head,
// UserList, RootNow and RunNow, and swap the network, action and text hooks for lambdas, so no
// real server or window is needed. A write goes through bbSetVar, and the result is then read back
// through bbGetVar or looked up in the store's entries and Head.props. Later tests use the same
// variables for user-function arguments and for an action run by the dispatcher.
class VariablesTest : public ActionsTest {
protected:
    // gtest builds a new fixture object for each test, so this frame starts empty every time.
    // GlobalVars, StaticVars and Head live outside it.
    VarFrame local;
};

TEST_F(VariablesTest, PrecedenceOfTheStores) {
    // The name lists are plain text with one name per CR LF line. "both" stands in the two lists
    // in different case, which shows that the global list wins and that case plays no part in the
    // match.
    Head.vars = "g\r\nboth";
    Head.staticVars = "s\r\nBOTH";
    bbSetVar(local, "g", "local-g", true);  // a local hidden by the global
    // The name is trimmed and its case ignored, so " G " matches "g" in Head.vars and the value
    // goes to the global store. The local "g" set above is hidden, not overwritten.
    bbSetVar(local, " G ", "global-g");
    bbSetVar(local, "s", "static-s");
    bbSetVar(local, "both", "b");
    bbSetVar(local, "plain", "p");
    EXPECT_EQ(bbGetVar(local, "g"), "global-g");
    EXPECT_EQ(bbGetVar(local, "S"), "static-s");
    EXPECT_EQ(bbGetVar(local, "plain"), "p");
    ASSERT_EQ(GlobalVars.entries.size(), 2u);
    EXPECT_EQ(StaticVars.entries.size(), 1u);  // "both" is global only
    // A static value is also kept in Head.props, under "svar_" plus the name.
    EXPECT_EQ(ParGet(Head.props, "svar_s"), "static-s");
    EXPECT_EQ(ParGet(Head.props, "svar_both"), "");
    ASSERT_EQ(local.entries.size(), 2u);
    EXPECT_EQ(local.entries[0].value, "local-g");
    EXPECT_EQ(local.entries[1].name, "plain");
    // An entry carries two keys made from its name. They let bbGetVar find it by key instead of by
    // name, as KeyLengths shows.
    EXPECT_EQ(local.entries[1].nameKey, ccNameKey("plain"));
    EXPECT_EQ(local.entries[1].textKey, ccTextKey("plain"));
}

// A normal write to a static name stores it, writes its key in Head.props and tells the network: a
// client sends to the server, a server sends to its clients, and local mode sends nothing.
TEST_F(VariablesTest, StaticChangesAreSentByNetworkMode) {
    Head.staticVars = "s";
    const std::string S(1, '\x08');
    struct Case {
        int mode;
        const char* sentToServer;
        const char* sentToClients;
    };
    // The change text is "stat", the name and the value, parted by the character 0x08. A C++ hex
    // escape swallows every hex digit after it, so these literals work only because "s" and "v"
    // are not hex digits; a name starting with "a" to "f" would need a split literal.
    const Case cases[] = {{kNetLocal, "", ""}, {kNetClient, "stat\x08s\x08v", ""}, {kNetServer, "", "stat\x08s\x08v"}};
    for (const Case& c : cases) {
        std::string toServer, toClients, command;
        // Starts at a value no send uses, so the later check for 0 shows that the hook really ran.
        int32_t source = 99;
        const int mode = c.mode;
        netHooks().netMode = [mode] { return mode; };
        netHooks().netSendChange = [&](const std::string& text, bool) { toServer = text; };
        netHooks().netToOther = [&](int32_t s, const std::string& cmd, const std::string& text) {
            source = s;
            command = cmd;
            toClients = text;
        };
        // Clearing the properties proves that "svar_s" is written anew in each pass. The static
        // store is not cleared, so from the second pass on "v" is set over an equal "v" and must
        // still be sent.
        Head.props.clear();
        bbSetVar(local, "s", "v");
        EXPECT_EQ(toServer, c.sentToServer) << c.mode;
        EXPECT_EQ(toClients, c.sentToClients) << c.mode;
        if (c.mode == kNetServer) {
            EXPECT_EQ(command, "DBCH");
            EXPECT_EQ(source, 0);  // to every client
        }
        EXPECT_EQ(ParGet(Head.props, "svar_s"), "v") << c.mode;
    }
    // The receiving side stores directly: no send, no stored key.
    Head.props.clear();
    std::string sent;
    netHooks().netSendChange = [&](const std::string& text, bool) { sent = text; };
    // Passing StaticVars as the frame, with the direct flag set, skips the routing by name. That
    // routing is what writes the stored key and starts the send.
    bbSetVar(StaticVars, "s", "w", true);
    EXPECT_EQ(bbGetVar(local, "s"), "w");
    EXPECT_EQ(sent, "");
    EXPECT_EQ(Head.props, "");
}

// Special names do something extra when set, while system names are computed when read. The two
// writes to "test_error" share one entry, so the frame ends with four: that one, the calendar
// header, the clipboard and "_date".
TEST_F(VariablesTest, SpecialNamesAndSystemNames) {
    bbSetVar(local, "test_error", "a");
    bbSetVar(local, "TEST_ERROR", "b");
    // The list gathers each value, joined by ", ", while the variable itself holds just the last
    // one.
    EXPECT_EQ(TestErrorList, "a, b");
    EXPECT_EQ(bbGetVar(local, "test_error"), "b");
    bbSetVar(local, "_calendar header text", "June");
    EXPECT_EQ(CalendarHeaderText, "June");
    bbSetVar(local, "_clipboard", "abc");
    EXPECT_EQ(bbGetVar(local, "_clipboard"), "abc");
    // "_date" can be set but never read back: the system variable wins.
    bbSetVar(local, "_date", "never");
    EXPECT_NE(bbGetVar(local, " _DATE "), "never");
    // The fourth argument asks for a number, and a date then comes back as its serial number in
    // text form.
    EXPECT_EQ(bbGetVar(local, "_date", false, true), vbCStr(ccDateSerial(QDate::currentDate().year(),
                                                                           QDate::currentDate().month(),
                                                                           QDate::currentDate().day())));
    // With this set to -1 dates read as year-month-day text, whatever the usual date format is.
    RunNow.keepStoredDates = -1;
    EXPECT_EQ(bbGetVar(local, "_date"), QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    RunNow.keepStoredDates = 0;
    // "date" without the underscore is an ordinary name.
    EXPECT_EQ(bbGetVar(local, "date", false, false, true), "");
    // Blank names: empty, stored nowhere, no log line.
    bbSetVar(local, "   ", "x");
    EXPECT_EQ(bbGetVar(local, "  "), "");
    // Special names are stored like any other name after their side effect.
    EXPECT_EQ(local.entries.size(), 4u);
    EXPECT_TRUE(errorLines("Error").empty());
}

// These names are read straight from the lists and records in memory, so the test fills those by
// hand and needs no database.
TEST_F(VariablesTest, UserVariablesAndHandles) {
    GroupRec group;
    group.id = 4;
    group.name = "Editors";
    GroupList.items = {group};
    GroupList.count = 1;
    UserRec anna;
    anna.login = "anna";
    // The user points to the group by id, not by position: 4 matches the id of "Editors", which is
    // item 0 of the list.
    anna.groupId = 4;
    anna.password = "$argon2id$v=19$hash";
    UserRec bert;
    bert.login = "bert";
    UserList.items = {anna, bert};
    UserList.count = 2;
    // An index of -1 means no current user, and the user names then read as empty text.
    CurrentUserIndex = -1;
    EXPECT_EQ(bbGetVar(local, "_user name"), "");
    EXPECT_EQ(bbGetVar(local, "_user group name"), "");
    CurrentUserIndex = 0;
    EXPECT_EQ(bbGetVar(local, "_user name"), "anna");
    EXPECT_EQ(bbGetVar(local, "_user group name"), "Editors");
    EXPECT_EQ(bbGetVar(local, "_user password"), "");  // only hashes are kept; none is shown
    EXPECT_EQ(bbGetVar(local, "_users"), "anna\r\nbert");
    CurrentUserIndex = -1;
    actionHooks().mainWindowHandle = [] { return int64_t{11}; };
    actionHooks().currentHostHandle = [] { return int64_t{11}; };
    // The result is "1" when the main window's handle equals the current host's, here 11 and 11,
    // and "0" when they differ, as with 11 and 12 below.
    EXPECT_EQ(bbGetVar(local, "_main window"), "1");
    actionHooks().currentHostHandle = [] { return int64_t{12}; };
    EXPECT_EQ(bbGetVar(local, "_main window"), "0");
    RootNow.id = 40;
    RootNow.parentId = 3;
    RootNow.name = "Inbox";
    EXPECT_EQ(bbGetVar(local, "_cur folder id"), "40");
    EXPECT_EQ(bbGetVar(local, "_parent folder id"), "3");
    EXPECT_EQ(bbGetVar(local, "_cur folder name"), "Inbox");
}

// The last argument silences the log. Of the two reads of "nothing" just the first leaves a line,
// and both return "".
TEST_F(VariablesTest, UnknownNamesAreLoggedUnlessQuiet) {
    EXPECT_EQ(bbGetVar(local, "nothing"), "");
    EXPECT_EQ(bbGetVar(local, "nothing", false, false, true), "");
    const auto lines = errorLines("Error");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Unknown variable: nothing");
    EXPECT_TRUE(errorLines("error").empty());  // no notification
    EXPECT_EQ(bbGetVar(local, "4444444444444", true), "");
    ASSERT_EQ(errorLines("Error").size(), 2u);
    EXPECT_EQ(errorLines("Error")[1], "Unknown variable key: 4444444444444");
}

// A key of 13 characters only ever matches key2 (textKey); other lengths
// match key1 (nameKey).
TEST_F(VariablesTest, KeyLengths) {
    // The fields are name, nameKey, textKey and value. The keys are made up so that their lengths
    // can be chosen freely.
    local.entries.push_back({"a", "123456789012", "1234567890123", "twelve-or-thirteen"});
    local.entries.push_back({"b", "12345678901234", "9999999999999", "fourteen"});
    // Its nameKey has 13 characters, a length looked up in textKey alone, so this entry cannot be
    // found by that key.
    local.entries.push_back({"c", "5555555555555", "8888888888888", "c"});
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"123456789012", "twelve-or-thirteen"},   // 12: key1
        {"1234567890123", "twelve-or-thirteen"},  // 13: key2
        {"12345678901234", "fourteen"},           // 14: key1
        {"9999999999999", "fourteen"},            // 13: key2
        {"5555555555555", ""},                    // 13 characters never match key1
    };
    for (const Case& c : cases) EXPECT_EQ(bbGetVar(local, c.key, true, false, true), c.value) << c.key;
    // A real variable by its stored keys.
    bbSetVar(local, "total", "5");
    EXPECT_EQ(bbGetVar(local, ccTextKey("total"), true), "5");
    EXPECT_EQ(bbGetVar(local, ccNameKey("total"), true), "5");
}

// A stored value stays as it was written; the conversion happens on reading, so the same variable
// gives both its text and its number.
TEST_F(VariablesTest, AsNumber) {
    bbSetVar(local, "d", "2024-01-31");
    bbSetVar(local, "n", "1.234,50");
    bbSetVar(local, "t", "abc");
    EXPECT_EQ(bbGetVar(local, "d", false, true), vbCStr(ccDateSerial(2024, 1, 31)));
    EXPECT_EQ(bbGetVar(local, "d"), "2024-01-31");
    // The point in "1.234,50" is taken as a thousands mark and dropped, and the comma becomes the
    // decimal point.
    EXPECT_EQ(bbGetVar(local, "n", false, true), "1234.50");  // decimal separator "."
    EXPECT_EQ(bbGetVar(local, "n"), "1.234,50");
}

TEST_F(VariablesTest, ServerDateOutsideAndInsideClientMode) {
    // Outside client mode the server date is the local date, as text and as number, whether it is
    // asked for by name or by key.
    for (bool number : {false, true}) {
        EXPECT_EQ(bbGetVar(local, "_server date", false, number), bbGetVar(local, "_date", false, number));
        EXPECT_EQ(bbGetVar(local, ccTextKey("_server date"), true, number),
                  bbGetVar(local, "_date", false, number));
    }
    netHooks().netMode = [] { return kNetClient; };
    std::vector<std::string> asked;
    // The reply holds year, month and day, then the date as the server formats it. A plain read
    // returns that last part unchanged; the serial number and the stored form are built from the
    // first three, so 2023, 4 and 5 become "2023-04-05".
    std::string answer = "2023-4-5-05.04.2023";
    bool answers = true;
    actionHooks().askServer = [&](int32_t code, const std::string& reply, const std::string& request,
                                  const std::string& text, int32_t timeout, std::string& out) {
        asked.push_back(std::to_string(code) + " " + reply + " " + request + " " + text + " " +
                        std::to_string(timeout));
        // The time reply repeats the word "TIME" in front, and bbGetVar must strip it to give
        // "10:11:12".
        out = request == "TIME" ? "TIME10:11:12" : answer;
        return answers;
    };
    EXPECT_EQ(bbGetVar(local, "_server time"), "10:11:12");
    EXPECT_EQ(bbGetVar(local, "_server date"), "05.04.2023");
    EXPECT_EQ(bbGetVar(local, "_server date", false, true), vbCStr(ccDateSerial(2023, 4, 5)));
    RunNow.keepStoredDates = -1;
    EXPECT_EQ(bbGetVar(local, "_server date"), "2023-04-05");
    RunNow.keepStoredDates = 0;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "300 TIME TIME server time 60000");
    // The fake still fills in the reply text, so the empty results below show that the returned
    // flag decides, not the text.
    answers = false;  // time-out
    EXPECT_EQ(bbGetVar(local, "_server time"), "");
    EXPECT_EQ(bbGetVar(local, "_server date"), "");
}

// The function's properties give the number of parameters in "parn" and their names in "parname0"
// onward. Binding stores one variable per declared parameter in the new frame.
TEST_F(VariablesTest, UserFunctionArguments) {
    UserFunctionRec f;
    f.id = 12;
    ParSet(f.props, "parn", "2");
    ParSet(f.props, "parname0", "a");
    ParSet(f.props, "parname1", "b");
    UserFunctionRec many;
    ParSet(many.props, "parn", "6");
    for (int i = 0; i < 6; ++i) ParSet(many.props, "parname" + std::to_string(i), "v" + std::to_string(i));
    UserFunctionList.items = {f, many};
    UserFunctionList.count = 2;
    // Stands in for the text expansion and knows just "[x]". It reads x from the frame it is
    // handed, which must be the caller's, since the new frame has no x.
    textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame& vars, bool) {
        return text == "[x]" ? bbGetVar(vars, "x") : text;
    };
    VarFrame caller;
    bbSetVar(caller, "x", "expanded");
    RecordRec record;
    VarFrame fresh;
    // The 0 picks the function in UserFunctionList and the 1 is the slot of the first argument.
    // Slot 0 holds the id "12", so "[x]" goes to a and "y" to b.
    bbBindUserFunctionArgs(fresh, caller, 0, 1, {"12", "[x]", "y", "", ""}, record);
    EXPECT_EQ(bbGetVar(fresh, "a"), "expanded");
    EXPECT_EQ(bbGetVar(fresh, "b"), "y");
    EXPECT_EQ(fresh.entries.size(), 2u);
    // More declared parameters than slots: those past p4 get "".
    VarFrame more;
    // Arguments start at slot 2 here, so v0 to v2 take "p2" to "p4", and v3 to v5 have no slot
    // left.
    bbBindUserFunctionArgs(more, caller, 1, 2, {"id", "set", "p2", "p3", "p4"}, record);
    ASSERT_EQ(more.entries.size(), 6u);
    EXPECT_EQ(bbGetVar(more, "v0"), "p2");
    EXPECT_EQ(bbGetVar(more, "v2"), "p4");
    EXPECT_EQ(bbGetVar(more, "v3"), "");
    EXPECT_EQ(bbGetVar(more, "v5"), "");
}

TEST_F(VariablesTest, ScriptErrorLine) {
    ActionCatalog = {testAction("act")};
    actionHooks().currentScriptLine = [] { return int32_t{4}; };
    bbRegisterAction("act", [](ActionCall&) { bbLogScriptError("bad thing"); });
    ActionParams p{"x", "", "", ""};
    RecordRec record;
    // Running through the dispatcher matters: the message names the action being executed, which
    // bbLogScriptError is not given.
    bbExecAction("act", p, record, nullptr, local, 0, 0);
    const auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Script error on line 5: bad thing\r\nAction: " +
                            bbPlainDescribeActionLine(bbBuildActionLine("act", p)));
}

}  // namespace
}  // namespace kzmtest
