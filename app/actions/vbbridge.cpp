// The "vbscript", "regexp" and "parse" actions.
#include "vbbridge.h"

#include <cctype>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "actionhooks.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dispatcher.h"
#include "fieldactions.h"
#include "parserservice.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "script/scriptcontrol.h"
#include "script/scriptobject.h"
#include "script/scriptui.h"
#include "variables.h"

// Runs VBScript text with the caller's variables as script variables and brings their values back.
// vbBuildScriptText puts one assignment per variable before the script and one write to
// txr_res.Text per variable after it. Each write reaches vbResultTextChanged, which files the
// value in VBScriptSlots at VBScriptCounter, and runVbscript then copies the slots into the frame.
// The DB object works on VBScriptRecord, which returns to the call only after success. This state
// is shared by all runs and must be reset before each one. The "regexp" and "parse" actions use
// none of it.
std::vector<std::string> VBScriptSlots;
// At -1 the next change of the box is not stored and merely moves the counter to 0, the slot of
// the first variable.
int32_t VBScriptCounter = -1;
RecordRec VBScriptRecord;

namespace {

constexpr int kStyleExclamation = 48;
constexpr int16_t kParserPickTitleText = 3755;

bool sameName(std::string_view a, std::string_view b) {
    // The length test also makes b[i] valid for every index the loop uses.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "txr_res": the result box. Every assignment to its Text is a change.
class ResultBox final : public vbs::ScriptObject {
public:
    std::string typeName() const override { return "TextBox"; }
    vbs::InvokeResult invoke(std::string_view name, vbs::Invoke kind, std::span<vbs::Variant> args,
                             vbs::Variant& result) override {
        // An empty name stands for the object's default property, so assigning to txr_res itself
        // works like assigning to its Text.
        if (!name.empty() && !sameName(name, "text")) return {438, {}};
        if (kind == vbs::Invoke::PropertyLet) {
            if (args.size() != 1) return {450, {}};
            text_ = vbs::toStrNullEmpty(args[0]);
            vbResultTextChanged(text_);
            return {};
        }
        if (kind == vbs::Invoke::PropertySet || !args.empty()) return {438, {}};
        result = vbs::Variant::string(text_);
        return {};
    }
    // Goes through vbResultTextChanged just as a script's assignment does. runVbscript needs that,
    // since emptying the box is what moves the counter from -1 to 0.
    void setText(std::string text) {
        text_ = std::move(text);
        vbResultTextChanged(text_);
    }

private:
    std::string text_ = "Results of the script come back through this box.";
};

// "DB": the fields of the bridge record, by name in its form.
class RecordBridge final : public vbs::ScriptObject {
public:
    std::string typeName() const override { return "VBScriptToTXR"; }

    // Binds the object to the form of the bridge record.
    void Init() { formIndex_ = frFormIndex(VBScriptRecord.formId); }

    vbs::InvokeResult invoke(std::string_view name, vbs::Invoke kind, std::span<vbs::Variant> args,
                             vbs::Variant& result) override {
        // Calls and reads are both accepted as ways to reach the methods below; assignments to DB
        // are refused.
        if (kind != vbs::Invoke::Method && kind != vbs::Invoke::PropertyGet) return {438, {}};
        if (sameName(name, "init")) {
            if (!args.empty()) return {450, {}};
            Init();
            return {};
        }
        if (sameName(name, "getvalue")) {
            if (args.size() != 1) return {450, {}};
            result = vbs::Variant::string(GetValue(vbs::toStrNullEmpty(args[0])));
            return {};
        }
        if (sameName(name, "setvalue")) {
            if (args.size() != 2) return {450, {}};
            // The outcome goes back to the script as a Boolean, so it can test whether the value
            // was stored.
            result = vbs::Variant::boolean(SetValue(vbs::toStrNullEmpty(args[0]), vbs::toStrNullEmpty(args[1])));
            return {};
        }
        if (sameName(name, "onerror")) {
            if (args.size() != 2) return {450, {}};
            OnError(vbs::toStrNullEmpty(args[0]), vbs::toStrNullEmpty(args[1]));
            return {};
        }
        return {438, {}};
    }

    // The field's value as forms show it; "" (after OnError) when the form
    // has no such field.
    std::string GetValue(const std::string& field) {
        const int32_t id = fieldId("GetValue", field);
        if (id < 1) return {};
        return adGetFieldValue(VBScriptRecord, id, 0, 0, {});
    }

    // Stores value in the field in the stored form of its kind; false
    // (after OnError) when the form has no such field, or (after the
    // message naming them) when value holds letters the database lacks.
    bool SetValue(const std::string& field, std::string value) {
        const int32_t id = fieldId("SetValue", field);
        // The field is looked up first, so an unknown field brings only its own message and the
        // value is not examined.
        if (id < 1 || bbRefuseUnfitValue(value)) return false;
        // fieldId gives an id of 1 or more only when formIndex_ is above 0, so the cast cannot
        // turn a negative index into a huge one. The value is rewritten in place before it is
        // stored.
        adNormalizeFieldValue(FormsTable[static_cast<size_t>(formIndex_)], id, value);
        adSetData(VBScriptRecord, id, value);
        return true;
    }

    static void OnError(const std::string& method, const std::string& text) {
        suMsgBox("Error in " + method + ": " + text, vbOKOnly);
    }

private:
    int32_t fieldId(const char* method, const std::string& field) {
        // Form index 0 is treated like -1, as no form. The lookup is then skipped and the field is
        // reported as not found.
        const int32_t id = formIndex_ > 0 ? suFieldIdByName(formIndex_, field) : -1;
        if (id < 1) OnError(method, "Field with name '" + field + "' was not found.");
        return id;
    }

    // Stays -1 until Init runs. runVbscript calls Init for every run because the next record may
    // belong to another form.
    int32_t formIndex_ = -1;
};

// The interpreter's input box: the program's input box (no title there).
class BridgeInput final : public vbs::ScriptUi {
public:
    std::optional<std::string> inputBox(const std::string& prompt, const std::string&,
                                        const std::string& defaultText) override {
        std::string answer = suInputBox(prompt, defaultText);
        // Must be read straight after the box closes, as it tells a cancelled box from an empty
        // answer. No value means cancelled, while "" is a valid answer.
        if (LastDialogCancel == "1") return std::nullopt;
        return answer;
    }
};

struct Bridge {
    vbs::ScriptControl control;
    std::shared_ptr<ResultBox> box = std::make_shared<ResultBox>();
    std::shared_ptr<RecordBridge> db = std::make_shared<RecordBridge>();
    BridgeInput input;

    Bridge() {
        control.AllowUI = true;
        control.AddObject("txr_res", box);
        control.AddObject("DB", db);
        control.UseSafeSubset = true;
        // The interpreter is given the address of a member, so a Bridge must stay where it was
        // created; bridgeSlot holds it by pointer.
        vbs::setScriptUi(&input);
    }
    ~Bridge() {
        // Withdraws the input box before it is destroyed, but only if it is still the registered
        // one, so one registered later by other code stays in place.
        if (vbs::scriptUi() == &input) vbs::setScriptUi(nullptr);
    }
};

std::unique_ptr<Bridge>& bridgeSlot() {
    static std::unique_ptr<Bridge> bridge;
    return bridge;
}

// The control, set up at its first use.
Bridge& bridge() {
    auto& slot = bridgeSlot();
    if (!slot) slot = std::make_unique<Bridge>();
    return *slot;
}

// A variable's name as a script name: blank . , - + * / \ ! ; : & ( ) [ ]
// { } ' and the grave accent become "_".
std::string scriptName(std::string name) {
    // For example, "order no." becomes "order_no_".
    static constexpr std::string_view kReplaced = " .,-+*/\\!;:&()[]{}'`";
    for (char& c : name)
        if (kReplaced.find(c) != std::string_view::npos) c = '_';
    return name;
}

// A value as a string expression on one line: Chr(34) becomes "'", line
// breaks are joined in as constants.
std::string scriptLiteral(const std::string& value) {
    // The result has to stay on one line, because vbBuildScriptText counts one line per variable.
    // The value a"b, CR LF, c becomes "a'b" & vbCrLf & "c".
    std::string out = "\"";
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            out += '\'';
        } else if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            out += "\" & vbCrLf & \"";
            // Steps over the LF, which would otherwise add a vbLf of its own.
            ++i;
        } else if (c == '\r') {
            out += "\" & vbCr & \"";
        } else if (c == '\n') {
            out += "\" & vbLf & \"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The lines of text as the interpreter counts them (CR LF, CR or LF end a
// line).
std::vector<std::string> scriptLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

void runVbscript(ActionCall& call) {
    Bridge& b = bridge();
    // The order matters: Init reads the form from VBScriptRecord, and the slots and counter must
    // be ready before setText, whose change moves the counter to 0.
    VBScriptRecord = call.record;
    b.db->Init();
    VBScriptSlots.assign(call.vars.entries.size(), std::string());
    VBScriptCounter = -1;
    b.box->setText({});

    int32_t assignments = 0;
    const std::string text = vbBuildScriptText(call.vars, bbExpanded(call, 0), assignments);
    call.result.clear();
    // On failure the frame and call.record keep the values they had before the run, and the result
    // is empty.
    if (!b.control.ExecuteStatement(text)) {
        const vbs::ScriptControlError& err = b.control.Error();
        const std::vector<std::string> lines = scriptLines(text);
        const std::string content =
            err.Line >= 1 && static_cast<size_t>(err.Line) <= lines.size() ? lines[static_cast<size_t>(err.Line - 1)]
                                                                            : std::string();
        suMsgBox("Error during execution VBScript.\r\n\r\nLine Number: " + std::to_string(err.Line - assignments) +
                     "\r\n\r\nError: " + err.Description + "\r\n\r\nLine Content: " + content,
                 kStyleExclamation);
        return;
    }
    const size_t count = call.vars.entries.size();
    for (size_t i = 0; i < count && i < VBScriptSlots.size(); ++i) {
        const std::string name = call.vars.entries[i].name;
        // With direct set the value goes back into this frame even if the name is declared global
        // or static. The name already exists there, so the vector neither grows nor changes order
        // during the loop.
        bbSetVar(call.vars, name, VBScriptSlots[i], true);
    }
    // Only here do the script's SetValue changes reach the caller's record.
    call.record = VBScriptRecord;
}

void runRegexp(ActionCall& call) {
    std::string fault;
    // The text searched is expanded first, but the pattern is used as written, so nothing in it is
    // replaced.
    const std::optional<std::string> match = txtRegExpMatch(bbExpanded(call, 0), call.p[1], &fault);
    if (!match) {
        call.result.clear();
        bbLogScriptError("Invalid regular expression \"" + call.p[1] + "\": " + fault);
        return;
    }
    call.result = *match;
}

void runParse(ActionCall& call) {
    ParserService* service = parserService();
    int32_t index = psIndexById(bbLong(call.p[0]));
    if (index < 0) {
        // An id that matches no parser brings up the choice dialog. Without a service the choice
        // is 0, index stays negative and the action ends below without running.
        const int32_t chosen = service ? service->psChoose(-1, -1, txtGet(kParserPickTitleText, 1)) : 0;
        if (chosen > 0) index = psIndexById(chosen);
    }
    if (index < 0 || !service) return;
    // The parser works on the record the hook reports as current, not on call.record.
    RecordRec now = actionHooks().recordNow();
    service->psRun(call.vars, now, ParserList.texts[static_cast<size_t>(index)]);
}

}  // namespace

void vbResultTextChanged(const std::string& text) {
    // Drops the four-character position that vbBuildScriptText puts before the value: "12  abc" is
    // stored as "abc". The slot is chosen by the counter and not by that position, so the writes
    // must arrive in frame order.
    if (VBScriptCounter >= 0 && static_cast<size_t>(VBScriptCounter) < VBScriptSlots.size())
        VBScriptSlots[static_cast<size_t>(VBScriptCounter)] = text.size() > 4 ? text.substr(4) : std::string();
    // The counter also moves when nothing was stored, and stops at its largest value instead of
    // overflowing.
    if (VBScriptCounter < INT32_MAX) ++VBScriptCounter;
}

std::string vbBuildScriptText(const VarFrame& frame, const std::string& script, int32_t& assignmentLines) {
    std::string head, tail;
    assignmentLines = 0;
    for (size_t k = 0; k < frame.entries.size(); ++k) {
        const VarEntry& v = frame.entries[k];
        if (v.name.empty()) continue;
        const std::string name = scriptName(v.name);
        // A frame with "my rate" = "5" gives my_rate = "5" before the script and txr_res.Text="0
        // " & my_rate after it, and assignmentLines is 1.
        head += name + " = " + scriptLiteral(v.value) + "\r\n";
        ++assignmentLines;
        std::string pos = std::to_string(k);
        // Pads the position with blanks to the four characters that vbResultTextChanged cuts off.
        if (pos.size() < 4) pos.append(4 - pos.size(), ' ');
        tail += "txr_res.Text=\"" + pos + "\" & " + name + "\r\n";
    }
    // The line break after the script keeps its last line from running into the first write to the
    // box.
    return head + script + "\r\n" + tail;
}

void vbResetScriptControl() {
    // Destroys the control along with its objects and input box; the next "vbscript" action builds
    // a new one through bridge().
    bridgeSlot().reset();
    VBScriptSlots.clear();
    VBScriptCounter = -1;
    VBScriptRecord = RecordRec{};
}

void bbInstallScriptBridge() {
    bbRegisterAction("vbscript", runVbscript);
    bbRegisterAction("regexp", runRegexp);
    bbRegisterAction("parse", runParse);
}
