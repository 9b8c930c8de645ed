// The fixture of the script editor command tests: the script window
// fixture plus scripted answers of the action chooser, the condition editor
// (a properties dialog that confirms or cancels), the text-formula editor,
// the user-function picker and opener, a counted beep, and a fake script
// walker over a map of walker ids to action lines.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "scriptwin/scripthooks.h"
#include "scriptwin/scriptform.h"
#include "scriptwin_fixture.h"

namespace kzmtest {

class ScriptEditTest : public ScriptWinTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:  // the case tables' commands reach these through a reference
    using ScriptWinTest::inputs_;
    using ScriptWinTest::messages_;

public:
    // The editor (program-wide instance) on a script of these lines, shown.
    ScriptForm& open(const ScriptLines& lines);
    // Comment lines with the texts "c0" .. "c<n-1>".
    static ScriptLines comments(int n);
    // The lines of a window as one text: comments by their text, actions as
    // "act:" p0, other types as "t" type (":" text when there is one);
    // separated by blanks.
    static std::string describe(const ScriptForm& form);
    // Lets the deferred-command timers tick once.
    static void tick();
    // Selects lines first..last in the list (the first one current).
    static void selectRange(ScriptForm& form, int first, int last);

    // The action chooser's next answer; an unscripted call fails the test.
    void chooserAnswers(std::string line, std::string varName = {});
    void chooserCancels();
    struct ChooserCall {
        std::string line, group, varName;
    };
    std::vector<ChooserCall> chooserCalls_;
    std::deque<ActionLineAnswer> chooser_;
    // The condition editor confirms (true) or cancels.
    bool ruleEditorConfirms_ = true;
    int ruleEditorShown_ = 0;
    // The text-formula editor's next answer (cancelled when none).
    std::deque<std::string> formulaAnswers_;
    int beeps_ = 0;
    // The fake walker: ids in listing order and their stored action lines.
    std::vector<std::string> walkerIds_;
    std::map<std::string, std::string> walkerScripts_;
    std::vector<std::string> walkerCalls_;  // "mode target"
};

}  // namespace kzmtest
