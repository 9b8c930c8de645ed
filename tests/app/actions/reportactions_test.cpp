// The action "report" through the dispatcher: a stored query run by id or
// picked by the user.
#include <gtest/gtest.h>

#include "actions/install.h"
#include "actions/queryaction.h"
#include "actions_fixture.h"
#include "core/services.h"
#include "core/textable.h"

namespace kzmtest {
namespace {

class ReportActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        ActionCatalog = {testAction("report")};
    }
    void TearDown() override {
        ActionsTest::TearDown();
    }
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

}  // namespace
}  // namespace kzmtest
