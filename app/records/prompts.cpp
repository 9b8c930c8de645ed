// Rule value prompts and query totals.
#include "records/prompts.h"

#include <algorithm>

#include "core/ccmath.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/ruleeval.h"
#include "records/textexpand.h"
#include "codepages.h"

namespace {

// Strips blanks only, not tabs or line breaks. The result is a view into s, so the string behind s
// must outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The answer for label: an earlier prompt's (newest first), else a new one
// asked or taken from given. False when the box was cancelled.
bool answerFor(const std::string& label, const std::vector<std::string>& given, PromptAnswers& answers,
               bool ask, std::string& out) {
    const int cp = codecCodePage();
    // Counting down from the end makes the latest answer win when a label occurs twice. The test
    // comes before the decrement, so an empty list ends the loop without wrapping the unsigned
    // index.
    for (size_t k = answers.labels.size(); k-- > 0;) {
        if (cp::compareNoCase(cp, trimmed(answers.labels[k]), trimmed(label)) == 0) {
            out = answers.values[k];
            return true;
        }
    }
    // The number of labels answered so far is also the index into given: with "From" and "To"
    // already answered, the next new label takes given[2]. The count runs on over both passes of
    // adResolvePrompts and over later calls that share the same answers.
    const size_t k = answers.labels.size();
    if (ask) {
        // Set before the box opens, so it is set even when the user cancels. adRunQueryEx reads it
        // to decide whether to offer another run.
        PromptAsked = -1;
        out = suInputBox(label, {});
        // Leaves before the label is stored, so a cancelled prompt does not count as answered.
        if (LastDialogCancel == "1") return false;
    } else {
        out = k < given.size() ? given[k] : std::string{};
    }
    // Both lists grow together: values[k] belongs to labels[k].
    answers.labels.push_back(label);
    answers.values.push_back(out);
    return true;
}

// A piece of the value: typed text, or an answer that is not searched again.
struct Piece {
    std::string text;
    bool answer = false;
};

// Substitutes every prompt between open and close in the typed pieces.
bool substitute(std::vector<Piece>& pieces, std::string_view open, std::string_view close,
                const std::vector<std::string>& given, PromptAnswers& answers, bool ask) {
    std::vector<Piece> out;
    for (Piece& piece : pieces) {
        // An answer from the "<#" pass goes through the "[?" pass untouched, so an answer such as
        // "[?x]" stays plain text.
        if (piece.answer) {
            out.push_back(std::move(piece));
            continue;
        }
        std::string& t = piece.text;
        size_t from = 0;
        for (;;) {
            size_t a = t.find(open, from);
            // The search for close starts behind open, so the two marks cannot share a character:
            // "<#>" is no prompt. An open mark without a close mark ends the loop and stays as
            // text.
            size_t b = a == std::string::npos ? a : t.find(close, a + open.size());
            if (b == std::string::npos) break;
            std::string answer;
            if (!answerFor(t.substr(a + open.size(), b - a - open.size()), given, answers, ask, answer))
                return false;
            // Example: "a<#L#>b" has a = 1 and b = 4, which gives the pieces "a", the answer to
            // "L" and, with from = 6, the tail "b".
            out.push_back({t.substr(from, a - from), false});
            out.push_back({std::move(answer), true});
            from = b + close.size();
        }
        out.push_back({t.substr(from), false});
    }
    pieces = std::move(out);
    return true;
}

}  // namespace

bool adResolvePrompts(std::string& value, const std::vector<std::string>& given,
                      PromptAnswers& answers, bool& onlyVariables, bool ask, const VarFrame& vars) {
    std::vector<Piece> pieces{{value, false}};
    if (!substitute(pieces, "<#", "#>", given, answers, ask)) return false;
    if (!substitute(pieces, "[?", "]", given, answers, ask)) return false;
    value.clear();
    for (const Piece& piece : pieces) value += piece.text;
    onlyVariables = true;
    // Tests the joined text, so a "[" that came in with an answer counts too. "[$x] 5" and a text
    // without any "[" pass; "[Name]" or a "[" at the very end does not.
    for (size_t p = value.find('['); p != std::string::npos; p = value.find('[', p + 1)) {
        if (p + 1 >= value.size() || value[p + 1] != '$') {
            onlyVariables = false;
            break;
        }
    }
    if (onlyVariables) value = toExpandText(value, RecordRec{}, vars);
    return true;
}

void adReadQueryTotals(const std::string& props, int32_t g, QueryTotals& totals) {
    totals = QueryTotals{};
    const std::string base = "ts_grcalc" + std::to_string(g);
    for (int i = 0; i < kTotalsSlots; ++i) {
        const std::string idx = std::to_string(i);
        int32_t field = ParGetNum(props, base + "f" + idx);
        if (field <= 0) continue;
        // The next free slot, not the key index i: with fields at indexes 0 and 2 only, index 2
        // lands in slot 1 together with its own operation and title.
        auto slot = static_cast<size_t>(totals.count);
        totals.fieldIds[slot] = field;
        totals.ops[slot] = vbCInt(ParGetNum(props, base + "o" + idx));
        totals.titles[slot] = ParGet(props, base + "t" + idx);
        ++totals.count;
    }
}

std::string adQueryTotalsText(int32_t n, const std::vector<int32_t>& ids, QueryTotals& totals) {
    // Starts from zero on each call, because the last call left its results (averages already
    // divided) in the same array.
    totals.sums.fill(0);
    n = std::min<int32_t>(n, static_cast<int32_t>(ids.size()));
    if (n <= 0) return {};
    RecordRec record;
    for (int32_t j = 0; j < n; ++j) {
        record = RecordRec{};
        neLoadAdRec(ids[static_cast<size_t>(j)], record, false, false);
        for (int32_t t = 0; t < totals.count; ++t) {
            auto s = static_cast<size_t>(t);
            double v = ccVal(adGetFieldValue(record, totals.fieldIds[s], -1, -1, {}));
            double& sum = totals.sums[s];
            switch (totals.ops[s]) {
            case kTotalSum:
            case kTotalAverage:
                sum += v;
                break;
            // Counts the record whatever the field holds, so the result equals n.
            case kTotalCount:
                sum += 1;
                break;
            case kTotalMin:
                // The first record seeds the result. Starting from the 0 in sums, the minimum of 5
                // and 8 would come out as 0, and the maximum of -3 and -1 as 0 too.
                if (j == 0 || sum > v) sum = v;
                break;
            case kTotalMax:
                if (j == 0 || v > sum) sum = v;
                break;
            default:
                break;
            }
        }
    }
    // Each value goes through the format of its field's element in the
    // form of the last record loaded.
    const int32_t formIndex = frFormIndex(record.formId);
    const FormRec* form = formIndex > 0 ? &FormsTable[static_cast<size_t>(formIndex)] : nullptr;
    std::string out;
    for (int32_t t = 0; t < totals.count; ++t) {
        auto s = static_cast<size_t>(t);
        // Divides by all n records, including those whose field is empty: 10, empty and 20 give 30
        // / 3 = 10.
        if (totals.ops[s] == kTotalAverage) totals.sums[s] /= n;
        std::string value = vbCStr(totals.sums[s]);
        const int16_t el = form ? frElIndex(totals.fieldIds[s], *form) : -1;
        if (el >= 0) value = tfApplyFormat(value, ParGet(form->elements[static_cast<size_t>(el)].props, "tformat"));
        // Nothing is put between title and value or between two totals, so spacing has to come
        // from the titles.
        out += totals.titles[s] + value;
    }
    return out;
}
