// The text and value element tests' model, in memory: one full-rights
// user, a form of one element per control array, a record of it that the
// user may change (an input form's record, id -88), and a test
// host that forwards its controls' change and click events and its text
// boxes' key presses to the element routines, as the windows do. Recording
// fakes stand in for the action engine, the spell check and the views'
// change propagation.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/spellcheck.h"
#include "core/varframe.h"
#include "fake_services.h"
#include "records/services.h"
#include "forms_fixture.h"
#include "testhost.h"

namespace kzmtest {

// The action engine as the elements reach it: records each run with the
// frame's "input" variable; onRun runs inside the action.
class RecordingActions final : public RecordActionsService {
public:
    struct Run {
        std::string action;
        int32_t recordId = 0;
        RecordHost* host = nullptr;
        std::string input;
    };
    RecordingActions() { setRecordActionsService(this); }
    ~RecordingActions() override { setRecordActionsService(nullptr); }
    RecordingActions(const RecordingActions&) = delete;
    RecordingActions& operator=(const RecordingActions&) = delete;

    std::vector<Run> runs;
    std::function<void()> onRun;

    std::string getVar(const VarFrame* vars, const std::string& name, bool, bool) override;
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    void runActionLine(const std::string& action, RecordRec& record, RecordHost* host, VarFrame& vars,
                       int32_t) override;
    void setVar(VarFrame& vars, const std::string& name, const std::string& value) override;
};

// A spell check that answers from a function and counts its calls.
class FakeSpellCheck final : public SpellCheckService {
public:
    FakeSpellCheck() { setSpellCheckService(this); }
    ~FakeSpellCheck() override { setSpellCheckService(nullptr); }
    FakeSpellCheck(const FakeSpellCheck&) = delete;
    FakeSpellCheck& operator=(const FakeSpellCheck&) = delete;

    std::function<std::vector<SpellFix>(const std::string&)> answer;
    int calls = 0;
    std::vector<SpellFix> checkSpelling(const std::string& text) override {
        ++calls;
        return answer ? answer(text) : std::vector<SpellFix>{};
    }
};

// A host window whose controls' change and click events and text-box key
// presses reach the element routines with the record it shows.
class ElementHost : public TestHost {
public:
    ElementHost(RecordRec& record, int32_t formIndex, HostKind kind = HostKind::Record);
    RecordRec& record;
    void ElementEventRouted(const ElementEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ElementsTest : public FormsTest {
protected:
    // Element ids of the test form (one control each, control index 0).
    enum : int32_t { kText = 1, kAction, kMulti, kRich, kCombo, kFlag, kList, kButton, kMulti2 };
    static constexpr int32_t kFormId = 30;
    // A record the user may change (an input form's record) and one the
    // user may not (no database holds it).
    static constexpr int32_t kRecordId = -88;
    static constexpr int32_t kOtherRecordId = 5;
    // The text element's fore colour (not red).
    static constexpr int32_t kTextColour = 0x008000;

    void SetUp() override;
    void TearDown() override;

    // Replaces the options of element id.
    void setProps(int32_t id, const std::vector<std::pair<std::string, std::string>>& props);

    int32_t form = -1;
    RecordRec record;
    FakeMessageBox box;
    RecordingActions actions;
    // Calls of the change propagation: "<field> <show flag>".
    std::vector<std::string> propagated;
    // Hosts whose page tabs were redrawn (the change handling's last step).
    std::vector<const HostForm*> changeHandled;
    int beeps = 0;
};

}  // namespace kzmtest
