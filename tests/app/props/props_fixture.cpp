// The properties dialog tests' fixture.
#include "props_fixture.h"

#include <QImage>

#include "core/textable.h"
#include "dialogs/codeedit.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist_fixture.h"
#include "props/prinstall.h"
#include "props/propshooks.h"
#include "queries/rulegrid.h"
#include "records/ruleedit.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// Gives each test a fresh model, known forms and hooks that count calls instead of acting. SetUp
// resets the shared state first, then fills the tables and finally installs the hooks, since a
// later reset would remove them again. Tests reach a dialog through form, or through open when it
// has to run modally. TearDown undoes the global changes.
ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

FormRec makeForm(int32_t id, const char* name, std::vector<ElementRec> elements) {
    FormRec f;
    f.id = id;
    f.name = name;
    f.icon = "<ico>record";
    f.elements = std::move(elements);
    // Counted from f.elements because the parameter has already been moved from; the three Clients
    // elements give 3.
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

}  // namespace

void PropsTest::SetUp() {
    // Being static, the texts are loaded once per test process, and a failed load fails every
    // later SetUp too.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    resetPersistModel();
    dialogTargetsReset();
    ruleEditHooksReset();
    propsHooksReset();
    ruleBuffer() = {};
    ProgramOptions = ProgramOptionsRec{};
    FormsTable.assign(kFormSlots, FormRec{});
    // Forms are placed from slot 1 and slot 0 stays blank, so formCount 2 covers slots 1 and 2.
    FormsTable[1] = makeForm(10, "Clients", {element(1, ekText, "Name"), element(2, ekText, "City"),
                                          element(3, ekLabel, "Caption")});
    FormsTable[1].sheets = {SheetRec{1, "Main", ""}, SheetRec{2, "Notes", ""}, SheetRec{3, "More", ""}};
    FormsTable[1].sheetCount = 3;
    FormsTable[2] = makeForm(20, "Orders", {element(1, ekText, "Item")});
    Head.formCount = 2;
    lookupHooks().databaseReady = [] { return true; };
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    for (const char* key : {"query", "<ico>record", "arsel", "down", "new", "del"}) images_.Add(key, pic);
    uiSetMenuImages(&images_);
    modals_ = std::make_unique<ScriptedModals>();
    messages_ = std::make_unique<FakeMessageBox>();
    prInstallOptionsDialog();
    // Requests of a type other than 10 get a default answer and are not counted. For type 10
    // ruleWizard edits WizardRuleArea.rule in place; when it is unset or returns false, the answer
    // is cancelled.
    dialogTargets().showWizard = [this](const WizardRequest& r) {
        WizardAnswer a;
        if (r.type != 10) return a;
        ++wizardOpened;
        a.cancelled = !(ruleWizard && ruleWizard(WizardRuleArea.rule));
        return a;
    };
    ruleEditHooks().editRule = [this](Rule& r, int32_t, const std::string&, const std::string&) {
        ++wizardOpened;
        return ruleWizard && ruleWizard(r);
    };
    propsHooks().applyWindowSettings = [this](bool skip) { applied += skip ? 0 : 1; };
    propsHooks().saveOptions = [this] { ++saved; };
    propsHooks().redrawDesignerForm = [this] { ++redrawn; };
}

void PropsTest::TearDown() {
    // Dialogs go first, while the hooks and menu images they may use still exist.
    for (auto& dialog : OptionsDialogs) dialog.reset();
    modals_->verifyAllConsumed();
    modals_.reset();
    messages_->verifyAllConsumed();
    messages_.reset();
    // images_ is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    uiSetMenuImages(nullptr);
    ruleEditHooksReset();
    propsHooksReset();
    lookupHooksReset();
    dialogTargetsReset();
    resetPersistModel();
}

OptionsForm& PropsTest::form(size_t i) { return static_cast<OptionsForm&>(suOptionsDialog(i)); }

void PropsTest::open(size_t i, int16_t page, std::function<void(OptionsForm&)> action) {
    // Queued before the dialog is shown, because the call below does not return until action has
    // ended the run.
    modals_->expect("OptionsForm", [action](QWidget& w) { action(static_cast<OptionsForm&>(w)); });
    suShowOptionsDialog(suOptionsDialog(i), page);
}

}  // namespace kzmtest
