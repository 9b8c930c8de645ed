// The script interpreter.
#include "scriptrun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "actionhooks.h"
#include "actionline.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/textexpand.h"
#include "variables.h"

// Runs a script line by line for one record and one variables frame. bbRunScriptTextNow decodes a
// stored text, and bbRunScriptLines gives the lines to a new Runner, whose walk keeps the line
// index and acts on each line's type. A For Each line copies its body and runs it through
// bbRunScriptLines once per item, so a pass is a nested run with its own If state and jump count
// but shared variables. Errors travel up as returned text until the script run logs them.
int16_t ScriptRunning = 0;
int32_t ScriptRunDepth = 0;
int16_t ScriptRunEnded = 0;
int16_t LoopExitRequest = 0;
DebugLinesState DebugLines;

namespace {

constexpr int32_t kMaxLevel = 128;
constexpr int32_t kMaxJumps = 1000;
constexpr int kAnswerSlots = 257;
const char* const kBlockError = "Block without its closing line";

// The debugger's flags, kept by the dispatcher.
int16_t& ScriptStepMode = DebugStepMode;
int16_t& ScriptStopRequest = DebugStopFlag;
int16_t& ScriptSkipSub = DebugSkipFlag;

// The shared state of one run, set on entry and restored on every way out.
class RunScope {
public:
    explicit RunScope(int32_t offset) : offset_(offset) {
        ScriptRunning = -1;
        ++ScriptRunDepth;
        const auto& begin = relationHooks().updateBegin;
        if (begin) begin();
        if (offset_ >= 0) DebugLines.offset += offset_;
    }
    // Only the outermost run clears ScriptRunning, since a nested run ends while its caller is
    // still going. ScriptRunEnded tells the caller's runAction that a run took place inside its
    // action.
    ~RunScope() {
        const auto& end = relationHooks().updateEnd;
        if (end) end();
        if (ScriptRunDepth <= 1) ScriptRunning = 0;
        if (offset_ >= 0) DebugLines.offset -= offset_;
        ScriptRunEnded = -1;
        --ScriptRunDepth;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    int32_t offset_;
};

// A For Each loop's progress: shown once the loop has run for 2 s.
class LoopProgress {
public:
    void step(double percent) {
        if (std::chrono::steady_clock::now() - start_ <= std::chrono::seconds(2)) return;
        mwProgress(percent, txtGet(2670, 1), false);
        shown_ = true;
    }
    ~LoopProgress() {
        if (shown_) mwProgress(200, std::string());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool shown_ = false;
};

bool readable(int32_t id) {
    return actionHooks().recordReadable(id);
}

class Runner {
public:
    Runner(const ScriptLines& lines, RecordRec& record, ActionHost* host, VarFrame& vars, int32_t offset)
        : lines_(lines), record_(record), host_(host), vars_(vars), offset_(offset) {}

    // The scope stands outside the try, so ScriptRunDepth still counts this run when the error is
    // logged. A loop body only returns its error; Loop::pass hands it up, and it is logged once,
    // by the script run.
    std::string run() {
        const RunScope scope(offset_);
        txtDebugLog("Starting Script. Lines = " + std::to_string(lines_.size()), "debug");
        if (offset_ < 0) {
            bbSaveDebugState(lines_, static_cast<int32_t>(lines_.size()), 0);
            viewLines_ = lines_;
            viewOffset_ = 0;
        } else {
            viewLines_ = DebugLines.lines;
            viewOffset_ = DebugLines.offset;
        }
        try {
            walk();
        } catch (const std::exception& e) {
            error_ = e.what();
        } catch (...) {
            error_ = "Unexpected error";
        }
        // A script's failure is logged while its line is still current.
        if (offset_ < 0 && !error_.empty()) bbLogScriptError(error_);
        return error_;
    }

private:
    int32_t count() const { return static_cast<int32_t>(lines_.size()); }

    // Ends the run with a failure.
    void fail(std::string text) {
        error_ = std::move(text);
        ended_ = true;
    }

    // The index goes up at the bottom of the loop, so a jump sets i either to the line before the
    // next one to run or to a line that does nothing itself, such as a label or End If.
    void walk() {
        int32_t i = 0;
        while (!ended_ && i < count() && ScriptStopRequest == 0) {
            // Published first, so that a broken block is reported on its line.
            DebugLines.currentLine = DebugLines.offset + i;
            const int32_t level = bbLineLevel(lines_, i);
            if (level < 0 || level > kMaxLevel) return fail(kBlockError);
            const auto L = static_cast<size_t>(level);
            if (taken_[L] != 0 && bbLineKind(lines_[static_cast<size_t>(i)]) == kLineBranch) {
                const int32_t close = bbFindBlockLine(lines_, count(), i, false);
                if (close < 0) return fail(kBlockError);
                i = close;
                taken_[L] = 0;
            }
            DebugLines.currentLine = DebugLines.offset + i;
            const ScriptLine& line = lines_[static_cast<size_t>(i)];
            switch (line.type) {
            case stAction:
                runAction(line);
                break;
            case stIf:
            case stElseIf:
            case stIfAskYes: {
                const bool c = line.type == stIfAskYes ? askYes(line.text) : condition(line.text);
                if (c) {
                    taken_[line.type == stElseIf ? L : L + 1] = -1;
                } else {
                    // A true If that reaches its End If without meeting a branch leaves the flag
                    // set; clearing it here keeps this If from skipping its own Else.
                    if (L + 1 <= static_cast<size_t>(kMaxLevel)) taken_[L + 1] = 0;
                    const int32_t next = bbFindBlockLine(lines_, count(), i, true);
                    if (next < 0) return fail(kBlockError);
                    i = next - 1;
                }
                break;
            }
            case stGoTo:
                i = goTo(line.text, i);
                break;
            case stForEach:
                i = forEach(i, level);
                break;
            case stEndPass:
                // Ends only this run: in a loop body that is the current pass, and the loop goes
                // on with its next item.
                ended_ = true;
                break;
            case stExitLoop:
                // ended_ stops this pass, and the request makes Loop::pass stop the loop too. It
                // works from inside an If as well, because If blocks do not start a run of their
                // own.
                LoopExitRequest = -1;
                ended_ = true;
                break;
            default:
                break;
            }
            ++i;
        }
    }

    void runAction(const ScriptLine& line) {
        const bool brk = (ParGet(line.props, "break") == "1" && ParGet(Head.props, "script_debug_mode") == "1") ||
                         ScriptStepMode != 0;
        // Cleared first, so that a set flag afterwards points to a run inside this action. Such a
        // script puts its own lines into DebugLines, and the view of this one must then be put
        // back.
        ScriptRunEnded = 0;
        const std::string result =
            bbRunActionLineWithVars(line.text, record_, host_, vars_, brk ? int16_t{-1} : int16_t{0}, int16_t{-1});
        if (ScriptRunEnded != 0)
            bbSaveDebugState(viewLines_, static_cast<int32_t>(viewLines_.size()), viewOffset_);
        if (ScriptSkipSub != 0) {
            // A skip is used up here and ends just this run, while the stop flag stays set, so
            // enclosing runs end too. Either way the action's result is not stored.
            ScriptSkipSub = 0;
            ended_ = true;
        } else if (ScriptStopRequest != 0) {
            ended_ = true;
        } else {
            const std::string name = ParGet(line.props, "varname");
            if (!name.empty()) bbSetVar(vars_, name, result);
        }
    }

    bool condition(const std::string& text) {
        const std::optional<RuleSet> set = frRuleSetFromText(text);
        // Text that is no rule set counts as false, like one that fails to compile, so the If goes
        // on to its next branch.
        if (!set) return false;
        const CompiledRuleSet compiled = adCompileRuleSet(*set, record_, answers_, true, vars_, false);
        if (compiled.errorFlag == -1) return false;
        return adMatchRules(record_, compiled, vars_);
    }

    bool askYes(const std::string& text) {
        return suMsgBox(toExpandText(text, record_, vars_), 36, std::string(), true) == vbYes;
    }

    // The index to go on from (the label's, or i when none is found).
    int32_t goTo(const std::string& label, int32_t i) {
        // The question first comes at the 1002nd Go To of a run, when jumps_ is 1001; a Go To
        // without a matching label counts too. Yes starts the count again, No ends the run without
        // an error.
        if (jumps_ > kMaxJumps) {
            if (suMsgBox("Too many go to jumps. Continue executing the script?", vbYesNo, std::string(), false) ==
                vbNo) {
                ended_ = true;
                return i;
            }
            jumps_ = 0;
        }
        // An unknown label leaves target at i, so the script goes on with the next line. Only this
        // run's lines are searched, so a loop body cannot jump to a label outside it.
        int32_t target = i;
        const std::string wanted = lower(label);
        for (int32_t k = 0; k < count(); ++k) {
            const ScriptLine& l = lines_[static_cast<size_t>(k)];
            if (l.type == stLabel && lower(l.text) == wanted) {
                target = k;
                break;
            }
        }
        ++jumps_;
        return target;
    }

    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    // Runs the loop opened at line i; the index to go on from.
    int32_t forEach(int32_t i, int32_t level) {
        int32_t end = -1;
        // The Next Item of an inner loop lies at a deeper level, so the first one at this line's
        // own level closes this loop.
        for (int32_t k = i + 1; k < count(); ++k)
            if (lines_[static_cast<size_t>(k)].type == stNextItem && bbLineLevel(lines_, k) == level) {
                end = k;
                break;
            }
        if (end < 0) return i;
        const ScriptLines body(lines_.begin() + i + 1, lines_.begin() + end);
        std::string source;
        ActionParams p;
        bbParseActionLine(lines_[static_cast<size_t>(i)].text, source, p);
        LoopExitRequest = 0;
        if (!body.empty()) {
            Loop loop{*this, body, i + 1, p, {}};
            if (source == "for_list")
                loop.forList();
            else if (source == "for_recs")
                loop.forRecs();
            else if (source == "for_int")
                loop.forInt();
            else if (source == "for_sql")
                loop.forSql();
            else if (source == "for_regexp")
                loop.forRegExp();
        }
        return end;
    }

    // Each source has a method that works out its items and calls pass for them. p[0] names the
    // loop variable, except in forRecs, where it names the variable holding the ids. body and p
    // are locals of forEach, so a Loop must not outlive that call.
    struct Loop {
        Runner& r;
        const ScriptLines& body;
        int32_t bodyOffset;
        const ActionParams& p;
        LoopProgress progress;

        std::string expanded(size_t k) const { return toExpandText(p[k], r.record_, r.vars_); }

        // One pass over the body for record; false when the loop ends
        // (Exit Loop or a failure).
        bool pass(RecordRec& record) {
            const std::string error = bbRunScriptLines(body, record, r.host_, r.vars_, bodyOffset);
            if (!error.empty()) {
                r.fail(error);
                return false;
            }
            if (LoopExitRequest != 0) {
                LoopExitRequest = 0;  // only the innermost loop ends
                return false;
            }
            return true;
        }
        bool pass() { return pass(r.record_); }

        void forList() {
            const std::string text = expanded(1);
            std::vector<std::string> items;
            // Empty text gives no pass, but a trailing line break counts: "a\r\nb\r\n" gives "a",
            // "b" and "". The list is complete before the first pass, so the body cannot change
            // it.
            if (!text.empty()) {
                size_t start = 0;
                for (;;) {
                    const size_t br = text.find("\r\n", start);
                    items.push_back(text.substr(start, br == std::string::npos ? std::string::npos : br - start));
                    if (br == std::string::npos) break;
                    start = br + 2;
                }
            }
            for (size_t n = 0; n < items.size(); ++n) {
                progress.step(static_cast<double>(n) * 100.0 / static_cast<double>(items.size()));
                bbSetVar(r.vars_, p[0], items[n]);
                if (!pass()) return;
            }
        }

        void forRecs() {
            std::vector<int32_t> ids;
            int32_t n = 0;
            bbSplitIds(bbGetVar(r.vars_, p[0]), ids, n, " ");
            for (int32_t k = 0; k < n; ++k) {
                progress.step(static_cast<double>(k) * 100.0 / static_cast<double>(n + 1));
                const int32_t id = ids[static_cast<size_t>(k)];
                if (!readable(id)) continue;
                RecordRec record;
                neLoadAdRec(id, record, false, false);
                if (RecordLoadFailed) continue;  // missing or damaged: no pass
                suRegisterEditedRecord(record, scriptHooks().splashHost());
                // Released after the pass, also when the pass fails.
                struct Release {
                    RecordRec& rec;
                    // Declared after record, so it is destroyed first, while the record still
                    // exists.
                    ~Release() { suReleaseEditedRecord(rec, false, false); }
                } release{record};
                if (!pass(record)) return;
            }
        }

        void forInt() {
            // Limits and step are read once, and v is separate from the script variable, so the
            // body can change none of them. Start 10, end 1, step -3 gives 10, 7, 4, 1.
            const int64_t start = repSafeLong(ccVal(expanded(1)));
            const int64_t end = repSafeLong(ccVal(expanded(2)));
            double stepValue = ccVal(expanded(3));
            if (stepValue == 0) stepValue = 1;
            int64_t step = repSafeLong(stepValue);
            if (step == 0) step = stepValue > 0 ? 1 : -1;  // a step below one half rounds to 0
            for (int64_t v = start; step > 0 ? v <= end : v >= end; v += step) {
                progress.step(static_cast<double>(v) * 100.0 / static_cast<double>(std::llabs(end) + 1));
                bbSetVar(r.vars_, p[0], std::to_string(v));
                if (!pass()) return;
            }
        }

        void forSql() {
            ScriptSqlConnection* db = scriptHooks().sqlConnection ? scriptHooks().sqlConnection() : nullptr;
            if (!db || !db->connected()) {
                // Logged without failing the run: the script goes on after Next Item, whereas a
                // query that cannot be opened ends it.
                bbLogScriptError("Cannot execute SQL For cycle: no connection to external db.");
                return;
            }
            std::string error;
            const std::unique_ptr<ScriptSqlConnection::Rows> rows = db->open(expanded(1), error);
            if (!rows) {
                r.fail(error.empty() ? std::string("The SQL query could not be run") : error);
                return;
            }
            ScriptSqlConnection::Row row;
            while (rows->next(row)) {
                std::string text;
                // With p[0] = "r" and a row of city = Oslo and zip = Null, the body sees rcity =
                // "Oslo", rzip = "" and r = "'Oslo', ''".
                for (const auto& [name, value] : row) {
                    const std::string v = value.value_or(std::string());
                    bbSetVar(r.vars_, p[0] + name, v);
                    if (!text.empty()) text += ", ";
                    text += "'" + v + "'";
                }
                bbSetVar(r.vars_, p[0], text);
                if (!pass()) return;
            }
        }

        void forRegExp() {
            std::string error;
            const auto matches = txtRegExpMatches(expanded(1), p[2], &error);
            if (!matches) {
                r.fail("Invalid regular expression: " + error);
                return;
            }
            for (const std::vector<std::string>& m : *matches) {
                // m[0] is the whole match, so a size above 2 means at least two groups. Groups a
                // and b go to the variables p[0] + "0" and p[0] + "1", and p[0] itself gets both,
                // joined by a line break.
                if (m.size() > 2) {
                    std::string all;
                    for (size_t g = 1; g < m.size(); ++g) {
                        bbSetVar(r.vars_, p[0] + std::to_string(g - 1), m[g]);
                        if (g > 1) all += "\r\n";
                        all += m[g];
                    }
                    bbSetVar(r.vars_, p[0], all);
                } else {
                    // One group: that group; none: the whole match.
                    bbSetVar(r.vars_, p[0], m.size() == 2 ? m[1] : m[0]);
                }
                if (!pass()) return;
            }
        }
    };

    const ScriptLines& lines_;
    RecordRec& record_;
    ActionHost* host_;
    VarFrame& vars_;
    int32_t offset_;
    // taken_[n] is -1 once a branch has been taken in the block whose Else lines are at level n.
    // An If lies one level further out than its Else lines, hence the L + 1 in walk.
    std::array<int16_t, kMaxLevel + 1> taken_{};
    std::vector<std::string> answers_ = std::vector<std::string>(kAnswerSlots);
    int32_t jumps_ = 0;
    bool ended_ = false;
    std::string error_;
    ScriptLines viewLines_;
    int32_t viewOffset_ = 0;
};

}  // namespace

ScriptHooks& scriptHooks() {
    static ScriptHooks hooks;
    return hooks;
}

void scriptHooksReset() {
    scriptHooks() = ScriptHooks{};
}

void bbSaveDebugState(const ScriptLines& lines, int32_t count, int32_t offset) {
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), lines.size());
    DebugLines.lines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
    DebugLines.count = static_cast<int32_t>(n);
    DebugLines.offset = offset;
    DebugLines.changed = true;
}

std::string bbRunScriptLines(const ScriptLines& lines, RecordRec& record, ActionHost* host, VarFrame& vars,
                             int32_t offset) {
    Runner runner(lines, record, host, vars, offset);
    return runner.run();
}

void bbRunScriptTextNow(const std::string& script, RecordRec& record, ActionHost* host, VarFrame& vars) {
    ScriptLines lines;
    if (script.empty() || !bbScriptFromText(script, lines)) return;
    // -1 marks a script, not a loop body: the run then logs its own failure, so the returned text
    // can be dropped.
    bbRunScriptLines(lines, record, host, vars, -1);
}

// Call it between runs only: a RunScope still alive would afterwards count ScriptRunDepth down to
// -1. The dispatcher's step, stop and skip flags are not touched.
void bbResetScriptState() {
    ScriptRunning = 0;
    ScriptRunDepth = 0;
    ScriptRunEnded = 0;
    LoopExitRequest = 0;
    DebugLines = DebugLinesState{};
}
