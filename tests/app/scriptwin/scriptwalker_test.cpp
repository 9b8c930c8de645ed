// The script walker on the records layer's small database (records_db.h),
// with a visible subfolder 5 "Desk" added below "Main" and these actions:
//
//   form "Person": element 0 "action" a script, element 0 "onchange" a
//                  second script (same element, its own place)
//   head:          "ipcmsg_script" a script; the other two message scripts
//                  empty
//   timer "Tick":  a single action (not a script)
//   folders:       no scripts
//
// Listing, handing out (with the place's predefined variables), storing
// into an empty place (a folder saved to the store) and emptying a place.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "actions/currentaction.h"
#include "actions/scriptwalk.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "paths/testpaths.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records_db.h"
#include "scriptwin/scriptwalker.h"

namespace {

using kzmtest::RecordsDbTest;

constexpr int32_t kDesk = 5;

std::string scriptAction(const std::string& text, const std::string& vars = {}) {
    CurrentActionRec rec;
    rec.key = "script";
    rec.p[0] = text;
    rec.p[1] = vars;
    return bbActionRecLine(rec);
}

class ScriptWalkerTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        putFolder(kMain, -1, "Main", {kHidden, kDesk}, {10, 11, 12, 13, 14});
        putFolder(kDesk, kMain, "Desk", {}, {});
        forgetCaches();
        ElementRec& el = FormsTable[kPerson].elements[0];
        ParSet(el.props, "action", scriptAction("a"));
        ParSet(el.props, "onchange", scriptAction("b"));
        ParSet(Head.props, "ipcmsg_script", scriptAction("c"));
        TimerList.count = 1;
        TimerList.items.resize(1);
        TimerList.items[0].name = "Tick";
        TimerList.items[0].action = bbActionRecLine({"beep", 0, {}});
        scriptWalkHooks().walk = swWalkScripts;
        ScriptWalkBuffer.clear();
    }
    void TearDown() override {
        scriptWalkHooksReset();
        ScriptWalkBuffer.clear();
        RecordsDbTest::TearDown();
    }

    // The ids a listing mode gives, in order.
    static std::vector<std::string> list(const std::string& mode) {
        ScriptWalkBuffer.clear();
        std::string all;
        ieWalkScripts(mode, all);
        std::vector<std::string> ids = txtSplit(ScriptWalkBuffer, std::string(1, '\x05'));
        if (!ids.empty()) ids.pop_back();  // each id ends with Chr(5)
        ScriptWalkBuffer.clear();
        return ids;
    }
    static std::string get(std::string id) {
        ScriptWalkBuffer.clear();
        ieWalkScripts("get_script", id);
        return ScriptWalkBuffer;
    }
    std::string elementId(bool change) const {
        const FormRec& f = FormsTable[kPerson];
        return f.name + "::" + f.elements[0].name + (change ? " - " + txtGet(6472, 0) : std::string()) +
               "::form_el::0::0";
    }
    static std::string folderPlace(const std::string& folder, int32_t id, int16_t kind) {
        return txtGet(1799, 6) + "::" + folder + " - " + txtGet(3955, kind) + "::" + std::to_string(id);
    }
    static std::string messagePlace(int16_t line) { return txtGet(5200, 0) + "::" + txtGet(5200, line); }
    static std::string notifyPlace() { return txtGet(4930, 0) + "::" + txtGet(4930, 1); }
};

TEST_F(ScriptWalkerTest, ListsTheScriptsAndThePlacesWithoutOne) {
    EXPECT_EQ(list("generate_list"),
              (std::vector<std::string>{elementId(false), elementId(true), messagePlace(1)}));
    // Empty places that can take a script: the message scripts without one
    // and the five scripts of each folder below the main folder, in tree
    // order; not the timer holding a single action, not the elements
    // without an action, not the main folder itself.
    std::vector<std::string> empty = {notifyPlace(), messagePlace(2)};
    for (int16_t k = 0; k < 5; ++k) empty.push_back(folderPlace("Hidden", kHidden, k));
    for (int16_t k = 0; k < 5; ++k) empty.push_back(folderPlace("Desk", kDesk, k));
    EXPECT_EQ(list("list_empty"), empty);
}

TEST_F(ScriptWalkerTest, HandsOutAScriptWithThePlacesVariables) {
    CurrentActionRec rec;
    ASSERT_TRUE(bbActionRecFromLine(get(messagePlace(1)), rec));
    EXPECT_EQ(rec.key, "script");
    EXPECT_EQ(rec.p[0], "c");
    EXPECT_EQ(rec.p[1], "wparam lparam dwdata lpdata");
    EXPECT_EQ(ParGet(Head.props, "ipcmsg_script"), scriptAction("c")) << "the stored script changed";
    // An empty place hands out an empty script that knows its variables.
    ASSERT_TRUE(bbActionRecFromLine(get(notifyPlace()), rec));
    EXPECT_EQ(rec.p[0], "");
    EXPECT_EQ(rec.p[1], "text btext pars");
    // An element's two scripts are two places.
    ASSERT_TRUE(bbActionRecFromLine(get(elementId(true)), rec));
    EXPECT_EQ(rec.p[0], "b");
    EXPECT_EQ(get("no::such::place"), "");
}

TEST_F(ScriptWalkerTest, StoresIntoAnEmptyFolderPlaceAndEmptiesAPlace) {
    std::string place = folderPlace("Desk", kDesk, 0);
    ScriptWalkBuffer = scriptAction("written");
    ieWalkScripts("set_script", place);
    forgetCaches();
    FolderRec desk;
    neLoadFolder(kDesk, desk, false, true);
    EXPECT_EQ(ParGet(desk.props, "root_script"), scriptAction("written")) << "the folder was not saved";
    EXPECT_EQ(ParGet(desk.props, "xcal_actright_s"), "");
    EXPECT_EQ(list("generate_list").size(), 4u);

    // Storing one of an element's scripts leaves the other alone.
    std::string action = elementId(false);
    ScriptWalkBuffer = scriptAction("new");
    ieWalkScripts("set_script", action);
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "action"), scriptAction("new"));
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "onchange"), scriptAction("b"));

    ieWalkScripts("delete_script", action);
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "action"), "");
    EXPECT_EQ(list("generate_list"),
              (std::vector<std::string>{elementId(true), messagePlace(1), place}));
}

}  // namespace
