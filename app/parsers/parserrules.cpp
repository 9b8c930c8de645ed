// The parser editor's field rules: the rule list with each rule's test
// value on the sample text, adding, changing and removing rules through the
// field-bounds wizard, and the sample text's popup menu, which makes a
// bound, a whole rule, a keyword or the separator from the selection.
#include <QApplication>
#include <QTextCursor>

#include <algorithm>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/fieldpick.h"
#include "dialogs/launchers.h"
#include "forms/formglobals.h"
#include "records/formlookups.h"
#include "parsers/boundspage.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "parsers/parserform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/presets.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

constexpr float kRuleRowLines = 4.0F;
constexpr size_t kContextChars = 10;
const std::string kPrCrLf = "\r\n";

// Strips spaces and tabs at both ends and nothing else: a CR or LF counts as text, so a string
// holding just a line break does not come back empty.
std::string prTrimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string prBreaksAsBr(std::string s) { return glReplaceAll(std::move(s), kPrCrLf, "[BR]"); }

int32_t prRuleCount(const std::string& def) { return static_cast<int32_t>(ParGetNum(def, "field_n")); }

std::string prQuoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// Example: before "Name: John\r\nAge: " leaves "ohn\r\nAge: " as its last ten characters. What
// stands ahead of the first break goes, the rest is trimmed, and the left bound is "[BR]Age:".
// After " years\r\nCity" gives " years\r\nCi" and then "years[BR]". Without a break in the ten
// characters nothing is trimmed, so spaces next to the selection stay in the bound.
std::pair<std::string, std::string> psSelectionBounds(const std::string& before, const std::string& after) {
    std::string left = before.size() > kContextChars ? before.substr(before.size() - kContextChars) : before;
    std::string right = after.substr(0, std::min(after.size(), kContextChars));
    // A break cut in half at the edge of the ten characters counts as none.
    if (const size_t at = left.find(kPrCrLf); at != std::string::npos) left = kPrCrLf + prTrimmed(left.substr(at + 2));
    if (const size_t at = right.find(kPrCrLf); at != std::string::npos) right = prTrimmed(right.substr(0, at)) + kPrCrLf;
    return {prBreaksAsBr(left), prBreaksAsBr(right)};
}

std::string psCleanKeywordLines(const std::string& list) {
    // The added space stays on the last line if that line is kept: "a\r\n\r\nb" becomes "a\r\nb ",
    // while "a\r\n" becomes "a", because its last line is then blank. KeywordFromSelection places
    // the cursor with this space in mind.
    const std::string text = list + " ";
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(kPrCrLf, start);
        const std::string line = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!prTrimmed(line).empty()) {
            if (!out.empty()) out += kPrCrLf;
            out += line;
        }
        if (at == std::string::npos) break;
        start = at + 2;
    }
    return out;
}

void ParserForm::TestParserFields(const std::string& def) {
    // Emptied first, so that no value of an earlier test shows up beside a rule that finds nothing
    // this time. RuleRowText reads the results by rule index.
    ParserTestResults.clear();
    VarFrame vars;
    psExtractFields(IncomeText.Text(), RecordNow, def, vars, true);
}

void ParserForm::ClearFieldsList() {
    grSetupPlainList(fieldsList, kRuleRowLines);
    GridStore& m = fieldsList.Model();
    m.RemoveAllRows();
    m.RemoveAllColumns();
    // Without header rows grid row 1 is rule 0; CurrentRule and SetCurrentRule rely on this shift
    // by one.
    m.SetHeaderRows(0);
    m.AddColumn("rule");
    fieldsList.SetGridLines(0);
    fieldsList.SetStretchLastColumn(true);
    fieldsList.SetMultiLineText(true);
}

std::string ParserForm::RuleRowText(int32_t i) const {
    const std::string left = ParGet(psParSS, psRuleKey("field_bl", i));
    const std::string right = ParGet(psParSS, psRuleKey("field_br", i));
    std::string leftShown = prQuoted(left);
    // Rule 0, and every rule while IndependentCheck is ticked, has its own wording for an empty
    // left bound. The check box is read here, not psParSS, so it must already show the parser's
    // setting when the rows are built.
    if (left.empty()) leftShown = txtGet(i == 0 || IndependentCheck.Value() != 0 ? 3797 : 2077, i == 0 || IndependentCheck.Value() != 0 ? 0 : 1);
    const std::string rightShown = right.empty() ? txtGet(3797, 1) : prQuoted(right);
    std::string row = txtGet(2075, 0) + " " + leftShown + " " + txtGet(2075, 1) + " " + rightShown + " ";
    const auto elementId = static_cast<int32_t>(ccVal(ParGet(psParSS, psRuleKey("field_id", i))));
    // With new_rec at 2 or more the field id is ignored, as is an id the form does not have; such
    // a rule without a variable gets the closing text 2075/5.
    const bool toField =
        elementId != 0 && ParGetNum(psParSS, "new_rec") < 2 && neFormHasElement(psFormID, elementId);
    if (toField) row += txtGet(2075, 2) + " [" + frElName(elementId, psFormID) + "]";
    const std::string var = prTrimmed(ParGet(psParSS, psRuleKey("field_var", i)));
    if (!var.empty()) {
        if (toField) row += " " + txtGet(2075, 3) + " ";
        row += txtGet(2075, 4) + " [$" + var + "]";
    }
    // A rule that stores its value nowhere says so in words.
    if (!toField && var.empty()) row += txtGet(2075, 5);
    row += kPrCrLf + txtGet(2064, 2) + " " + psShownValue(ParGet(ParserTestResults, std::to_string(i)));
    return row;
}

void ParserForm::FillFieldsList() {
    // The test has to run before the rows are built, since each row shows its value from
    // ParserTestResults.
    TestParserFields(psParSS);
    const int32_t n = prRuleCount(psParSS);
    ClearFieldsList();
    GridStore& m = fieldsList.Model();
    m.SetDataRows(std::max(0, n));
    for (int32_t i = 0; i < n; ++i) m.SetCell(i + 1, 1, GridValue(RuleRowText(i)));
    fieldsList.viewport()->update();
    // A refill goes back to the first rule. Callers that want another one call SetCurrentRule
    // afterwards, with an index taken before the refill.
    if (n > 0) fieldsList.SetRow(1);
    rowRules();
}

int32_t ParserForm::CurrentRule() const {
    const int32_t row = fieldsList.Row();
    // With no grid row chosen, rule 0 stands in as long as the parser has rules.
    return row > 0 ? row - 1 : (prRuleCount(psParSS) > 0 ? 0 : -1);
}

void ParserForm::SetCurrentRule(int32_t rule) {
    if (rule >= 0 && rule < prRuleCount(psParSS)) fieldsList.SetRow(rule + 1);
}

void ParserForm::rowRules() {
    const bool any = prRuleCount(psParSS) > 0;
    mnuFieldB[0]->setVisible(any);
    mnuFieldB[1]->setVisible(any);
    fieldDel.SetEnabled(any);
    fieldEdit.SetEnabled(any);
    // Without rules CurrentRule gives -1, which must not reach psRuleKey; the two bound commands
    // are hidden by now, so their captions can wait.
    if (!any) return;
    const int32_t r = CurrentRule();
    const auto elementId = static_cast<int32_t>(ccVal(ParGet(psParSS, psRuleKey("field_id", r))));
    const std::string element = neFormHasElement(psFormID, elementId) ? frElName(elementId, psFormID) : "";
    mnuFieldB[0]->setText(uiToWidget(glMsgArg(txtGet(2057, 2), glCaptionText(element))));
    mnuFieldB[1]->setText(uiToWidget(glMsgArg(txtGet(2057, 3), glCaptionText(element))));
}

// Expects the new rule to be appended to psParSS already, with countBefore read ahead of that. The
// list is filled first, so the rule is visible behind the wizard.
bool ParserForm::addRuleWithWizard(int32_t countBefore) {
    FillFieldsList();
    const int32_t n = prRuleCount(psParSS);
    const bool done = suShowWizard(kBoundsWizard, psParSS, std::to_string(n - 1));
    // Cancelling takes the rule back through the count alone: with countBefore 2, field_n drops
    // from 3 to 2 and the refill stops after rule 1.
    if (!done) ParSet(psParSS, "field_n", std::to_string(countBefore));
    FillFieldsList();
    if (done) SetCurrentRule(n - 1);
    return done;
}

void ParserForm::FieldAdd() {
    const int32_t before = prRuleCount(psParSS);
    // Field id 0 means no field, as RuleRowText treats it.
    psFieldAdd(psParSS, 0, "", "");
    addRuleWithWizard(before);
}

void ParserForm::FieldEdit() {
    if (prRuleCount(psParSS) <= 0) return;
    const int32_t r = CurrentRule();
    if (!suShowWizard(kBoundsWizard, psParSS, std::to_string(r))) return;
    FillFieldsList();
    SetCurrentRule(r);
}

void ParserForm::FieldDel() {
    if (prRuleCount(psParSS) <= 0) {
        QApplication::beep();
        return;
    }
    psFieldDelete(psParSS, CurrentRule());
    FillFieldsList();
}

std::string ParserForm::GetSelText(bool trim, bool keepBreaks) {
    // Qt separates the paragraphs of a selection with U+2029, which has to become a plain line
    // feed before the conversion.
    std::string s = uiFromWidget(IncomeText.textCursor().selectedText().replace(QChar(0x2029), QChar('\n')));
    // Trimming comes before breaks turn into "[BR]", and a selection of mere blanks then ends in
    // the message like an empty one.
    if (trim) s = prTrimmed(s);
    if (!keepBreaks) s = prBreaksAsBr(s);
    if (s.empty()) suMsgBox(txtGet(2058, 0), vbInformation);
    return s;
}

void ParserForm::FieldFromSelection(int index) {
    // Taken untrimmed, because spaces at the edge of a bound are part of what is searched for.
    const std::string s = GetSelText(false, true);
    if (s.empty()) return;
    MainTab.SetSelectedKey("fields");
    if (index < 2) {
        const int32_t r = CurrentRule();
        if (r < 0) return;
        ParSet(psParSS, psRuleKey(index == 0 ? "field_bl" : "field_br", r), glReplaceAll(s, kPrCrLf, "[BR]"));
        FillFieldsList();
        SetCurrentRule(r);
        return;
    }
    const int32_t element = suPickField(psFormID, -1, "", txtGet(2061, 0), "", 0);
    if (element == -1) return;
    // Cursor positions count characters of the widget's text, so it is cut at them before
    // uiFromWidget turns the pieces into byte strings.
    const QString all = IncomeText.toPlainText();
    const QTextCursor cursor = IncomeText.textCursor();
    const auto [left, right] = psSelectionBounds(uiFromWidget(all.left(cursor.selectionStart())),
                                                 uiFromWidget(all.mid(cursor.selectionEnd())));
    const int32_t before = prRuleCount(psParSS);
    psFieldAdd(psParSS, element, left, right);
    addRuleWithWizard(before);
}

void ParserForm::KeywordFromSelection(int index) {
    // Breaks become "[BR]" so that the keyword fits on one line of a list that holds one keyword
    // per line.
    const std::string s = GetSelText(true, false);
    if (s.empty()) return;
    if (index == 2) {
        SepText.SetText(s);
        return;
    }
    // The keyword lists are on the page of passed text only.
    if (!MainTab.HasTab("keyw")) return;
    MainTab.SetSelectedKey("keyw");
    TextBoxM& box = *kwText[static_cast<size_t>(index)];
    const std::string list = box.Text();
    // Breaks around both sides make this a whole-line match: "cat" is not found in a list holding
    // just "catalog".
    if ((kPrCrLf + prTrimmed(list) + kPrCrLf).find(kPrCrLf + s + kPrCrLf) != std::string::npos) {
        suMsgBox(txtGet(2058, 1), vbInformation);
        return;
    }
    box.SetText(psCleanKeywordLines(list + kPrCrLf + s));
    QTextCursor cursor = box.textCursor();
    cursor.movePosition(QTextCursor::End);
    // One step back from the end puts the cursor ahead of the space psCleanKeywordLines left
    // there, right behind the new keyword.
    cursor.movePosition(QTextCursor::Left);
    box.setTextCursor(cursor);
}

void ParserForm::ShowPopup(const QPoint& globalPos) {
    // The captions name the current rule's field, and the chosen row may have changed since they
    // were last set.
    rowRules();
    const bool keywords = MainTab.HasTab("keyw");
    mnuKw[0]->setVisible(keywords);
    mnuKw[1]->setVisible(keywords);
    uiPopupMenuAt(mnuPopup, globalPos);
}
