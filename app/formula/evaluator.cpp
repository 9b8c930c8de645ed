// The formula evaluator and the formula functions.
#include "formula/evaluator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "core/ccmath.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/numtext.h"
#include "core/progress.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "formula/compiler.h"
#include "formula/mathcatalog.h"

// Computes a compiled formula by shrinking its token list in place and runs the formula functions
// it calls. Reduction scans the tokens from right to left, hands each bracket group without inner
// brackets to closeGroup, and doRun folds each run between separators into one operand whose value
// lives in the constant table. Function groups pass their argument values to ccCallFunction, which
// either checks the argument count or lets compute do the work through the FormulaHost. Set and
// record functions gather ids first and leave the arithmetic over them to ccAggregate. Tokens and
// constants are both overwritten on the way, so ccEvaluate works on a copy.
int16_t AskNumberCancelled = 0;

namespace {

constexpr int kMaxPasses = 50;
// Eight commas part nine arguments, which is the size of the args array in closeGroup; the two
// must change together.
constexpr int kMaxSeparators = 8;
// Degrees per radian: sine and cosine take degrees, so 30 / 57.29577952 is about 0.5236 and its
// sine about 0.5.
constexpr double kDegrees = 57.29577952;

// One reduction of a formula. Positions are 0-based token indexes.
class Reduction {
public:
    Reduction(CalcContext& context, CompiledFormula& f) : c_(context), f_(f) {}

    double run();
    double doRun(int first, int last, int mode);

private:
    // Returns a reference because doRun both reads and overwrites slots. Any token outside the
    // table, function codes included, gets spare_, which is reset on every call, so a value
    // written there does not last.
    double& constant(int16_t token) {
        if (token >= 0 && token < kFormulaSlots) return f_.constants[static_cast<size_t>(token)];
        spare_ = 0.0;  // an operand beyond the table (a damaged formula) reads 0
        return spare_;
    }
    int16_t tok(int p) const { return f_.tokens[static_cast<size_t>(p)]; }
    void setTok(int p, int16_t t) { f_.tokens[static_cast<size_t>(p)] = t; }
    // Removes tokens from..to (inclusive).
    void erase(int from, int to) {
        const int count = f_.tokenCount;
        if (to < from) return;
        // The ranges overlap, hence memmove. Everything right of the gap moves left while
        // positions before it stay valid, which is why groups and arguments are reduced from right
        // to left.
        std::memmove(&f_.tokens[static_cast<size_t>(from)], &f_.tokens[static_cast<size_t>(to + 1)],
                     sizeof(int16_t) * static_cast<size_t>(count - to - 1));
        f_.tokenCount = static_cast<int16_t>(count - (to - from + 1));
    }
    void closeGroup(int p, int last, const int* seps, int sepCount, bool tooManySeps);

    CalcContext& c_;
    CompiledFormula& f_;
    double spare_ = 0.0;
    // Once set it stays set for this Reduction; callers test it after each doRun because the
    // returned 0 could also be a genuine value.
    bool broken_ = false;  // a damaged formula: the result is 0
};

// Folds tokens first..last into one value. The products are worked out first inside the constant
// slots, then a second loop adds and subtracts. Operands are expected at first, first + 2 and so
// on, with operators between them, so both loops step by 2.
double Reduction::doRun(int first, int last, int mode) {
    // A run that the compiler never makes (a damaged formula) ends the
    // evaluation instead of reaching past the tokens.
    const bool fits = mode == -1 ? last + 2 < f_.tokenCount
                                 : last + 1 < f_.tokenCount && first - 1 - mode >= 0;
    if (first < 0 || last < first || !fits) {
        broken_ = true;
        return 0.0;
    }
    double value = 0.0;
    bool place = true;
    bool checkError = false;
    // A single token skips this scan. With a stray token the value becomes 0, but the run is still
    // replaced below, so the test run can go on through the rest of the formula.
    if (c_.checkMode == -1 && last > first) {
        for (int q = first; q <= last; ++q) {
            if (!ccIsOperandToken(tok(q)) && !ccIsOperatorToken(tok(q))) {
                c_.errorCode = 0;
                c_.errorText = ccStrayTokenText(tok(q));
                checkError = true;
            }
        }
    }
    if (checkError) {
        value = 0.0;
    } else if (first == last) {
        value = constant(tok(first));
    } else {
        // Multiplication, division and remainder from left to right.
        for (int q = first + 1; q < last; q += 2) {
            const int16_t op = tok(q);
            if (op != kTokMul && op != kTokDiv && op != kTokMod) continue;
            // References into the table: the product is stored in the right operand's slot, where
            // the next operator in a chain finds it as its left operand.
            double& l = constant(tok(q - 1));
            double& r = constant(tok(q + 1));
            if (op == kTokMul) {
                r = ccMul(l, r);
            } else if (op == kTokDiv) {
                // The zero test comes before the division, so no infinity or NaN enters the
                // constant table here.
                r = r != 0.0 ? ccDiv(l, r) : 0.0;
            } else {
                const auto a = vbCLngChecked(l);
                const auto b = vbCLngChecked(r);
                // Whole parts outside the 32-bit range give 0, as a zero divisor does.
                r = (a && b && *b != 0) ? static_cast<double>(int64_t{*a} % int64_t{*b}) : 0.0;
            }
            // The left slot becomes 0 and this operator takes over the sign before it, so the run
            // keeps its length and the sum loop still works. 10-2*3 becomes 10-0-6 = 4, and 8/4/2
            // becomes 0+0+1 = 1. The first operator of a run has no sign before it and becomes
            // "+".
            l = 0.0;
            setTok(q, q - 2 > first ? tok(q - 2) : kTokAdd);
        }
        if (!ccIsOperandToken(tok(first))) {
            txtDbLog("Error: ccDo", "error");
            // Nothing is removed in this case, so run() meets the same group again until the pass
            // limit ends the evaluation with 0.
            place = false;
        } else {
            value = constant(tok(first));
            for (int q = first + 1; q < last; q += 2) {
                if (tok(q) == kTokAdd) value = ccAdd(value, constant(tok(q + 1)));
                else if (tok(q) == kTokSub) value = ccAdd(value, -constant(tok(q + 1)));
            }
        }
    }
    if (!place) return value;
    if (mode == -1) {
        erase(first + 1, last + 2);
        return value;
    }
    // The run's first operand slot is reused for the result, so no new constant is needed. In
    // (2*(3+4)) the slot of 3 receives 7 and its index replaces the inner "(", leaving (2*7).
    const int16_t operand = tok(first);
    constant(operand) = value;
    setTok(first - 1 - mode, operand);
    erase(first - mode, last + 1);
    return value;
}

// Reduces the group whose "(" is at p and whose last inner token is at last. seps holds the comma
// positions from right to left, so seps[0] is the rightmost comma.
void Reduction::closeGroup(int p, int last, const int* seps, int sepCount, bool tooManySeps) {
    const int first = p + 1;
    // The code is saved now because doRun in mode 1 overwrites the function token with the
    // operand.
    const int16_t fn = p >= 1 ? tok(p - 1) : 0;
    if (p < 1 || !ccIsFunctionToken(fn)) {
        doRun(first, last, 0);
        return;
    }
    std::array<double, 9> args{};
    if (tooManySeps) {
        // More than 9 arguments never fit the argument slots.
        if (c_.checkMode == -1) {
            c_.errorCode = 0;
            c_.errorText = ccArgCountText(MathCatalog.rows[static_cast<size_t>(fn - kMathFirstCode)].name, true);
        }
        broken_ = true;
        return;
    }
    if (sepCount == 0 && last >= first) {
        args[0] = doRun(first, last, 1);
        if (broken_) return;
        const double result = ccCallFunction(c_, fn, args, 1);
        // Mode 1 has put the argument's operand at p - 1, so the function's result replaces the
        // argument in that same slot.
        constant(tok(p - 1)) = result;
    } else if (sepCount == 0) {
        if (f_.constantCount >= kFormulaSlots) {
            broken_ = true;
            return;
        }
        // An empty group has no operand slot to reuse, so a new constant is claimed. Its index
        // replaces the function token, and mode -1 then drops the two brackets behind it.
        const int16_t k = f_.constantCount++;
        f_.constants[static_cast<size_t>(k)] = 0.0;
        setTok(p - 1, k);
        doRun(p - 1, p - 1, -1);
        if (broken_) return;
        f_.constants[static_cast<size_t>(k)] = ccCallFunction(c_, fn, args, 0);
    } else {
        const int n = sepCount;
        // The last argument goes first: its operand replaces the comma before it and the ")" is
        // removed. Take f(a,b,c) with f at 0 and commas at 3 and 5: the first call leaves f(a,b c,
        // the second f(a b, and the mode 1 call just a at position 0.
        args[static_cast<size_t>(n)] = doRun(seps[0] + 1, last, 0);
        for (int k = 1; k < n && !broken_; ++k) {
            // The token at seps[k - 1] is no longer a comma but the operand of the argument to the
            // right. It is removed as the token after this run, its value being already held in
            // args.
            args[static_cast<size_t>(n - k)] = doRun(seps[k] + 1, seps[k - 1] - 1, 0);
        }
        if (!broken_) args[0] = doRun(first, seps[n - 1] - 1, 1);
        if (broken_) return;
        const double result = ccCallFunction(c_, fn, args, static_cast<int16_t>(n + 1));
        constant(tok(p - 1)) = result;
    }
}

// Each pass resolves one bracket level. (2*(3+4)) takes two: the first turns 3+4 into 7, the
// second reduces the outer pair to 14.
double Reduction::run() {
    if (f_.tokenCount <= 0) return 0.0;
    if (f_.tokenCount > kFormulaSlots) f_.tokenCount = kFormulaSlots;
    // True while no ")" is waiting for its "(". After a group is reduced the scan ignores "(" and
    // commas until the next ")", so an enclosing group waits for the next pass.
    bool closing = true;
    int passes = 0;
    int last = -1;
    int seps[kMaxSeparators];
    int sepCount = 0;
    bool tooManySeps = false;
    while (f_.tokenCount > 1) {
        ++passes;
        for (int p = f_.tokenCount - 1; p >= 0 && !broken_; --p) {
            if (p >= f_.tokenCount) continue;
            const int16_t t = tok(p);
            if (t == kTokClose) {
                closing = false;
                // Each ")" starts the collection afresh, so commas seen in an outer group are not
                // counted for the inner one.
                sepCount = 0;
                tooManySeps = false;
                last = p - 1;
                continue;
            }
            if (closing) continue;
            if (t == kTokComma) {
                if (sepCount < kMaxSeparators) seps[sepCount++] = p;
                else tooManySeps = true;
            } else if (t == kTokOpen) {
                closeGroup(p, last, seps, sepCount, tooManySeps);
                closing = true;
            }
        }
        if (broken_) return 0.0;
        // Tested after the pass, so a formula that needs a 51st pass gives 0 even if that pass
        // would finish it. The limit also ends the loop when a pass can remove nothing.
        if (passes > kMaxPasses) {
            txtDbLog("Claculation Error. ccCalculate2 - too many iterations. Rec ID: " +
                         std::to_string(c_.record.id),
                     "error");
            return 0.0;
        }
    }
    return ccIsOperandToken(tok(0)) ? constant(tok(0)) : 0.0;
}

// The argument conventions: (id) and (small).
int32_t asId(double x) { return vbCLng(ccSafeLong(x)); }
int16_t asSmall(double x) { return ccSafeInt(x); }

// The name text a number stands for (its general number text).
std::string nameText(double x) { return vbCStr(x); }

double fieldNumber(FormulaHost& host, const RecordRec& record, int32_t field) {
    return ccVal(host.fieldValue(record, field, true), 0);
}

// Months and years are calendar differences that ignore the day: from 31 January to 1 February is
// 1 month, and from 31 December to 1 January is 1 year. A later date that lies before the earlier
// one gives a negative result.
double dateDiff(double later, double earlier, int16_t unit) {
    if (!ccIsValidDate(later) || !ccIsValidDate(earlier)) return 0.0;
    const double a = ccDateOnly(later);
    const double b = ccDateOnly(earlier);
    switch (unit) {
    case 0: return a - b;
    case 1: return (ccYear(a) * 12.0 + ccMonth(a)) - (ccYear(b) * 12.0 + ccMonth(b));
    case 2: return static_cast<double>(ccYear(a) - ccYear(b));
    default: return 0.0;
    }
}

double dateAdd(double date, double k, int16_t unit) {
    // The finite and size tests come before rounding and date arithmetic, so extreme amounts give
    // 0 at once.
    if (!ccIsValidDate(date) || !std::isfinite(k) || std::fabs(k) > 4e6) return 0.0;
    const double day = ccDateOnly(date);
    const double n = vbRound(k);
    double result = 0.0;
    if (unit == 0) {
        result = day + n;
    } else if (unit == 1 || unit == 2) {
        const double months = unit == 1 ? n : n * 12.0;
        // Months are counted from year 0 with January as 0. 31 January 2024 plus 1 month is 24289:
        // floor gives year 2024 and the remainder month 2, and the day is cut to 29. Because floor
        // rounds down, January minus 1 month lands in December of the year before.
        const double total = ccYear(day) * 12.0 + (ccMonth(day) - 1) + months;
        const double year = std::floor(total / 12.0);
        const double month = total - year * 12.0 + 1.0;
        if (year < 100 || year > 9999) return 0.0;
        // The day is kept, limited to the last day of the target month.
        const double firstOfNext = ccDateSerial(year, month + 1, 1);
        const double lastDay = ccDay(firstOfNext - 1);
        result = ccDateSerial(year, month, std::min<double>(ccDay(day), lastDay));
    } else {
        return 0.0;
    }
    return ccIsValidDate(result) ? result : 0.0;
}

// Round half up to k decimals (function 28).
double roundTo(double x, double digits) {
    if (digits > 0) {
        // Any positive digits value gives at least one decimal, so 0.5 acts as 1, and more than 10
        // acts as 10. With 1 decimal, 1.25 becomes floor(12.5 + 0.5) / 10 = 1.3.
        const double k = std::floor(glClamp(std::floor(digits), 1, 10));
        const double scale = std::pow(10.0, k);
        return std::floor(x * scale + 0.5) / scale;
    }
    // Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(x + 0.5);
}

double aggregateIds(CalcContext& c, const std::vector<int32_t>& ids, int32_t form, int32_t field,
                    int16_t mode, bool excludeSelf) {
    return ccAggregate(c, static_cast<int32_t>(ids.size()), ids, form, field, mode, excludeSelf, 0);
}

// The ids held by the variable a number names.
std::vector<int32_t> variableIds(FormulaHost& host, CalcContext& c, double name) {
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(host.variable(c, nameText(name), false), ids, count, " ");
    // Cut to the reported count, because callers take the vector's size as the number of ids.
    ids.resize(static_cast<size_t>(count));
    return ids;
}

// Runs function number n on its arguments. Omitted ones arrive as 0 from ccCallFunction, which
// also cleans up NaN and infinite results. A new case needs a matching entry in
// ccFunctionArgsRead.
double compute(CalcContext& c, int n, const std::array<double, 9>& a) {
    FormulaHost* host = formulaHost();
    switch (n) {
    case 0: return std::sin(a[0] / kDegrees);
    case 1: return std::cos(a[0] / kDegrees);
    case 2: {
        // The middle argument chooses the comparison and must match a code exactly: (5, 3, 5) asks
        // 5 >= 5 and gives 1, while code 3.5 gives 0.
        const double op = a[1];
        if (op == 0) return a[0] == a[2] ? 1 : 0;
        if (op == 1) return a[0] > a[2] ? 1 : 0;
        if (op == 2) return a[0] < a[2] ? 1 : 0;
        if (op == 3) return a[0] >= a[2] ? 1 : 0;
        if (op == 4) return a[0] <= a[2] ? 1 : 0;
        return 0;
    }
    case 7:
        switch (asSmall(a[1])) {
        case 0: return ccDay(a[0]);
        case 1: return ccMonth(a[0]);
        case 2: return ccYear(a[0]);
        default: return 0;
        }
    case 8:
        c.isDate = -1;
        return ccToday();
    case 9:
        c.isDate = -1;
        return ccDateSerial(a[0], a[1], a[2]);
    case 10: return dateDiff(a[0], a[1], asSmall(a[2]));
    case 11:
        c.isDate = -1;
        return dateAdd(a[0], a[1], asSmall(a[2]));
    case 13: return std::floor(a[0]);
    case 14: {
        if (!host) return 0;
        const int32_t field = asId(a[0]);
        // The dependency is noted before the read, so it is recorded whatever the field holds.
        host->noteFieldDependency(c, field);
        return fieldNumber(*host, c.record, field);
    }
    case 15: {
        if (!host || AskNumberCancelled) return 0;
        std::string prompt = host->variable(c, nameText(a[1]), false);
        if (prompt.empty()) prompt = txtGet(1358, 0);
        std::string answer;
        if (!host->askNumber(prompt, a[0], answer)) {
            AskNumberCancelled = -1;
            return 0;
        }
        return ccVal(answer, 0);
    }
    case 16: {
        std::vector<int32_t> ids;
        if (!host || !host->folderRecordIds(asId(a[0]), ids)) return 0;
        return static_cast<double>(ids.size());
    }
    case 17: {
        const int32_t id = asId(a[0]);
        RecordRec record;
        // The order matters: a record that is not readable is never loaded, and both failures give
        // 0.
        if (!host || !host->recordReadable(id) || !host->loadRecord(id, record)) return 0;
        return fieldNumber(*host, record, asId(a[1]));
    }
    case 18: return c.record.folderId;
    case 19: {
        std::vector<int32_t> ids;
        if (!host || !host->queryRecordIds(c, vbCLng(a[0]), vbCStr(a[1]), vbCStr(a[2]), ids)) return 0;
        return static_cast<double>(ids.size());
    }
    case 20: {
        RunRecords run;
        if (!host || !host->reportRun(run)) return 0;
        return static_cast<double>(run.ids.size());
    }
    case 21: {
        std::vector<int32_t> ids;
        if (!host || !host->folderRecordIds(asId(a[0]), ids)) return 0;
        // excludeSelf keeps the computed field's own stored value out of its folder total;
        // otherwise each recalculation could feed on its last result.
        return aggregateIds(c, ids, asId(a[1]), asId(a[2]), asSmall(a[3]), true);
    }
    case 22: {
        std::vector<int32_t> ids;
        if (!host || !host->queryRecordIds(c, asId(a[0]), vbCStr(a[4]), vbCStr(a[5]), ids)) return 0;
        const int16_t mode = asSmall(a[3]);
        // Mode -1 counts every hit of the query without loading a record, whatever its form. Mode
        // 3 counts only loadable records of the form in a[1].
        if (mode == -1) return static_cast<double>(ids.size());
        return aggregateIds(c, ids, asId(a[1]), asId(a[2]), mode, false);
    }
    case 23:
    case 40: {
        RunRecords run;
        if (!host || !host->reportRun(run)) return 0;
        if (n == 40) {
            const int64_t size = static_cast<int64_t>(run.ids.size());
            // groupFirst and groupLast are 0-based and inclusive, so 3 and 5 mean three records.
            // Bounds that do not fit the run's ids give 0.
            if (run.groupFirst < 0 || run.groupLast >= size || run.groupLast < run.groupFirst) return 0;
            return ccAggregate(c, run.groupLast - run.groupFirst + 1, run.ids, run.formId,
                               asId(a[0]), asSmall(a[1]), false, run.groupFirst);
        }
        return aggregateIds(c, run.ids, run.formId, asId(a[0]), asSmall(a[1]), false);
    }
    case 24:
    case 25: {
        if (!host) return 0;
        const int32_t element = asId(a[0]);
        host->noteFieldDependency(c, element);
        host->noteDependency(c.record.id, element);
        std::vector<int32_t> ids;
        int32_t form = 0;
        if (!host->relatedRecordIds(c, element, ids, form)) return 0;
        // Function 25 is the counting variant: it fixes mode 3 and does not read a[2].
        return aggregateIds(c, ids, form, asId(a[1]), n == 25 ? int16_t{3} : asSmall(a[2]), false);
    }
    case 28: return roundTo(a[0], a[1]);
    case 29: return a[0] > 0 ? std::sqrt(a[0]) : 0;
    case 30: return std::fabs(a[0]);
    case 31: return a[0] > 0 ? std::log(a[0]) : 0;
    case 32: return std::exp(a[0]);
    // A negative base with a fractional exponent yields NaN, which ccCallFunction turns into 0.
    case 33: return std::pow(a[0], a[1]);
    case 34: {
        if (!host) return 0;
        const int32_t field = asId(a[0]);
        host->noteFieldDependency(c, field);
        return static_cast<double>(host->fieldValue(c.record, field, false).size());
    }
    case 35: return a[0] > 0 ? 1 : (a[0] < 0 ? -1 : 0);
    case 36: {
        RunRecords run;
        if (!host || !host->exportRun(run)) return 0;
        return static_cast<double>(run.ids.size());
    }
    case 37: {
        RunRecords run;
        if (!host || !host->exportRun(run)) return 0;
        return aggregateIds(c, run.ids, run.formId, asId(a[0]), asSmall(a[1]), false);
    }
    case 38:
        if (!host) return 0;
        return ccVal(host->variable(c, nameText(a[0]), true), 0);
    case 39: {
        RunRecords run;
        if (!host || !host->reportRun(run)) return 0;
        const int64_t size = static_cast<int64_t>(run.ids.size());
        if (run.groupFirst < 0 || run.groupLast >= size || run.groupLast < run.groupFirst) return 0;
        return static_cast<double>(run.groupLast - run.groupFirst + 1);
    }
    case 101:
        if (!host) return 0;
        return static_cast<double>(variableIds(*host, c, a[0]).size());
    case 102:
        if (!host) return 0;
        return aggregateIds(c, variableIds(*host, c, a[0]), asId(a[1]), asId(a[2]), asSmall(a[3]),
                            false);
    case 103: return vbRnd() * a[0];
    default: return 0;
    }
}

}  // namespace

double ccEvaluate(CalcContext& context, const CompiledFormula& f) {
    CompiledFormula copy = f;
    return ccCalculate2(context, copy);
}

double ccCalculate2(CalcContext& context, CompiledFormula& f) {
    return Reduction(context, f).run();
}

// The Reduction lives only for this call, so its broken state is lost: a run that does not fit and
// one worth 0 look the same to the caller.
double ccDo(CalcContext& context, CompiledFormula& f, int16_t first, int16_t last, int16_t mode) {
    return Reduction(context, f).doRun(first, last, mode);
}

double ccCallFunction(CalcContext& context, int16_t token, std::array<double, 9>& args,
                      int16_t count) {
    if (!ccIsFunctionToken(token)) return 0.0;
    // Row and function number differ by one: token -32692 is catalog row 9 and function 8.
    const MathCatalogRow& row = MathCatalog.rows[static_cast<size_t>(token - kMathFirstCode)];
    if (context.checkMode == -1) {
        if (count < row.minArgs || count > row.maxArgs) {
            context.errorCode = 0;
            context.errorText = ccArgCountText(row.name, count > row.maxArgs);
        }
        // Check mode leaves before compute, so the test run reads no records and asks the user
        // nothing; context.isDate is left alone too.
        return 1.0;
    }
    // Clears the slots from count up to the row's maximum, whatever the caller left there; the 9
    // keeps the loop inside the array.
    for (int i = std::max<int>(count, 0); i < row.maxArgs && i < 9; ++i) args[static_cast<size_t>(i)] = 0.0;
    // Reset on every computed call, so afterwards it describes the last function called and not
    // the formula as a whole.
    context.isDate = 0;
    const double r = compute(context, token + 32700, args);
    if (std::isnan(r)) return 0.0;
    return ccClamp(r);
}

double ccAggregate(CalcContext& c, int32_t count, const std::vector<int32_t>& ids, int32_t formId,
                   int32_t fieldId, int16_t mode, bool excludeSelf, int32_t first) {
    FormulaHost* host = formulaHost();
    if (count <= 0 || !host || first < 0) return 0.0;
    // The 64-bit sum cannot overflow, so the range test below holds even for extreme first and
    // count values.
    const int64_t end = int64_t{first} + count;
    if (end > static_cast<int64_t>(ids.size())) return 0.0;
    if (mode == 6 || mode == 7) {
        RecordRec record;
        // count is above 0 here, so both ends exist. If the chosen record cannot be loaded the
        // result is 0; its neighbours are not tried.
        const int32_t id = ids[static_cast<size_t>(mode == 6 ? first : end - 1)];
        if (!host->loadRecord(id, record)) return 0.0;
        return fieldNumber(*host, record, fieldId);
    }
    const auto start = host->now();
    bool panel = false;
    double sum = 0.0;
    double best = 0.0;
    int64_t taking = 0;
    for (int64_t i = first; i < end; ++i) {
        if (host->now() - start > std::chrono::seconds(2)) {
            mwProgress(std::string_view("?"), "12Calculating Array...");
            panel = true;
        }
        RecordRec record;
        if (!host->loadRecord(ids[static_cast<size_t>(i)], record)) continue;
        if (record.formId != formId) continue;
        // Record and field must both match: the computed record still counts when a different
        // field is aggregated.
        if (excludeSelf && record.id == c.record.id && fieldId == c.fieldId) continue;
        const double value = fieldNumber(*host, record, fieldId);
        // The first value taken seeds the minimum and maximum. Starting from 0 would give a
        // maximum of 0 for -5 and -3 instead of -3.
        if (taking == 0) best = value;
        ++taking;
        switch (mode) {
        case 0:
        case 2: sum = ccAdd(sum, value); break;
        // The square is clamped before it is added, since squaring a large value can overflow to
        // infinity.
        case 1: sum = ccAdd(sum, ccClamp(value * value)); break;
        case 3:
            sum = ccAdd(sum, 1.0);
            host->noteDependency(record.id, -2);
            break;
        case 4:
            if (best > value) best = value;
            break;
        case 5:
            if (best <= value) best = value;
            break;
        default: break;
        }
    }
    if (panel) mwProgress(200.0, "");
    // Divides by the records taken, not by count, so skipped ones do not lower the average: 4 and
    // 6 plus one record of another form give 5.
    if (mode == 2) return taking > 0 ? sum / static_cast<double>(taking) : 0.0;
    // When no record was taken, best is still 0.
    if (mode == 4 || mode == 5) return best;
    return sum;
}

// Must stay in step with compute: each number is the highest argument index read there plus one.
// Function 22 reads up to a[5] and so gives 6.
int ccFunctionArgsRead(int n) {
    switch (n) {
    case 0: case 1: case 13: case 14: case 16: case 29: case 30: case 31: case 32:
    case 34: case 35: case 38: case 101: case 103:
        return 1;
    case 7: case 15: case 17: case 23: case 25: case 28: case 33: case 37: case 40:
        return 2;
    case 2: case 9: case 10: case 11: case 19: case 24:
        return 3;
    case 21: case 102:
        return 4;
    case 22:
        return 6;
    case 8: case 18: case 20: case 36: case 39:
        return 0;
    default:
        return -1;
    }
}
