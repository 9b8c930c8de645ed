// The formula editor's insertion at the caret, the analysis of the call
// around the caret, the hints and validity of its arguments, the argument
// help, the forms and ids that arguments name, their stored values, and
// selecting and replacing the current argument (codeform.h).
//
// Positions are 1-based character positions of the formula box's text; a
// caret at offset c (characters before it) is analysed at position c + 1.
#include <algorithm>
#include <cmath>

#include "core/ccmath.h"
#include "core/codec.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/codeform.h"
#include "dialogs/menuicons.h"
#include "formula/mathcatalog.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/formlookups.h"
#include "records/queries.h"
#include "ui/imagelist.h"
#include "ui/separator.h"
#include "ui/uitext.h"
#include "views/captions.h"

namespace {

// Gives null for a code outside the catalog, so callers test the pointer; the two special states
// of FuncNow (kNoCall, kNoCatalogName) are screened with isCatalogCall before most lookups.
const MathCatalogRow* rowOf(int16_t code) {
    const int row = code - kMathFirstCode;
    if (row < 0 || row >= kMathCatalogRows) return nullptr;
    return &MathCatalog.rows[static_cast<size_t>(row)];
}

// The help header's icon, when the menu images hold it.
bool headerIcon() {
    suEnsureMenuIcon("arsel");
    const ImageList* images = uiMenuImages();
    return images && images->IndexOf("arsel") != 0;
}

bool sameNameNoCase(std::string_view a, std::string_view b) { return codecLower(a) == codecLower(b); }

std::string removeLineEnds(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

int32_t argNumber(const std::string& text) { return static_cast<int32_t>(ccSafeLong(ccVal(text))); }

// The id of the form at index (0-based), 0 when there is none.
int32_t formIdAt(int16_t index) {
    // Slot 0 of FormsTable holds no form here: index 0 reads slot 1, and an index of -1 (no form
    // designed) gives 0.
    if (index < 0 || index + 1 >= static_cast<int>(FormsTable.size())) return 0;
    return FormsTable[static_cast<size_t>(index + 1)].id;
}

}  // namespace

// Reads the kind for whatever call the last ParseCallAt left in FuncNow, so its answer changes
// with each analysis. Argument k is 0-based, and 0 means a plain argument without a special kind.
uint8_t CodeForm::argKind(int k) const {
    if (!isCatalogCall(FuncNow)) return 0;
    const MathCatalogRow* r = rowOf(FuncNow);
    if (!r || k < 0 || k >= static_cast<int>(r->argKinds.size())) return 0;
    return r->argKinds[static_cast<size_t>(k)];
}

// ---- Insertion ------------------------------------------------------------------

void CodeForm::InsertCode(const std::string& text) {
    const std::string t = codeText();
    // The caret is clamped to the text, so a stale offset cannot make substr throw. After the
    // insertion the caret stands behind the new text and the call around it is analysed afresh.
    const auto c = static_cast<size_t>(std::clamp<int32_t>(caret(), 0, static_cast<int32_t>(t.size())));
    setCodeText(t.substr(0, c) + text + t.substr(c));
    CodeText.setFocus();
    setCaret(static_cast<int32_t>(c + text.size()));
    ParseCallAt(caret() + 1, false);
}

// ---- The call analysis ------------------------------------------------------------

void CodeForm::ParseCallAt(int32_t position, bool quiet) {
    // The added "+" gives a name at the very start of the text something to its left that ends it,
    // and the added blank closes the last argument of a call without its closing bracket. Because
    // of the "+", position k here is position k - 1 in the box, and a caret at offset c looks at
    // the character just left of it.
    const std::string T = "+" + codeText() + " ";
    const auto len = static_cast<int32_t>(T.size());
    const int32_t p = std::clamp<int32_t>(position, 1, len);
    auto at = [&T](int32_t k) { return std::string_view(T).substr(static_cast<size_t>(k - 1), 1); };

    // 1. Backwards from the caret to the innermost call still open there.
    int32_t bracket = 0, nameEnd = 0, nameStart = 0;
    // afterBracket is true while a name met on the way left could belong to the bracket last
    // passed. A separator clears it, but a blank does not, so "f (1)" still finds f.
    bool afterBracket = false, found = false;
    for (int32_t k = p; k >= 1 && !found; --k) {
        const std::string_view ch = at(k);
        const bool separator = ccIsCallSeparator(ch);
        const bool blank = ccIsBlankChar(ch);
        if (separator) afterBracket = false;
        if (ccIsNameChar(ch) && !blank && nameEnd == 0 && afterBracket) nameEnd = k;
        if ((separator || blank) && nameEnd != 0) {
            int32_t count = 0;
            // Counts brackets from this call's own one up to the caret. Below 0 the call is still
            // open there; back at 0 it was closed before the caret, as f is in "g(f(1),2" with the
            // caret at the end, and the search goes on outwards to g.
            for (int32_t i = bracket; i <= p; ++i) {
                if (at(i) == "(") --count;
                if (at(i) == ")") ++count;
                if (count == 0) break;
            }
            if (count < 0) {
                nameStart = k + 1;
                found = true;
                break;
            }
            nameEnd = 0;
            afterBracket = true;
        }
        if (ch == "(") {
            bracket = k;
            nameEnd = 0;
            afterBracket = true;
        }
    }

    if (len < 3 || !found) {
        // ArgsN, ArgINow and the argument tables keep the values of the previous analysis here, so
        // FuncNow has to be tested before they are read.
        FuncNow = kNoCall;
    } else {
        // 3. The arguments, from the bracket to the call's closing bracket.
        FuncNameSS = T.substr(static_cast<size_t>(nameStart - 1), static_cast<size_t>(nameEnd - nameStart + 1));
        // depth goes down at "(" and up at ")", so commas of nested calls are seen at a negative
        // depth and skipped. The call's own closing bracket is the one that brings depth to 1.
        int32_t n = 0, depth = 0, s = bracket + 1;
        bool caretSeen = false;
        ArgINow = 0;
        for (int32_t i = s; i <= len; ++i) {
            const std::string_view ch = at(i);
            if (ch == "(") --depth;
            if (ch == ")") ++depth;
            const bool comma = ch == "," && depth == 0;
            const bool closing = ch == ")" && depth == 1;
            if (!comma && !closing && i != len) continue;
            // Past the tables nothing more is recorded.
            if (n < kCodeMaxArgs) {
                const auto slot = static_cast<size_t>(n + 1);
                // Argument n goes to slot n + 1, and s - 1 turns the position back into one of the
                // box's text. For "f(12,3)" slot 1 gets start 3 and length 2, slot 2 start 6 and
                // length 1. ArgSS is trimmed and freed of line ends, while start and length cover
                // the raw text.
                ArgStartI[slot] = s - 1;
                ArgLenN[slot] = i - s;
                ArgSS[slot] = txtTrimBlanks(removeLineEnds(T.substr(static_cast<size_t>(s - 1), static_cast<size_t>(i - s))));
                // Neighbouring ranges share the comma's position and the later argument overwrites
                // the earlier one. In "f(12,3)" a caret right after the comma has p = 6, which
                // fits both 3 to 6 and 6 to 8, and ArgINow ends as 1.
                if (s - 1 <= p && p <= i) {
                    ArgINow = static_cast<int16_t>(n);
                    caretSeen = true;
                }
            }
            ++n;
            if (!comma) break;
            s = i + 1;
        }
        // 4. The catalog row of that name, in token order.
        FuncNow = kNoCatalogName;
        for (int row = 0; row < kMathCatalogRows; ++row) {
            const MathCatalogRow& r = MathCatalog.rows[static_cast<size_t>(row)];
            if (!r.name.empty() && sameNameNoCase(r.name, FuncNameSS)) {
                FuncNow = static_cast<int16_t>(kMathFirstCode + row);
                break;
            }
        }
        // 5. At most six, and no more than the function takes.
        ArgsN = static_cast<int16_t>(std::min(n, kCodeShownArgs));
        // "f()" is read as one empty argument, so n is 1; a maxArgs of 0 brings ArgsN down to 0
        // for such a function. A name outside the catalog has only the general limit.
        if (const MathCatalogRow* r = isCatalogCall(FuncNow) ? rowOf(FuncNow) : nullptr)
            ArgsN = static_cast<int16_t>(std::min<int32_t>(ArgsN, std::max<int16_t>(r->maxArgs, 0)));
        // A caret in an argument past the tables reads the last one kept,
        // whose kind is plain: no picker writes there.
        if (!caretSeen && n > kCodeMaxArgs) ArgINow = kCodeMaxArgs - 1;
    }
    // Quiet analyses must not refresh the help: ShowArgHelp calls CheckArg, which analyses again
    // through ArgValueSS, and a loud call there would recurse without end.
    if (!quiet) ShowArgHelp();
}

// ---- Hints and validity -------------------------------------------------------------

std::string CodeForm::CheckArg(int k, bool& valid) {
    // Returns the text shown for argument k and sets valid; a hint starting with "? " stands for
    // something not resolved. Needs a current analysis, since it reads FuncNow and the argument
    // tables. The conversion stops at the first argument for which valid stays false.
    valid = false;
    if (k < 0 || k + 1 >= kCodeArgSlots) return "? ";
    const std::string arg = ArgSS[static_cast<size_t>(k + 1)];
    std::string hint = "? " + arg;
    if (!isCatalogCall(FuncNow)) return hint;
    const uint8_t kind = argKind(k);
    if (ccIsNumberText(arg) || ccIsBarEnclosed(arg)) {
        // The code and the previous argument are copied first because ArgValueSS runs a new
        // analysis over the same members. Its position is the argument's own start, which lies in
        // the same call, so the tables come out the same.
        const int16_t code = FuncNow;
        const std::string previous = k > 0 ? ArgSS[static_cast<size_t>(k)] : std::string();
        const int32_t v = argNumber(ArgValueSS(ArgStartI[static_cast<size_t>(k + 1)], true));
        switch (kind) {
        case kArgForm:
            if (neFormExists(v)) {
                valid = true;
                return FormsTable[static_cast<size_t>(frFormIndex(v))].name;
            }
            return hint;
        case kArgField: {
            // A field id means something only within a form, and which form that is depends on the
            // function and often on the argument before this one.
            const int32_t f = ArgFormId(code, k, previous, true);
            if (neFormHasElement(f, v)) {
                valid = true;
                return frElName(v, f);
            }
            return hint;
        }
        case kArgFolder:
            if (neIsFolderId(v)) {
                FolderRec folder;
                neLoadFolder(v, folder, true, false);
                valid = true;
                return folder.name;
            }
            return hint;
        case kArgRecord:
            if (neIsRecordReadable(v)) {
                RecordRec record;
                neLoadAdRec(v, record, false, false);
                valid = true;
                return frRecordTitle(record);
            }
            return hint;
        case kArgMonth:
            // Months count from 1 and MonthSS from 0, so 3 shows MonthSS[2]; 0 and 13 are refused.
            if (v >= 1 && v <= 12) {
                valid = true;
                return MonthSS[static_cast<size_t>(v - 1)];
            }
            return hint;
        case kArgList: {
            const std::string entry = StripBars(arg);
            const MathCatalogRow* r = rowOf(code);
            if (r && suListIndexOf(r->text3, entry) >= 0) {
                valid = true;
                return entry;
            }
            return hint;
        }
        case kArgQuery: {
            const int32_t id = QueryIdOfArg(arg);
            if (id >= 0) {
                valid = true;
                const int16_t i = adQueryIndexById(id, true);
                return i >= 0 ? Head.queries[static_cast<size_t>(i)].name : std::string();
            }
            return hint;
        }
        default:
            // Plain arguments need no lookup. The empty hint makes ShowArgHelp show the argument's
            // own text instead.
            valid = true;
            return {};
        }
    }
    // An expression: refused where the argument names an object or a choice.
    valid = kind != kArgForm && kind != kArgField && kind != kArgRecord && kind != kArgList && kind != kArgQuery;
    return hint;
}

// ---- The argument help ----------------------------------------------------------------

void CodeForm::ShowArgHelp() {
    // Stays true from the first change of the list until its row is set, marking the changes made
    // by this method itself.
    ArgListFilling = true;
    const bool noIcon = !headerIcon();
    if (FuncNow == kNoCatalogName) {
        SetSeparator(FuncFrame, txtGet(1148, 0) + FuncNameSS, false, noIcon, false, "arsel", -1);
        TipText.SetCaption("");
    } else if (FuncNow == kNoCall) {
        SetSeparator(FuncFrame, "", false, noIcon, false, "arsel", -1);
        TipText.SetCaption(txtGet(1148, 1));
    } else {
        std::string upper = FuncNameSS;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        SetSeparator(FuncFrame, upper, false, noIcon, false, "arsel", -1);
        ArgList.Clear();
        const MathCatalogRow* r = rowOf(FuncNow);
        TipText.SetCaption(r ? r->text2 : std::string());
        // The hints analyse the same call quietly and keep ArgINow.
        for (int k = 0; k < ArgsN; ++k) {
            bool valid = false;
            std::string hint = CheckArg(k, valid);
            if (hint.empty()) hint = ArgSS[static_cast<size_t>(k + 1)];
            ArgList.AddItem("[A" + std::to_string(k + 1) + "]=" + hint);
        }
        // The caret may stand in an argument beyond those listed, for instance a third one of a
        // function that takes two; then no row is selected.
        if (ArgsN > 0 && ArgINow < ArgList.ListCount()) ArgList.SetListIndex(ArgINow);
        else ArgList.setCurrentRow(-1);
    }
    ArgListFilling = false;
    ArgKindNow = 0;
    if (isCatalogCall(FuncNow)) {
        // Kinds from kArgForm to kArgText have a picker, and the caption comes from the text line
        // at the kind's distance from kArgForm. ArgKindNow stays 0 for other kinds and outside
        // catalog calls.
        const uint8_t kind = argKind(ArgINow);
        if (kind >= kArgForm && kind <= kArgText) {
            InsMisc.SetCaption(txtGet(1136, static_cast<int16_t>(kind - kArgForm)) + " (Ins)");
            ArgKindNow = kind;
        }
    }
    const bool picker = ArgKindNow != 0;
    InsMisc.SetVisible(picker);
    // While a picker is offered, these insertion buttons are off; EButt also needs a designed
    // form.
    for (CommandButton* b : {&F0Butt, &F1Butt, &F2Butt, &SpecButt}) b->SetEnabled(!picker);
    EButt.SetEnabled(!picker && CodeFormI >= 0);
}

// ---- Forms, queries and values of arguments ----------------------------------------------

int32_t CodeForm::FormIdOfArg(const std::string& text) const {
    // Text between bars is taken as a name, even if it consists of digits, and the first form with
    // that name wins. Bare text must be the id of an existing form. -1 means no form.
    const std::string t = txtTrimBlanks(text);
    if (ccIsBarEnclosed(t)) {
        const std::string name = StripBars(t);
        const int32_t count = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
        for (int32_t i = 1; i <= count; ++i)
            if (FormsTable[static_cast<size_t>(i)].id > 0 && sameNameNoCase(FormsTable[static_cast<size_t>(i)].name, name))
                return FormsTable[static_cast<size_t>(i)].id;
        return -1;
    }
    if (ccIsNumberText(t) && !t.empty()) {
        const int32_t id = argNumber(t);
        if (neFormExists(id)) return id;
    }
    return -1;
}

int32_t CodeForm::QueryIdOfArg(const std::string& text) const {
    // Queries are found by name between bars only, so a bare number gives -1. Head.queries is read
    // from index 0, unlike FormsTable.
    const std::string t = txtTrimBlanks(text);
    if (!ccIsBarEnclosed(t)) return -1;
    const std::string name = StripBars(t);
    const int32_t count = std::min<int32_t>(Head.queryCount, static_cast<int32_t>(Head.queries.size()));
    for (int32_t i = 0; i < count; ++i)
        if (sameNameNoCase(Head.queries[static_cast<size_t>(i)].name, name)) return Head.queries[static_cast<size_t>(i)].id;
    return -1;
}

int32_t CodeForm::ArgFormId(int16_t code, int k, const std::string& previous, bool quiet) {
    const int32_t own = formIdAt(CodeFormI);
    // The case numbers are catalog rows less one, the same numbering the conversion uses: 14 is
    // its field function, kept in row 15. A result of 0 means that no form can be told.
    switch (code - kMathFirstCode - 1) {
    case 14: case 23: case 34: case 37: case 40:
        return own;
    case 21: case 22: case 102:
        return FormIdOfArg(previous);
    case 17: {
        const int32_t id = argNumber(previous);
        // The record must be given as a plain number, because the form is read from the stored
        // record; an expression has no record yet while editing.
        if (ccIsNumberText(txtTrimBlanks(previous)) && neIsRecordReadable(id)) {
            RecordRec record;
            neLoadAdRec(id, record, false, false);
            return record.formId;
        }
        if (!quiet) suMsgBox(txtGet(1145, 0) + previous, vbExclamation);
        return 0;
    }
    case 24: case 25: {
        if (k == 0) return own;
        if (k != 1) return 0;
        // ArgValueSS leaves early, without putting ArgINow back, when it finds no catalog call, so
        // the index is kept here as well. The first argument resolves against the designed form (k
        // is 0), which ends the mutual calls after one step.
        const int16_t kept = ArgINow;
        const int32_t gridId = argNumber(ArgValueSS(ArgStartI[1], true));
        ArgINow = kept;
        if (CodeFormI >= 0) {
            const FormRec& form = FormsTable[static_cast<size_t>(CodeFormI + 1)];
            const int16_t i = frElIndex(gridId, form);
            // The second argument belongs to the form that the element named by the first one
            // points to through rel_rectype. Without such an element the designed form is used.
            if (i >= 0) return ParGetNum(form.elements[static_cast<size_t>(i)].props, "rel_rectype");
        }
        return own;
    }
    default:
        return 0;
    }
}

// Analyses the call at position and returns the argument there in the form the compiler reads.
// With keep only ArgINow is put back and the other members describe the call at position; without
// it the call at the caret is analysed again, so a caller needing FuncNow must save it first.
std::string CodeForm::ArgValueSS(int32_t position, bool keep) {
    const int16_t remembered = ArgINow;
    ParseCallAt(position, true);
    if (!isCatalogCall(FuncNow)) return {};
    const int k = ArgINow;
    const std::string text = k + 1 < kCodeArgSlots ? ArgSS[static_cast<size_t>(k + 1)] : std::string();
    const std::string previous = k > 0 && k < kCodeArgSlots ? ArgSS[static_cast<size_t>(k)] : std::string();
    const bool number = ccIsNumberText(text);
    std::string value;
    switch (argKind(k)) {
    case kArgForm:
        value = std::to_string(FormIdOfArg(text));
        break;
    case kArgField: {
        const int32_t f = ArgFormId(FuncNow, k, previous, true);
        // "-1" stays when neither an id of that form nor a name between bars matches, or when the
        // form is unknown.
        value = "-1";
        if (f > 0 && number && neFormHasElement(f, argNumber(text))) value = std::to_string(argNumber(text));
        else if (f > 0 && ccIsBarEnclosed(text)) value = std::to_string(suFieldIdByName(frFormIndex(f), text));
        break;
    }
    case kArgFolder:
    case kArgRecord:
        // Folders and records have no lookup by name here, so text between bars becomes "-1".
        value = number ? std::to_string(argNumber(text)) : "-1";
        break;
    case kArgList: {
        const MathCatalogRow* r = rowOf(FuncNow);
        value = std::to_string(r ? suListIndexOf(r->text3, StripBars(text)) : -1);
        break;
    }
    case kArgQuery:
        value = std::to_string(QueryIdOfArg(text));
        break;
    case kArgText:
        value = ccTextKey(StripBars(text));
        break;
    default:
        // The text passes unchanged, bars included; the conversion tests for a remaining bar and
        // refuses it, as its loop would otherwise meet the same literal again.
        value = text;
        break;
    }
    if (keep) ArgINow = remembered;
    else ParseCallAt(caret() + 1, true);
    return value;
}

// ---- The current argument ----------------------------------------------------------------------

std::string CodeForm::SelectArg() {
    const auto slot = static_cast<size_t>(std::clamp<int>(ArgINow + 1, 1, kCodeArgSlots - 1));
    // setCaret takes an offset, one less than the 1-based start: for the 3 in "f(12,3)" the start
    // 6 gives offset 5 and length 1.
    setCaret(ArgStartI[slot] - 1, ArgLenN[slot]);
    // The selection is read at once: a pending function insertion running
    // here would move the argument a picker is about to replace.
    const std::string t = codeText();
    const auto from = static_cast<size_t>(std::clamp<int32_t>(ArgStartI[slot] - 1, 0, static_cast<int32_t>(t.size())));
    ArgTextSS = t.substr(from, static_cast<size_t>(std::max(ArgLenN[slot], 0)));
    return ArgTextSS;
}

void CodeForm::ReplaceArg(const std::string& text) {
    // Relies on the start and length of the last analysis, so the text must not change between
    // that and this call. Replacing the 3 in "f(12,3)" by "45" gives "f(12,45)" with the caret at
    // offset 7, still inside the second argument.
    const auto slot = static_cast<size_t>(std::clamp<int>(ArgINow + 1, 1, kCodeArgSlots - 1));
    const std::string t = codeText();
    const int32_t s = ArgStartI[slot];
    const int32_t n = ArgLenN[slot];
    const auto before = static_cast<size_t>(std::clamp<int32_t>(s - 1, 0, static_cast<int32_t>(t.size())));
    std::string result;
    if (n > 0) {
        const auto after = static_cast<size_t>(std::clamp<int32_t>(s - 1 + n, 0, static_cast<int32_t>(t.size())));
        result = t.substr(0, before) + text + t.substr(after);
    } else {
        result = t.substr(0, before) + text + t.substr(before);
    }
    setCodeText(result);
    CodeText.setFocus();
    setCaret(static_cast<int32_t>(before + text.size()));
    ParseCallAt(caret() + 1, false);
}

// Drops the first and last character without checking that they are bars, so callers that need
// certainty test ccIsBarEnclosed first. "|Phone|" gives "Phone"; "||" and anything shorter give an
// empty text.
std::string CodeForm::StripBars(const std::string& text) {
    const std::string t = txtTrimBlanks(text);
    if (t.size() < 3) return {};
    return t.substr(1, t.size() - 2);
}
