// The user-function and reconnect pages from the real main window on a copy
// of the demo database: a function added to the copy is renamed and given
// two parameters in the script editor's properties and found so after the
// program started again; a lost connection opens the reconnect page at the
// next housekeeping step, which counts down and hides once "Reconnect now"
// succeeds.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "demowin_fixture.h"
#include "mainwin/deferred.h"
#include "mainwin/mainform.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "props/optionsform.h"
#include "dialogs/optpages.h"
#include "forms/formglobals.h"
#include "records/paramtexts.h"
#include "views/captions.h"
#include "core/txtutil.h"
#include "records/modeltables.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scripthooks.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Drives properties pages through the program's own entry points instead of setting up the dialog
// by hand. Each test copies the demo database, starts the program, queues handlers in modals_ and
// then makes the call that shows a window. A handler runs while its window is up and has to press
// a button that ends it, so the opening call returns only afterwards. Results are read from shared
// state such as UserFunctionList, or from the returned text. TearDown takes the timers out of
// manual mode before the base fixture closes down, so that a test that stopped early cannot leave
// them frozen.
class Props3PathTest : public DemoWindowTest {
protected:
    void TearDown() override {
        uiSetTimersManual(false);
        DemoWindowTest::TearDown();
    }
    ScriptedModals modals_;
};

// Returns the first exact match, or nullptr when no function has the name. The pointer leads into
// UserFunctionList itself, so look the function up after a restart instead of keeping an earlier
// result.
const UserFunctionRec* functionNamed(const std::string& name) {
    for (int i = 0; i < UserFunctionList.count; ++i)
        if (UserFunctionList.items[static_cast<size_t>(i)].name == name)
            return &UserFunctionList.items[static_cast<size_t>(i)];
    return nullptr;
}

TEST_F(Props3PathTest, AUserFunctionRenamedWithTwoParametersIsFoundAfterTheProgramStartsAgain) {
    copyDemo("ufprops");
    MainForm& m = start();
    ASSERT_TRUE(frNewUserFunc());
    // The new function is taken to be the last one in the list, at count - 1. This is a reference,
    // so the name set below lands in the list that the editor reads.
    UserFunctionRec& added = UserFunctionList.items[static_cast<size_t>(UserFunctionList.count - 1)];
    added.name = "Added";
    // Copied by value because it is compared after the restart, where it shows that the rename
    // kept the same function.
    const int32_t id = added.id;
    // The two windows nest: triggering mnuUFProps shows the OptionsForm, whose handler is queued
    // second, and returns once that handler has pressed OK. Only then can the title be checked for
    // the new name.
    modals_.expect("ScriptForm", [](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        editor.mnuUFProps->trigger();
        // rfind with position 0 matches only at the start, so the title may go on after the name.
        EXPECT_EQ(editor.windowTitle().toStdString().rfind("Discount", 0), 0u);
        editor.OkButt.Press();
    });
    modals_.expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.ufNameText.Text(), "Added");
        f.ufNameText.SetText("Discount");
        // Two names are filled in, which gives "parn" the value 2 below. They are stored in lower
        // case, "Price" as "price", while descriptions keep their spelling.
        f.ufParText[0]->SetText("Price");
        f.ufParDescText[0]->SetText("before the discount");
        f.ufParText[1]->SetText("Percent");
        f.ufRetCheck.SetValue(1);
        f.ufRetText.SetText("the price after the discount");
        f.OkButt.Press();
    });
    scriptEditHooks().editUserFunction(id);
    modals_.verifyAllConsumed();
    m.CloseSoftware();
    start();
    const UserFunctionRec* found = functionNamed("Discount");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(ParGet(found->props, "parn"), "2");
    EXPECT_EQ(ParGet(found->props, "parname0"), "price");
    EXPECT_EQ(ParGet(found->props, "pardesc0"), "before the discount");
    EXPECT_EQ(ParGet(found->props, "parname1"), "percent");
    EXPECT_EQ(ParGet(found->props, "retval"), "1");
    EXPECT_EQ(ParGet(found->props, "retdesc"), "the price after the discount");
}

TEST_F(Props3PathTest, AFileSetListsARecordWithItsTitleOfNow) {
    copyDemo("fileset");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0);
    const std::string title = frRecordTitleById(id);
    ASSERT_FALSE(title.empty());
    const std::string& sep = fileSetSeparator();
    // Four parts joined by the separator: the quoted title, "rec_by_id", the id and "*". The stale
    // title shows that the id decides which record is meant and that the title is rebuilt from it.
    const std::string stored = "Attachments of 'an old title'" + sep + "rec_by_id" + sep + std::to_string(id) + sep + "*";
    std::string listed;
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Read before OK is pressed, so the page itself must already show the fresh title, not
        // just the returned text.
        listed = f.FilesList.List(0);
        f.OkButt.Press();
    });
    const std::string back = suEditFileSet(stored);
    modals_.verifyAllConsumed();
    EXPECT_EQ(back, "Attachments of '" + title + "'" + sep + "rec_by_id" + sep + std::to_string(id) + sep + "*");
    EXPECT_EQ(listed, back);
}

TEST_F(Props3PathTest, ALostConnectionOpensTheReconnectPageAtTheNextHousekeepingStep) {
    copyDemo("reconnect");
    MainForm& m = start();
    // From here the countdown moves only through uiTimersAdvance, which makes both captions exact.
    uiSetTimersManual(true);
    NetConnectionParSS.clear();
    ParSet(NetConnectionParSS, "address", "127.0.0.1");
    ParSet(NetConnectionParSS, "port", "4711");
    ParSet(NetConnectionParSS, "login", "anna");
    ParSet(NetConnectionParSS, "pass", "pw");
    const auto previousConnect = frontHooks().netConnect;
    const auto previousMode = netHooks().netMode;
    int mode = kNetLocal;
    std::vector<std::string> attempts;
    frontHooks().netConnect = [&](const std::string& host, int32_t port, const std::string&, const std::string&,
                                  bool quiet) {
        attempts.push_back(host + ":" + std::to_string(port) + (quiet ? " quiet" : ""));
        mode = kNetClient;
    };
    netHooks().netMode = [&] { return mode; };
    std::vector<std::string> lines;
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.OptTypeNow, 19);
        lines.push_back(f.ReconnectLab[3]->Caption());
        // Three seconds take the countdown from 19 to 16, the two numbers expected in lines.
        uiTimersAdvance(3000);
        lines.push_back(f.ReconnectLab[3]->Caption());
        f.ReconnectButt[1]->Press();
        EXPECT_FALSE(f.isVisible());
    });
    m.ShowAutoReconnectForm = 2;
    mwDeferredTick();
    modals_.verifyAllConsumed();
    EXPECT_EQ(m.ShowAutoReconnectForm, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{glMsgArg(txtGet(4210, 1), "19"), glMsgArg(txtGet(4210, 1), "16")}));
    EXPECT_EQ(attempts, (std::vector<std::string>{"127.0.0.1:4711 quiet"}));
    frontHooks().netConnect = previousConnect;
    netHooks().netMode = previousMode;
    NetConnectionParSS.clear();
}

}  // namespace
}  // namespace kzmtest
