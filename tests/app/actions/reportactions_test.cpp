// The action "report" through the dispatcher: a stored query run by id or
// picked by the user.
#include <gtest/gtest.h>

#include "actions/dialoghooks.h"
#include "actions/install.h"
#include "actions_fixture.h"
#include "core/services.h"
#include "core/textable.h"

namespace kzmtest {
namespace {

class ReportActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        actionDialogHooksReset();
        bbInstallActions();
        ActionCatalog = {testAction("report")};
    }
    void TearDown() override {
        actionDialogHooksReset();
        ActionsTest::TearDown();
    }
};

TEST_F(ReportActionsTest, ReportRunsTheQueryOrThePick) {
    // A query id that names no query: the query runner's message, "0".
    FakeMessageBox box;
    box.expect(txtGet(556, 0), vbOK);
    EXPECT_EQ(run("report", {"0", "", "", ""}), "0");
    box.verifyAllConsumed();
    ASSERT_FALSE(txtGet(556, 0).empty());

    // An empty p0 and a cancelled pick: nothing runs, no message.
    int picks = 0;
    actionDialogHooks().pickQuery = [&] {
        ++picks;
        return int32_t{-1};
    };
    EXPECT_EQ(run("report", {"", "", "", ""}), "0");
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(box.messages().size() == 1);

    // A picked id runs (and here names no query either).
    actionDialogHooks().pickQuery = [] { return int32_t{17}; };
    box.expect(txtGet(556, 0), vbOK);
    EXPECT_EQ(run("report", {"", "", "", ""}), "0");
    box.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
