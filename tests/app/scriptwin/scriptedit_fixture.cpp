// The script editor command tests' fixture.
#include "scriptedit_fixture.h"

#include <QTest>

#include <algorithm>

#include "actions/currentaction.h"
#include "actions/scriptwalk.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "ui/timers.h"

namespace kzmtest {
namespace {

// A properties dialog that answers the rule-set page at once.
class FakeOptionsDialog final : public OptionsDialogApi {
public:
    // Holds pointers into the fixture rather than values, so a test can change the confirm flag up
    // to the moment the dialog is shown, and the fixture must outlive the dialog.
    explicit FakeOptionsDialog(ScriptEditTest* test, bool* confirm, int* shown)
        : confirm_(confirm), shown_(shown) { (void)test; }
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    // Returns at once without an event loop. The count goes up for a cancel too; the outcome
    // travels back only in data.cancelTag, and the rest of data stays as the caller filled it.
    void ShowModal() override {
        ++*shown_;
        data.cancelTag = *confirm_ ? "" : "1";
    }

private:
    bool* confirm_;
    int* shown_;
};

}  // namespace

// The base runs first, then the program-wide hooks, walk buffer, line clipboard and cached dialogs
// are cleared, and only then are the fakes installed, because a reset afterwards would remove
// them.
void ScriptEditTest::SetUp() {
    ScriptWinTest::SetUp();
    scriptEditHooksReset();
    scriptWalkHooksReset();
    ScriptWalkBuffer.clear();
    ScriptLineClipboard = {};
    for (auto& dialog : OptionsDialogs) dialog.reset();
    ScriptEditHooks& h = scriptEditHooks();
    h.editActionLine = [this](const std::string& line, const VarNameLists&, const std::string& group,
                              const std::string& varName) {
        // Recorded before the queue is looked at, so an unscripted call shows up here as well.
        chooserCalls_.push_back({line, group, varName});
        // An unscripted call fails the test but still answers as a cancel with the given line, so
        // the command can finish.
        if (chooser_.empty()) {
            ADD_FAILURE() << "unscripted action chooser for group " << group;
            return ActionLineAnswer{line, true, varName};
        }
        ActionLineAnswer a = chooser_.front();
        chooser_.pop_front();
        if (a.cancelled) {
            // A cancelled dialog leaves the line and the variable box as given.
            a.line = line;
            a.varName = varName;
        }
        return a;
    };
    h.beep = [this] { ++beeps_; };
    dialogTargets().createOptionsDialog = [this] {
        return std::make_unique<FakeOptionsDialog>(this, &ruleEditorConfirms_, &ruleEditorShown_);
    };
    dialogTargets().editTextFormula = [this](const TextFormulaRequest& request) {
        EditorAnswer a;
        a.value = request.text;
        // Without a queued text the request's own text goes back and the cancelled flag keeps its
        // default; only a queued answer clears it.
        if (!formulaAnswers_.empty()) {
            a.value = formulaAnswers_.front();
            a.cancelled = false;
            formulaAnswers_.pop_front();
        }
        return a;
    };
    scriptWalkHooks().walk = [this](const std::string& mode, std::string& target) {
        walkerCalls_.push_back(mode + " " + target);
        if (mode == "generate_list") {
            // Appends one terminated entry per id, so ids "a" and "b" add a, \x05, b, \x05; what
            // the buffer held before stays in front.
            for (const std::string& id : walkerIds_) ScriptWalkBuffer += id + '\x05';
        } else if (mode == "get_script") {
            auto it = walkerScripts_.find(target);
            ScriptWalkBuffer = it == walkerScripts_.end() ? std::string{} : it->second;
        } else if (mode == "set_script") {
            // Stores the script only. A new target is not added to walkerIds_, so generate_list
            // does not list it until a test adds the id.
            walkerScripts_[target] = ScriptWalkBuffer;
        } else if (mode == "delete_script") {
            walkerScripts_.erase(target);
            walkerIds_.erase(std::remove(walkerIds_.begin(), walkerIds_.end(), target), walkerIds_.end());
        }
    };
}

// The hooks capture this fixture, so they are reset before it goes away, and the base is torn down
// last.
void ScriptEditTest::TearDown() {
    EXPECT_TRUE(chooser_.empty()) << "action chooser answers left";
    scriptEditHooksReset();
    scriptWalkHooksReset();
    ScriptWalkBuffer.clear();
    ScriptLineClipboard = {};
    for (auto& dialog : OptionsDialogs) dialog.reset();
    ScriptWinTest::TearDown();
}

// Reuses the one program-wide window: a reference from an earlier call points to the same form,
// now holding the new script.
ScriptForm& ScriptEditTest::open(const ScriptLines& lines) {
    ScriptForm& form = swScriptForm();
    form.Init(act("script", bbScriptToText(static_cast<int32_t>(lines.size()), lines), ""), 0, "");
    form.show();
    return form;
}

ScriptLines ScriptEditTest::comments(int n) {
    ScriptLines lines;
    for (int i = 0; i < n; ++i) lines.push_back(line(stComment, "c" + std::to_string(i)));
    return lines;
}

std::string ScriptEditTest::describe(const ScriptForm& form) {
    std::string out;
    for (int i = 0; i < form.ScriptLineCount; ++i) {
        const ScriptLine& l = form.Lines[static_cast<size_t>(i)];
        if (!out.empty()) out += ' ';
        if (l.type == stComment) {
            out += l.text;
        } else if (l.type == stAction) {
            CurrentActionRec rec;
            bbActionRecFromLine(l.text, rec);
            out += "act:" + rec.p[0];
        } else {
            out += "t" + std::to_string(l.type);
            if (!l.text.empty()) out += ":" + l.text;
        }
    }
    return out;
}

void ScriptEditTest::tick() { uiTimersAdvance(10); }

void ScriptEditTest::selectRange(ScriptForm& form, int first, int last) {
    form.SelectLine(static_cast<int16_t>(first));
    // SelectLine comes first to set the current line; clearing afterwards leaves exactly
    // first..last selected.
    form.sLineList.Model().ClearSelection();
    form.sLineList.Model().AddSelection(first, last);
}

void ScriptEditTest::chooserAnswers(std::string line, std::string varName) {
    chooser_.push_back({std::move(line), false, std::move(varName)});
}

void ScriptEditTest::chooserCancels() { chooser_.push_back({{}, true, {}}); }

}  // namespace kzmtest
