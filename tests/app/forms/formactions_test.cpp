// The form windows' own actions through the dispatcher: the page actions on
// a form window (the page shown, its elements and its script) and on a
// host without a form (only the page number, wrapping, a beep for a page
// the form lacks); "showrec" opening the record window on the records a
// variable holds, at the size given, with the action counted as not
// running while it is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "forms/formactions.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms_fixture.h"
#include "testhost.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

// An action host: a form window when form is given, else a window that
// only keeps its page number.
class PageHost final : public ActionHost {
public:
    explicit PageHost(HostForm* form = nullptr) : form_(form) {}
    std::string windowName() const override { return "RecordForm"; }
    int64_t windowHandle() const override { return 7; }
    int32_t formFormPart() const override { return form_ ? form_->FormFormPart : page; }
    void setFormFormPart(int32_t p) override {
        page = p;
        pagesSet.push_back(p);
    }
    RecordHost* recordHost() override { return form_; }
    int32_t page = 0;
    std::vector<int32_t> pagesSet;

private:
    HostForm* form_;
};

// A record window that notes how it was opened.
class NotingRecordWindow final : public RecordWindowApi {
public:
    explicit NotingRecordWindow(std::vector<std::string>& log) : log_(log) {}
    bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) override {
        std::string s;
        for (int32_t i = 0; i < count; ++i) s += std::to_string(ids[static_cast<size_t>(i)]) + " ";
        log_.push_back(s + "first " + std::to_string(defId));
        return true;
    }
    bool InitNewRec(int32_t) override { return false; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t twips) override { log_.push_back("width " + std::to_string(twips)); }
    void SetHeight(int32_t twips) override { log_.push_back("height " + std::to_string(twips)); }
    void ShowModal() override { log_.push_back("shown, running " + std::to_string(ActionRunning)); }
    HostForm* Host() override { return nullptr; }

private:
    std::vector<std::string>& log_;
};

class FormActionsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        saved_ = ActionCatalog;
        ActionCatalog.clear();
        for (const char* key : {"showrec", "tabnext", "tabprev", "tabsel"}) {
            ActionDef d;
            d.key = key;
            d.name = key;
            ActionCatalog.push_back(d);
        }
        frInstallFormActions();
        actionHooks().beep = [this] { ++beeps; };
        // Form 10: three pages; "On 2" lies on the second, which has a script.
        ElementRec p1 = element(1, kElText, "On 1", 0, 0, 900, 300);
        p1.sheetId = 1;
        ElementRec p2 = element(2, kElText, "On 2", 0, 400, 900, 300);
        p2.sheetId = 2;
        form = addSizedForm(10, "F", 6000, 4000, {p1, p2});
        addPages(form, 3);
        ParSet(formAt(form).props, "sheet_script1", "msg \"two\"");
        formHooks().runActionLine = [this](const std::string& line, RecordRec&, HostForm&) {
            scripts.push_back(line);
        };
        record.id = 5;
        record.formId = 10;
    }
    void TearDown() override {
        for (const char* key : {"showrec", "tabnext", "tabprev", "tabsel"}) bbUnregisterAction(key);
        ActionCatalog = saved_;
        actionHooksReset();
        suResetRecordWindows();
        dialogTargetsReset();
        FormsTest::TearDown();
    }
    std::string run(const std::string& key, ActionHost& host, const std::vector<std::string>& p = {},
                    int16_t scriptLine = 0) {
        ActionParams params;
        for (size_t i = 0; i < p.size() && i < params.size(); ++i) params[i] = p[i];
        return bbExecAction(key, params, record, &host, vars, 0, scriptLine);
    }

    int32_t form = 0;
    RecordRec record;
    VarFrame vars;
    int beeps = 0;
    std::vector<std::string> scripts;

private:
    std::vector<ActionDef> saved_;
};

TEST_F(FormActionsTest, PagesOfAFormWindow) {
    TestHost window;
    window.FormFormI = form;
    PageHost host(&window);
    EXPECT_EQ(run("tabnext", host), "0");
    EXPECT_EQ(window.FormFormPart, 1);
    EXPECT_FALSE(window.SomeText[0].Visible());
    EXPECT_TRUE(window.SomeText[1].Visible());
    EXPECT_EQ(scripts, std::vector<std::string>{"msg \"two\""}) << "the page's script runs";
    run("tabsel", host, {"pg3"});
    EXPECT_EQ(window.FormFormPart, 2);
    EXPECT_FALSE(window.SomeText[1].Visible());
    run("tabnext", host);
    EXPECT_EQ(window.FormFormPart, 0) << "after the last page the first";
    EXPECT_TRUE(window.SomeText[0].Visible());
    EXPECT_TRUE(host.pagesSet.empty()) << "a form window switches through its form";
    EXPECT_EQ(beeps, 0);
}

TEST_F(FormActionsTest, PagesOfAHostWithoutAForm) {
    struct Case {
        int16_t pages;
        int32_t current;
        const char* key;
        const char* p0;
        int32_t page;  // -1: no page set
        int beeps;
    } cases[] = {
        {3, 1, "tabnext", "", 2, 0},   {3, 2, "tabnext", "", 0, 0},    {3, 0, "tabprev", "", 2, 0},
        {3, 2, "tabprev", "", 1, 0},   {1, 0, "tabnext", "", 0, 0},    {1, 0, "tabprev", "", 0, 0},
        {3, 0, "tabsel", "pg3", 2, 0}, {3, 0, "tabsel", "pg1x", 0, 0}, {3, 0, "tabsel", "pg9", -1, 1},
        {3, 0, "tabsel", "pgx", -1, 1}, {3, 1, "tabsel", "na2", 2, 0}, {3, 1, "tabsel", "na1", 0, 0},
        {3, 0, "tabsel", "", 2, 0},    {3, 0, "tabsel", "p", -1, 1},
    };
    for (const Case& c : cases) {
        formAt(form).sheetCount = c.pages;
        PageHost host;
        host.page = c.current;
        beeps = 0;
        EXPECT_EQ(run(c.key, host, {c.p0}), "0");
        const std::vector<int32_t> want = c.page < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.page};
        EXPECT_EQ(host.pagesSet, want) << c.key << " " << c.p0 << " from " << c.current;
        EXPECT_EQ(beeps, c.beeps) << c.key << " " << c.p0;
    }
}

TEST_F(FormActionsTest, ShowRecordsOpensTheRecordWindow) {
    std::vector<std::string> log;
    dialogTargets().createRecordWindow = [&log]() -> std::unique_ptr<RecordWindowApi> {
        return std::make_unique<NotingRecordWindow>(log);
    };
    PageHost host;
    bbSetVar(vars, "list", "12 10");
    bbSetVar(vars, "first", "10");
    bbSetVar(vars, "empty", "");
    EXPECT_EQ(run("showrec", host, {"list", "first", "300/200"}), "0");
    EXPECT_EQ(log, (std::vector<std::string>{"12 10 first 10", "width " + std::to_string(300 * TwipsPerPixelX),
                                             "height " + std::to_string(200 * TwipsPerPixelY), "shown, running 0"}));
    EXPECT_EQ(ActionRunning, 0);
    // No window for an empty list.
    log.clear();
    run("showrec", host, {"empty", "first", ""});
    EXPECT_TRUE(log.empty());
    // Inside an outer action that raised the flag, it is raised again
    // afterwards; the window saw it lowered.
    ActionRunning = -1;
    run("showrec", host, {"list", "first", ""}, -1);
    EXPECT_EQ(log.back(), "shown, running 0");
    EXPECT_EQ(ActionRunning, -1);
    ActionRunning = 0;
}

}  // namespace
}  // namespace kzmtest
