// The command-line parser: one table of command lines with what each gives.
#include <gtest/gtest.h>

#include "startup/cmdline.h"

namespace {

struct LineCase {
    const char* what;
    QStringList args;
    std::string part1, part2, part3;
    int32_t port, monId, monWindow;
    bool share;
};

TEST(CommandLine, Table) {
    const LineCase cases[] = {
        {"nothing", {}, "", "", "", 6420, 0, 0, false},
        // A path with blanks (one argument) followed by share and a port.
        {"share on port", {"/home/a b/my data.zqd", "-share", "-port:7000"},
         "/home/a b/my data.zqd", "", "", 7000, 0, 0, true},
        {"default port", {"x.zqd", "-share"}, "x.zqd", "", "", 6420, 0, 0, true},
        {"port 0", {"x.zqd", "-port:0"}, "x.zqd", "", "", 6420, 0, 0, false},
        // Quotes are removed.
        {"quotes", {"\"q.zqd\""}, "q.zqd", "", "", 6420, 0, 0, false},
        // Login values run to "#", also across arguments.
        {"login", {"-user:Ann#", "-password:se cret#", "d.zqd"}, "d.zqd", "Ann", "se cret",
         6420, 0, 0, false},
        {"login spanning", {"-user:Ann", "Lee#", "d.zqd"}, "d.zqd", "Ann Lee", "", 6420, 0, 0, false},
        // Without "#" the option is no option and stays in the file name.
        {"user without hash", {"d.zqd", "-user:Ann"}, "d.zqd -user:Ann", "", "", 6420, 0, 0, false},
        // Monitor values.
        {"monitor", {"-mon_id:12", "-mon_hwnd:345", "m.zqd"}, "m.zqd", "", "", 6420, 12, 345, false},
        // A value with a leading zero is removed as written.
        {"leading zero", {"z.zqd", "-port:07000"}, "z.zqd", "", "", 7000, 0, 0, false},
        // Options in capitals are removed but have no effect.
        {"capitals", {"c.zqd", "-SHARE", "-PORT:7000", "-USER:x#", "-CLOSE"}, "c.zqd", "", "",
         6420, 0, 0, false},
        // An option counts only where it starts an argument: names keep it.
        {"-log inside", {"/data/my-log-book.zqd"}, "/data/my-log-book.zqd", "", "", 6420, 0, 0, false},
        {"-share inside", {"/data/x-share.zqd"}, "/data/x-share.zqd", "", "", 6420, 0, 0, false},
        // Switches anywhere, also last.
        {"switches", {"-test", "s.zqd", "-noscripts", "-convert", "-log", "-empty", "-close", "-share"},
         "s.zqd", "", "", 6420, 0, 0, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        suParseCommandLine(c.args);
        EXPECT_EQ(CommandLineParts[1], c.part1);
        EXPECT_EQ(CommandLineParts[2], c.part2);
        EXPECT_EQ(CommandLineParts[3], c.part3);
        EXPECT_EQ(SharePort, c.port);
        EXPECT_EQ(MonitorId, c.monId);
        EXPECT_EQ(MonitorWindow, c.monWindow);
        EXPECT_EQ(ShareOnStart, c.share);
    }
}

TEST(CommandLine, WholeLineAndSwitches) {
    suParseCommandLine({"\"a b.zqd\"", "-close", "-Test"});
    EXPECT_EQ(CommandLineParts[0], "a b.zqd -close -Test ");
    EXPECT_TRUE(suHasSwitch("-close "));
    EXPECT_TRUE(suHasSwitch("-close"));
    EXPECT_FALSE(suHasSwitch("-test "));  // recognised only as written
    EXPECT_FALSE(suHasSwitch("-empty "));
    EXPECT_EQ(suSwitchesText(), "-close ");
    // A file name holding a switch's text is no switch.
    suParseCommandLine({"/data/a -convert b.zqd", "-noscripts"});
    EXPECT_EQ(suSwitchesText(), "-noscripts ");
    EXPECT_EQ(CommandLineParts[1], "/data/a -convert b.zqd");
    suParseCommandLine({});
    EXPECT_FALSE(suHasSwitch("-close"));
    EXPECT_EQ(suSwitchesText(), "");
}

}  // namespace
