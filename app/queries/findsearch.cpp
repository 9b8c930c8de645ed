// The find window's search without widgets: split, term search, field
// matching, hit texts, replacing, the candidate selection and the walk.
#include "queries/findsearch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "core/datetext.h"
#include "core/longwork.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "persist/editlocks.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/recordpack.h"
#include "persist/recwrite.h"
#include "records/bulkwrite.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/recaccess.h"
#include "records/selection.h"
#include "records/services.h"
#include "records/typedvalues.h"
#include "codepages.h"
#include "core/codec.h"

bool FindNarrowing = true;

namespace {

// The panel's text while a replace runs ("Replacing...").
constexpr int16_t kReplaceProgressText = 8171;

// Value kinds a replace writes back: text, date, time, number.
constexpr int16_t kKindText = 1, kKindDate = 3, kKindTime = 7, kKindNumber = 8;
// The rule of a candidate selection: "contains", a literal value.
constexpr int16_t kOpContains = 4;
constexpr char kModeLiteral = '1';

// In UTF-8 every byte of a letter beyond ASCII counts as a letter's.
bool isLetter(int codePage, unsigned char c) {
    if (codePage == cp::kUtf8 && c >= 0x80) return true;
    return cp::toLower(codePage, c) != cp::toUpper(codePage, c);
}

// The bytes that fold to one lower-case byte: up to two kept, count how
// many there are.
struct FoldStarts {
    int count = 0;
    unsigned char bytes[2] = {0, 0};
};

// The bytes folding to each lower-case byte of the code page, worked out
// once per code page (the last one asked is kept, per thread).
const std::array<FoldStarts, 256>& foldStarts(int codePage, const unsigned char* lower) {
    thread_local int keptPage = -1;
    thread_local std::array<FoldStarts, 256> kept;
    if (keptPage != codePage) {
        kept = {};
        for (int b = 0; b < 256; ++b) {
            FoldStarts& f = kept[lower[b]];
            if (f.count < 2) f.bytes[f.count] = static_cast<unsigned char>(b);
            ++f.count;
        }
        keptPage = codePage;
    }
    return kept;
}

// The first position at or after from where term matches text in any
// letter case (exactly cp::findNoCase): when at most two bytes fold to the
// term's first byte, candidates are found with memchr, which steps over
// the bytes that cannot start a match many at a time.
size_t findFolded(int codePage, std::string_view text, std::string_view term, size_t from) {
    // UTF-8 folds whole letters, whose two cases may differ in bytes.
    if (codePage == cp::kUtf8) return cp::findNoCase(codePage, text, term, from);
    if (term.empty() || term.size() > text.size() - from) return cp::findNoCase(codePage, text, term, from);
    const unsigned char* lower = cp::lowerTable(codePage);
    const FoldStarts& fold = foldStarts(codePage, lower)[lower[static_cast<unsigned char>(term[0])]];
    if (fold.count > 2) return cp::findNoCase(codePage, text, term, from);
    const int count = fold.count;
    const unsigned char* starts = fold.bytes;
    const size_t last = text.size() - term.size();
    const char* data = text.data();
    // The next place of each start byte at or after i (npos: none left).
    const auto next = [&](unsigned char c, size_t i) {
        const void* at = std::memchr(data + i, c, last + 1 - i);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - data) : std::string_view::npos;
    };
    size_t a = next(starts[0], from);
    size_t b = count == 2 ? next(starts[1], from) : std::string_view::npos;
    for (;;) {
        const size_t i = std::min(a, b);
        if (i == std::string_view::npos) return i;
        size_t k = 1;
        while (k < term.size() && lower[static_cast<unsigned char>(data[i + k])] == lower[static_cast<unsigned char>(term[k])])
            ++k;
        if (k == term.size()) return i;
        if (i >= last) return std::string_view::npos;
        if (i == a) a = next(starts[0], i + 1);
        if (i == b) b = next(starts[1], i + 1);
    }
}

// The 0-based position of term in text at or after from, npos when none.
size_t findRaw(std::string_view text, std::string_view term, size_t from, const FindOptions& o) {
    if (from > text.size()) return std::string_view::npos;
    return o.matchCase ? text.find(term, from) : findFolded(o.codePage, text, term, from);
}

bool wholeWordAt(std::string_view text, size_t at, size_t length, int codePage) {
    if (at > 0 && isLetter(codePage, static_cast<unsigned char>(text[at - 1]))) return false;
    const size_t after = at + length;
    return after >= text.size() || !isLetter(codePage, static_cast<unsigned char>(text[after]));
}

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

FindTerms fdSplitTerms(const std::string& text, int codePage) {
    FindTerms out;
    std::string rest = text;
    const auto push = [&out](std::string term, bool andNext) {
        if (term.empty()) return;  // an empty term never matches: skipped
        out.terms.push_back(std::move(term));
        out.andNext.push_back(andNext);
    };
    while (out.terms.size() < kFindMaxTerms) {
        const std::string upper = cp::toUpper(codePage, rest);
        const size_t andAt = upper.find(" AND ");
        const size_t orAt = upper.find(" OR ");
        if (andAt == std::string::npos && orAt == std::string::npos) {
            push(txtTrimBlanks(rest), false);
            break;
        }
        const bool isAnd = orAt == std::string::npos || (andAt != std::string::npos && andAt < orAt);
        const size_t at = isAnd ? andAt : orAt;
        push(txtTrimBlanks(std::string_view(rest).substr(0, at)), isAnd);
        rest = txtTrimBlanks(std::string_view(rest).substr(at + (isAnd ? 5 : 4)));
    }
    if (!out.andNext.empty()) out.andNext.back() = false;
    return out;
}

int32_t FindTermAt(std::string_view text, std::string_view term, int32_t start, const FindOptions& options) {
    if (term.empty() || start < 1) return 0;
    size_t from = static_cast<size_t>(start - 1);
    const size_t length = term.size();
    for (;;) {
        const size_t at = findRaw(text, term, from, options);
        if (at == std::string_view::npos) return 0;
        if (!options.wholeWord || wholeWordAt(text, at, length, options.codePage))
            return static_cast<int32_t>(at + 1);
        // Again from the previous start plus the term's length, as often as
        // that still finds this occurrence: straight to the first such start
        // past it.
        from += ((at - from) / length + 1) * length;
    }
}

std::string fdHitContext(std::string_view text, int32_t p, size_t length) {
    const int32_t from = std::clamp(p - kFindContextChars, 1, kFindContextFromMax);
    const int32_t before = std::clamp(p - from, 0, kFindContextChars);
    size_t start = std::min(static_cast<size_t>(from - 1), text.size());
    size_t count = static_cast<size_t>(before);
    // The context never begins or ends inside a letter of several bytes.
    while (codecIsUnicode() && count > 0 && start < text.size() &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        ++start;
        --count;
    }
    std::string out(text.substr(start, count));
    const size_t at = std::min(static_cast<size_t>(p - 1), text.size());
    out += '_';
    out += text.substr(at, length);
    out += '_';
    const size_t after = std::min(at + length, text.size());
    out += text.substr(after, codecCharBytes(text.substr(after), static_cast<size_t>(kFindContextChars)));
    replaceAll(out, "\r\n", " ");
    std::replace(out.begin(), out.end(), '\x07', ' ');
    return out;
}

bool MatchFieldText(std::string& text, const FindTerms& terms, const FindOptions& options, int32_t& start,
                    bool replace, const std::string& replacement, std::string& result) {
    if (text.empty() || terms.terms.empty()) return false;
    bool value = false;
    int32_t hitAt = 0;
    size_t hitTerm = 0;
    for (size_t i = 0; i < terms.terms.size(); ++i) {
        const int32_t at = FindTermAt(text, terms.terms[i], start, options);
        const bool found = at > 0;
        if (i == 0)
            value = found;
        else
            value = terms.andNext[i - 1] ? (value && found) : (value || found);
        if (found && hitAt == 0) {
            hitAt = at;
            hitTerm = i;
        }
    }
    if (!value) return false;
    const size_t length = terms.terms[hitTerm].size();
    if (!replace) {
        result = fdHitContext(text, hitAt, length);
        start = hitAt + static_cast<int32_t>(length);
        return true;
    }
    text.replace(static_cast<size_t>(hitAt - 1), length, replacement);
    result = "replaced";
    start = hitAt + static_cast<int32_t>(replacement.size());
    return true;
}

const std::vector<FindField>& FindPlans::fieldsOf(const FormRec& form) {
    auto it = byForm_.find(form.id);
    if (it != byForm_.end()) return it->second;
    std::vector<FindField> fields;
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
    for (size_t i = 0; i < n; ++i) {
        const ElementRec& el = form.elements[i];
        if (el.systemFlag != 0) continue;
        if (fieldId_ != -1 && el.id != fieldId_) continue;
        fields.push_back({el.id, el.name, adPlanFieldValue(form, el.id, 0)});
    }
    return byForm_.emplace(form.id, std::move(fields)).first->second;
}

bool fdPlainField(const FindField& field) { return adPlanShowsStoredText(field.plan); }

namespace {

// The form of a record when it is one the search covers; nullptr otherwise.
const FormRec* searchedForm(const RecordRec& record, const FindSettings& settings) {
    const int32_t index = frFormIndex(record.formId);
    if (index < 1 || static_cast<size_t>(index) >= FormsTable.size()) return nullptr;
    if (settings.formIndex != -1 && settings.formIndex != index) return nullptr;
    return &FormsTable[static_cast<size_t>(index)];
}

}  // namespace

std::string SearchRecord(const RecordRec& record, const FindSettings& settings, FindPlans& plans, int32_t& hits) {
    const FormRec* form = searchedForm(record, settings);
    if (!form) return {};
    std::string out;
    std::string value;
    std::string context;
    const bool named = settings.fieldId == -1;
    for (const FindField& field : plans.fieldsOf(*form)) {
        adPlannedFieldValue(record, field.plan, value);
        int32_t start = 1;
        while (MatchFieldText(value, settings.terms, settings.options, start, false, {}, context)) {
            if (!out.empty()) out += "\r\n";
            if (named) {
                out += field.name;
                out += ": ";
            }
            out += context;
            ++hits;
        }
    }
    // The text is kept in a parameter string, whose values hold no Chr(7).
    std::replace(out.begin(), out.end(), '\x07', ' ');
    return out;
}

namespace {

// A replaced field's value. A run that tested the record's rights and edit
// locks itself and holds no edit of it (direct: see fdReplaceRecords) puts it
// straight into the record, setting the changed flag only when the stored
// value changes; otherwise adSetData asks the record's edit gate.
int16_t setReplacedValue(RecordRec& record, int32_t fieldId, const std::string& value, bool direct) {
    if (!direct) return adSetData(record, fieldId, value, -1);
    const std::string* now = adStoredText(record, fieldId);
    if (now ? *now == value : value.empty()) return -1;
    if (!now && record.fieldCount >= kMaxRecordFields) return 0;
    adStoreData(record, fieldId, value, -2);
    record.changed = -1;
    return -1;
}

// True when text is a stored number as it stands: digits, a leading "-"
// and at most one "." (the stored form is locale-free).
bool isPlainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    int points = 0;
    for (char c : text) {
        if (c == '.') ++points;
        else if (c < '0' || c > '9') return false;
    }
    return points <= 1 && text != ".";
}

// The number value of a number field after a replacement: a stored form is
// kept, any other text is read as the user types numbers into the field
// (adReadTypedValue). False when the field cannot take it.
bool readReplacedNumber(const FormRec& form, int32_t fieldId, std::string& value) {
    if (value.empty() || isPlainNumber(value)) return true;
    const ElementRec element = frGetEl(fieldId, form);
    if (element.id != fieldId) return true;
    const TypedValue typed = adReadTypedValue(element, value);
    if (!typed.stored) return false;
    value = *typed.stored;
    return true;
}

int32_t replaceInRecord(RecordRec& record, const FindSettings& settings, const std::string& replacement,
                        FindPlans& plans, bool direct) {
    const FormRec* form = searchedForm(record, settings);
    if (!form) return 0;
    int32_t written = 0;
    std::string result;
    for (const FindField& field : plans.fieldsOf(*form)) {
        std::string value = adPlannedFieldValue(record, field.plan);
        int32_t start = 1;
        int32_t replaced = 0;
        while (MatchFieldText(value, settings.terms, settings.options, start, true, replacement, result)) ++replaced;
        if (replaced == 0) continue;
        const int16_t kind = adFieldValueKind(*form, field.id, 0);
        if (kind != kKindText && kind != kKindDate && kind != kKindTime && kind != kKindNumber) continue;
        // A date or time the new text does not make stays as it was.
        std::string checked;
        if (kind == kKindDate && !value.empty() && !ieNormDate(value, checked)) continue;
        if (kind == kKindTime && !value.empty() && !ieNormTime(value, checked)) continue;
        // A number the replacement makes is read as a typed one ("2,500" in
        // the user's locale); one the field cannot take stays as it was.
        if (kind == kKindNumber && !readReplacedNumber(*form, field.id, value)) continue;
        adNormalizeFieldValue(*form, field.id, value);
        if (setReplacedValue(record, field.id, value, direct) != 0) ++written;
    }
    return written;
}

}  // namespace

int32_t fdReplaceInRecord(RecordRec& record, const FindSettings& settings, const std::string& replacement,
                          FindPlans& plans) {
    return replaceInRecord(record, settings, replacement, plans, false);
}

std::vector<int32_t> fdChangeableRecords(const std::vector<int32_t>& ids) {
    std::vector<int32_t> out;
    for (const int32_t id : ids)
        if (adRecordAccessById(id, 0, -1) >= kAccessChange) out.push_back(id);
    return out;
}

int32_t fdReplaceRecords(const std::vector<int32_t>& ids, const FindSettings& settings,
                         const std::string& replacement, const std::function<void(const RecordRec&)>& saved) {
    FindPlans plans(settings.fieldId);
    // Long work: the panel shows at once with its Cancel and the windows go
    // on painting; a press stops the run at the next commit of the batches.
    LongWork work(txtGet(kReplaceProgressText, 0));
    // The records changed go to the store in batches, not one synced write
    // each (records/bulkwrite.h).
    BulkWrite bulk;
    bulk.stopRequested = [&work] { return work.stopAsked(); };
    // In a local session nobody else can take a record's edit while the run
    // goes (no server, no clients): the run's own test of each record's
    // rights and edit locks stands for the edit gate.
    const bool local = neNetMode() == kNetLocal;
    const auto total = static_cast<double>(ids.size());
    size_t done = 0;
    for (const int32_t id : ids) {
        work.step(static_cast<double>(++done) * 100.0 / total);
        // Each record is read once: a record the cache does not hold stays
        // out of it, and the read tests that the user may read it, so the
        // access is worked out from the record as read.
        RecordRec record;
        neLoadRecordOnce(id, record, false);
        if (RecordLoadFailed || adRecordUnavailable(record) != 0) continue;
        if (adLoadedRecordAccess(record) < kAccessChange) continue;
        // A record held for editing here (a window, a script) keeps to its
        // edit: its values go through the gate and the save ends that edit.
        const bool direct = local && record.editSlot == -1 && !neIsRecordEditedHere(record.id);
        if (replaceInRecord(record, settings, replacement, plans, direct) == 0) continue;
        // Set straight, the record differs from what was read when its
        // changed flag is set: written without comparing it with a cached
        // copy (a copy the cache holds takes the new values).
        if (direct)
            neSaveRunRecord(record, false);
        else
            neSaveRecord(record, false, false);
        if (saved) saved(record);
        if (!bulk.recordWritten()) break;
    }
    bulk.commit();
    return bulk.written();
}

void fdAppendHitText(std::string& parSS, int32_t recordId, const std::string& text) {
    std::string value = text;
    std::replace(value.begin(), value.end(), '\x07', ' ');
    if (!value.empty() && value[0] == '\x06') value[0] = ' ';
    if (parSS.empty() || parSS[0] != '\x07') {
        if (!parSS.empty()) ParSet(parSS, std::to_string(recordId), value);  // an old layout: rewritten once
        else parSS = "\x07\x06" + std::to_string(recordId) + '\x07' + value + '\x07';
        return;
    }
    parSS += '\x06';
    parSS += std::to_string(recordId);
    parSS += '\x07';
    parSS += value;
    parSS += '\x07';
}

namespace {

// The terms of which every field text that matches holds at least one.
// The terms are joined strictly left to right, so a text matches only when
// it holds the last term, or the last term is joined by OR and the terms
// before it match: from the end, every term up to and including the first
// one joined to the one before it by AND.
std::vector<std::string> neededTerms(const FindTerms& terms) {
    std::vector<std::string> out;
    for (size_t i = terms.terms.size(); i-- > 0;) {
        out.push_back(terms.terms[i]);
        if (i > 0 && terms.andNext[i - 1]) break;
    }
    return out;
}

}  // namespace

namespace {

// Adds the records of the search's folders that set selects (quietly,
// through adSelectRecordsEx) to ids.
void addSelected(const FindSettings& settings, const RuleSet& set, std::unordered_set<int32_t>& ids) {
    int32_t count = 0;
    std::vector<int32_t> selected;
    adSelectRecordsEx(settings.folderId, settings.subfolders, set, RecordRec{}, std::vector<std::string>(11), count,
                      selected, VarFrame{}, true, false, 0);
    const size_t n = std::min(selected.size(), static_cast<size_t>(std::max(count, 0)));
    ids.insert(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

bool fdFieldCannotMatch(const FindField& field, const FindSettings& settings) {
    const FieldValuePlan& plan = field.plan;
    if (adPlanShowsStoredText(plan) || !adPlanIsDirect(plan) || !plan.formatted) return false;
    // A yes-or-no format shows one of two texts whatever is stored: that of
    // a true text and that of any other.
    const size_t lead = plan.format.find_first_not_of(' ');
    if (lead == std::string::npos || plan.format.compare(lead, 4, "bool") != 0 ||
        plan.format.find('^') != std::string::npos)
        return false;
    for (const char* stored : {"1", ""}) {
        std::string shown = recordSlots().formatValue(stored, plan.format);
        std::string context;
        int32_t start = 1;
        if (MatchFieldText(shown, settings.terms, settings.options, start, false, {}, context)) return false;
    }
    return true;
}

FindCandidates fdSelectCandidates(const FindSettings& settings, FindPlans& plans) {
    FindCandidates out;
    out.restricts = true;
    const int32_t forms = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t f = 1; f <= forms; ++f) {
        if (settings.formIndex != -1 && settings.formIndex != f) continue;
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        // The store's engine tests the plain fields; a field that no stored
        // text can make match is left out; any other field needs the record.
        std::vector<const FindField*> fields;
        bool narrows = true;
        for (const FindField& field : plans.fieldsOf(form)) {
            if (fdPlainField(field))
                fields.push_back(&field);
            else if (!fdFieldCannotMatch(field, settings))
                narrows = false;
        }
        RuleSet set;
        set.id = -1;
        set.formId = form.id;
        Rule comment;
        ParSet(comment.props, "comment", "1");
        set.rules.push_back(comment);
        if (!narrows) {
            // Every record of the form is a candidate, searched whole: the
            // rule set without rules selects the form's records, so that
            // the walk reads no record of the other forms that cannot hold
            // a hit.
            set.ruleCount = 1;
            addSelected(settings, set, out.ids);
            continue;
        }
        out.narrowedForms.insert(form.id);
        if (fields.empty()) continue;
        const std::vector<std::string> needed = neededTerms(settings.terms);
        for (const FindField* field : fields)
            for (const std::string& term : needed) {
                Rule r;
                r.op = kOpContains;
                r.leftId = field->id;
                r.value = kModeLiteral + term;
                ParSet(r.props, "isor", "1");
                set.rules.push_back(std::move(r));
            }
        set.rules.back().props.clear();
        set.ruleCount = static_cast<int16_t>(std::min<size_t>(set.rules.size(), INT16_MAX));
        addSelected(settings, set, out.ids);
    }
    return out;
}

namespace {

// The records listed in the folder and, with subfolders, in every folder of
// its subtree the current user may see.
int64_t recordsInWalk(int32_t folderId, bool subfolders) {
    FolderWalker walker;
    glNextFolderWalk(walker, folderId);
    int64_t n = std::max<int32_t>(walker.folder.recordCount, 0);
    while (subfolders) {
        glNextFolderWalk(walker, 0);
        if (walker.folder.id == -1) break;
        n += std::max<int32_t>(walker.folder.recordCount, 0);
    }
    return n;
}

}  // namespace

FindWalk::FindWalk(const FindSettings& settings) : settings_(settings), plans_(settings.fieldId) {
    if (FindNarrowing) candidates_ = fdSelectCandidates(settings_, plans_);
    total = candidates_.restricts ? static_cast<int64_t>(candidates_.ids.size())
                                  : recordsInWalk(settings_.folderId, settings_.subfolders);
    glNextRecordWalk(walker_, settings_.folderId, settings_.subfolders);
    if (candidates_.restricts) walker_.only = &candidates_.ids;
}

double FindWalk::percentDone() const {
    return total <= 0 ? 0.0 : std::min(100.0, 100.0 * static_cast<double>(visited) / static_cast<double>(total));
}

bool FindWalk::next(RecordRec& record, std::string& hitText) {
    for (;;) {
        record = glNextRecordWalk(walker_, 0, false);
        if (record.id == -1) return false;
        hitText.clear();
        ++visited;
        // A record of a narrowed form that selection did not give holds no
        // term in any searched field.
        if (FindNarrowing && candidates_.narrowedForms.count(record.formId) != 0 &&
            candidates_.ids.count(record.id) == 0)
            return true;
        hitText = SearchRecord(record, settings_, plans_, hits);
        if (!hitText.empty()) ++hitRecords;
        return true;
    }
}

bool FindSlices::step(int budgetMs, std::vector<std::pair<RecordRec, std::string>>& hits) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    RecordRec record;
    std::string hitText;
    // The clock is read every few records: a record costs microseconds.
    for (int n = 1;; ++n) {
        if (walk_.hitRecords >= maxHitRecords_) return false;
        if (!walk_.next(record, hitText)) return false;
        if (!hitText.empty()) hits.emplace_back(record, hitText);
        if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) return walk_.hitRecords < maxHitRecords_;
    }
}

FindElsewhereRun& fdElsewhere() {
    static FindElsewhereRun run;
    return run;
}
