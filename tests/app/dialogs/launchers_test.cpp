// The wizard, print, code-editor placing and New Database launchers, with
// the windows of later libraries replaced by recording targets.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace {

// Runs the launchers against lambdas that stand in for their windows, to see which requests get
// through and with what contents. suShowWizard makes its checks first: a refused request shows a
// message and never reaches showWizard, while an accepted one is added to requests and takes the
// next entry of answers. Messages must be queued with box.expect before the call that shows them.
// The launchers also read and write globals, such as the remembered wizard position, the network
// hooks and the form count, so the fixture resets this state around each test.
class LaunchersTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        // The place of the last wizard is remembered between calls, and a leftover one would
        // override the centring that NestedWizardPositions expects.
        WizardOpenPos = {};
        dialogTargets().showWizard = [this](const WizardRequest& r) {
            requests.push_back(r);
            // The first field of the answer means cancelled. With nothing queued the window
            // therefore counts as finished, and suShowWizard returns true.
            return answers.empty() ? WizardAnswer{false} : next();
        };
        // The main window's place is given in pixels, the wizard's size below in twips; the
        // launcher has to convert before centring.
        dialogTargets().mainWindowPlace = [] { return WindowPlace{true, 100, 50, 800, 600}; };
        dialogTargets().wizardSize = [] { return std::pair<int32_t, int32_t>{6000, 3000}; };
    }
    void TearDown() override {
        dialogTargetsReset();
        netHooksReset();
        kzmtest::resetPersistModel();
    }
    // Takes the oldest answer. The queue must not be empty, since front() on an empty vector is
    // undefined; showWizard checks this before calling.
    WizardAnswer next() {
        WizardAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<WizardRequest> requests;
    std::vector<WizardAnswer> answers;
    kzmtest::FakeMessageBox box;
};

TEST_F(LaunchersTest, LocalModeAndRightsChecksPerType) {
    netHooks().netMode = [] { return kNetServer; };
    box.expect(txtGet(1850, 2), vbOK);
    EXPECT_FALSE(netLocalOnly());
    EXPECT_FALSE(netLocalOnly(true));  // quiet: no message
    for (int16_t type : {1, 3, 8}) {
        box.expect(txtGet(1850, 2), vbOK);
        EXPECT_FALSE(suShowWizard(type, "", "")) << type;
    }
    // Type 9 opens in server mode although types 1, 3 and 8 do not; further down it is refused for
    // lack of rights.
    EXPECT_TRUE(suShowWizard(9, "", ""));  // full rights only
    box.expect(txtGet(1850, 2), vbOK);
    EXPECT_FALSE(suNewDatabase());
    // Back to the default hooks, so that the refusals below come from the user's rights and not
    // from the network mode.
    netHooksReset();

    // A user of a group without full rights.
    GroupList.items = {GroupRec{1, "g", 1, "", ""}};
    // The lists keep their count apart from the items vector, so both have to be set.
    GroupList.count = 1;
    UserList.items = {UserRec{}};
    UserList.items[0].groupId = 1;
    UserList.count = 1;
    CurrentUserIndex = 0;
    CurrentGroupIndex = 0;
    for (int16_t type : {1, 3, 4, 8, 9}) {
        box.expect(txtGet(2548, 0), vbOK);
        EXPECT_FALSE(suShowWizard(type, "", "")) << type;
    }
    // Type 2 opens even for this user, so it needs neither local mode nor full rights.
    EXPECT_TRUE(suShowWizard(2, "", ""));
    ASSERT_EQ(requests.size(), 2u);  // types 9 and 2 reached the window
    box.verifyAllConsumed();
}

TEST_F(LaunchersTest, FormWizardRefusedFrom255Forms) {
    Head.formCount = 254;
    EXPECT_TRUE(suShowWizard(4, "", ""));
    Head.formCount = 255;
    box.expect("256", vbOK);
    EXPECT_FALSE(suShowWizard(4, "", ""));
    ASSERT_EQ(box.messages().size(), 1u);
    // The message names the number the new form would have had, 255 + 1 = 256, placed between two
    // lines of the text table.
    EXPECT_EQ(box.messages()[0].text, txtGet(810, 0) + "256" + txtGet(810, 1));
    EXPECT_EQ(box.messages()[0].buttons, vbCritical);
    EXPECT_EQ(requests.size(), 1u);
}

// The two text arguments land in different request fields depending on the type, with numbers
// parsed from the text: "3" is psFieldI for type 13, while "5" is toGroupNowI for type 8.
TEST_F(LaunchersTest, RequestFieldsPerType) {
    suShowWizard(13, "parser", "3");
    suShowWizard(15, "2", "");
    suShowWizard(19, "4", "");
    suShowWizard(8, "", "5");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].psParSS, "parser");
    EXPECT_EQ(requests[0].psFieldI, 3);
    EXPECT_EQ(requests[1].tsGroupI, 2);
    EXPECT_EQ(requests[2].psSourceTypeI, 4);
    EXPECT_EQ(requests[3].toGroupNowI, 5);
    EXPECT_EQ(requests[3].type, 8);
}

// The first wizard is centred on the main window; one opened from inside it
// sits 400 twips further; the next one opens where the first did, even after
// the main window moved.
TEST_F(LaunchersTest, NestedWizardPositions) {
    dialogTargets().showWizard = [this](const WizardRequest& r) {
        requests.push_back(r);
        // The request is stored before this test, so only the first wizard opens another one; the
        // nested call finds two requests and the recursion stops.
        if (requests.size() == 1) suShowWizard(2, "", "");
        return WizardAnswer{false};
    };
    EXPECT_TRUE(suShowWizard(2, "", ""));
    // A moved and smaller main window would give a different centre, so an unchanged position for
    // the third wizard proves that the remembered place was used.
    dialogTargets().mainWindowPlace = [] { return WindowPlace{true, 0, 0, 400, 300}; };
    suShowWizard(2, "", "");
    ASSERT_EQ(requests.size(), 3u);
    // In twips, at 15 to the pixel: 1500 + (12000 - 6000) / 2 = 4500. The top works out as 750 +
    // (9000 - 3000) / 2 = 3750.
    const int32_t left = 100 * 15 + (800 * 15 - 6000) / 2;
    const int32_t top = 50 * 15 + (600 * 15 - 3000) / 2;
    EXPECT_EQ(requests[0].left, left);
    EXPECT_EQ(requests[0].top, top);
    EXPECT_FALSE(requests[0].nested);
    EXPECT_EQ(requests[1].left, left + 400);
    EXPECT_EQ(requests[1].top, top + 400);
    EXPECT_TRUE(requests[1].nested);
    EXPECT_EQ(requests[2].left, left);
    EXPECT_EQ(requests[2].top, top);
    // The stored place lies one step before the wizard's own, 4500 - 400 = 4100, and the next
    // wizard still opens at 4500.
    EXPECT_EQ(WizardOpenPos.left, left - 400);
}

// An export run whose group has no template: Yes runs the new-template
// wizard and then the export again; No and Cancel end the request.
TEST_F(LaunchersTest, ExportWithoutTemplates) {
    struct Case {
        const char* name;
        int answer;
        std::vector<WizardAnswer> windows;
        bool result;
        std::vector<int16_t> types;
    };
    // The export wizard's answer when the group has no template: cancelled, the missing-template
    // mark, and 42, which is handed on to the new-template wizard.
    const WizardAnswer none{true, true, 42};
    const Case cases[] = {
        {"no", vbNo, {none}, false, {7}},
        {"cancel", vbCancel, {none}, false, {7}},
        {"yes, template made", vbYes, {none, {false}, {false}}, true, {7, 8, 7}},
        {"yes, template cancelled", vbYes, {none, {true}}, false, {7, 8}},
    };
    for (const Case& c : cases) {
        requests.clear();
        // One answer for each window expected to open. For "yes, template made", type 7 gets none,
        // type 8 then finishes, and the repeated type 7 finishes too, so the result is true.
        answers = c.windows;
        box.expect("", c.answer);
        EXPECT_EQ(suShowWizard(7, "", "2"), c.result) << c.name;
        std::vector<int16_t> types;
        for (const auto& r : requests) types.push_back(r.type);
        EXPECT_EQ(types, c.types) << c.name;
        // After No or Cancel there is only the one export request, so there is no second one to
        // look at.
        if (requests.size() > 1) {
            EXPECT_EQ(requests[1].param, "42") << c.name;
            EXPECT_EQ(requests[1].toGroupNowI, 2) << c.name;
        }
    }
    box.verifyAllConsumed();
}

TEST_F(LaunchersTest, PrintWindow) {
    std::vector<std::pair<PrintRequest, bool>> calls;
    int flushes = 0;
    dialogTargets().printWindow = [&](const PrintRequest& r, bool show) { calls.emplace_back(r, show); };
    dialogTargets().flushFieldChanges = [&] { ++flushes; };
    VarFrame frame;
    frame.entries.push_back({"v", "", "", "1"});
    RecordRec record;
    record.id = 9;
    box.expect(txtGet(1567, 1), vbOK);
    suShowPrintWindow(frame, record, "set", 3, 0);  // no printer
    EXPECT_TRUE(calls.empty());
    // The job's variables and record are stored even though no printer was found and no window was
    // called.
    EXPECT_EQ(PrintJobVars, frame);
    EXPECT_EQ(PrintJobRecord.id, 9);

    dialogTargets().printerAvailable = [] { return true; };
    suShowPrintWindow(frame, record, "set", 3, 1);
    ASSERT_EQ(calls.size(), 1u);
    // With autoPrint 1 the window is called without being shown, and pending field changes are not
    // flushed; with 0, below, both happen.
    EXPECT_FALSE(calls[0].second);
    EXPECT_EQ(calls[0].first.autoPrint, 1);
    EXPECT_EQ(flushes, 0);
    suShowPrintWindow(frame, record, "set", -1, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].second);
    EXPECT_EQ(calls[1].first.templateId, -1);
    EXPECT_EQ(calls[1].first.recordSet, "set");
    EXPECT_EQ(flushes, 1);
    box.verifyAllConsumed();
}

TEST_F(LaunchersTest, PlaceBesideCodeEditor) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget w;
    w.resize(300, 200);
    // No editor: centred on the screen.
    suPlaceBesideCodeEditor(w);
    EXPECT_EQ(w.pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
    // The editor at the right edge: pushed left to end at the screen's edge.
    dialogTargets().codeEditorPlace = [&] {
        // The editor ends exactly at the screen's right edge, leaving no room beside it, so the
        // window overlaps it by its own 300 pixels.
        return WindowPlace{true, screen.width() - 400, 100, 400, 300};
    };
    suPlaceBesideCodeEditor(w);
    EXPECT_EQ(w.pos(), QPoint(screen.width() - 300, 100));
    // Too tall for the room below the editor's top: bottom edges aligned.
    dialogTargets().codeEditorPlace = [&] {
        return WindowPlace{true, 10, screen.height() - 150, 100, 140};
    };
    suPlaceBesideCodeEditor(w);
    // From the editor's top the window would end 50 pixels below the screen. Instead its bottom
    // meets the editor's, 10 pixels above the screen's edge, and its left is the editor's right
    // edge, 10 + 100 = 110.
    EXPECT_EQ(w.pos(), QPoint(110, screen.height() - 150 + 140 - 200));
}

// suNewDatabase answers whether the Welcome window left a new database
// open: none made, the same one still open, or another one.
TEST_F(LaunchersTest, NewDatabaseAnswersWhetherTheWelcomeWindowMadeOne) {
    // The loop overwrites both globals, so they are kept here and put back at the end of the test.
    const QString savedPath = DbPath;
    const bool savedNone = NoDatabaseOpen;
    struct Case {
        const char* name;
        bool openBefore;
        bool openAfter;
        const char* pathAfter;
        bool answer;
    };
    for (const Case& c : {Case{"cancelled, nothing open", false, false, "", false},
                          Case{"cancelled, the old one open", true, true, "/d/old.zqd", false},
                          Case{"made, nothing open before", false, true, "/d/new.zqd", true},
                          Case{"made in place of the old one", true, true, "/d/new.zqd", true}}) {
        SCOPED_TRACE(c.name);
        NoDatabaseOpen = !c.openBefore;
        DbPath = c.openBefore ? QStringLiteral("/d/old.zqd") : QString();
        std::string mode;
        // Plays the Welcome window by changing the two globals that suNewDatabase can look at
        // afterwards.
        dialogTargets().showWelcome = [&](const std::string& m) {
            mode = m;
            NoDatabaseOpen = !c.openAfter;
            DbPath = QString::fromLatin1(c.pathAfter);
        };
        // An open database alone is not enough: with "/d/old.zqd" open before and after, the
        // answer is false, and it becomes true when the path changes to "/d/new.zqd".
        EXPECT_EQ(suNewDatabase(), c.answer);
        EXPECT_EQ(mode, "new");
    }
    DbPath = savedPath;
    NoDatabaseOpen = savedNone;
}

}  // namespace
