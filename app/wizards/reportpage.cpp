// The report-style wizard's pages (see reportpage.h).
#include "wizards/reportpage.h"

#include <QTimer>
#include "views/names.h"
#include "core/txtutil.h"

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyle>

#include <cmath>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/fieldvalues.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace rspage {

// The two value kinds, as adFieldValueKind() reports them, whose fields are offered for a
// subtotal. FFComboClick() leaves fields of other kinds out of that list.
constexpr int16_t kSubTotalNumber = 8;
constexpr int16_t kSubTotalFormula = 109;

// The id stored with the chosen row, or 0 when no row is chosen. finish() relies on this: it
// refuses a form id or, with the wizard, a model id that is not above 0.
int32_t chosenItemData(const ComboBox& list) {
    const int at = list.ListIndex();
    return at < 0 ? 0 : list.ItemData(at);
}

// The step frames share one position and size and start hidden; frameAt() tells the window which
// one belongs to a step.
void placePageFrame(PicBox& frame, const char* name) {
    frame.setObjectName(QString::fromLatin1(name));
    frame.SetBorderStyle(0);
    frame.Move(0, 0, 5295, 3735);
    SetSeparator(frame, "", false, true, true, "arsel", 0);
    frame.hide();
}

void placePageBox(PicBox& box, const char* name, int left, int top, int width, int height) {
    box.setObjectName(QString::fromLatin1(name));
    box.SetBorderStyle(0);
    box.Move(left, top, width, height);
    box.SetVisible(true);
}

}  // namespace rspage

using namespace rspage;

// The controls are built once here, while building_ holds back the loading of the model list. What
// depends on the request or the database is filled in by setUp().
ReportPage::ReportPage(WizardHost& host)
    : tmpFrame2(&host.pageArea()),
      tmpOpt(&tmpFrame2,
             [this](QWidget* parent, int index) {
                 auto* o = new OptionButton(parent);
                 o->setObjectName(QStringLiteral("tmpOpt%1").arg(index));
                 connect(o, &OptionButton::Click, this, [this] { tmpOptClick(); });
                 return o;
             }),
      tmpPic(&tmpFrame2),
      FormFieldsFrame(&host.pageArea()),
      FFLab(&FormFieldsFrame),
      FFCombo(&FormFieldsFrame),
      FFList(&FormFieldsFrame),
      FFButt(&FormFieldsFrame,
             [this](QWidget* parent, int index) {
                 auto* b = new CommandButton(parent);
                 b->setObjectName(QStringLiteral("FFButt%1").arg(index));
                 connect(b, &CommandButton::Click, this, [this, index] { FFButtClick(index); });
                 return b;
             }),
      tmpFrame0(&host.pageArea()),
      tmpSelCombo(&tmpFrame0),
      TmpBackPic(&tmpFrame0),
      tmpViewPic0(&TmpBackPic),
      tmpViewPic1(&tmpViewPic0),
      tmpFrame1(&host.pageArea()),
      tmpWizMorePic0(&tmpFrame1),
      tmpWizMorePic1(&tmpFrame1),
      tmpGroupCombo(&tmpWizMorePic0),
      tmpSubTotalCombo(&tmpWizMorePic0),
      tmpColCombo(&tmpWizMorePic1),
      tmpFCombo(&tmpFrame1),
      TmpEditCheck(&tmpFrame1),
      tmpNamText(&tmpFrame1),
      tmpCheck(nullptr,
               [this](QWidget*, int index) {
                   // The parent passed in is ignored because this array spans two boxes: tick 2
                   // belongs to the options for forms, ticks 0 and 1 to those for a table.
                   auto* c = new CheckBox(index == 2 ? &tmpWizMorePic1 : &tmpWizMorePic0);
                   c->setObjectName(QStringLiteral("tmpCheck%1").arg(index));
                   if (index < 2) connect(c, &CheckBox::Click, this, [this] { subTotalEnabling(); });
                   return c;
               }),
      tmpLab(nullptr,
             [this](QWidget*, int index) {
                 // The labels are spread over several frames, so the index picks the parent. A
                 // label given a new index lands on tmpFrame1 unless it is listed here.
                 QWidget* parent = index == 1   ? static_cast<QWidget*>(&tmpFrame0)
                                   : index == 3 ? static_cast<QWidget*>(&tmpWizMorePic0)
                                   : index == 4 ? static_cast<QWidget*>(&tmpFrame2)
                                   : index == 5 ? static_cast<QWidget*>(&tmpWizMorePic1)
                                                : static_cast<QWidget*>(&tmpFrame1);
                 auto* l = new Label(parent);
                 l->setObjectName(QStringLiteral("tmpLab%1").arg(index));
                 return l;
             }),
      host_(host) {
    // Step 1: how the records are printed.
    placePageFrame(tmpFrame2, "tmpFrame2");
    tmpLab[4].SetCaption(txtGet(1580, 0));
    tmpLab[4].Move(120, 480, 5040, 255);
    tmpOpt[0].SetCaption(txtGet(1580, 1));
    tmpOpt[0].Move(240, 900, 4920, 315);
    tmpOpt[1].SetCaption(txtGet(1580, 2));
    tmpOpt[1].Move(240, 1320, 4920, 315);
    placePageBox(tmpPic, "tmpPic", 240, 1800, 4920, 1800);
    tmpLab[4].SetVisible(true);
    tmpOpt[0].SetVisible(true);
    tmpOpt[1].SetVisible(true);
    // Printing as a table is the starting choice. Should this raise Click, tmpOptClick() returns
    // at once because building_ is still set.
    tmpOpt[0].SetValue(true);

    // Step 2: the record type and the fields, in the order they print.
    placePageFrame(FormFieldsFrame, "FormFieldsFrame");
    FFLab[0].Move(120, 480, 5040, 255);
    FFLab[1].Move(120, 1140, 5040, 255);
    FFCombo.setObjectName(QStringLiteral("FFCombo"));
    FFCombo.Move(120, 735, 5040, 315);
    FFList.setObjectName(QStringLiteral("FFList"));
    // Several rows can be selected, and the selected rows are the fields that print. The current
    // row is a separate thing: it is the one the arrow buttons move.
    FFList.SetMultiSelect(1);
    FFList.Move(120, 1395, 4560, 2220);
    FFButt[0].Move(4740, 1395, 420, 420);
    FFButt[1].Move(4740, 1875, 420, 420);
    FFButt[0].setIcon(FFButt[0].style()->standardIcon(QStyle::SP_ArrowDown));
    FFButt[1].setIcon(FFButt[1].style()->standardIcon(QStyle::SP_ArrowUp));
    FFButt[0].setToolTip(uiToWidget(txtGet(6930, 0)));
    FFButt[1].setToolTip(uiToWidget(txtGet(6930, 1)));
    for (int i = 0; i < 2; ++i) {
        FFLab[i].SetVisible(true);
        FFButt[i].SetVisible(true);
    }
    FFCombo.SetVisible(true);
    FFList.SetVisible(true);
    connect(&FFCombo, &ComboBox::Click, this, [this] { FFComboClick(); });

    // Step 3: the model and its preview.
    placePageFrame(tmpFrame0, "tmpFrame0");
    tmpLab[1].SetCaption(txtGet(1951, 0));
    tmpLab[1].Move(120, 480, 5040, 255);
    tmpLab[1].SetVisible(true);
    tmpSelCombo.setObjectName(QStringLiteral("tmpSelCombo"));
    tmpSelCombo.Move(120, 735, 5040, 315);
    tmpSelCombo.SetVisible(true);
    placePageBox(TmpBackPic, "TmpBackPic", 120, 1200, 5040, 2430);
    placePageBox(tmpViewPic0, "tmpViewPic0", 0, 0, 5040, 2430);
    placePageBox(tmpViewPic1, "tmpViewPic1", 720, 90, 3600, 2250);
    connect(&tmpSelCombo, &ComboBox::Click, this, [this] { tmpSelComboClick(); });

    // Step 4: the options of a table or of forms, the name, the record type
    // of an empty style and the editor tick.
    placePageFrame(tmpFrame1, "tmpFrame1");
    // Both option boxes cover the same area, from 420 down to 1860, so at most one may be visible;
    // stepShown() sees to that.
    placePageBox(tmpWizMorePic0, "tmpWizMorePic0", 120, 420, 5040, 1440);
    placePageBox(tmpWizMorePic1, "tmpWizMorePic1", 120, 420, 5040, 1440);
    tmpLab[3].SetCaption(txtGet(1575, 0));
    tmpLab[3].Move(0, 60, 2400, 255);
    tmpGroupCombo.setObjectName(QStringLiteral("tmpGroupCombo"));
    tmpGroupCombo.Move(2460, 0, 2580, 315);
    tmpCheck[0].SetCaption(txtGet(1575, 1));
    tmpCheck[0].Move(0, 480, 2400, 315);
    tmpSubTotalCombo.setObjectName(QStringLiteral("tmpSubTotalCombo"));
    tmpSubTotalCombo.Move(2460, 480, 2580, 315);
    tmpCheck[1].SetCaption(txtGet(1575, 2));
    tmpCheck[1].Move(0, 960, 5040, 315);
    tmpLab[5].SetCaption(txtGet(1582, 0));
    tmpLab[5].Move(0, 60, 3000, 255);
    tmpColCombo.setObjectName(QStringLiteral("tmpColCombo"));
    tmpColCombo.Move(3060, 0, 1000, 315);
    for (const char* n : {"1", "2", "3"}) tmpColCombo.AddItem(n);
    // A row is chosen from the start because choice() takes the number of columns from the row
    // index.
    tmpColCombo.SetListIndex(0);
    tmpCheck[2].SetCaption(txtGet(1582, 1));
    tmpCheck[2].Move(0, 480, 5040, 315);
    for (Label* l : {&tmpLab[3], &tmpLab[5]}) l->SetVisible(true);
    for (int i = 0; i < 3; ++i) tmpCheck[i].SetVisible(true);
    for (ComboBox* c : {&tmpGroupCombo, &tmpSubTotalCombo, &tmpColCombo}) c->SetVisible(true);
    tmpLab[0].SetCaption(txtGet(1951, 3));
    tmpLab[0].Move(120, 480, 5040, 255);
    tmpFCombo.setObjectName(QStringLiteral("tmpFCombo"));
    tmpFCombo.Move(120, 735, 5040, 315);
    tmpLab[2].SetCaption(txtGet(1951, 1));
    tmpLab[2].Move(120, 1980, 5040, 255);
    tmpLab[2].SetVisible(true);
    tmpNamText.setObjectName(QStringLiteral("tmpNamText"));
    tmpNamText.Move(120, 2235, 5040, 315);
    tmpNamText.SetVisible(true);
    TmpEditCheck.setObjectName(QStringLiteral("TmpEditCheck"));
    TmpEditCheck.SetCaption(txtGet(1951, 2));
    TmpEditCheck.Move(120, 2760, 5040, 315);
    connect(&tmpGroupCombo, &ComboBox::Click, this, [this] { subTotalEnabling(); });
    // From here on a click on a print option loads the models. setUp() makes the first such call
    // itself.
    building_ = false;
}

void ReportPage::setUp() {
    // The first free "Report n", counting from 1 after the styles there are.
    int32_t n = std::max<int32_t>(ReportTemplateList.count, 0) + 1;
    while (wzStyleNameTaken(txtGet(12, 4) + " " + std::to_string(n))) ++n;
    // With 3 styles the search starts at 4; if that name is taken, 5 is tried, and so on until one
    // is free. A negative count is treated as 0, so numbering never starts below 1.
    tmpNamText.SetText(txtGet(12, 4) + " " + std::to_string(n));
    host_.setChoiceCaptions(txtGet(1950, 1), txtGet(1950, 2));
    FFLab[0].SetCaption(txtGet(1950, 0));
    FFLab[1].SetCaption(txtGet(1952, tmpOpt[0].Value() ? 0 : 1));
    const std::string& param = host_.request().param;
    FFCombo.Clear();
    tmpFCombo.Clear();
    if (!param.empty()) {
        // The request's parameter is the record type's id as text, turned into a number and
        // rounded to a whole one.
        const auto formId = static_cast<int32_t>(std::lround(ccVal(param)));
        glFillFormList(FFCombo, formId, false);
        glFillFormList(tmpFCombo, formId, false);
        // A record type given by the request is fixed on the fields step: the list shows it but
        // cannot be changed there.
        FFCombo.SetEnabled(false);
    } else {
        // The first record type is read from position 1 of FormsTable, which is why the table must
        // hold more than one entry. Without one, id 0 is passed and stands for no form.
        const int32_t first = Head.formCount > 0 && FormsTable.size() > 1 ? FormsTable[1].id : 0;
        glFillFormList(FFCombo, first, false);
        glFillFormList(tmpFCombo, first, false);
        FFCombo.SetEnabled(true);
    }
    // The tick is cleared even when it stays hidden, so that finish() cannot open the editor on a
    // leftover value.
    TmpEditCheck.SetValue(0);
    TmpEditCheck.SetVisible(host_.request().tag == "noteditor");
    // These calls come after the record type list is filled: the first reads its chosen row to
    // build the field, group and subtotal lists, the second loads the models and the preview.
    FFComboClick();
    tmpOptClick();
}

QWidget* ReportPage::frameAt(int16_t step) {
    switch (step) {
    case 1:
        return &tmpFrame2;
    case 2:
        return &FormFieldsFrame;
    case 3:
        return &tmpFrame0;
    case 4:
        return &tmpFrame1;
    default:
        return nullptr;  // step 0: the window's choice page
    }
}

void ReportPage::stepShown(int16_t /*step*/) {
    const bool wizard = host_.useWizard();
    // An empty style shows neither box, since both conditions also need the wizard; otherwise the
    // print option decides between them.
    tmpWizMorePic0.SetVisible(tmpOpt[0].Value() && wizard);
    tmpWizMorePic1.SetVisible(tmpOpt[1].Value() && wizard);
    // The record type is asked of an empty style alone: the wizard's options
    // lie where its list would be.
    choiceClicked();
}

void ReportPage::choiceClicked() {
    // An empty style asks for its record type on the last step; the wizard
    // takes it from the fields step.
    const bool empty = !host_.useWizard();
    tmpLab[0].SetVisible(empty);
    tmpFCombo.SetVisible(empty);
}

// Checks the step just left and may redirect the window. A failed check sets the step back to the
// one left, so the user stays until a field is selected or a model chosen.
void ReportPage::nextChecks(int16_t oldStep) {
    if (oldStep == 2 && chosenFieldIds().empty()) {
        suMsgBox(txtGet(506, 1), vbInformation, "");
        host_.setStep(2);
    } else if (oldStep == 3 && tmpSelCombo.ListIndex() < 0) {
        // Without a model there is nothing to build the style from.
        suMsgBox(txtGet(1951, 4), vbInformation, "");
        host_.setStep(3);
    }
    // An empty style has no use for steps 1 to 3. Going on from step 0 arrives at step 1 and is
    // sent straight to step 4.
    if (host_.step() == 1 && !host_.useWizard()) host_.setStep(4);
    // The print option may have changed on step 1, so the caption over the field list is chosen
    // again here.
    FFLab[1].SetCaption(txtGet(1952, tmpOpt[0].Value() ? 0 : 1));
}

void ReportPage::backChecks() {
    // The way back mirrors the jump in nextChecks(): going back from step 4 arrives at step 3, and
    // an empty style is sent on to step 0.
    if (!host_.useWizard() && host_.step() == 3) host_.setStep(0);
}

void ReportPage::tmpOptClick() {
    if (building_) return;  // the set-up loads the list
    // The list is emptied before loading, so a failed load leaves no models of the other kind
    // behind. No row is then chosen, and nextChecks() holds the user on step 3.
    tmpSelCombo.Clear();
    std::vector<PrintTemplateEntry> entries;
    if (!wzLoadPrintTemplates(wzTemplateDatabasePath(), tmpOpt[1].Value(), entries)) return;
    for (const PrintTemplateEntry& e : entries) {
        tmpSelCombo.AddItem(e.name);
        tmpSelCombo.SetItemData(tmpSelCombo.NewIndex(), e.id);
    }
    if (tmpSelCombo.ListCount() > 0) {
        tmpSelCombo.SetListIndex(0);
        // Called directly so that the preview matches the first model whether or not
        // SetListIndex() raises Click.
        tmpSelComboClick();
    }
}

void ReportPage::tmpSelComboClick() {
    const int at = tmpSelCombo.ListIndex();
    if (at < 0) return;
    // A missing or unreadable picture leaves the preview as it was.
    const QImage picture(wzTemplatePicturePath(tmpSelCombo.ItemData(at)));
    if (!picture.isNull()) tmpViewPic1.SetPicture(picture);
}

// Rebuilds everything that hangs on the record type: the fields to print, the fields to group by
// and the fields to subtotal. Earlier selections and moved rows are lost, because the lists are
// filled anew.
void ReportPage::FFComboClick() {
    const int32_t formId = chosenItemData(FFCombo);
    FFList.Clear();
    glFillFieldList(FFList, formId, true, false, 0, false, false);
    tmpGroupCombo.Clear();
    // The blank first row carries id 0 and means no grouping. It is chosen again at the end, which
    // also keeps the subtotal tick disabled until a real field is picked.
    tmpGroupCombo.AddItem("");
    tmpGroupCombo.SetItemData(tmpGroupCombo.NewIndex(), 0);
    tmpSubTotalCombo.Clear();
    const int32_t fi = frFormIndex(formId);
    for (int i = 0; i < FFList.ListCount(); ++i) {
        const int32_t id = FFList.ItemData(i);
        tmpGroupCombo.AddItem(FFList.List(i));
        tmpGroupCombo.SetItemData(tmpGroupCombo.NewIndex(), id);
        // When the form is not found at a valid position, its fields are still offered for
        // grouping, but none for a subtotal, because their kind cannot be looked up.
        if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) continue;
        const int16_t kind = adFieldValueKind(FormsTable[static_cast<size_t>(fi)], id, 1);
        if (kind != kSubTotalNumber && kind != kSubTotalFormula) continue;
        tmpSubTotalCombo.AddItem(FFList.List(i));
        tmpSubTotalCombo.SetItemData(tmpSubTotalCombo.NewIndex(), id);
    }
    if (tmpSubTotalCombo.ListCount() > 0) tmpSubTotalCombo.SetListIndex(0);
    tmpGroupCombo.SetListIndex(0);
    subTotalEnabling();
}

void ReportPage::FFButtClick(int index) {
    const int at = FFList.ListIndex();
    // Button 0 moves the current row down and button 1 up; from row 2 the targets are 3 and 1. A
    // beep answers when there is no current row or MoveItem() reports failure.
    if (at < 0 || !FFList.MoveItem(at, index == 0 ? at + 1 : at - 1)) QApplication::beep();
}

void ReportPage::subTotalEnabling() {
    // Changing the tick below can raise its Click, which leads back here; the flag ends such a
    // nested call at once.
    if (enabling_) return;
    enabling_ = true;
    const int at = tmpGroupCombo.ListIndex();
    // A subtotal needs both a field to group by, with an id above 0, and at least one field in the
    // subtotal list.
    if (at >= 0) tmpCheck[0].SetEnabled(tmpGroupCombo.ItemData(at) > 0 && tmpSubTotalCombo.ListCount() > 0);
    tmpSubTotalCombo.SetEnabled(tmpCheck[0].Value() == 1 && tmpCheck[0].Enabled());
    // A disabled tick is also cleared, so choice() does not report a subtotal the user can no
    // longer switch off.
    if (!tmpCheck[0].Enabled()) tmpCheck[0].SetValue(0);
    enabling_ = false;
}

// The ids come in row order, not in the order of clicking, so moving rows with the arrow buttons
// changes the result. It is empty when no row is selected.
std::vector<int32_t> ReportPage::chosenFieldIds() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < FFList.ListCount(); ++i)
        if (FFList.item(i)->isSelected()) ids.push_back(FFList.ItemData(i));
    return ids;
}

// Gathers the state of all steps into one value without changing any control. Array members are
// looked up with find(), which works on a const page, and a missing one counts as off.
ReportStyleChoice ReportPage::choice() const {
    ReportStyleChoice c;
    c.useWizard = host_.useWizard();
    c.asForms = tmpOpt.find(1) != nullptr && tmpOpt.find(1)->Value();
    // The record type comes from the list the user was shown: the one on the fields step with the
    // wizard, the one on the last step for an empty style.
    c.formId = chosenItemData(c.useWizard ? FFCombo : tmpFCombo);
    for (int i = 0; i < FFList.ListCount(); ++i)
        if (FFList.item(i)->isSelected()) c.fields.push_back({FFList.ItemData(i), FFList.List(i)});
    c.templateId = chosenItemData(tmpSelCombo);
    c.groupId = chosenItemData(tmpGroupCombo);
    c.subTotal = tmpCheck.find(0) != nullptr && tmpCheck.find(0)->Value() == 1;
    // The field is read even when the subtotal is off, so subTotal must be consulted before this
    // id is used.
    c.subTotalId = chosenItemData(tmpSubTotalCombo);
    c.totals = tmpCheck.find(1) != nullptr && tmpCheck.find(1)->Value() == 1;
    // Row 0 stands for one column and row 2 for three.
    c.columns = tmpColCombo.ListIndex() + 1;
    c.noMargin = tmpCheck.find(2) != nullptr && tmpCheck.find(2)->Value() == 1;
    c.name = tmpNamText.Text();
    return c;
}

// Checks run from the record type to the name to the model, and only then is the style made. A
// false return means that no style was made.
bool ReportPage::finish() {
    const ReportStyleChoice c = choice();
    if (c.formId <= 0) return false;
    // A style needs a name of its own; the name box gets the focus back.
    const bool nameless = txtTrimBlanks(c.name).empty();
    // A blank name skips the test for a taken one, so the user gets a single message. The message
    // for a missing name is shown here, while cmdRefuseTakenName() deals with a taken one.
    if (nameless || cmdRefuseTakenName(wzStyleNameTaken(c.name), kNameTakenStyle)) {
        if (nameless) suMsgBox(txtGet(kNameTakenText, kStyleNameMissing), vbExclamation);
        // The zero timer sets the focus only after control is back in the event loop, so that what
        // still runs for this click cannot take it away again.
        QTimer::singleShot(0, &tmpNamText, [this] { tmpNamText.setFocus(); });
        return false;
    }
    // Only the wizard builds on a model; an empty style passes with template id 0.
    if (c.useWizard && c.templateId <= 0) {
        suMsgBox(txtGet(1951, 4), vbInformation, "");
        return false;
    }
    // A template that cannot be copied leaves the report tables as they
    // were; the page stays for another choice or Cancel.
    if (!wzMakeReportStyle(c, wzTemplateDatabasePath())) {
        host_.showStep();
        return false;
    }
    // The entry opened is the sixth from the end, so at least 6 must exist: with 8 areas it is
    // item 2, with 6 it is item 0. With fewer, the editor is not opened but the style is still
    // made.
    if (TmpEditCheck.Value() == 1 && ReportAreaList.count >= 6) {
        // The wizard's window is hidden first, so that it does not stand in front of the editor
        // while finish() is still running.
        host_.pageArea().window()->hide();
        suOpenReportEditor(ReportAreaList.items[static_cast<size_t>(ReportAreaList.count - 6)].id);
    }
    return true;
}

std::unique_ptr<WizardPage> wzReportPage(WizardHost& host) { return std::make_unique<ReportPage>(host); }
