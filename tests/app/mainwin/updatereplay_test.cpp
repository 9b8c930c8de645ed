// The Update command through the real main window's menu item: a package
// chosen in the file dialog, opened as a faked import source whose head
// carries the package's keys, and its recorded steps replayed against a
// faked import page whose buttons may open dialogs answered from the steps.
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/txtutil.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin_fixture.h"
#include "optionsmenus_texts.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "ui/dialogs.h"
#include "ui_harness.h"

using kzmtest::FakeMessageBox;

namespace {

// One expected message box: text need only occur somewhere in the shown text, buttons must equal
// the flags exactly, and answer is what the fake box returns to the command.
struct Message {
    std::string text;
    int buttons;
    int answer;
};

// The cases fill this struct by position, so a field inserted in the middle shifts the
// initializers after it. Trailing fields may be left out and then keep their defaults.
struct PackageCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;  // the package's head
    std::vector<UpdateStep> steps;
    bool opens = true;
    // Matters in local mode alone, because the test scripts no file dialog for a client.
    bool pickFile = true;
    int netMode = kNetLocal;
    // A pressed button that opens a dialog asks the steps for this kind.
    int dialogOnButton = -1;
    const char* dialogKind = "msgbox";
    std::vector<Message> messages;
    std::vector<std::string> log;
    // The update_ver expected in Head.props at the end. Each case starts from 1.1, so the default
    // means the version was left unchanged.
    const char* versionAfter = "1.1";
};

// The value is the button number as text. The caption "Import" is what the 2858/3 message shows
// when such a step is refused.
UpdateStep butt(const char* value) { return {"import_butt", "Import", value}; }

// A stored step text announcing no steps (the faked parse hands over the
// case's steps), and one announcing two steps but holding one.
const std::string kSteps = txtEncode(std::string("1\x05") + "0\x05");
// The literals are split because a hex escape takes in all hex digits after it: "\x05" directly
// followed by 1 or by the F of Forms would become a different character.
const std::string kDamaged = txtEncode(std::string("1\x05") + "2\x05\x05" "1\x05" "Forms\x05" "import_butt\x05");

// Keeps a bare pointer into kSteps, which therefore has to be defined above it and must not
// change.
const std::vector<std::pair<const char*, const char*>> kPackage = {
    {"update_is", "1"}, {"update_title", "Spring fixes"}, {"update_content", kSteps.c_str()}};

std::vector<std::pair<const char*, const char*>> package(std::vector<std::pair<const char*, const char*>> more) {
    auto keys = kPackage;
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

const std::vector<std::string> kOpenedAndClosed = {"open", "close"};

// Builds the expected log of a replay. The source is closed before the path is set and the first
// button pressed; "finish" is expected only when the steps ran to their end.
std::vector<std::string> replayed(std::vector<std::string> presses, bool finished) {
    std::vector<std::string> log = {"open", "parse " + kSteps, "close", "path"};
    log.insert(log.end(), presses.begin(), presses.end());
    if (finished) log.push_back("finish");
    return log;
}

class UpdateReplayTest : public kzmtest::MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        kzmtest::resetPersistModel();
        kzmtest::loadOptionsTexts(*folders);
        dialogTargetsReset();
        netHooksReset();
        UpdateRecorder = {};
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("spring.zqd"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("package");
    }
    // The hooks registered by fakeImport capture this fixture, so they are dropped before it goes
    // away.
    void TearDown() override {
        dialogTargetsReset();
        netHooksReset();
        UpdateRecorder = {};
        MainWinTest::TearDown();
        kzmtest::resetPersistModel();
    }

    // Registers the faked import source and import page for one case.
    void fakeImport(const PackageCase& c) {
        // The hooks keep a reference to the case, which must outlive the menu command. Calling
        // this again replaces the hooks of the previous case.
        DialogTargets& t = dialogTargets();
        t.ieOpenSource = [this, &c](const QString& path) {
            EXPECT_EQ(path, file);
            log.push_back("open");
            // A source that fails to open leaves Head.props untouched, which is why that case
            // expects "open" without a "close".
            if (!c.opens) return false;
            // The open source takes over Head.props, so the database's own properties are set
            // aside here until ieCloseSource puts them back.
            dbProps = Head.props;
            Head.props.clear();
            for (const auto& [k, v] : c.keys) ParSet(Head.props, k, v);
            return true;
        };
        t.ieCloseSource = [this] {
            log.push_back("close");
            // This overwrites the whole property text. A target version written while the source
            // was still open would be lost, so an expected "2.0" also proves that it is written
            // after the close.
            Head.props = dbProps;
        };
        t.ieUpdateParse = [this, &c](const std::string& content) {
            log.push_back("parse " + content);
            // The content is logged still encoded and is not decoded here; the steps come straight
            // from the case.
            UpdateRecorder.steps = c.steps;
        };
        t.setImportDBText = [this](const std::string& path) {
            EXPECT_EQ(QString::fromStdString(path), file);
            log.push_back("path");
        };
        t.EmulateImportButtClick = [this, &c](int16_t button) {
            EXPECT_TRUE(UpdateRecorder.replaying);
            log.push_back("press " + std::to_string(button));
            // The dialog consumes the next step if its kind fits. After button 3 comes the msgbox
            // step with value 6, giving "answer 6". After button 1 in the out-of-step case comes
            // another import_butt, so no answer is logged and button 2 is not pressed.
            if (button == c.dialogOnButton && ieUpdateReplay(c.dialogKind)) log.push_back("answer " + ReplayAnswer);
        };
        t.txrImportOnClose = [this] { log.push_back("finish"); };
    }

    QTemporaryDir dir;
    QString file;
    std::string dbProps;
    std::vector<std::string> log;
};

TEST_F(UpdateReplayTest, PackagesAreCheckedThenReplayedStepByStep) {
    // Six steps but five presses: message 2859/0 counts the buttons, not the msgbox step. The log
    // still shows six presses, because a "press 0" that belongs to no step comes first.
    const std::vector<UpdateStep> fivePresses = {butt("1"), butt("2"), butt("3"),
                                                 {"msgbox", "Replace the form?", "6"}, butt("4"), butt("5")};
    const Message ask{"2858/2 Spring fixes", vbYesNoCancel | vbQuestion, vbYes};
    // Two rules run through the table. The version changes only after a complete replay with a
    // target version: both stopped replays name 2.0 yet keep 1.1. A required version must match
    // the present one: 1.2 against 1.1 is refused, 1.1 is accepted.
    const PackageCase cases[] = {
        {"another version: 2858/1 with the required and the present one",
         package({{"update_from_ver", "1"}, {"update_from_ver_val", "1.2"}}), {}, true, true, kNetLocal, -1, "",
         {{"2858/1 1.2 1.1", vbExclamation, vbOK}}, kOpenedAndClosed},
        {"not a package", {{"update_title", "x"}}, {}, true, true, kNetLocal, -1, "",
         {{"2858/0", vbExclamation, vbOK}}, kOpenedAndClosed},
        {"a file that does not open", {}, {}, false, true, kNetLocal, -1, "", {}, {"open"}},
        {"the file dialog cancelled", {}, {}, true, false, kNetLocal, -1, "", {}, {}},
        {"a client may not", {}, {}, true, false, kNetClient, -1, "", {{"1850/2", vbOKOnly, vbOK}}, {}},
        {"a damaged step text is no package: nothing replayed",
         {{"update_is", "1"}, {"update_title", "Spring fixes"}, {"update_content", kDamaged.c_str()}}, {}, true, true,
         kNetLocal, -1, "", {ask, {"2858/0", vbExclamation, vbOK}}, kOpenedAndClosed},
        {"the question answered No", package({}), {}, true, true, kNetLocal, -1, "",
         {{"2858/2 Spring fixes", vbYesNoCancel | vbQuestion, vbNo}}, kOpenedAndClosed},
        {"five presses and a target version", package({{"update_to_ver", "1"}, {"update_to_ver_val", "2.0"},
                                                       {"update_from_ver", "1"}, {"update_from_ver_val", "1.1"}}),
         fivePresses, true, true, kNetLocal, 3, "msgbox",
         {ask, {"2859/0 5", vbInformation, vbOK}, {"2859/1 2.0", vbInformation, vbOK}},
         replayed({"press 0", "press 1", "press 2", "press 3", "answer 6", "press 4", "press 5"}, true), "2.0"},
        {"no target version: replayed, version kept", package({}), fivePresses, true, true, kNetLocal, 3, "msgbox",
         {ask, {"2859/0 5", vbInformation, vbOK}},
         replayed({"press 0", "press 1", "press 2", "press 3", "answer 6", "press 4", "press 5"}, true)},
        {"a step that is no button: 2858/3 with its caption", package({{"update_to_ver", "1"}, {"update_to_ver_val", "2.0"}}),
         {butt("1"), {"list", "Pick a form", "2"}, butt("2")}, true, true, kNetLocal, -1, "",
         {ask, {"2858/3 Pick a form", vbExclamation, vbOK}}, replayed({"press 0", "press 1"}, false)},
        {"a dialog out of step stops the replay", package({{"update_to_ver", "1"}, {"update_to_ver_val", "2.0"}}),
         {butt("1"), butt("2"), butt("3")}, true, true, kNetLocal, 1, "msgbox",
         {ask, {"out of step", vbExclamation, vbOK}}, replayed({"press 0", "press 1"}, false)},
    };
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        UpdateRecorder = {};
        Head.props.clear();
        ParSet(Head.props, "update_ver", "1.1");
        // Copied so that the hook, which stays registered after this pass of the loop, does not
        // refer to a local that is gone.
        const int mode = c.netMode;
        netHooks().netMode = [mode] { return mode; };
        fakeImport(c);
        MainForm& m = built();
        mwApplyFileMenuRights(true);

        kzmtest::ScriptedModals modals;
        // A client is refused before any file dialog appears. Scripting one for it would leave an
        // unconsumed expectation and fail the check below.
        if (c.netMode == kNetLocal) {
            modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
                auto& d = static_cast<QFileDialog&>(w);
                EXPECT_EQ(d.windowTitle(), QStringLiteral("2855/2 [*]"));
                if (!c.pickFile) {
                    d.reject();
                    return;
                }
                d.selectFile(file);
                // QFileDialog::accept is protected, so the call goes through QDialog; being
                // virtual, it still runs the file dialog's own version.
                static_cast<QDialog&>(d).accept();
            });
        }
        FakeMessageBox box;
        for (const Message& msg : c.messages) box.expect(msg.text, msg.answer);
        // Holds for the client case too: the item stays enabled and the refusal comes as message
        // 1850/2.
        ASSERT_TRUE(m.mnuUpdate->isEnabled());
        m.mnuUpdate->trigger();

        box.verifyAllConsumed();
        modals.verifyAllConsumed();
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(box.messages().size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_NE(box.messages()[i].text.find(c.messages[i].text), std::string::npos) << box.messages()[i].text;
            EXPECT_EQ(box.messages()[i].buttons, c.messages[i].buttons) << box.messages()[i].text;
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(ParGet(Head.props, "update_ver"), c.versionAfter);
        // The replaying flag must be off again on every way out, including refusals and stopped
        // replays.
        EXPECT_FALSE(UpdateRecorder.replaying);
        mwUnloadMainForm();
    }
}

// A step whose button number does not read as a 16-bit number is a step
// that does not fit: nothing is pressed for it.
TEST_F(UpdateReplayTest, AButtonNumberOutOfRangeStopsTheReplay) {
    // 70000 lies above 32767, the largest int16_t the press hook can take. Cut down to 16 bits it
    // would be 4464 and a wrong button would be pressed. The name, messages and log stay empty
    // because this test states its expectations itself.
    const PackageCase c{"", package({}), {butt("1"), butt("70000")}, true, true, kNetLocal, -1, "", {}, {}};
    fakeImport(c);
    MainForm& m = built();
    mwApplyFileMenuRights(true);
    kzmtest::ScriptedModals modals;
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        static_cast<QFileDialog&>(w).selectFile(file);
        static_cast<QDialog&>(w).accept();
    });
    FakeMessageBox box;
    box.expect("2858/2", vbYes);
    box.expect("2858/3 Import", vbOK);
    m.mnuUpdate->trigger();
    box.verifyAllConsumed();
    // Button 1 was already pressed when the bad step is met; the replay then ends without
    // "finish".
    EXPECT_EQ(log, replayed({"press 0", "press 1"}, false));
}

}  // namespace
