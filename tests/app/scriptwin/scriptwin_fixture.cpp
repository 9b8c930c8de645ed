// The script window tests' fixture.
#include "scriptwin_fixture.h"

#include <QImage>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/dispatcher.h"
#include "actions/scriptrun.h"
#include "actions/sharednames.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "persist_fixture.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/timerform.h"
#include "testpaths.h"

namespace kzmtest {

// Builds the common ground of the script window tests and clears it away again. Two free functions
// make single script lines and packed action lines. SetUp resets the global model, hooks and
// action catalog, then installs the icons and the fakes; TearDown unloads both windows before it
// takes those away. The action state lives in globals, so without SetUp a test would start from
// the values its predecessor left.
ScriptLine line(int16_t type, std::string text,
                std::initializer_list<std::pair<const char*, const char*>> props) {
    ScriptLine l;
    l.type = type;
    l.text = std::move(text);
    for (const auto& [name, value] : props) ParSet(l.props, name, value);
    return l;
}

std::string act(const std::string& key, const std::string& p0, const std::string& p1,
                const std::string& p2, const std::string& p3) {
    return bbBuildActionLine(key, ActionParams{p0, p1, p2, p3});
}

void ScriptWinTest::SetUp() {
    // The texts are loaded once per process; later tests reuse the result, and a failed load stops
    // each of them at the assertion.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    resetPersistModel();
    dialogTargetsReset();
    timerFormHooksReset();
    // A catalog of three actions: a field action (category icon), a
    // variable action and an action of a category without an icon.
    ActionCatalog.clear();
    ActionDef field;
    field.name = "FLDSet a field";
    field.key = "setfield";
    field.group = "b";
    ActionDef var;
    var.name = "VARSet a text variable";
    var.key = "var_str";
    var.group = "vt";
    ActionDef other;
    other.name = "ZZZSomething else";
    other.key = "other";
    other.group = "b";
    ActionCatalog = {field, var, other};
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    for (const char* key : {"arsel", "act_field", "goto", "gotolab", "cycle1", "cycle2", "delete", "timer"})
        images_.Add(key, pic);
    // The image list is a member and is handed over by address, so TearDown sets a null pointer
    // before the fixture dies.
    uiSetMenuImages(&images_);
    messages_ = std::make_unique<FakeMessageBox>();
    inputs_ = std::make_unique<FakeInputBox>();
    folders_ = std::make_unique<FakeFolders>();
    CurrentAction = {};
    SharedVarNameLists = {};
    DebugLines = {};
    DebugVarFrame = {};
    GlobalVars = {};
    StaticVars = {};
}

void ScriptWinTest::TearDown() {
    swUnloadScriptForm();
    swUnloadTimerForm();
    // An expected box that never came up is reported here, while the fakes still exist.
    messages_->verifyAllConsumed();
    inputs_->verifyAllConsumed();
    inputs_.reset();
    messages_.reset();
    folders_.reset();
    uiSetMenuImages(nullptr);
    ActionCatalog.clear();
    dialogTargetsReset();
    resetPersistModel();
}

}  // namespace kzmtest
