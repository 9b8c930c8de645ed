// The properties dialog's instances and page launchers against a recording
// dialog: nesting into the second and third instance, the fourth refused,
// the pages and what each reads back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/openfront.h"
#include "persist_fixture.h"
#include "records/rulesets.h"
#include "testpaths.h"

namespace {

struct OptionsLog {
    int made = 0;
    std::vector<std::string> shown;  // "<instance>:<page>"
    // Runs inside the modal show of the given instance and page.
    std::function<void(int instance, int16_t page, OptionsPageData& data)> onShow;
};

class FakeOptionsDialog final : public OptionsDialogApi {
public:
    explicit FakeOptionsDialog(OptionsLog& log) : log_(log), n_(++log.made) {}
    bool Visible() const override { return visible_; }
    void Setup(int16_t page) override { page_ = page; }
    void ShowModal() override {
        log_.shown.push_back(std::to_string(n_) + ":" + std::to_string(page_));
        visible_ = true;
        if (log_.onShow) log_.onShow(n_, page_, data);
        visible_ = false;
    }

private:
    OptionsLog& log_;
    int n_;
    int16_t page_ = 0;
    bool visible_ = false;
};

class OptionsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargets().createOptionsDialog = [this]() -> std::unique_ptr<OptionsDialogApi> {
            return std::make_unique<FakeOptionsDialog>(log);
        };
        frontHooks().beep = [this] { ++beeps; };
    }
    void TearDown() override {
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargetsReset();
        frontHooksReset();
        kzmtest::resetPersistModel();
    }
    OptionsLog log;
    int beeps = 0;
    kzmtest::FakeMessageBox box;
};

TEST_F(OptionsPagesTest, NestedPagesUseTheNextInstanceAndAFourthIsRefused) {
    std::string rules = "r";
    log.onShow = [&](int instance, int16_t page, OptionsPageData& data) {
        if (instance == 1) {
            std::string inner = "x";
            EXPECT_FALSE(suEditColorRules(inner, "", 0, false));  // instance 2 cancels
        } else if (instance == 2) {
            EXPECT_EQ(suEditFileSet("a.txt"), "b.txt");             // instance 3 confirms
            data.cancelTag = "1";
        } else if (instance == 3) {
            RuleSet set;
            EXPECT_FALSE(suEditRuleSet(set));  // all three shown: refused
            data.files = "b.txt";
        }
        if (instance == 1) data.crParSS = "edited";
        (void)page;
    };
    box.expect("12 Options form already showed.", vbOK);
    EXPECT_TRUE(suEditColorRules(rules, "5", 0, true));
    EXPECT_EQ(rules, "edited");
    EXPECT_EQ(log.shown, (std::vector<std::string>{"1:18", "2:18", "3:12"}));
    box.verifyAllConsumed();
}

TEST_F(OptionsPagesTest, ShownInstanceBeepsAndIsNotShownAgain) {
    log.onShow = [&](int, int16_t, OptionsPageData&) {
        box.expect("12 Options form already showed.", vbOK);
        suShowOptionsDialog(*OptionsDialogs[0], 14);
    };
    suShowOptionsDialog(*suFreeOptionsDialog(), 14);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(log.shown.size(), 1u);
    box.verifyAllConsumed();
}

TEST_F(OptionsPagesTest, Pages) {
    // Access rights: an owner is added before the page opens, also when the
    // user then cancels.
    std::string access;
    std::string extra;
    log.onShow = [&](int, int16_t page, OptionsPageData& data) {
        EXPECT_EQ(page, 16);
        EXPECT_EQ(ParGet(data.AccessParSS, "!o"), "1");
        data.cancelTag = "1";
    };
    EXPECT_FALSE(suEditAccessRights(access, "", "Folder", extra));
    EXPECT_EQ(ParGet(access, "!o"), "1");

    // Input-record settings: read without the cancel test, the first
    // instance unloaded after.
    log.onShow = [&](int instance, int16_t page, OptionsPageData& data) {
        EXPECT_EQ(instance, 2);  // the first instance was made again
        EXPECT_EQ(page, 11);
        EXPECT_EQ(data.InputRecComboTag, "3");
        data.InputRecParSS = "changed";
        data.cancelTag = "1";
    };
    OptionsDialogs[0].reset();
    EXPECT_EQ(suEditInputRecordSettings("s", 3), "changed");
    EXPECT_EQ(OptionsDialogs[0], nullptr);

    // Format: type 100 shows 1596/0 and no page; else page 5.
    box.expect("", vbOK);
    EXPECT_EQ(suEditFormat("0.00", 100), "0.00");
    log.onShow = [&](int, int16_t page, OptionsPageData& data) {
        EXPECT_EQ(page, 5);
        EXPECT_EQ(data.FormatType, 3);
        data.FormatFrameTag = "#,##0";
    };
    EXPECT_EQ(suEditFormat("0.00", 3), "#,##0");

    // Rule set through its text, replaced only when confirmed.
    RuleSet set;
    set.id = 9;
    set.formId = 4;
    set.name = "Open";
    std::string seen;
    log.onShow = [&](int, int16_t page, OptionsPageData& data) {
        EXPECT_EQ(page, 7);
        seen = data.RuleSetNowSS;
        RuleSet edited = set;
        edited.name = "Closed";
        data.RuleSetNowSS = frRuleSetToText(edited);
    };
    EXPECT_TRUE(suEditRuleSet(set));
    EXPECT_EQ(seen, frRuleSetToText(RuleSet{9, 4, "Open"}));
    EXPECT_EQ(set.name, "Closed");

    // Reconnection: page 19.
    log.shown.clear();
    log.onShow = nullptr;
    suShowReconnectDialog();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].substr(log.shown[0].find(':')), ":19");
    box.verifyAllConsumed();
}

}  // namespace
