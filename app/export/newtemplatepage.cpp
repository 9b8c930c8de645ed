// The new export template's wizard pages (see newtemplatepage.h).
#include "export/newtemplatepage.h"

#include <QItemSelectionModel>
#include <QStyle>

#include <cmath>

#include "actions/actionhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/editors.h"
#include "export/catalog.h"
#include "export/presetfill.h"
#include "export/templates.h"
#include "export/textoutform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Runs the wizard that makes a new export template, either from a catalogue preset or empty.
// wizardPath() tells the two ways apart and is read again in nearly every step, so the step count,
// the frames and the meaning of the chosen row change together. The host calls in: setUp fills the
// lists, stepShown refreshes them, nextChecks guards the fields step and finish makes the
// template. NewTOCombo's item data is an index into TextOutStyles.presets on the preset way and
// into TextOutStyles.styles on the other. The form table is changed only in finish, after its
// checks.
constexpr int16_t kMailPerRecord = 7;
constexpr int16_t kMailOfAll = 8;
// "Recipient address:", then the refusal of a mail preset without one.
constexpr int16_t kNoRecipientText = 2015;
// What the presets' "[encoding]" names: the character set exports write.
constexpr const char* kExportCharset = "utf-8";
// The catalogue's preset that takes no title.
constexpr int kPresetWithoutTitle = 3;

// Gives 0 when no row is chosen, so callers need no test of their own before they look up a form
// or fill a list.
int32_t selectedData(const ComboBox& list) {
    const int at = list.ListIndex();
    return at < 0 ? 0 : list.ItemData(at);
}

// -1 stands for "no such preset", which includes the -1 passed in when no row is chosen.
// NewTOComboClick then shows no recipient, and finish refuses to go on.
int16_t presetStyle(int preset) {
    if (preset < 0 || static_cast<size_t>(preset) >= TextOutStyles.presets.size()) return -1;
    return TextOutStyles.presets[static_cast<size_t>(preset)].style;
}

// Forms are counted from 1, so entry 0 is left out; the second test keeps the loop inside the
// table should it be shorter than the count.
int32_t templatesOfAllForms() {
    int32_t total = 0;
    for (int32_t i = 1; i <= Head.formCount && static_cast<size_t>(i) < FormsTable.size(); ++i)
        total += FormsTable[static_cast<size_t>(i)].templateCount;
    return total;
}

}  // namespace

// Tries 0 to count - 1 in turn, so the result is in ascending order whatever the order in line,
// and each number can index a list of count entries.
std::vector<int> toNumbersInLine(const std::string& line, int count) {
    std::vector<int> out;
    for (int n = 0; n < count; ++n)
        if (line.find(std::to_string(n)) != std::string::npos) out.push_back(n);
    return out;
}

// Builds both frames once and leaves them hidden. Captions and rows that depend on the template
// group or on the chosen way are filled later by setUp, fillChoices and NewTOComboClick.
NewTemplatePage::NewTemplatePage(WizardHost& host)
    : FormFieldsFrame(&host.pageArea()),
      FFLab(&FormFieldsFrame),
      FFCombo(&FormFieldsFrame),
      FFList(&FormFieldsFrame),
      FFButt(&FormFieldsFrame,
             [this](QWidget* parent, int index) {
                 auto* b = new CommandButton(parent);
                 b->setObjectName(QStringLiteral("FFButt%1").arg(index));
                 // The index is captured by value, so each button keeps its own number: 0 moves
                 // the current field down, 1 moves it up.
                 connect(b, &CommandButton::Click, this, [this, index] { FFButtClick(index); });
                 return b;
             }),
      newTOFrame(&host.pageArea()),
      NewTOCombo(&newTOFrame),
      newTOLab(&newTOFrame,
               [this](QWidget* parent, int index) {
                   // Label 0 stands on the frame above the preset list. The others are children of
                   // newTOSpecPic, so they move along when placeSpecPic shifts that panel.
                   auto* l = new Label(index == 0 ? parent : &newTOSpecPic);
                   l->setObjectName(QStringLiteral("newTOLab%1").arg(index));
                   return l;
               }),
      newTOSpecPic(&newTOFrame),
      toNoWizFormsCombo(&newTOSpecPic),
      newTOText(&newTOSpecPic,
                [](QWidget* parent, int index) {
                    auto* t = new TextBox(parent);
                    t->setObjectName(QStringLiteral("newTOText%1").arg(index));
                    return t;
                }),
      newToMailCombo(&newTOSpecPic, true),
      host_(host) {
    // The fields step: the record type, its fields (several may be
    // chosen) and the buttons that move the current field.
    FormFieldsFrame.setObjectName(QStringLiteral("FormFieldsFrame"));
    FormFieldsFrame.SetBorderStyle(0);
    FormFieldsFrame.Move(0, 0, 5295, 3735);
    SetSeparator(FormFieldsFrame, "", false, true, true, "arsel", 0);
    FFLab[0].SetCaption(txtGet(2014, 0));
    FFLab[0].Move(120, 480, 5040, 255);
    FFLab[1].SetCaption(txtGet(2010, 0));
    FFLab[1].Move(120, 1140, 5040, 255);
    FFLab[0].SetVisible(true);
    FFLab[1].SetVisible(true);
    FFCombo.setObjectName(QStringLiteral("FFCombo"));
    FFCombo.Move(120, 735, 5040, 315);
    FFList.setObjectName(QStringLiteral("FFList"));
    FFList.SetMultiSelect(1);
    FFList.Move(120, 1395, 4560, 2220);
    FFButt[0].Move(4740, 1395, 420, 420);
    FFButt[1].Move(4740, 1875, 420, 420);
    FFButt[0].setIcon(FFButt[0].style()->standardIcon(QStyle::SP_ArrowDown));
    FFButt[1].setIcon(FFButt[1].style()->standardIcon(QStyle::SP_ArrowUp));
    FFButt[0].setToolTip(uiToWidget(txtGet(6930, 0)));
    FFButt[1].setToolTip(uiToWidget(txtGet(6930, 1)));
    FFButt[0].SetVisible(true);
    FFButt[1].SetVisible(true);
    connect(&FFCombo, &ComboBox::Click, this, [this] { FFComboClick(); });
    FormFieldsFrame.hide();

    // The last step: the preset or style, and below it the name, the title
    // (or the record type of an empty template) and the recipient.
    newTOFrame.setObjectName(QStringLiteral("newTOFrame"));
    newTOFrame.SetBorderStyle(0);
    newTOFrame.Move(0, 0, 5295, 3735);
    SetSeparator(newTOFrame, "", false, true, true, "arsel", 0);
    newTOLab[0].Move(120, 480, 5040, 255);
    NewTOCombo.setObjectName(QStringLiteral("NewTOCombo"));
    NewTOCombo.Move(120, 735, 5040, 315);
    newTOSpecPic.setObjectName(QStringLiteral("newTOSpecPic"));
    newTOSpecPic.SetBorderStyle(0);
    newTOSpecPic.Move(120, 1350, 5040, 2040);
    newTOLab[1].SetCaption(txtGet(2012, 1));
    newTOLab[1].Move(0, 0, 5040, 255);
    newTOText[0].Move(0, 255, 5040, 315);
    newTOLab[2].Move(0, 660, 5040, 255);
    newTOText[1].Move(0, 915, 5040, 315);
    toNoWizFormsCombo.setObjectName(QStringLiteral("toNoWizFormsCombo"));
    // This is the same place as newTOText[1]: the title box and the record type list share one
    // spot, and fillChoices shows one of them according to the way chosen.
    toNoWizFormsCombo.Move(0, 915, 5040, 315);
    newTOLab[3].SetCaption(txtGet(2015, 0));
    newTOLab[3].Move(0, 1320, 5040, 255);
    newToMailCombo.setObjectName(QStringLiteral("newToMailCombo"));
    newToMailCombo.Move(0, 1575, 5040, 315);
    for (int i = 0; i < 4; ++i) newTOLab[i].SetVisible(true);
    newTOText[0].SetVisible(true);
    connect(&NewTOCombo, &ComboBox::Click, this, [this] { NewTOComboClick(); });
    newTOFrame.hide();
}

void NewTemplatePage::setUp() {
    const int16_t g = group();
    host_.setChoiceCaptions(txtGet(2011, 0), txtGet(2011, 1));
    host_.pageArea().window()->setWindowTitle(uiToWidget(glMsgArg(txtGet(1910, 8), txtGet(3650, g))));
    const auto formId = static_cast<int32_t>(std::lround(ccVal(host_.request().param)));
    FFCombo.Clear();
    glFillFormList(FFCombo, formId, false);
    // Without a match for the requested form the first record type is chosen, so that the fields
    // list filled next has a form to work with.
    if (FFCombo.ListIndex() < 0 && FFCombo.ListCount() > 0) FFCombo.SetListIndex(0);
    FFComboClick();
    // The proposed name ends in the number of templates of all forms plus one: with 12 templates
    // it ends in "13". The user can change it before finish reads it.
    newTOText[0].SetText(txtGet(3651, g) + " " + std::to_string(templatesOfAllForms() + 1));
    newTOText[1].SetText(txtGet(3605, 1));
    newToMailCombo.Clear();
    newToMailCombo.SetText("");
}

// Step 0 is the host's choice page and is counted. A preset adds the fields step and the last
// step; an empty template adds the last step alone.
int16_t NewTemplatePage::stepCount() { return wizardPath() ? 3 : 2; }

// Must agree with stepCount: on the preset way 1 is the fields frame and 2 the last frame, on the
// other way 1 is already the last frame. nullptr means the page has no frame of its own for that
// step.
QWidget* NewTemplatePage::frameAt(int16_t step) {
    if (step == 0) return nullptr;  // the window's choice page
    if (wizardPath()) return step == 1 ? &FormFieldsFrame : step == 2 ? &newTOFrame : nullptr;
    return step == 1 ? &newTOFrame : nullptr;
}

void NewTemplatePage::stepShown(int16_t step) {
    if (step == 0) fillChoices();
    // The recipient list follows the record type chosen on the fields step.
    if (step == stepCount() - 1) NewTOComboClick();
}

// The choice changes what wizardPath() gives, and with it the number of steps and their frames, so
// the host is asked to show the step anew.
void NewTemplatePage::choiceClicked() { host_.showStep(); }

// Rebuilds the last step for the way chosen. The rows come from a text of the group that lists
// numbers, and each number is kept as item data because the row's position says nothing about the
// catalogue index.
void NewTemplatePage::fillChoices() {
    const bool wiz = wizardPath();
    const int16_t g = group();
    NewTOCombo.Clear();
    if (wiz) {
        const auto& presets = TextOutStyles.presets;
        for (int n : toNumbersInLine(txtGet(3660, g), static_cast<int>(presets.size()))) {
            NewTOCombo.AddItem(presets[static_cast<size_t>(n)].name);
            NewTOCombo.SetItemData(NewTOCombo.NewIndex(), n);
        }
        newTOLab[0].SetCaption(txtGet(2012, 0));
    } else {
        const auto& styles = TextOutStyles.styles;
        for (int n : toNumbersInLine(txtGet(3655, g), static_cast<int>(styles.size()))) {
            NewTOCombo.AddItem(styles[static_cast<size_t>(n)].name);
            NewTOCombo.SetItemData(NewTOCombo.NewIndex(), n);
        }
        newTOLab[0].SetCaption(txtGet(2013, 0));
        toNoWizFormsCombo.Clear();
        // The form of the current record is the one asked for here; the first record type stands
        // in when that leaves no row chosen.
        glFillFormList(toNoWizFormsCombo, actionHooks().recordNow().formId, false);
        if (toNoWizFormsCombo.ListIndex() < 0 && toNoWizFormsCombo.ListCount() > 0)
            toNoWizFormsCombo.SetListIndex(0);
    }
    // These two lines must come before NewTOComboClick, which may hide the title box again for a
    // preset that takes no title.
    newTOText[1].SetVisible(wiz);
    toNoWizFormsCombo.SetVisible(!wiz);
    if (NewTOCombo.ListCount() > 0) NewTOCombo.SetListIndex(0);
    // Called directly so that labels and recipient are also right when the list is empty and no
    // row could be chosen.
    NewTOComboClick();
    // Comes last because it looks at how many rows the list ended up with.
    placeSpecPic();
}

// Moves the panel with the name, title and recipient. By the constructor's numbers it stands at
// 735 + 315 + 300 = 1350 below a visible list, and at 480, the label's own place, when the list is
// hidden.
void NewTemplatePage::placeSpecPic() {
    // A single choice needs no list: the boxes below take its place.
    const bool single = NewTOCombo.ListCount() == 1;
    NewTOCombo.SetVisible(!single);
    newTOLab[0].SetVisible(!single);
    if (single) {
        newTOSpecPic.Move(newTOLab[0].Left(), newTOLab[0].Top(), newTOSpecPic.Width(), newTOSpecPic.Height());
    } else {
        newTOSpecPic.Move(newTOLab[0].Left(), NewTOCombo.Top() + NewTOCombo.Height() + 300, newTOSpecPic.Width(),
                          newTOSpecPic.Height());
    }
    newTOSpecPic.raise();
    newTOSpecPic.SetVisible(true);
}

// Fits the boxes to the chosen row. It runs on a click, after the rows are filled and when the
// last step is shown, so it must give the same result when repeated; that is why a typed recipient
// is carried over.
void NewTemplatePage::NewTOComboClick() {
    // An empty template has neither recipient nor title; label 2 then stands above the record type
    // list.
    if (!wizardPath()) {
        newToMailCombo.SetVisible(false);
        newTOLab[3].SetVisible(false);
        newTOLab[2].SetCaption(txtGet(2016, 0));
        newTOLab[2].SetVisible(true);
        return;
    }
    const int at = NewTOCombo.ListIndex();
    const int preset = at < 0 ? -1 : NewTOCombo.ItemData(at);
    const int16_t kind = presetStyle(preset);
    const bool mail = kind == kMailPerRecord || kind == kMailOfAll;
    newToMailCombo.SetVisible(mail);
    newTOLab[3].SetVisible(mail);
    if (mail) {
        // The recipient: typed, or a field of the record type as a bracket
        // expression.
        const std::string typed = newToMailCombo.Text();
        // Refilling would lose what the user typed, which is why the text was read just before.
        glFillFieldList(newToMailCombo, selectedData(FFCombo), true, false, 0, false, false);
        // A field shown as Email becomes "[Email]", the form in which the expander looks up a
        // field by name for each record.
        for (int i = 0; i < newToMailCombo.ListCount(); ++i)
            newToMailCombo.SetList(i, "[" + newToMailCombo.List(i) + "]");
        // The selection is cleared before the text is put back, so that the box ends up with the
        // typed text and not with a row of the list.
        newToMailCombo.SetListIndex(-1);
        newToMailCombo.SetText(typed);
        newTOLab[2].SetCaption(txtGet(2012, 3));
    } else {
        newTOLab[2].SetCaption(txtGet(2012, 2));
    }
    // With no row chosen preset is -1, which counts as titled, so the title box stays.
    const bool titled = preset != kPresetWithoutTitle;
    newTOLab[2].SetVisible(titled);
    newTOText[1].SetVisible(titled);
}

// Loads the fields of the chosen record type. Choices and order made for the former type go with
// the old rows.
void NewTemplatePage::FFComboClick() {
    FFList.Clear();
    glFillFieldList(FFList, selectedData(FFCombo), true, false, 0, false, false);
}

// With row 2 current, button 0 asks for row 3 and button 1 for row 1. The order matters, since
// chosenFields reads the list from top to bottom.
void NewTemplatePage::FFButtClick(int index) {
    const int at = FFList.ListIndex();
    if (at >= 0) FFList.MoveItem(at, index == 0 ? at + 1 : at - 1);
}

// Gives the field ids in the order of the rows, not in the order in which they were selected;
// finish hands them to the preset in this order.
std::vector<int32_t> NewTemplatePage::chosenFields() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < FFList.ListCount(); ++i)
        if (FFList.item(i)->isSelected()) ids.push_back(FFList.ItemData(i));
    return ids;
}

// Keeps the user on the fields step until at least one field is chosen. On the other way step 1 is
// the last step and has no fields, so it is let through.
void NewTemplatePage::nextChecks(int16_t oldStep) {
    if (!wizardPath() || oldStep != 1 || !chosenFields().empty()) return;
    suMsgBox(txtGet(506, 1), vbInformation);
    host_.setStep(1);
}

// Tests everything first and adds the template afterwards, so a refusal by these checks leaves the
// form table as it was. false means that no template was made.
bool NewTemplatePage::finish() {
    const bool wiz = wizardPath();
    const int32_t fi = frFormIndex(selectedData(wiz ? FFCombo : toNoWizFormsCombo));
    // Form indexes start at 1, so anything lower means that no record type was found.
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return false;
    if (FormsTable[static_cast<size_t>(fi)].templateCount >= kMaxFormTemplates) {
        suMsgBox(glMsgArg(txtGet(1752, 1), "700"), vbExclamation);
        return false;
    }
    const int at = NewTOCombo.ListIndex();
    if (at < 0) return false;
    const int chosen = NewTOCombo.ItemData(at);
    // For a preset the row's number leads to a style through the catalogue; for an empty template
    // the number is the style itself.
    const int16_t kind = wiz ? presetStyle(chosen) : static_cast<int16_t>(chosen);
    if (kind < 0) return false;
    // A mail preset without a recipient would make mails with an empty "To".
    if (wiz && (kind == kMailPerRecord || kind == kMailOfAll) && txtTrimWhite(newToMailCombo.Text()).empty()) {
        suMsgBox(txtGet(kNoRecipientText, 1), vbExclamation);
        newToMailCombo.setFocus();
        return false;
    }
    // An editor that opened this wizard finds the new template as the last
    // one of this form.
    if (toEditorLoaded()) toEditorForm().NewTmpFormI = static_cast<int16_t>(fi);
    if (!toAddTemplate(fi, kind)) return false;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    // The new template is the last one, and the count already includes it: with 4 templates
    // before, the count is now 5 and the index 4.
    const int32_t made = form.templateCount - 1;
    TextOutTemplate& t = form.templates[static_cast<size_t>(made)];
    t.name = newTOText[0].Text();
    if (wiz) {
        const TextOutPreset& preset = TextOutStyles.presets[static_cast<size_t>(chosen)];
        // A style number beyond the catalogue has no part count of its own, so kTemplateParts is
        // used for it.
        const int parts = static_cast<size_t>(kind) < TextOutStyles.styles.size()
                              ? TextOutStyles.styles[static_cast<size_t>(kind)].partCount
                              : kTemplateParts;
        const PresetParts filled =
            toFillPreset(preset, parts, toPresetFields(form, chosenFields()), kind != 0 && kind != 1,
                         newTOText[1].Text(), newToMailCombo.Text(), kExportCharset);
        t.parts = filled.parts;
        // Written into the new template's own settings, so an XML preset gets its file extension
        // without the user setting it.
        if (filled.usesXml) ParSet(t.settings, "ext", "xml");
        // Either reason is enough: a preset that writes CSV is marked even when the wizard was
        // opened for another group.
        if (filled.usesCsv || group() == kSpreadsheetGroup) toMakeSpreadsheet(t);
        return true;
    }
    // An empty template made for the spreadsheets is one, so that it is
    // listed there.
    if (group() == kSpreadsheetGroup) toMakeSpreadsheet(t);
    // An empty template is written in the editor, unless the editor itself
    // asked for it or the editor's launcher will open it.
    host_.pageArea().window()->hide();
    // A loaded editor may be hidden, so being loaded is not enough to count as shown.
    const bool editorShown = toEditorLoaded() && toEditorForm().isVisible();
    if (!editorShown && host_.request().param != "1") {
        suMsgBox(txtGet(1757, 0), vbInformation);
        // The form index and the template's index within that form together tell the editor which
        // template to open.
        suOpenTextOutEditor(group(), static_cast<int16_t>(fi), static_cast<int16_t>(made));
    }
    return true;
}

// exInstallExport registers this for kNewTemplateWizard. The caller owns the page, but its frames
// are built inside host's page area, so host has to outlive it.
std::unique_ptr<WizardPage> toNewTemplateWizardPage(WizardHost& host) {
    return std::make_unique<NewTemplatePage>(host);
}
