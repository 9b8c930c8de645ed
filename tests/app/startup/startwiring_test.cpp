// The program's wiring after its start's registrations (suInstallProgram):
// every action of the shipped catalog is served by one registered handler
// and no handler serves a key the catalog lacks; every hook the libraries
// must fill is filled; and the check names what is missing when a
// registration is taken away or made twice.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/specialactions.h"
#include "persist/dbopen.h"
#include "startup/install.h"
#include "startup/wiring.h"
#include "testpaths.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n" + l;
    return out;
}

class StartWiring : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ActionCatalog;
        std::string error;
        ASSERT_TRUE(bbReadActionCatalog(QString::fromStdString(kzmtest::sourceDir() + "/Data/duvor.dat"),
                                        ActionCatalog, error))
            << error;
        suInstallProgram();
    }
    void TearDown() override { ActionCatalog = saved_; }

private:
    std::vector<ActionDef> saved_;
};

TEST_F(StartWiring, EveryActionHasItsOneHandlerAndEveryHookIsFilled) {
    const std::vector<std::string> faults = suWiringFaults();
    EXPECT_TRUE(faults.empty()) << joined(faults);

    std::set<std::string> actions;
    for (const ActionDef& d : ActionCatalog)
        if (d.group != "for" && d.key != "script") actions.insert(d.key);  // the dispatcher runs "script"
    ASSERT_GT(actions.size(), 100u);
    const std::vector<std::string> registered = bbRegisteredActionKeys();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), actions);
}

// The check sees each kind of gap: a library that does not register its
// action, a key registered by two libraries, a hook left at its default.
TEST_F(StartWiring, TheCheckNamesWhatIsMissingOrDoubled) {
    struct Case {
        const char* name;
        void (*breakIt)();
        const char* fault;
    };
    const Case cases[] = {
        {"find window's action", [] { bbUnregisterAction("find"); }, "action \"find\" has no handler"},
        {"main window's action", [] { bbUnregisterAction("selall"); }, "action \"selall\" has no handler"},
        {"engine's own action", [] { bbUnregisterAction("addrec"); }, "action \"addrec\" has no handler"},
        {"dialogs' action", [] { bbUnregisterAction("var_openfile"); }, "action \"var_openfile\" has no handler"},
        {"form runtime's action", [] { bbUnregisterAction("attach"); }, "action \"attach\" has no handler"},
        {"mail's action", [] { bbUnregisterAction("spellcheck"); }, "action \"spellcheck\" has no handler"},
        {"form runtime's special operation", [] { bbUnregisterSpecialOperation("change_field_list"); },
         "special operation \"change_field_list\" has no handler"},
        {"second owner", [] { bbRegisterAction("layout", [](ActionCall&) {}); },
         "action \"layout\" is registered twice"},
        {"main host", [] { actionHooks().mainHost = ActionHooks{}.mainHost; },
         "hook actionHooks().mainHost is not filled"},
        {"grid rows", [] { actionHooks().relGridSelection = ActionHooks{}.relGridSelection; },
         "hook actionHooks().relGridSelection is not filled"},
        {"emptied slot", [] { openHooks().hideWelcome = {}; }, "hook openHooks().hideWelcome is not filled"},
    };
    for (const Case& c : cases) {
        suInstallProgram();
        ASSERT_TRUE(suWiringFaults().empty()) << c.name;
        c.breakIt();
        const std::vector<std::string> faults = suWiringFaults();
        EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.name;
    }
    suInstallProgram();
}

}  // namespace
