// The error tracer: open procedures, the ring and its report window.
#include "core/errtrace.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "fake_services.h"

namespace {

// Cuts at each CR LF, so n separators give n + 1 pieces and empty lines survive: "a\r\n\r\nb"
// gives "a", "", "b". An empty text gives one empty line.
std::vector<std::string> splitCrLf(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find("\r\n", start);
        lines.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return lines;
        start = at + 2;
    }
}

// Registers itself as the report service for its lifetime and records what the tracer hands over.
// One report adds one entry to both lists, so the same index in each belongs to the same error.
class FakeReportWindow final : public ErrorReportService {
public:
    FakeReportWindow() { setErrorReportService(this); }
    ~FakeReportWindow() override { setErrorReportService(nullptr); }
    bool showErrorReport(const std::string& errorText, const std::string& report) override {
        errors.push_back(errorText);
        reports.push_back(report);
        return ignore;
    }
    void requestShutdown() override { ++shutdowns; }

    // The answer given to the tracer: true lets the program go on and counts the error as ignored,
    // false leads to requestShutdown().
    bool ignore = true;
    std::vector<std::string> errors;
    std::vector<std::string> reports;
    int shutdowns = 0;
};

class ErrTraceTest : public ::testing::Test {
protected:
    // The tracer's state is shared by the whole process, so without this reset the exact line
    // counts and ignored counts below would depend on the tests run before.
    void SetUp() override { ehInit(); }
    kzmtest::FakeFolders folders;
    FakeReportWindow window;
};

// The report's trace part: the lines after the stack (the stack ends with the
// line after "Stack: " and its own lines).
std::vector<std::string> traceLines(const std::string& report, size_t stackLines) {
    std::vector<std::string> lines = splitCrLf(report);
    // Program started, Path, Ignored errors, "Stack: ", stack lines, then an
    // empty line (CR LF after the stack, then CR LF before each trace line).
    const size_t first = 4 + stackLines + 1;
    // With two stack lines the trace starts at index 7: four header lines (0 to 3), the stack (4
    // and 5), the empty line (6). The stack size passed must be the one at the time of the report.
    return std::vector<std::string>(lines.begin() + static_cast<long>(first), lines.end());
}

TEST_F(ErrTraceTest, StackListsOpenProceduresOutermostFirstAndDropsTheFailingOne) {
    ehEnter("A", "x=1");
    ehEnter("B", "");
    ehReportError("B", "y", 12, 91, "Object variable not set");

    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.errors[0], "Number: 91, Desc: Object variable not set");
    const std::vector<std::string> lines = splitCrLf(window.reports[0]);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("Program started: ", 0), 0u);
    std::string folder = folders.programFolder().toStdString();
    // The fake folder ends in "/", which the Path line leaves out.
    folder.pop_back();
    EXPECT_EQ(lines[1], "Path: " + folder);
    EXPECT_EQ(lines[2], "Ignored errors: 0");
    EXPECT_EQ(lines[3], "Stack: ");
    EXPECT_EQ(lines[4], "A");
    EXPECT_EQ(lines[5], "B");
    EXPECT_EQ(lines[6], "");

    const std::vector<std::string> trace = traceLines(window.reports[0], 2);
    // One line for each of the two entries, then two for the error: the X line and its detail
    // line.
    ASSERT_EQ(trace.size(), 4u);
    const std::regex stamp(R"(\d\d:\d\d:\d\d 1\d\d\d )");
    EXPECT_TRUE(std::regex_search(trace[0], stamp));
    EXPECT_NE(trace[0].find(" B A (x=1)"), std::string::npos) << trace[0];
    // The first B marks an entry, the second is the procedure's name.
    EXPECT_NE(trace[1].find(" B B ()"), std::string::npos) << trace[1];
    EXPECT_NE(trace[2].find(" X B (y)"), std::string::npos) << trace[2];
    EXPECT_EQ(trace[3], "Line: 12, Error #91 -  Object variable not set");

    // The report still listed B; the failing procedure is taken off the open list only after the
    // stack was written.
    EXPECT_EQ(ehOpenProcedures(), std::vector<std::string>{"A"});
    EXPECT_EQ(window.shutdowns, 0);
}

TEST_F(ErrTraceTest, LeaveRemovesTheOutermostEntryIgnoringCase) {
    ehEnter("Outer", "");
    ehEnter("Rec", "1");
    ehEnter("Mid", "");
    ehEnter("rec", "2");
    // Matches both "Rec" and "rec"; the surviving lower-case "rec" shows that the search starts at
    // the outermost entry.
    ehLeave("REC", 15);
    EXPECT_EQ(ehOpenProcedures(), (std::vector<std::string>{"Outer", "Mid", "rec"}));
    ehLeave("Missing", 1);  // not open: nothing removed
    EXPECT_EQ(ehOpenProcedures(), (std::vector<std::string>{"Outer", "Mid", "rec"}));

    ehReportError("Outer", "", 0, 5, "Invalid procedure call");
    const std::vector<std::string> trace = traceLines(window.reports[0], 3);
    // Indexes 0 to 3 are the four entries, so 4 is the first leave, with the name spelled as the
    // caller passed it.
    EXPECT_NE(trace[4].find(" E REC, ExTime = 15ms."), std::string::npos) << trace[4];
}

TEST_F(ErrTraceTest, WrappedRingReportsTheLast1022LinesThenTheErrorLines) {
    // More lines than the ring holds, at several positions of the ring.
    for (int total : {1023, 1024, 1500, 2047, 3000}) {
        ehInit();
        window.reports.clear();
        for (int i = 0; i < total; ++i) ehEnter("P" + std::to_string(i), "");
        ehReportError("Fail", "", 7, 11, "Division by zero");

        // "Fail" was never entered, so reporting it takes nothing off the open list and the size
        // read afterwards still equals the stack lines in the report.
        const std::vector<std::string> trace = traceLines(window.reports.back(),
                                                          ehOpenProcedures().size());
        ASSERT_EQ(trace.size(), 1024u) << total;
        for (int k = 0; k < 1022; ++k) {
            // The two error lines take the last places of 1024, leaving 1022 entries: with a total
            // of 1500 the oldest one kept is P478.
            const std::string expected = " B P" + std::to_string(total - 1022 + k) + " ()";
            ASSERT_NE(trace[static_cast<size_t>(k)].find(expected), std::string::npos)
                << total << " line " << k << ": " << trace[static_cast<size_t>(k)];
        }
        EXPECT_NE(trace[1022].find(" X Fail ()"), std::string::npos);
        EXPECT_EQ(trace[1023], "Line: 7, Error #11 -  Division by zero");
    }
}

TEST_F(ErrTraceTest, ShortHistoryIsNotPaddedWithEmptySlots) {
    ehEnter("A", "");
    ehReportError("A", "", 0, 1, "e");
    const std::vector<std::string> trace = traceLines(window.reports[0], 1);
    // One entry line and the two error lines.
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(ErrTraceTest, IgnoredErrorsAreCountedAndKeepTheirDetailLine) {
    ehEnter("A", "");
    ehReportError("A", "", 1, 1, "first");
    ehReportError("A", "", 2, 2, "second");
    ehEnter("B", "");
    ehReportError("B", "", 3, 3, "third");

    ASSERT_EQ(window.reports.size(), 3u);
    // The count is written before the window answers, so the third report shows 2 while the
    // counter read afterwards is 3.
    EXPECT_EQ(splitCrLf(window.reports[2])[2], "Ignored errors: 2");
    EXPECT_EQ(ehIgnoredCount(), 3);
    // The detail lines of the ignored errors stayed in the ring.
    const std::string& last = window.reports[2];
    // The CR LF on both sides makes this match a whole line only.
    EXPECT_NE(last.find("\r\nLine: 1, Error #1 -  first\r\n"), std::string::npos);
    EXPECT_NE(last.find("\r\nLine: 2, Error #2 -  second\r\n"), std::string::npos);
}

TEST_F(ErrTraceTest, CloseRequestsAnOrderlyShutdownAndCountsNothing) {
    window.ignore = false;
    ehEnter("A", "");
    ehReportError("A", "", 0, 6, "Overflow");
    EXPECT_EQ(window.shutdowns, 1);
    EXPECT_EQ(ehIgnoredCount(), 0);
}

}  // namespace
