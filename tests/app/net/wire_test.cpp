// The text messages: every builder and its parser in one table of cases.
#include <gtest/gtest.h>

#include "net/netwire.h"

namespace {

// Chr(8) as a one-character string, so that it joins with literals by +. Two in a row in an
// expected text mark an empty field that still holds its place.
const std::string S(1, kNetSep);

struct BuildCase {
    const char* name;
    std::string built;
    std::string expected;
};

TEST(NetWire, BuildersWriteTheWireText) {
    // Numbers have fixed forms here: 12.5 is written "12.50", the time is padded to "07:05:03",
    // but the date stays "2024-3-7". A wait of 5 adds " -5" to the ids, a wait of 0 adds nothing.
    const BuildCase cases[] = {
        // Handshake.
        {"CINF basic", netCinfBasic("#05670", "", "User 1", "pw"),
         "basic" + S + "#05670" + S + S + "300" + S + S + "User 1" + S + "pw"},
        {"CINF login", netCinfLogin("a", "b"), "login" + S + "a" + S + "b"},
        {"CCRE error", netCcreError("why"), "error" + S + "why"},
        {"CCRE login_info", netCcreLoginInfo("Hi", {"A", "B"}),
         "login_info" + S + "Hi" + S + "A\r\nB\r\n"},
        {"CCRE login_info empty", netCcreLoginInfo("", {}), "login_info" + S + S},
        {"CCRE welcome", netCcreWelcome(2, 7, 0, "5 9", 12.5, 1250),
         "welcome" + S + "2" + S + "7" + S + "0" + S + "5 9" + S + "12.50" + S + "1250"},
        // Remote actions.
        {"DBAC", netDbacData(3, "new_root" + S + "3"), "3" + S + "new_root" + S + "3"},
        {"ACTR ok", netActrData(3, true, "42"), "3" + S + "1" + S + "42"},
        {"ACTR failed", netActrData(4, false, "no"), "4" + S + "0" + S + "no"},
        {"DONE new_record", netKindText("new_record", {"10", "55"}),
         "new_record" + S + "10" + S + "55"},
        // Change notices.
        {"DBCH rec_free", netDbchRecFree(8), "rec_free" + S + "8" + S + "False"},
        {"DBCH rec_change_begin waited", netDbchRecChangeBegin("4 5", 5),
         "rec_change_begin" + S + "4 5 -5"},
        {"DBCH rec_change_begin relayed", netDbchRecChangeBegin("4", 0),
         "rec_change_begin" + S + "4"},
        {"DBCH rec_changed", netDbchRecChanged(8, std::string("a\x08z", 3)),
         "rec_changed" + S + "8" + S + "False" + S + std::string("a\x08z", 3)},
        {"DBCH stat", netKindText("stat", {"v", "1"}), "stat" + S + "v" + S + "1"},
        // Replies.
        {"DRES granted", netDresText(5, true, 0, ""), "DRES5       "},
        {"DRES refused", netDresText(12345678, false, 9, "Title"), "DRES12345678" "9, Title"},
        {"TIME", netTimeReply(7, 5, 3), "07:05:03"},
        {"DATE-", netDateReplyData(2024, 3, 7, "07.03.2024"), "-2024-3-7-07.03.2024"},
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the cases after it.
    for (const BuildCase& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(NetWire, ParsersReadWhatTheBuildersWrite) {
    const NetClientInfo basic = netParseClientInfo(netCinfBasic("#1", "ed", "u", "p"));
    EXPECT_TRUE(basic.complete);
    EXPECT_EQ(basic.buildLabel, "#1");
    // The builder takes no protocol argument; it writes the 300 itself.
    EXPECT_EQ(basic.protocol, 300);
    EXPECT_EQ(basic.edition, "ed");
    EXPECT_EQ(basic.login, "u");
    EXPECT_EQ(basic.password, "p");
    EXPECT_FALSE(netParseClientInfo("basic" + S + "#1").complete);
    // A missing password field makes the login incomplete, while an empty one after its separator,
    // as in the next check, is complete.
    EXPECT_FALSE(netParseClientInfo("login" + S + "u").complete);
    EXPECT_TRUE(netParseClientInfo(netCinfLogin("u", "")).complete);

    const NetCcre info = netParseCcre(netCcreLoginInfo("Hello", {"A", "B"}));
    EXPECT_EQ(info.kind, "login_info");
    EXPECT_EQ(info.greeting, "Hello");
    // Each name ends with a line break, so "A\r\nB\r\n" must give two names and no empty third.
    EXPECT_EQ(info.names, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(netParseCcre(netCcreLoginInfo("", {})).names.empty());

    const NetCcre w = netParseCcre(netCcreWelcome(3, 9, -1, "4 6", 1.0, 65001));
    EXPECT_EQ(w.userIndex, 3);
    EXPECT_EQ(w.clientId, 9);
    EXPECT_EQ(w.serverUserIndex, -1);
    EXPECT_EQ(w.busyIds, "4 6");
    EXPECT_EQ(w.textStorePage, 65001);
    // The text store is the welcome's last field: an older server's welcome
    // ends before it, and a field that is not a page number names none.
    const struct {
        const char* name;
        // Appended right after "1.00". It brings its own separator, so "" means the field is
        // absent and S alone means it is present but empty.
        std::string tail;
        int32_t page;
    } stores[] = {
        {"an older server's welcome", "", 0},
        {"a code page", S + "1250", 1250},
        {"not a number", S + "cp1250", 0},
        {"negative", S + "-1250", 0},
        {"beyond a code page", S + "99999", 0},
        {"empty", S, 0},
    };
    for (const auto& c : stores) {
        const NetCcre old = netParseCcre("welcome" + S + "3" + S + "9" + S + "-1" + S + "4 6" + S + "1.00" + c.tail);
        EXPECT_EQ(old.textStorePage, c.page) << c.name;
        // A bad last field costs only itself: the fields before it are still read.
        EXPECT_EQ(old.busyIds, "4 6") << c.name;
    }
    // A welcome with a number that is no number keeps the "none" values.
    EXPECT_EQ(netParseCcre("welcome" + S + "x" + S + "1").userIndex, -1);

    int32_t request = -1;
    std::string action;
    netParseDbac("17" + S + "del_recs" + S + "3", request, action);
    EXPECT_EQ(request, 17);
    // Only the first separator splits; those inside the action belong to it and must survive.
    EXPECT_EQ(action, "del_recs" + S + "3");
    netParseDbac("new_root", request, action);  // no Chr(8): request 0, all text
    // request still held 17 from the call before, so this 0 shows that the parser overwrites it.
    EXPECT_EQ(request, 0);
    EXPECT_EQ(action, "new_root");

    // A packed record is taken by length, Chr(8) bytes and all.
    const std::string packed("\x01\x08\x00\x08", 4);
    // The record follows the third separator. Splitting on every Chr(8) would cut it after its
    // first byte, and treating it as a C string would stop at its zero byte.
    EXPECT_EQ(netRecChangedPacked(netDbchRecChanged(5, packed)), packed);

    // The length decides: "DRES" plus the id padded to 8 characters makes 12, and anything longer
    // carries a refusal.
    EXPECT_TRUE(netDresGranted(netDresText(5, true, 0, "")));
    EXPECT_TRUE(netDresGranted("DRES12345678"));   // exactly 12: granted
    EXPECT_FALSE(netDresGranted("DRES12345678x"));  // 13: refused

    // The builder returns only the data, from the first "-" on, so the command is put in front by
    // hand.
    const NetDateReply d = netParseDateReply("DATE" + netDateReplyData(2024, 3, 7, "7-3-24"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 7);
    EXPECT_EQ(d.dateText, "7-3-24");  // at most 5 parts: the date keeps its "-"
    EXPECT_FALSE(netParseDateReply("DATE-2024-13-1-x").ok);
    // Well formed apart from its command, which alone must refuse it.
    EXPECT_FALSE(netParseDateReply("TIME-1-1-1-x").ok);

    // The command is the first four characters with no separator after it; a shorter text such as
    // "AB" yields an empty command.
    const NetMessage m = netParseMessage("DATE-2024");
    EXPECT_EQ(m.command, "DATE");
    EXPECT_EQ(m.data, "-2024");
    EXPECT_EQ(netParseMessage("AB").command, "");
}

TEST(NetWire, NumbersFromAPeerAreRangeChecked) {
    EXPECT_EQ(netNumberIn("12", 1, 100), 12);
    EXPECT_EQ(netNumberIn(" 12 ", 1, 100), 12);
    EXPECT_FALSE(netNumberIn("0", 1, 100));
    // Too big for 32 bits: it must be refused, not wrapped into the range.
    EXPECT_FALSE(netNumberIn("99999999999", 1, INT32_MAX));
    EXPECT_FALSE(netNumberIn("12abc", 1, 100));
    // 0 lies within these bounds, so the refusal shows that empty text is not read as 0.
    EXPECT_FALSE(netNumberIn("", 0, 1));
}

TEST(NetWire, RequestCountersStartAtOneForTheRun) {
    // The counters outlive a single test, so without this reset the numbers would depend on what
    // ran earlier.
    netRequestCountersReset();
    EXPECT_EQ(netNextActionRequest(), 1);
    EXPECT_EQ(netNextActionRequest(), 2);
    EXPECT_EQ(netNextChangeRequest(), 1);  // a counter of its own
}

}  // namespace
