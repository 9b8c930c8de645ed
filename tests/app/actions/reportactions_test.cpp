// The query, print and export actions through the dispatcher with fake
// window hooks that record what was asked of them, and a small model with
// one form and two export templates for "exportto".
#include <gtest/gtest.h>

#include "actions/dialoghooks.h"
#include "actions/install.h"
#include "actions/queryaction.h"
#include "actions/reportactions.h"
#include "actions/reporthooks.h"
#include "actions_fixture.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/nethooks.h"

namespace kzmtest {
namespace {

class ReportActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        reportHooksReset();
        actionDialogHooksReset();
        bbInstallActions();
        ActionCatalog = {testAction("report"), testAction("print"),  testAction("summary"),
                         testAction("export"), testAction("import"), testAction("exportto")};
        ReportHooks& h = reportHooks();
        h.printCurrentView = [this] { calls.push_back("view"); };
        h.showPrintWindow = [this](const VarFrame&, const RecordRec&, const std::string& set, int32_t report,
                                   int32_t autoPrint) {
            calls.push_back("window " + set + " " + std::to_string(report) + " auto" + std::to_string(autoPrint));
        };
        h.hidePrintChoicePanel = [this] { calls.push_back("hide choices"); };
        h.exchangeExternal = [this](bool import, const std::string& file, int32_t preset, bool show) {
            calls.push_back(std::string(import ? "import " : "export ") + file + " " + std::to_string(preset) +
                            (show ? " shown" : " at once"));
            return int32_t{42};
        };
        h.runTextOutTemplate = [this](const std::string& key, const std::vector<RecordRec>&, int32_t count,
                                      const std::string& path, const VarFrame&) {
            calls.push_back("template " + key + " " + std::to_string(count) + " " + path);
        };
        actionDialogHooks().showWizard = [this](int16_t type, const std::string& param, const std::string& tag) {
            calls.push_back("wizard " + std::to_string(type) + " [" + param + "] " + tag);
            return true;
        };
    }
    void TearDown() override {
        reportHooksReset();
        actionDialogHooksReset();
        ActionsTest::TearDown();
    }
    // Form 4 "Letters" with templates 1 (kind 5) and 2 (kind 1, ext "csv").
    static void addTemplates() {
        FormRec form;
        form.id = 4;
        form.name = "Letters";
        TextOutTemplate doc;
        doc.number = 1;
        doc.kind = kTextOutKindDoc;
        TextOutTemplate csv;
        csv.number = 2;
        csv.kind = 1;
        ParSet(csv.settings, "ext", "csv");
        form.templates = {doc, csv};
        form.templateCount = 2;
        FormsTable.resize(2);
        FormsTable[1] = form;
        Head.formCount = 1;
    }

    std::vector<std::string> calls;
};

// "report" registered as the dialogs library registers it, with a scripted
// query picker.
TEST_F(ReportActionsTest, ReportRunsTheQueryOrThePick) {
    int picks = 0;
    int32_t picked = -1;
    bbRegisterAction("report", [&](ActionCall& call) {
        bbReportQueryAction(call, [&] {
            ++picks;
            return picked;
        });
    });
    // A query id that names no query: the query runner's message, "0".
    FakeMessageBox box;
    box.expect(txtGet(556, 0), vbOK);
    EXPECT_EQ(run("report", {"0", "", "", ""}), "0");
    box.verifyAllConsumed();
    ASSERT_FALSE(txtGet(556, 0).empty());

    EXPECT_EQ(picks, 0) << "a query id asks for no pick";
    // An empty p0 and a cancelled pick: nothing runs, no message.
    EXPECT_EQ(run("report", {"", "", "", ""}), "0");
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(box.messages().size() == 1);

    // A picked id runs (and here names no query either).
    picked = 17;
    box.expect(txtGet(556, 0), vbOK);
    EXPECT_EQ(run("report", {"", "", "", ""}), "0");
    box.verifyAllConsumed();
    bbUnregisterAction("report");
}

TEST_F(ReportActionsTest, PrintVariants) {
    struct Case {
        const char* name;
        ActionParams p;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no record set prints the view, p0 and p2 ignored", {"nop", "", "3", ""}, {"view"}},
        {"nop prints at once", {"nop", "2", "3", ""}, {"window 2 3 auto1"}},
        {"a longer word with nop counts as nop", {"nopreview", "2", "3", ""}, {"window 2 3 auto1"}},
        {"prb hides the choice panel", {"prb", "9 F 3", "5", ""}, {"hide choices", "window 9 F 3 5 auto0"}},
        {"any other code shows the window", {"", "2", "x", ""}, {"window 2 0 auto0"}},
        {"codes are case-sensitive", {"NOP", "2", "3", ""}, {"window 2 3 auto0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ActionParams p = c.p;
        EXPECT_EQ(run("print", p), "0");
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(ReportActionsTest, SummaryKinds) {
    std::vector<std::string> opened;
    actionHooks().openReportPreview = [&](int32_t report, const std::string& mode, const std::string& set) {
        opened.push_back(std::to_string(report) + " " + mode + " " + set);
    };
    struct Case {
        std::string kind;
        std::string mode;
    };
    const Case cases[] = {{"rep", "report"}, {"report", "report"}, {"sum", "summary"}, {"prn", "print"},
                          {"xyz", "summary"}, {"", "summary"},    {"Rep", "summary"}};
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(run("summary", {"2", "7", c.kind, ""}), "0");
        EXPECT_EQ(opened, std::vector<std::string>{"7 " + c.mode + " 2"}) << c.kind;
    }
}

TEST_F(ReportActionsTest, ExportAndImportRightsAndMode) {
    // Allowed: the count is the result; "nop" runs without the window.
    EXPECT_EQ(run("export", {"/tmp/out.sqlite", "3", "nop", ""}), "42");
    EXPECT_EQ(run("import", {"/tmp/in.sqlite", "4", "", ""}), "42");
    EXPECT_EQ(calls, (std::vector<std::string>{"export /tmp/out.sqlite 3 at once", "import /tmp/in.sqlite 4 shown"}));

    // Without right 1 both refuse silently.
    calls.clear();
    std::vector<int32_t> asked;
    reportHooks().hasRight = [&](int32_t op) {
        asked.push_back(op);
        return false;
    };
    EXPECT_EQ(run("export", {"a", "1", "nop", ""}), "0");
    EXPECT_EQ(run("import", {"a", "1", "nop", ""}), "0");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(asked, (std::vector<int32_t>{kRightOutsideDb, kRightOutsideDb}));

    // Shared or connected: the import says why and refuses; the export runs.
    reportHooks().hasRight = [](int32_t) { return true; };
    netHooks().netMode = [] { return 2; };
    FakeMessageBox box;
    box.expect(txtGet(1850, 2), vbOK);
    EXPECT_EQ(run("import", {"a", "1", "nop", ""}), "0");
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_FALSE(box.messages()[0].text.empty());
    EXPECT_EQ(box.messages()[0].buttons, vbInformation);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(run("export", {"a", "1", "nop", ""}), "42");
}

TEST_F(ReportActionsTest, ExchangeDefaultIsNotAvailable) {
    reportHooksReset();
    EXPECT_EQ(run("export", {"a", "1", "nop", ""}), "0");
    EXPECT_EQ(run("print", {"", "", "", ""}), "0");
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("not available"), std::string::npos);
    EXPECT_NE(errors[1].find("not available"), std::string::npos);
}

TEST_F(ReportActionsTest, ExportToFileNames) {
    addTemplates();
    const std::string temp = folders.sessionTempFolder().toStdString();
    struct Case {
        const char* name;
        ActionParams p;
        std::string call;
    };
    const Case cases[] = {
        {"kind 5 writes out.odt", {"4*1", "", "", ""}, "template 4*1 0 " + temp + "out.odt"},
        {"other kinds take the ext setting", {"4*2", "", "", ""}, "template 4*2 0 " + temp + "out.csv"},
        {"a path is used as stored", {"4*2", "", "[not expanded].csv", ""}, "template 4*2 0 [not expanded].csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ActionParams p = c.p;
        EXPECT_EQ(run("exportto", p), "0");
        EXPECT_EQ(calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ReportActionsTest, ExportToMissingTemplate) {
    addTemplates();
    int16_t group = 2;
    actionDialogHooks().pickExportTemplateGroup = [&] { return group; };
    // A number above 0: logged, then the group pick and the export wizard.
    EXPECT_EQ(run("exportto", {"12", "", "", ""}), "0");
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("Custom Export Template with ID=12 was not found"), std::string::npos);
    EXPECT_EQ(calls, std::vector<std::string>{"wizard 7 [] 2"});

    // No number above 0 (a name, 0, a negative number): no log line.
    for (const char* key : {"letters", "0", "-3"}) {
        calls.clear();
        EXPECT_EQ(run("exportto", {key, "", "", ""}), "0");
        EXPECT_EQ(calls, std::vector<std::string>{"wizard 7 [] 2"}) << key;
    }
    EXPECT_EQ(errorLines().size(), 1u);

    // A cancelled pick opens no wizard.
    group = -1;
    calls.clear();
    EXPECT_EQ(run("exportto", {"12", "", "", ""}), "0");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace kzmtest
