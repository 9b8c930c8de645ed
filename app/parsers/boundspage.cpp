// The field-bounds wizard's page (see boundspage.h).
#include "parsers/boundspage.h"

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "parsers/parserform.h"
#include "ui/picklists.h"
#include "ui/separator.h"

namespace {

// Edits one rule of a parser on a private copy of the parser's text and tests it while the user
// types. setUp takes the copy and the rule number from the host's request and fills the controls.
// Changes in the text boxes reach psTextChange, which has the parser form try the rule on a
// second, temporary copy and shows the value or the error. finish writes the controls into
// psParSS, and only then does the page replace the parser form's own text.
constexpr int32_t kErrorColour = 200;              // red 200, green 0, blue 0
constexpr int32_t kValueColour = 200 * 65536;      // red 0, green 0, blue 200
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1560;
constexpr int kLeft = 1740;
constexpr int kRight = 5175;
constexpr int kDots = 420;

}  // namespace

BoundsPage::BoundsPage(WizardHost& host)
    : psFrame(&host.pageArea()),
      psLab(&psFrame),
      psText(&psFrame,
             [this](QWidget* p, int i) {
                 auto* t = new TextBox(p);
                 t->setObjectName(QStringLiteral("psText%1").arg(i));
                 connect(t, &TextBox::Change, this, [this] {
                     if (!settingUp_) psTextChange();
                 });
                 return t;
             }),
      psFieldsCombo(&psFrame),
      psButt(&psFrame,
             [this](QWidget* p, int i) {
                 auto* b = new CommandButton(p);
                 b->setObjectName(QStringLiteral("psButt%1").arg(i));
                 b->setAutoDefault(false);
                 connect(b, &CommandButton::Click, this, [this, i] { psButtClick(i); });
                 return b;
             }),
      host_(host) {
    psFrame.setObjectName(QStringLiteral("psFrame"));
    psFrame.SetBorderStyle(0);
    psFrame.Move(0, 0, 5295, 3735);
    SetSeparator(psFrame, "", false, true, true, "arsel", 0);
    psFieldsCombo.setObjectName(QStringLiteral("psFieldsCombo"));
    // Rows: left bound, right bound, field, variable, format, then the value.
    const int rows[] = {390, 810, 1230, 1650, 2070};
    // The last two rows are crossed: psLab[4] stands in the fourth row, beside the variable, and
    // psLab[3] in the fifth, beside the format.
    const int labels[] = {0, 1, 2, 4, 3};
    for (int r = 0; r < 5; ++r) {
        Label& l = psLab[labels[r]];
        l.setObjectName(QStringLiteral("psLab%1").arg(labels[r]));
        l.Move(kLabelLeft, rows[r] + 30, kLabelWidth, 255);
        l.SetVisible(true);
    }
    psText[0].Move(kLeft, rows[0], kRight - kLeft, 315);
    psText[1].Move(kLeft, rows[1], kRight - kLeft, 315);
    psFieldsCombo.Move(kLeft, rows[2], kRight - kLeft, 315);
    // Rows with a button leave room for it: 5175 - 1740 - 420 - 60 = 2955 wide, so the box ends 60
    // before the button.
    psText[2].Move(kLeft, rows[3], kRight - kLeft - kDots - 60, 315);
    psButt[0].Move(kRight - kDots, rows[3], kDots, 315);
    psText[3].Move(kLeft, rows[4], kRight - kLeft - kDots - 60, 315);
    psButt[1].Move(kRight - kDots, rows[4], kDots, 315);
    for (int i = 0; i < 4; ++i) psText[i].SetVisible(true);
    psFieldsCombo.SetVisible(true);
    for (int i = 0; i < 2; ++i) {
        psButt[i].SetCaption("...");
        psButt[i].SetVisible(true);
    }
    Label& valueLab = psLab[5];
    valueLab.setObjectName(QStringLiteral("psLab5"));
    valueLab.Move(kLabelLeft, 2550, kLabelWidth, 255);
    valueLab.SetVisible(true);
    Label& value = psLab[6];
    value.setObjectName(QStringLiteral("psLab6"));
    value.Move(kLeft, 2550, kRight - kLeft, 1080);
    value.setWordWrap(true);
    value.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    value.SetVisible(true);
    psLab[3].SetCaption(txtGet(2062, 3));
    psFrame.hide();
}

void BoundsPage::setUp() {
    // The SetText calls below can raise Change, which would test the rule with boxes half filled;
    // the flag holds that back until the single test at the end.
    settingUp_ = true;
    psParSS = host_.request().psParSS;
    psFieldI = host_.request().psFieldI;
    psLab[0].SetCaption(txtGet(2062, 0));
    psLab[1].SetCaption(txtGet(2062, 1));
    psLab[5].SetCaption(txtGet(2064, 2));
    const auto formId = static_cast<int32_t>(ccVal(ParGet(psParSS, "form_id")));
    const auto fieldId = static_cast<int32_t>(ccVal(ParGet(psParSS, psRuleKey("field_id", psFieldI))));
    psFieldsCombo.Clear();
    glFillFieldList(psFieldsCombo, formId, true, false, fieldId, false, false);
    // Has to be checked before "-" goes in at position 0 and moves the entries down. If the stored
    // field is not the selected entry, for instance because the list does not hold it, "-" with
    // data 0 is selected and finish stores 0.
    const bool found = psFieldsCombo.ListIndex() >= 0 && psFieldsCombo.ItemData(psFieldsCombo.ListIndex()) == fieldId;
    psFieldsCombo.AddItem("-", 0);
    psFieldsCombo.SetItemData(0, 0);
    if (!found) psFieldsCombo.SetListIndex(0);
    psText[0].SetText(ParGet(psParSS, psRuleKey("field_bl", psFieldI)));
    psText[1].SetText(ParGet(psParSS, psRuleKey("field_br", psFieldI)));
    psText[2].SetText(ParGet(psParSS, psRuleKey("field_var", psFieldI)));
    psText[3].SetText(ParGet(psParSS, psRuleKey("field_format", psFieldI)));
    psLab[4].SetVisible(true);
    // The new-parser page writes new_rec 2 for the behaviours without a form, and a rule there has
    // no field to choose.
    const bool fields = ParGetNum(psParSS, "new_rec") < 2;
    psFieldsCombo.SetEnabled(fields);
    psLab[2].SetEnabled(fields);
    psLab[2].SetCaption(txtGet(2062, 2));
    psLab[4].SetCaption(txtGet(2062, 5));
    settingUp_ = false;
    psTextChange();
}

// Puts the bounds and the format, not the field or the variable, into a temporary copy, so psParSS
// stays as it is. For rule 2 the test's error is then read from ParserTestResults under "e2" and,
// if that is empty, its value under "2".
void BoundsPage::psTextChange() {
    std::string copy = psParSS;
    ParSet(copy, psRuleKey("field_bl", psFieldI), psText[0].Text());
    ParSet(copy, psRuleKey("field_br", psFieldI), psText[1].Text());
    ParSet(copy, psRuleKey("field_format", psFieldI), psText[3].Text());
    parserForm().TestParserFields(copy);
    const std::string error = ParGet(ParserTestResults, "e" + std::to_string(psFieldI));
    Label& shown = psLab[6];
    if (!error.empty()) {
        shown.SetForeColor(kErrorColour);
        shown.SetCaption(error);
    } else {
        shown.SetForeColor(kValueColour);
        shown.SetCaption(psShownValue(ParGet(ParserTestResults, std::to_string(psFieldI))));
    }
}

void BoundsPage::psButtClick(int index) {
    if (index == 0) psText[2].SetText(suInputTextFormula(psText[2].Text(), ""));
    if (index == 1) psText[3].SetText(suEditFormat(psText[3].Text(), 1));
}

bool BoundsPage::finish() {
    const int at = psFieldsCombo.ListIndex();
    const int32_t fieldId = at < 0 ? 0 : psFieldsCombo.ItemData(at);
    ParSet(psParSS, psRuleKey("field_id", psFieldI), std::to_string(fieldId));
    ParSet(psParSS, psRuleKey("field_bl", psFieldI), psText[0].Text());
    ParSet(psParSS, psRuleKey("field_br", psFieldI), psText[1].Text());
    ParSet(psParSS, psRuleKey("field_var", psFieldI), psText[2].Text());
    ParSet(psParSS, psRuleKey("field_format", psFieldI), psText[3].Text());
    // The whole text is handed over, not the one rule, so a change made to the form's psParSS
    // since setUp would be overwritten.
    parserForm().psParSS = psParSS;
    return true;
}

std::unique_ptr<WizardPage> psBoundsPage(WizardHost& host) { return std::make_unique<BoundsPage>(host); }
