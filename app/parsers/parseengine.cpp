// Cutting a text into blocks and taking field values out of them.
#include "parseengine.h"
#include "parserdefs.h"
#include "parsesources.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdint>
#include <string_view>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/showrecord.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/nethooks.h"
#include "persist/storewatch.h"
#include "records/bulkfolder.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/outsidevalue.h"
#include "records/recadd.h"
#include "records/richvalue.h"
#include "records/recevents.h"
#include "records/typedvalues.h"

std::string ParserTestResults;

namespace {

// A rule's field as the log names it: by its name ("the field \"Name\""),
// or by its number where the record type is not known.
std::string fieldNamed(const PsRules::Rule& rule) {
    if (rule.fieldName.empty()) return "field " + std::to_string(rule.fieldId);
    return "the field \"" + rule.fieldName + "\"";
}

constexpr int16_t kProgressText = 2082;
constexpr int16_t kRuleFailText = 2064;
// "New records made by the parser: [*]."
constexpr int16_t kMadeText = 8170;
// Line 1: "Values not stored: [*]."
constexpr int16_t kNotStoredText = 8110;
// The blocks that did not fit: the lead sentence, one line per block, the
// rest counted.
constexpr int16_t kMisfitText = 8196;
constexpr size_t kMisfitsNamed = 10;
// "Blocks that did not fit the parser's fields: [*]."
constexpr int16_t kMisfitCountText = 8702;
constexpr size_t kMisfitLineShown = 60;

// 1-based position of find in s searched from 1-based from; 0 when absent.
size_t findFrom(const std::string& s, const std::string& find, size_t from) {
    if (from < 1) from = 1;
    if (from - 1 > s.size()) return 0;
    const size_t at = s.find(find, from - 1);
    return at == std::string::npos ? 0 : at + 1;
}

// The occurrence number of the "[N=k]" tag in left (1 without one); the tag
// as written in plain decimal is removed in any letter case.
int32_t takeOccurrenceTag(std::string& left) {
    const size_t open = left.find("[N=");
    if (open == std::string::npos) return 1;
    const size_t close = left.find(']', open);
    if (close == std::string::npos) return 0;
    const auto k = static_cast<int32_t>(ccVal(left.substr(open + 3, close - open - 3)));
    glReplace(left, "[N=" + std::to_string(k) + "]", "");
    return k;
}

// A right bound that ends in a line break also ends at the end of the block,
// whose last line has none: the 1-based position at which right, without
// its trailing line breaks, closes the block (block.size() + 1 for a bound
// of line breaks alone), when that is at or after from; else 0.
size_t boundAtBlockEnd(const std::string& block, const std::string& right, size_t from) {
    size_t stem = right.size();
    while (stem > 0 && (right[stem - 1] == '\r' || right[stem - 1] == '\n')) --stem;
    if (stem == right.size() || stem > block.size()) return 0;
    if (block.compare(block.size() - stem, stem, right, 0, stem) != 0) return 0;
    const size_t at = block.size() - stem + 1;
    return at >= from ? at : 0;
}

// The length of the line break that ends at end (exclusive), at or after
// from: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
size_t breakBefore(const std::string& text, size_t from, size_t end) {
    if (end <= from) return 0;
    const char last = text[end - 1];
    if (last == '\n') return end - 1 > from && text[end - 2] == '\r' ? 2 : 1;
    return last == '\r' ? 1 : 0;
}

// The length of the line break that starts at at: 2 for CR LF, 1 for a lone
// CR or LF, 0 for none.
size_t breakAt(const std::string& text, size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return text[at] == '\n' ? 1 : 0;
}

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Whether text holds a line break other than CR LF.
bool hasLoneBreak(const std::string& text) {
    for (size_t at = text.find_first_of("\r\n"); at != std::string::npos; at = text.find_first_of("\r\n", at + 1)) {
        if (text[at] == '\n') return true;
        if (at + 1 >= text.size() || text[at + 1] != '\n') return true;
        ++at;
    }
    return false;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string psBr(const std::string& text) {
    std::string out = text;
    glReplace(out, "[BR]", "\r\n");
    return out;
}

namespace {

// The number of line breaks of a text of line breaks alone (CR LF counts
// one); 0 when it holds anything else or nothing.
size_t breaksOnly(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size(); ++n) {
        const size_t len = breakAt(text, at);
        if (len == 0) return 0;
        at += len;
    }
    return n;
}

// The end of the run of line breaks that starts at at, and their number.
size_t runOfBreaks(const std::string& text, size_t at, size_t& count) {
    count = 0;
    for (size_t len = breakAt(text, at); len > 0; len = breakAt(text, at)) {
        at += len;
        ++count;
    }
    return at;
}

// Blocks between separators of line breaks alone (blank lines, "[BR][BR]"):
// a run of line breaks at least as long as the separator is one separator
// however long it is, so that a further blank line neither opens an empty
// block nor starts the next block with a line break. Breaks before the
// first block and after the last open no block; a leading run as long as
// the separator is a leading separator (the empty head, as a leading
// separator line gives).
PsBlocks splitAtBlankLines(const std::string& text, size_t sepBreaks) {
    PsBlocks out;
    size_t count = 0;
    size_t start = runOfBreaks(text, 0, count);
    if (count >= sepBreaks) {
        out.blocks.emplace_back();
        out.first = 1;
    }
    size_t at = start;
    while (at < text.size()) {
        if (breakAt(text, at) == 0) {
            ++at;
            continue;
        }
        const size_t end = runOfBreaks(text, at, count);
        if (count >= sepBreaks || end == text.size()) {
            out.blocks.push_back(text.substr(start, at - start));
            start = end;
        }
        at = end;
    }
    if (start < text.size()) out.blocks.push_back(text.substr(start));
    if (out.blocks.empty()) out.blocks.emplace_back();
    return out;
}

}  // namespace

PsBlocks psSplitBlocks(const std::string& text, const std::string& sep) {
    PsBlocks out;
    if (sep.empty()) {
        out.blocks.push_back(text);
        return out;
    }
    if (const size_t sepBreaks = breaksOnly(sep); sepBreaks > 0) return splitAtBlankLines(text, sepBreaks);
    // A separator line: "---" with a line break (or the text's start) before
    // it and a line break (or the text's end) after it. Blank lines beside
    // it belong to it, so that every block starts with its first line.
    const bool lineSeparator = sep.find_first_of("\r\n") == std::string::npos;
    bool lines = false;     // a separator line was met
    size_t start = 0;
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
        const size_t after = at + sep.size();
        const bool onLine = lineSeparator && (at == 0 || isBreak(text[at - 1])) && (after == text.size() || isBreak(text[after]));
        if (!onLine) {
            out.blocks.push_back(text.substr(start, at - start));
            start = after;
            continue;
        }
        if (at == 0) out.first = 1;
        lines = true;
        size_t end = at;
        for (size_t len = breakBefore(text, start, end); len > 0; len = breakBefore(text, start, end)) end -= len;
        out.blocks.push_back(text.substr(start, end - start));
        size_t count = 0;
        start = runOfBreaks(text, after, count);
    }
    std::string last = text.substr(start);
    // The text's final line break ends its last line, as the separator line
    // ends every other block's; a separator that ends the text (a separator
    // line with its line break, or a line break of its own at the end of a
    // document or page) opens no empty block, as a text file's final line
    // break opens none.
    if (lines)
        for (size_t len = breakBefore(last, 0, last.size()); len > 0; len = breakBefore(last, 0, last.size()))
            last.erase(last.size() - len);
    if (last.empty() && !out.blocks.empty()) return out;
    out.blocks.push_back(std::move(last));
    return out;
}

bool psParseText(const std::string& given, RecordRec& record, const std::string& def, VarFrame& vars) {
    if (given.empty()) return false;
    // Bounds and separators name line breaks as CR LF ("[BR]"): a text with
    // LF or CR alone (a dropped text, a script's) is read with CR LF.
    std::string normed;
    if (hasLoneBreak(given)) normed = psNormBreaks(given);
    const std::string& text = normed.empty() ? given : normed;
    const auto formId = static_cast<int32_t>(ccVal(ParGet(def, "form_id")));
    const auto mode = static_cast<int16_t>(ParGetNum(def, "new_rec"));
    int32_t target = RootNow.id;
    if (ParGetNum(def, "root_set") == 1) {
        const auto rootId = static_cast<int32_t>(ccVal(ParGet(def, "root_id")));
        if (neIsFolderId(rootId)) target = rootId;
    }
    const std::string sep = psBr(ParGet(def, "sep_text"));
    const bool cut = ccVal(ParGet(def, "sep")) > 0 && !sep.empty() && text.find(sep) != std::string::npos;
    PsBlocks split = cut ? psSplitBlocks(text, sep) : PsBlocks{{text}, 0};
    std::vector<std::string>& blocks = split.blocks;
    // skip_first skips the head before the first separator; an empty head
    // before a leading separator line is skipped anyway.
    const size_t first = cut && ParGetNum(def, "skip_first") != 0 ? 1 : split.first;
    // A large text: the panel (shown at once by a run from the source)
    // refreshes, and the window's events run before the blocks are parsed.
    if (text.size() >= kParserLargeText) mwProgress(20, txtGet(kProgressText, 0));
    if (mode == 1 && neNetMode() != kNetClient) {
        psParseIntoNewRecords(blocks, first, target, formId, def, vars);
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    int32_t added = 0;
    PsMisfits misfits;
    PsRules rules = psReadRules(def);
    for (size_t b = first; b < blocks.size(); ++b) {
        if (mode == 1) {
            // A client asks the server for each record. A block whose record
            // cannot be added ends the run: its values must never land in
            // another record.
            RecordRec made = adAddRecord(target, formId, CurrentUserIndex, 0, 0, "", 0);
            if (made.id <= 0) break;
            ++added;
            RecordNow = made;
            psExtractFields(blocks[b], RecordNow, rules, vars, false);
            misfits.note(rules, b - first + 1, blocks[b]);
            // The new record is written at once, so that adding the next
            // one (which leaves this one) cannot lose its values.
            neSaveRecord(RecordNow, false, false);
        } else {
            psExtractFields(blocks[b], record, rules, vars, false);
        }
        if (cut && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))
            mwProgress(static_cast<double>(b) * 95.0 / static_cast<double>(blocks.size()),
                       txtGet(kProgressText, 0));
    }
    mwProgress(200, "");
    // The form area was filled when the last record was added, before its
    // values came: show it again with them.
    if (added > 0) {
        int32_t shown = RecordNow.id;
        frSetRecord(shown, 0, 0, 0);
    }
    if (!misfits.blocks.empty()) psTellRunEnd({JobEnd::Done, {}, added}, misfits);
    return true;
}

namespace {

// The bulk run of new records that psParseIntoNewRecords writes through:
// its own, or the one a PsBulkRun keeps across several texts.
struct NewRecordsRun {
    std::unique_ptr<BulkFolderFill> fill;
    int32_t folderId = 0;
    int32_t formId = 0;
    bool left = false;           // the shown record was left
    int32_t shownBefore = 0;     // the record shown before the run
    int32_t made = 0;            // records made by earlier fills
    PsMisfits misfits;           // blocks that did not fit, over the run
    PsRunEnd end;                // how the run ended
};

// Notes how a fill ended: Cancel, or a commit the disk refused.
void noteFillEnd(NewRecordsRun& run, const BulkFolderFill& fill) {
    if (fill.failed()) {
        run.end.end = neIsDiskFullError(fill.failureError()) ? JobEnd::DiskFull : JobEnd::Failed;
        run.end.error = suFileFailureReason(DbPath, fill.failureError());
    } else if (fill.stopped() && run.end.end == JobEnd::Done) {
        run.end.end = JobEnd::Cancelled;
    }
}

NewRecordsRun* sharedRun = nullptr;

// Commits the run, then shows its last record (none made: the record shown
// before) and says on the status line how many records were made.
void finishRun(NewRecordsRun& run) {
    int32_t last = 0;
    if (run.fill) {
        run.fill->commit();
        run.made += run.fill->stored();
        noteFillEnd(run, *run.fill);
        // After a refused commit the last record written may not exist.
        last = run.fill->failed() ? 0 : run.fill->lastId();
        run.fill.reset();
    }
    mwProgress(200, "");
    if (!run.left) return;
    run.end.made = run.made;
    psTellRunEnd(run.end, run.misfits);
    int32_t shown = last > 0 ? last : run.shownBefore;
    // RecordNow held the records while they were filled, none of them shown
    // or held for editing: the record is loaded and shown afresh.
    RecordNow = RecordRec{};
    if (shown > 0) frSetRecord(shown, 0, 0, 0);
}

}  // namespace

namespace {

struct UnfitTally {
    int32_t refused = 0;
    QString letters;
};
// The tally of the outermost PsUnfitReport (none: refusals are only logged).
std::unique_ptr<UnfitTally> unfitTally;

}  // namespace

PsUnfitReport::PsUnfitReport() {
    if (unfitTally) return;
    owned_ = true;
    unfitTally = std::make_unique<UnfitTally>();
}

PsUnfitReport::~PsUnfitReport() {
    if (!owned_) return;
    // Values left untold (a parse into the shown record; a run that made
    // records told them at its end): its end says what was not stored.
    if (unfitTally->refused > 0) psTellRunEnd({}, PsMisfits{});
    unfitTally.reset();
}

void PsUnfitReport::note(const QString& letters) {
    if (!unfitTally) return;
    ++unfitTally->refused;
    codecAddUnfit(unfitTally->letters, letters);
}

int32_t PsUnfitReport::refused() { return unfitTally ? unfitTally->refused : 0; }

QString PsUnfitReport::letters() { return unfitTally ? unfitTally->letters : QString(); }

PsBulkRun::PsBulkRun() {
    if (sharedRun) return;
    owned_ = true;
    sharedRun = new NewRecordsRun;
}

PsBulkRun::~PsBulkRun() {
    if (!owned_) return;
    std::unique_ptr<NewRecordsRun> run(sharedRun);
    sharedRun = nullptr;
    finishRun(*run);
}

int32_t psParseIntoNewRecords(const std::vector<std::string>& blocks, size_t first, int32_t folderId,
                              int32_t formId, const std::string& def, VarFrame& vars) {
    NewRecordsRun own;
    NewRecordsRun& run = sharedRun ? *sharedRun : own;
    // The shown record is saved and left once, before the run.
    if (!run.left) {
        if (!frLeaveRecord(0)) return 0;
        run.left = true;
        run.shownBefore = RecordNow.id;
    }
    if (!run.fill || run.folderId != folderId || run.formId != formId) {
        if (run.fill) {
            run.fill->commit();
            run.made += run.fill->stored();
            noteFillEnd(run, *run.fill);
        }
        run.fill = std::make_unique<BulkFolderFill>(folderId, formId, CurrentUserIndex);
        run.fill->offerCancel();
        run.fill->leaveFailureToCaller();
        run.folderId = folderId;
        run.formId = formId;
    }
    BulkFolderFill& fill = *run.fill;
    const int writtenBefore = fill.written();
    // A run stopped by Cancel makes no more records, also for the later
    // texts of a shared run.
    if (fill.ready() && !fill.stopped()) {
        const auto start = std::chrono::steady_clock::now();
        PsRules rules = psReadRules(def);
        for (size_t b = first; b < blocks.size(); ++b) {
            // A block whose record cannot be made ends the run: its values
            // must never land in another record.
            RecordNow = fill.make();
            if (RecordNow.id <= 0) break;
            psExtractFields(blocks[b], RecordNow, rules, vars, false);
            if (!fill.write(RecordNow)) break;
            run.misfits.note(rules, b - first + 1, blocks[b]);
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))
                mwProgress(static_cast<double>(b) * 95.0 / static_cast<double>(blocks.size()),
                           txtGet(kProgressText, 0));
        }
    }
    // What this text added (a refused commit: of what was stored).
    const int32_t made = std::max(0, fill.stored() - writtenBefore);
    if (&run == &own) finishRun(own);
    return made;
}

void PsMisfits::note(const PsRules& rules, size_t number, const std::string& block) {
    if (!rules.misfit) return;
    // Logged quietly: the run's closing message names the block.
    std::string line = block.substr(0, block.find_first_of("\r\n"));
    line = psShownValue(line, kMisfitLineShown);
    txtDbLog("Parser: block " + std::to_string(number) + " (\"" + line +
                 "\") did not fit the parser's fields; what did not fit was not stored",
             "warning", true);
    blocks.emplace_back(number, std::move(line));
}

void psTellRunEnd(const PsRunEnd& end, const PsMisfits& misfits) {
    JobOutcome o;
    o.name = jobName(JobName::ParserRun);
    o.end = end.end;
    o.error = end.error;
    o.wrote = glPathText(DbPath);
    if (end.made >= 0) o.counts.push_back({txtGet(kMadeText, 0), end.made});
    // A block that did not fit its columns is named, not only counted.
    if (!misfits.blocks.empty()) {
        o.counts.push_back({txtGetOr(kMisfitCountText, 0, "Blocks that did not fit the parser's fields: [*]."), static_cast<int64_t>(misfits.blocks.size()), true});
        o.lines.push_back(txtGet(kMisfitText, 0));
        const size_t named = std::min(misfits.blocks.size(), kMisfitsNamed);
        for (size_t i = 0; i < named; ++i)
            o.lines.push_back(glMsgArgs(txtGet(kMisfitText, 1),
                                        {std::to_string(misfits.blocks[i].first), misfits.blocks[i].second}));
        if (misfits.blocks.size() > named)
            o.lines.push_back(glMsgArg(txtGet(kMisfitText, 2), misfits.blocks.size() - named));
    }
    // The values refused for letters this database lacks, told here once.
    QString letters;
    if (unfitTally && unfitTally->refused > 0) {
        o.counts.push_back({txtGet(kNotStoredText, 1), unfitTally->refused, true});
        letters = unfitTally->letters;
        *unfitTally = UnfitTally{};
    }
    o.quietWhenDone = true;
    if (!jobOutcomeTold(o)) {
        if (end.made > 1 && formHooks().showStatusText)
            formHooks().showStatusText(glMsgArg(txtGet(kMadeText, 0), end.made));
        return;
    }
    const JobMessage m = jobOutcomeMessage(o);
    // The letters are named in the system's text: the database lacks them.
    if (!letters.isEmpty())
        suMsgBoxText(codecToQString(m.text) + QStringLiteral("\r\n") + QString::fromStdString(codecUnfitMessage(letters)),
                     vbOKOnly | m.icon);
    else
        suMsgBox(m.text, vbOKOnly | m.icon);
}

PsRules psReadRules(const std::string& def) {
    PsRules out;
    out.formId = static_cast<int32_t>(ccVal(ParGet(def, "form_id")));
    const int32_t formIndex = frFormIndex(out.formId);
    const FormRec* form = formIndex > 0 && static_cast<size_t>(formIndex) < FormsTable.size()
                              ? &FormsTable[static_cast<size_t>(formIndex)]
                              : nullptr;
    out.varsOnly = ParGetNum(def, "new_rec") == 2;
    out.chained = ParGetNum(def, "parse_depend") == 1;
    out.action = ParGetNum(def, "act_use") == 1;
    if (out.action) out.actionLine = ParGet(def, "act_value");
    const auto count = static_cast<int32_t>(ccVal(ParGet(def, "field_n")));
    for (int32_t i = 0; i < count; ++i) {
        PsRules::Rule rule;
        rule.left = psBr(ParGet(def, psRuleKey("field_bl", i)));
        rule.right = psBr(ParGet(def, psRuleKey("field_br", i)));
        rule.fieldId = ParGetNum(def, psRuleKey("field_id", i));
        rule.varName = trimmed(ParGet(def, psRuleKey("field_var", i)));
        rule.format = ParGet(def, psRuleKey("field_format", i));
        for (const PsRules::Rule& earlier : out.rules) rule.repeatField = rule.repeatField || earlier.fieldId == rule.fieldId;
        rule.occurrence = takeOccurrenceTag(rule.left);
        rule.fromStart = rule.left.find("[BEGIN]") != std::string::npos || rule.left.empty();
        rule.toEnd = rule.right.find("[END]") != std::string::npos || rule.right.empty();
        if (form && !out.varsOnly && rule.fieldId > 0) {
            rule.kind = adFieldValueKind(*form, rule.fieldId, 0);
            const ElementRec element = frGetEl(rule.fieldId, *form);
            if (element.id == rule.fieldId) {
                rule.fieldName = element.name;
                rule.rich = element.kind == ekRichText;
                rule.richFont = element.font;
            }
            if (element.id == rule.fieldId && adOwnListCombo(element) && !rule.repeatField) rule.combo = element;
        }
        out.rules.push_back(std::move(rule));
    }
    return out;
}

void psExtractFields(const std::string& block, RecordRec& record, const std::string& def, VarFrame& vars,
                     bool test) {
    PsRules rules = psReadRules(def);
    psExtractFields(block, record, rules, vars, test);
}

void psExtractFields(const std::string& block, RecordRec& record, PsRules& def, VarFrame& vars, bool test) {
    // Each rule's entry of the test results is emptied before the rule runs.
    const bool clearing = test || def.action || !def.resultsCleared;
    def.resultsCleared = true;
    // Whether this block fits: every value found stored, and some value
    // stored from a block holding text.
    const bool filling = !test && !def.varsOnly;
    def.misfit = false;
    bool storedAny = false;  // a field rule found its bounds and stored its value
    const auto lost = [&](const std::string& found) {
        if (filling && found.find_first_not_of(" \t\r\n") != std::string::npos) def.misfit = true;
    };
    size_t p = 1;
    for (size_t i = 0; i < def.rules.size(); ++i) {
        const PsRules::Rule& rule = def.rules[i];
        if (clearing) ParSet(ParserTestResults, std::to_string(i), "");
        const std::string& left = rule.left;
        const std::string& right = rule.right;
        const int32_t k = rule.occurrence;
        size_t L = p;
        if (k >= 1) {
            // Each further occurrence is searched from one character after
            // the start of the previous one.
            L = findFrom(block, left, p);
            for (int32_t n = 2; n <= k && L > 0; ++n) L = findFrom(block, left, L + 1);
        }
        std::string_view leftUsed = left;
        if (rule.fromStart) {
            L = p;
            leftUsed = {};
        }
        size_t R = L > 0 ? findFrom(block, right, L + leftUsed.size()) : 0;
        if (L > 0 && R == 0) R = boundAtBlockEnd(block, right, L + leftUsed.size());
        if (rule.toEnd) R = block.size() + 1;

        if (L > 0 && R > 0) {
            const size_t from = L + leftUsed.size();
            std::string value = R > from ? block.substr(from - 1, R - from) : std::string();
            // A value with letters the database's code page lacks is refused
            // whole, before a format could cut a marked letter apart.
            if (const QString unfit = codecMarkedLetters(value); !unfit.isEmpty()) {
                if (test) {
                    const std::string index = std::to_string(i);
                    ParSet(ParserTestResults, index, codecMarkedPlain(value));
                    ParSet(ParserTestResults, "e" + index, "");
                } else {
                    // The letters stay marked: the notification and the log's
                    // list show them as themselves, a log file as code points.
                    txtDbLog("Parser: a value for " + fieldNamed(rule) +
                                 " was not stored: the database's character set lacks " +
                                 codecFromQStringMarked(codecUnfitShown(unfit)) + ": " + value,
                             "warning", def.refusedValues > 0);
                    ++def.refusedValues;
                    PsUnfitReport::note(unfit);
                }
                if (def.chained) p = R + right.size();
                continue;
            }
            if (!rule.format.empty()) value = tfApplyFormat(value, rule.format);
            // A value holding the program's separator bytes is refused whole:
            // the test shows it readably, a run stores nothing of it.
            if (!adOutsideValueFits(value)) {
                if (test) {
                    const std::string index = std::to_string(i);
                    ParSet(ParserTestResults, index, adShownOutsideValue(value));
                    ParSet(ParserTestResults, "e" + index, "");
                } else {
                    txtDbLog("Parser: a value for " + fieldNamed(rule) +
                                 " was not stored: it holds NUL or Chr(5) to Chr(8): " + adShownOutsideValue(value),
                             "warning", def.refusedValues > 0);
                    ++def.refusedValues;
                }
                if (rule.fieldId > 0) lost(value);
                if (def.chained) p = R + right.size();
                continue;
            }
            if (test) {
                const std::string index = std::to_string(i);
                ParSet(ParserTestResults, index, value);
                ParSet(ParserTestResults, "e" + index, "");
            }
            if (!rule.varName.empty()) bbSetVar(vars, rule.varName, value);
            if (!test && !def.varsOnly && rule.fieldId > 0 && rule.combo) {
                // An item of the combo's list in the list's spelling; a
                // value its list lacks and does not take is refused.
                std::optional<std::string> item = adOutsideComboValue(*rule.combo, value);
                if (!item) {
                    txtDbLog("Parser: a value for " + fieldNamed(rule) + " was not stored: \"" +
                                 adShownOutsideValue(value) + "\" is not an item of its list",
                             "warning", def.refusedValues > 0);
                    ++def.refusedValues;
                    lost(value);
                    if (def.chained) p = R + right.size();
                    continue;
                }
                value = std::move(*item);
            }
            if (!test && !def.varsOnly && rule.fieldId > 0 && rule.kind == kValueNumber &&
                value.find_first_not_of(" \t\r\n") != std::string::npos &&
                value.find_first_of("0123456789") == std::string::npos) {
                // Words in a number field are no number: the field is left
                // empty and named, never given a 0 that looks real.
                txtDbLog("Parser: a value for " + fieldNamed(rule) + " was not stored: \"" +
                             adShownOutsideValue(value) + "\" is not a number",
                         "warning", def.refusedValues > 0);
                ++def.refusedValues;
                lost(value);
                if (def.chained) p = R + right.size();
                continue;
            }
            if (!test && !def.varsOnly && rule.fieldId > 0) {
                const std::string found = value;
                if (rule.kind >= 0) adNormalizeValueOfKind(rule.kind, value);
                // A text its field's kind cannot hold (a link to no record)
                // is emptied: the block did not fit there. (A flag's "no" is
                // emptied too, and fits.)
                if (value.empty() && rule.kind != kValueFlag) lost(found);
                storedAny = true;
                // A rich text is stored with its RTF; a second rule for it
                // adds to its text.
                if (rule.rich)
                    adSetData(record, rule.fieldId,
                              adRichTextStored(rule.repeatField
                                                   ? std::string(adRichTextPlain(adGetData(record, rule.fieldId))) + value
                                                   : value,
                                               &rule.richFont),
                              0, rule.repeatField ? 0 : -1);
                else if (rule.repeatField)
                    adSetData(record, rule.fieldId, adGetData(record, rule.fieldId) + value, 0, 0);
                else
                    adSetData(record, rule.fieldId, value, 0, -1);
            }
            if (def.chained) p = R + right.size();
        } else if (test) {
            const std::string index = std::to_string(i);
            if (R == 0) ParSet(ParserTestResults, "e" + index, glMsgArg(txtGet(kRuleFailText, 1), right));
            if (L == 0) ParSet(ParserTestResults, "e" + index, glMsgArg(txtGet(kRuleFailText, 0), left));
        }
    }
    const bool anyField = std::any_of(def.rules.begin(), def.rules.end(), [](const PsRules::Rule& r) { return r.fieldId > 0; });
    if (filling && anyField && !storedAny) lost(block);
    if (!test && def.action) {
        ActionHost* host = actionHooks().mainHost ? actionHooks().mainHost() : nullptr;
        bbRunActionLineWithVars(def.actionLine, record, host, vars, 0, 0);
    }
}
