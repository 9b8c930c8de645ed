// The record counter, the window caption and record titles as tables.
#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "records/textexpand.h"
#include "ui/uitext.h"
#include "views/captions.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

// Checks the texts the folder view shows about its state: the record counter, the window caption
// and the titles of records. Each test sets the globals and hooks the view code reads, calls it
// once per table row and compares the result. As those globals outlive a row, each row sets again
// whatever an earlier one may have changed. Counter texts such as "90/1" stand for a text number
// and its part, so the expected strings show which message was picked.
class CaptionsTest : public FolderViewTest {};

TEST_F(CaptionsTest, RecordCounter) {
    struct Case {
        const char* name;
        int16_t hidden;
        int32_t records, subfolders, current, gridRows;
        std::string caption;
    };
    // The ids start at 1000, so current record 1002 is the third: "3/120". An id outside the
    // folder falls back to 1, and -1 leaves only the total. A grid with 45 rows instead of 120
    // adds "(45)"; subfolders add a second part when there are records.
    const std::vector<Case> cases = {
        {"a folder hidden from the user", 1, 0, 0, -1, 0, "253/0"},
        {"no records, no subfolders", 0, 0, 0, -1, 0, "90/0 0"},
        {"no records, three subfolders", 0, 0, 3, -1, 0, "90/0 3"},
        {"no current record", 0, 120, 0, -1, 120, "90/1 120"},
        {"the third record current", 0, 120, 0, 1002, 120, "90/1 3/120"},
        {"a current record not in the folder", 0, 120, 0, 5000, 120, "90/1 1/120"},
        {"a filter shows 45 rows, two subfolders", 0, 120, 2, 1002, 45, "90/1 3/120(45), 90/0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hidden case turns the label red, so the colour is set back before each row.
        recNLab.SetForeColor(0);
        RootNow = FolderRec{};
        RootNow.id = kWork;
        RootNow.hidden = c.hidden;
        RootNow.recordCount = c.records;
        RootNow.subfolderCount = c.subfolders;
        for (int32_t i = 0; i < c.records; ++i) RootNow.recordIds.push_back(1000 + i);
        RecordNow.id = c.current;
        grid.Model().SetDataRows(c.gridRows);
        frUpdateRecordCount();
        EXPECT_EQ(recNLab.Caption(), c.caption);
        // Red sits in the lowest byte of these colour values, hence 0x0000FF.
        EXPECT_EQ(recNLab.ForeColor(), c.hidden ? 0x0000FF : 0) << "red only when hidden";
    }
}

TEST_F(CaptionsTest, WindowCaption) {
    QCoreApplication::setApplicationName(QStringLiteral("KZM_VN"));
    struct Case {
        const char* name;
        bool database;
        QString path;
        std::string version;
        int mode;
        int32_t clients;
        std::string address;
        std::string caption;
    };
    // The file name gets a capital first letter, and the version follows in brackets only if there
    // is one. A client shows the server's address in place of the file. In the last row the UTF-8
    // path comes back with one byte per letter: \xc9 is the capital of \xe9.
    const std::vector<Case> cases = {
        {"no database", false, QStringLiteral("/d/sales.zqd"), "2.1", kNetLocal, 0, "", "KZM_VN"},
        {"a file with a version label", true, QStringLiteral("/d/sales.zqd"), "2.1", kNetLocal, 0, "",
         "Sales.zqd (2.1) - KZM_VN"},
        {"a file without one", true, QStringLiteral("/d/Sales.zqd"), "", kNetLocal, 0, "", "Sales.zqd - KZM_VN"},
        {"shared with two clients", true, QStringLiteral("/d/sales.zqd"), "2.1", kNetServer, 2, "",
         "Sales.zqd (2.1) - Server(2):ready - KZM_VN"},
        {"a client", true, QStringLiteral("/d/sales.zqd"), "2.1", kNetClient, 0, "10.0.0.5:7000",
         "10.0.0.5:7000 - KZM_VN"},
        {"a client without an address", true, QStringLiteral("/d/sales.zqd"), "", kNetClient, 0, "",
         "Localhost - KZM_VN"},
        {"a first letter outside ASCII", true, QString::fromUtf8("/d/\xc3\xa9t\xc3\xa9.zqd"), "", kNetLocal, 0, "",
         "\xc9t\xe9.zqd - KZM_VN"},
    };
    FolderViewHooks& v = folderViewHooks();
    v.netServerReadyText = [] { return std::string("ready"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoDatabase = c.database ? 0 : -1;
        DbPath = c.path;
        // Without this the version label of an earlier row would show in the rows that have none.
        Head.props.clear();
        if (!c.version.empty()) ParSet(Head.props, "update_ver", c.version);
        // The three hooks refer to the current row, so they are set anew on each pass and must not
        // be called after the table is gone.
        netHooks().netMode = [&c] { return c.mode; };
        v.netClientCount = [&c] { return c.clients; };
        v.netServerAddress = [&c] { return c.address; };
        // Drops calls noted earlier, so the check below proves that frSetCaption refreshes the
        // status labels exactly once.
        calls.clear();
        frSetCaption();
        EXPECT_EQ(uiFromWidget(window.windowTitle()), c.caption);
        EXPECT_EQ(calls, std::vector<std::string>{"statusLabs"});
    }
    netHooksReset();
    DbPath.clear();
}

TEST_F(CaptionsTest, RecordTitles) {
    // Form 2 without its title element, with a template the fake expands.
    FormsTable[2].titleElementId = 0;
    ParSet(FormsTable[2].props, "title_tf", "[Title]");
    // The fake puts the template and the record id into its answer, so the expected title proves
    // that both were passed on.
    textExpandHooks().expand = [](const std::string& text, const RecordRec& r, const VarFrame&, bool) {
        return text.empty() ? text : "expanded " + text + " for " + std::to_string(r.id);
    };
    struct Case {
        const char* name;
        int32_t id;
        std::string title;
        int16_t found;
    };
    const std::vector<Case> cases = {
        {"the title field", 15, "Dan", -1},
        {"the title template", 13, "expanded [Title] for 13", -1},
        {"id 0", 0, "", 0},
        {"a negative id", -4, "", 0},
        {"an unreadable record", 19, "", 0},
        {"no record", 999, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is neither of the expected values, so a call that left the flag alone would fail, also
        // for ids without a record.
        RecordTitleFound = 7;
        EXPECT_EQ(frRecordTitleById(c.id), c.title);
        EXPECT_EQ(RecordTitleFound, c.found);
    }
    // Neither a title element nor a template: every record untitled; a
    // form that is not in the table too.
    FormsTable[2].props.clear();
    EXPECT_EQ(frRecordTitleById(13), "");
    RecordRec orphan;
    orphan.id = 50;
    orphan.formId = 77;
    EXPECT_EQ(frRecordTitle(orphan), "");
    // The expander is global and would otherwise stay in place for later tests.
    textExpandHooksReset();
}

}  // namespace
}  // namespace kzmtest
