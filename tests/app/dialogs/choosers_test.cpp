// The user, group, folder and record choosers: users and groups through the
// real pick-list window, folders and records against a recording chooser,
// with replayed and recorded folder answers and nested record choosers.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/choosers.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace {

// Folder and record choosers open no window here: the rootChooser target is replaced by a lambda
// that keeps each request in requests and replies from the front of answers. User and group
// choosers run through the real SelectFieldForm, driven by the handlers queued in modals. The
// recorder, the nesting depth and the targets are globals, so they are reset both before and after
// a test.
class ChoosersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the texts load once per process, while the kept result still fails every
        // later test if that load failed.
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        UpdateRecorder = {};
        ChooserDepth = 0;
        // The ids differ from the row numbers 1 to 3, so a chooser that returned rows instead of
        // ids would be noticed.
        GroupList.items = {GroupRec{3, "Staff"}, GroupRec{5, "Guests"}, GroupRec{7, "Admins"}};
        GroupList.count = 3;
        UserList.items = {UserRec{1, 1, 3, "ann"}, UserRec{2, 1, 5, "bob"}};
        UserList.count = 2;
        dialogTargets().rootChooser = [this](const RootChooserRequest& r) {
            requests.push_back(r);
            RootChooserAnswer a;
            // Once the queue is empty the chooser replies with a default RootChooserAnswer.
            if (!answers.empty()) {
                a = answers.front();
                answers.erase(answers.begin());
            }
            // Runs after this request has taken its answer but before it returns, so a chooser
            // opened from here is truly inside the outer one and takes the next answer.
            if (nested) nested(r);
            return a;
        };
    }
    void TearDown() override {
        suUnloadSelectFieldForm();
        dialogTargetsReset();
        UpdateRecorder = {};
        ChooserDepth = 0;
        kzmtest::resetPersistModel();
    }
    static RootChooserAnswer folder(const char* tag, const char* cancel) {
        RootChooserAnswer a;
        a.rootTag = tag;
        a.cancelTag = cancel;
        a.caption = "Folders";
        return a;
    }
    std::vector<RootChooserRequest> requests;
    std::vector<RootChooserAnswer> answers;
    std::function<void(const RootChooserRequest&)> nested;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(ChoosersTest, Users) {
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.Text(f.lv1.IndexOfKey("ffff2")), "bob");
        f.lv1.Select(f.lv1.IndexOfKey("ffff2"));
        f.OkButt.Press();
    });
    EXPECT_EQ(suPickUser(1), 2);
    // Cancelling gives back the id passed in, here 1.
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_EQ(suPickUser(1), 1);
    modals.verifyAllConsumed();
}

TEST_F(ChoosersTest, Groups) {
    struct Case {
        const char* name;
        std::vector<int> tick;  // rows 1..3 ticked at OK; empty vector and cancel
        bool cancel;
        const char* result;
    };
    // Rows map to ids by position: ticking rows 2 and 3 gives groups 5 and 7, joined by a space.
    // The cancelled case would give "5" at OK, but must return the original "3 7".
    const Case cases[] = {
        {"5 and 7 ticked", {2, 3}, false, "5 7"},
        {"none ticked", {}, false, ""},
        {"cancelled", {2}, true, "3 7"},
    };
    for (const Case& c : cases) {
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            GridStore& m = f.ListGrid.Model();
            // "3 7" starts with Staff and Admins ticked.
            EXPECT_EQ(gridNumber(m.Cell(1, 1)), 1) << c.name;
            EXPECT_EQ(gridNumber(m.Cell(2, 1)), 0) << c.name;
            EXPECT_EQ(gridNumber(m.Cell(3, 1)), 1) << c.name;
            for (int32_t r = 1; r <= 3; ++r) {
                const bool on = std::find(c.tick.begin(), c.tick.end(), r) != c.tick.end();
                // Each row is written, not only the ticked ones, because rows 1 and 3 start ticked
                // and have to be cleared where the case leaves them out.
                m.SetCell(r, 1, GridValue(int32_t{on ? 1 : 0}));
            }
            (c.cancel ? f.CancelButt : f.OkButt).Press();
        });
        EXPECT_EQ(suPickGroups("3 7"), c.result) << c.name;
    }
    modals.verifyAllConsumed();
}

TEST_F(ChoosersTest, FolderReplayedAndRecorded) {
    UpdateRecorder.replaying = true;
    // Replay uses the steps in order. The prefix tells selection from cancelling and the rest is
    // the folder id, so "canc4" still returns 4 and only SelectRootCancelTag shows that it was
    // cancelled.
    UpdateRecorder.steps = {{"root", "x", "sele12"}, {"root", "x", "canc4"}};
    EXPECT_EQ(suSelectFolder(1, "", false, false, ""), 12);
    EXPECT_EQ(SelectRootCancelTag, "");
    EXPECT_EQ(suSelectFolder(1, "", false, false, ""), 4);
    EXPECT_EQ(SelectRootCancelTag, "1");
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
    EXPECT_TRUE(requests.empty());  // nothing shown

    UpdateRecorder = {};
    UpdateRecorder.recording = true;
    // Recording builds the same step text from the answer: tag "12" with cancel "0" becomes
    // "sele12", tag "9" with cancel "1" becomes "canc9".
    answers = {folder("12", "0"), folder("9", "1")};
    EXPECT_EQ(suSelectFolder(5, "", false, true, "k"), 12);
    EXPECT_EQ(suSelectFolder(5, "Where", false, false, ""), 9);
    EXPECT_EQ(SelectRootCancelTag, "1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].widthTwips, 5000);
    // An empty caption argument is replaced by the standard text, while "Where" below is passed on
    // as given.
    EXPECT_EQ(requests[0].caption, txtGet(1070, 0));
    EXPECT_TRUE(requests[0].onlyRecordFolder);
    EXPECT_EQ(requests[0].defRootId, 5);
    EXPECT_EQ(requests[1].caption, "Where");
    ASSERT_EQ(UpdateRecorder.steps.size(), 2u);
    EXPECT_EQ(UpdateRecorder.steps[0].value, "sele12");
    EXPECT_EQ(UpdateRecorder.steps[1].value, "canc9");
}

TEST_F(ChoosersTest, MainFolderRefusedConfirmedOrCancelled) {
    // Folder 3 is refused with a message whether it comes with cancel or OK, and the chooser is
    // shown again each time. Only the third answer, 8, ends the loop, hence three requests and two
    // messages.
    answers = {folder("3", "1"), folder("3", "0"), folder("8", "0")};
    box.expect(txtGet(552, 0), vbOK);
    box.expect(txtGet(552, 0), vbOK);
    EXPECT_EQ(suSelectFolder(3, "", false, false, ""), 8);
    EXPECT_EQ(requests.size(), 3u);
    // Allowed, the main folder is an answer.
    answers = {folder("3", "0")};
    // The third argument lifts the refusal, so 3 is returned without a message.
    EXPECT_EQ(suSelectFolder(3, "", true, false, ""), 3);
    box.verifyAllConsumed();
}

TEST_F(ChoosersTest, FolderOrVariable) {
    RootChooserAnswer vari = folder("0", "0");
    vari.varFolderText = "vari[x]";
    // The cancelled answer comes first and must leave the given "12" alone; the second returns its
    // variable text instead of the folder tag "0".
    answers = {folder("0", "1"), vari};
    EXPECT_EQ(suSelectFolderOrVariable("12"), "12");  // cancelled
    EXPECT_EQ(ParGet(requests[0].inputSettings, "allow_var"), "1");
    EXPECT_EQ(requests[0].varFolderText, "12");
    EXPECT_EQ(suSelectFolderOrVariable("12"), "vari[x]");
}

TEST_F(ChoosersTest, RecordChoosersNestAndSingleChoice) {
    RootChooserAnswer none;
    none.selectedRecord = "";
    answers = {none};
    std::string settings;
    // This setting alone turns the request into a single choice.
    ParSet(settings, "inputrec_one_only", "1");
    RecordRec rec;
    rec.id = 40;
    EXPECT_EQ(suInputRecords(rec, -1, "", 7, false, settings, ""), "");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].multi);
    EXPECT_EQ(requests[0].widthTwips, 7620);
    EXPECT_EQ(requests[0].defRootId, 7);
    EXPECT_EQ(requests[0].commentsTag, txtGet(1070, 1));
    EXPECT_EQ(requests[0].contextLevel, 0);
    EXPECT_EQ(ChooserContexts[0].id, 40);

    // A chooser opened inside another uses level 1; afterwards level 0 again.
    requests.clear();
    RootChooserAnswer two;
    two.selectedRecord = "12 15 18";
    two.cancelTag = "0";
    answers = {two, two};
    nested = [&](const RootChooserRequest& r) {
        // Without this test on the level the inner request would open a further chooser in its
        // turn, and so on.
        if (r.contextLevel == 0) {
            RecordRec inner;
            inner.id = 41;
            suSelectRecords(0, inner, -1, "", 7, true, false, "", "");
        }
    };
    EXPECT_EQ(suInputRecords(rec, -1, "", 7, false, "", ""), "12 15 18");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].contextLevel, 1);
    EXPECT_EQ(ChooserContexts[1].id, 41);
    EXPECT_EQ(ChooserDepth, 0);
}

TEST_F(ChoosersTest, EighteenthNestedChooserRefused) {
    // Sets the depth to its limit directly instead of nesting that many choosers. The refusal must
    // look like a cancel and leave the depth as it was, since no level was taken.
    ChooserDepth = kChooserLevels;
    box.expect(txtGet(1070, 3), vbOK);
    EXPECT_EQ(suSelectRecords(0, RecordRec{}, -1, "", 7, false, false, "", ""), "0");
    EXPECT_EQ(SelectRootCancelTag, "1");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(ChooserDepth, kChooserLevels);
    box.verifyAllConsumed();
}

}  // namespace
