// The form's own pages, their branch of the panel and their handlers
// (formpage.h).
#include "designer/formpage.h"

#include <QApplication>

#include <cmath>
#include <cstdlib>

#include "actions/parsslist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/dsnames.h"
#include "designer/designstate.h"
#include "designer/edimages.h"
#include "designer/kindpages.h"
#include "designer/pagecontrol.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "designer/paneldialogs.h"
#include "designer/snapgrid.h"
#include "forms/paintback.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "ui/ctlutil.h"
#include "ui/panels.h"
#include "ui/toolbar.h"
#include "views/names.h"

namespace {

// The page layout in the frames (twips): the Special page's rows start
// below the name row.
constexpr int kFpRow = kEdPageRow;
constexpr int kFpRowStep = 390;
// The first row starts one step below the name row at 150: 150 + 390 = 540.
constexpr int kFpFirstRow = 150 + kFpRowStep;
constexpr int kFpLabelWidth = 1400;
constexpr int kFpFieldLeft = 1500;
constexpr int kFpFieldWidth = 2600;
constexpr int kFpPageWidth = 7215;
// The form's event rows: the script keys and their "_use" keys.
constexpr const char* kFormEventKeys[3] = {"onsel", "onconfirm", "onadd"};
// Texts of our own: the title field's caption and the icon's caption.
constexpr int16_t kFormPageTexts = 6970;

// Rows count from 0: row 0 lies at 540 and row 3 at 540 + 3 * 390 = 1710.
int fpRowTop(int row) { return kFpFirstRow + row * kFpRowStep; }


// The list box the popup items show in.
class PopupListView final : public ParSSListView {
public:
    explicit PopupListView(ListBox& box) : box_(box) {}
    void clear() override { box_.Clear(); }
    void addLine(const std::string& text) override { box_.AddItem(text); }
    void setLineText(int32_t line, const std::string& text) override { box_.SetList(line, text); }
    void selectLine(int32_t line) override { box_.SetListIndex(line); }
    void beep() override { QApplication::beep(); }

private:
    // Not owned: the list box must outlive this view, which keeps a plain reference to it.
    ListBox& box_;
};

// Ties the page's control pointers and the popup list's view to the window: as a child of the
// window the holder is deleted with it. The class declares no Q_OBJECT, so the search in
// edFormPage has to tell it by its object name, and no other direct child of the window may be
// called "FormPage".
class FormPageHolder final : public QObject {
public:
    explicit FormPageHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FormPage")); }
    FormPage page;
    std::unique_ptr<PopupListView> view;
};

// The popup editor's current item (the list's selection).
int32_t fpCurrentItem() {
    // Goes through edFormPage, so a first call builds the page. The result is negative while no
    // line is selected, which callers have to test before they use it as an item index.
    DesignerForm& d = edDesignerForm();
    return edFormPage(d).FormPopupMenuList->ListIndex();
}

// Absolute, rounded, within 32-bit: a stored use position.
int32_t fpUsePosition(const std::string& props, const char* key) {
    // The range is tested before the cast because converting a non-finite or too large double to
    // an integer is undefined. Such values give 0, while a stored "-2" gives 2.
    const double v = ccVal(ParGet(props, key));
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int32_t>(std::abs(static_cast<int64_t>(vbRound(v))));
}


// Runs once for a window, from edFormPage. The controls are made first, then get their captions,
// and are connected last, so that building the page sets off none of the handlers below.
void fpBuildPage(DesignerForm& d, FormPageHolder& holder) {
    FormPage& f = holder.page;
    // The Special page: title field, the two folder settings, the icon.
    QWidget& special = d.PrivateFrame[1];
    f.FormTitleLab =
        edPlaceControl<Label>(special, "FormTitleLab", 0, fpRowTop(0) + 30, kFpLabelWidth);
    // This box is not made here: it belongs to the window's designer part and is moved into the
    // Special page. Qt hides a widget when its parent changes, so it has to be shown again after
    // the move.
    ComboBox& titles = d.designer->FormTitleCombo;
    titles.setParent(&special);
    titles.setObjectName(QStringLiteral("FormTitleCombo"));
    titles.Move(kFpFieldLeft, fpRowTop(0), kFpFieldWidth, kFpRow);
    titles.SetVisible(true);
    // FolderCheck1 stands above FolderCheck0 in spite of the numbers. It shows "hide_add_menu"
    // turned round: a stored 1 loads as unchecked, and unchecked is stored as 1 - 0 = 1.
    // FolderCheck0 shows "root_default_use" as it is and enables the folder button below.
    f.FolderCheck1 = edPlaceControl<CheckBox>(special, "FolderCheck1", 0, fpRowTop(1),
                                              kFpLabelWidth + kFpFieldWidth);
    f.FolderCheck0 = edPlaceControl<CheckBox>(special, "FolderCheck0", 0, fpRowTop(2),
                                              kFpLabelWidth + kFpFieldWidth);
    f.FormFolderButt = edPlaceControl<CommandButton>(special, "FormFolderButt", kFpFieldLeft,
                                                     fpRowTop(3), kFpFieldWidth + 1200);
    f.FormPicLab = edPlaceControl<Label>(special, "FormPicLab", kFpFieldLeft + kFpFieldWidth + 300,
                                         fpRowTop(0) + 30, 1500);
    // The folder button shows a folder beside the path (none while no
    // folder is chosen).
    f.FormFolderButt->SetPicture(edEditorImages().Image("rootid"));
    f.FormPic = edPlaceControl<CommandButton>(
        special, "FormPic", kFpFieldLeft + kFpFieldWidth + 300, fpRowTop(1), 495, 495);

    // The popup-menu editor.
    QWidget& popup = d.PrivateFrame[201];
    f.FormPopupButts = edPlaceControl<Toolbar>(popup, "FormPopupButts", 0, 150, 1600, 375);
    f.FormPopupButts->SetImageList(&edEditorImages());
    // The first argument is the key that ButtonClick hands to edPopupButtonClick. The same keys
    // are used for the tool tips and for enabling the buttons, so a key has to be changed in all
    // these places together.
    f.FormPopupButts->AddButton("add", "fnew");
    f.FormPopupButts->AddButton("del", "del");
    f.FormPopupButts->AddButton("up", "fup");
    f.FormPopupButts->AddButton("down", "fdown");
    // Label and list share the same place at 600; FormPopupUpdateFieldsVisiblity shows the label
    // for an empty menu and the list otherwise.
    f.FormPopupMenuLabel0 =
        edPlaceControl<Label>(popup, "FormPopupMenuLabel0", 0, 600, kFpPageWidth - 120, 2 * kFpRow);
    f.FormPopupMenuLabel0->setWordWrap(true);
    f.FormPopupMenuList =
        edPlaceControl<ListBox>(popup, "FormPopupMenuList", 0, 600, kFpFieldWidth, 1800);
    // The right column starts at 2600 + 240 = 2840, which leaves 7215 - 2840 - 120 = 4255 for the
    // name box and the check box.
    const int right = kFpFieldWidth + 240;
    f.FormPopupMenuText =
        edPlaceControl<TextBox>(popup, "FormPopupMenuText", right, 600, kFpPageWidth - right - 120);
    f.FormPopupMenuOneTimeCheck = edPlaceControl<CheckBox>(
        popup, "FormPopupMenuOneTimeCheck", right, 600 + kFpRowStep, kFpPageWidth - right - 120);
    f.FormPopupMenuButt0 = edPlaceControl<CommandButton>(popup, "FormPopupMenuButt0", right,
                                                         600 + 2 * kFpRowStep, 1800);

    // The background picture and the drop shadow on the common page.
    d.FormGrPic.Move(0, kFpFirstRow - kFpRowStep + 4 * kFpRowStep, kFpPageWidth - 120, 2 * kFpRowStep);
    d.FormGrPic.SetBorderStyle(0);
    // From here on positions count from the corner of FormGrPic, not of the page, so the whole
    // group moves and is shown with that box.
    f.FormBLabel = edPlaceControl<Label>(d.FormGrPic, "FormBLabel", 0, 30, kFpLabelWidth);
    // The two buttons together fill one field width: this one runs from 1500 to 3680, the delete
    // button from 3740 to 4100, which is 1500 + 2600.
    f.FormBackButt = edPlaceControl<CommandButton>(d.FormGrPic, "FormBackButt", kFpFieldLeft, 0,
                                                   kFpFieldWidth - 420);
    f.FormDelBack = edPlaceControl<CommandButton>(d.FormGrPic, "FormDelBack",
                                                  kFpFieldLeft + kFpFieldWidth - 360, 0, 360);
    f.FormCheck1 = edPlaceControl<CheckBox>(d.FormGrPic, "FormCheck1",
                                            kFpFieldLeft + kFpFieldWidth + 120, 0, 2400);

    // Texts.
    f.FormTitleLab->SetCaption(txtGet(kFormPageTexts, 0));
    f.FormPicLab->SetCaption(txtGet(kFormPageTexts, 1));
    f.FolderCheck1->SetCaption(txtGet(2922, 0));
    f.FolderCheck0->SetCaption(txtGet(2922, 1));
    f.FormPopupMenuLabel0->SetCaption(txtGet(4600, 1));
    f.FormPopupMenuOneTimeCheck->SetCaption(txtGet(613, 0));
    f.FormPopupMenuButt0->SetCaption(txtGet(612, 1));
    for (int i = 0; i < 4; ++i)
        f.FormPopupButts->SetToolTip(i == 0 ? "add" : i == 1 ? "del" : i == 2 ? "up" : "down",
                                     txtGet(kFormPageTexts, static_cast<int16_t>(2 + i)));
    f.FormBLabel->SetCaption(txtGet(kFormPageTexts, 6));
    f.FormBackButt->SetCaption(txtGet(1061, 0));
    f.FormDelBack->SetCaption("X");
    f.FormCheck1->SetCaption(txtGet(kFormPageTexts, 7));

    // Handlers.
    holder.view = std::make_unique<PopupListView>(*f.FormPopupMenuList);
    // The window is the context object of these connections, so they end with it. The lambdas
    // capture nothing; each handler finds the window and the page again through edDesignerForm and
    // edFormPage.
    QObject::connect(f.FormPopupButts, &Toolbar::ButtonClick, &d,
                     [](const std::string& key) { edPopupButtonClick(key); });
    QObject::connect(f.FormPopupMenuList, &ListBox::Click, &d, [] { edPopupItemClick(); });
    QObject::connect(f.FormPopupMenuText, &TextBox::Change, &d, [] { edPopupNameChanged(); });
    QObject::connect(f.FormPopupMenuOneTimeCheck, &CheckBox::Click, &d, [] { edPopupOneTimeClick(); });
    QObject::connect(f.FormPopupMenuButt0, &CommandButton::Click, &d, [] { edPopupEditScript(); });
    QObject::connect(f.FolderCheck0, &CheckBox::Click, &d, [] { edFolderCheckClick(); });
    QObject::connect(f.FolderCheck1, &CheckBox::Click, &d, [] { edFolderCheckClick(); });
    QObject::connect(f.FormFolderButt, &CommandButton::Click, &d, [] { edFormFolderClick(); });
    QObject::connect(f.FormPic, &CommandButton::Click, &d, [] { edFormIconClick(); });
    QObject::connect(f.FormBackButt, &CommandButton::Click, &d, [] { edFormBackClick(); });
    QObject::connect(f.FormDelBack, &CommandButton::Click, &d, [] { edFormDelBackClick(); });
    QObject::connect(f.FormCheck1, &CheckBox::Click, &d, [] { edPanelChanged(""); });
    // Qt sends activated when the user picks an entry, not when code changes the selection, so
    // filling the box does not write a title into the form.
    QObject::connect(&titles, &QComboBox::activated, &d, [] { edFormTitleClick(); });
}

PopupListView* popupView(DesignerForm& d) {
    // Called for its effect: it makes sure that the holder, and with it the view, exists before
    // the search. The pointer returned stays owned by the holder.
    edFormPage(d);
    auto* holder = d.findChild<FormPageHolder*>(QStringLiteral("FormPage"), Qt::FindDirectChildrenOnly);
    return holder ? holder->view.get() : nullptr;
}

// A key that the property list does not hold is passed over.
void fpSetGhosted(DesignerForm& d, const char* key, bool ghosted) {
    if (ListItem item = d.ElPropList.Item(key)) item.SetGhosted(ghosted);
}

// The form branch of loading, steps 1 to 10.
void fpLoadForm() {
    FormRec* form = edPanelForm();
    if (!form) return;
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    const std::string& p = form->props;
    // 1.
    fpSetGhosted(d, "system", true);
    // 2.
    ParSSListClass& items = edPopupMenuItems();
    // One list object serves whichever form is in the panel, so it is read anew from this form's
    // "pmenu". The fields' visibility is set last because it depends on the number of items just
    // read.
    items.InitByParSS(p, "pmenu");
    items.SetListBox(popupView(d));
    FormPopupUpdateFieldsVisiblity();
    // 3.
    fpSetGhosted(d, "onchange", false);
    d.ocLab[0].SetCaption(txtGet(1192, 4));
    d.ocLab[1].SetCaption(txtGet(1192, 5));
    // 4.
    d.AlignLab.SetEnabled(false);
    d.AlignCombo.SetVisible(false);
    d.FontButt.SetVisible(false);
    d.FontLab.SetEnabled(false);
    // The form has no font: its description would be the last element's.
    d.FontLab.SetVisible(false);
    // For a form the colour box means the back colour: fpStoreForm writes the colour of ColPic1 to
    // backColour, so the panel must not be left in its fore colour state.
    edPanelForeColour() = false;
    d.ColLab.SetCaption(txtGet(170, 1));
    // 5.
    d.NameTxt.SetText(form->name);
    edLoadChoice(d.BorderCombo, form->border, std::to_string(form->border));
    f.FormDelBack->SetEnabled(!form->backPicture.empty());
    d.ColPic1.SetBackColor(form->backColour);
    glDrawDropButton(d.ColPic1, form->backColour, true);
    // 6.
    f.FormPic->Tag = form->icon;
    // The picture is for the eye; the icon's value waits in the button's Tag, from which
    // fpStoreForm takes it.
    glSetButtonIcon(*f.FormPic, form->icon);
    // 7.
    f.FormCheck1->SetValue(form->frameStyle != 0 ? 1 : 0);
    edLoadChoice(d.posCombo[1], form->positionMode, std::to_string(form->positionMode));
    d.TranspCheck.SetValue(form->pictureOff != 0 ? 1 : 0);
    f.FormBackButt->SetCaption(txtGet(1061, 0));
    // 8.
    for (int row = 0; row < 3; ++row) {
        // Each event has two keys: the script under its own name, such as "onsel", and the choice
        // in the box under "onsel_use".
        const std::string use = std::string(kFormEventKeys[row]) + "_use";
        ComboBox& c = d.ocCombo[row];
        if (row == 2) c.SetList(0, txtGet(1194, 0));
        edLoadChoice(c, fpUsePosition(p, use.c_str()), ParGet(p, use));
        // The script has no visible field, so the button's Tag carries it until the form is
        // stored.
        d.ocButt[row].Tag = ParGet(p, kFormEventKeys[row]);
        c.SetEnabled(true);
    }
    d.ocLab[2].SetCaption(txtGet(1193, 0));
    // 9.
    f.FolderCheck1->SetValue(1 - ParGetNum(p, "hide_add_menu") != 0 ? 1 : 0);
    f.FolderCheck0->SetValue(ParGetNum(p, "root_default_use") != 0 ? 1 : 0);
    const int32_t folder = ParGetNum(p, "root_default_id");
    // The Tag holds the folder's id as text and is what gets stored; the caption shows its path
    // for reading.
    f.FormFolderButt->Tag = std::to_string(folder);
    f.FormFolderButt->SetCaption(glCaptionText(adShownFolderPath(folder)));
    // Has to follow the loading of FolderCheck0 above, whose value it reads; the rule is the same
    // as in edFolderCheckClick.
    f.FormFolderButt->SetEnabled(f.FolderCheck0->Value() == 1);
    // 10.
    fpSetGhosted(d, "tooltiptext", false);
    if (ListItem tip = d.ElPropList.Item("tooltiptext")) tip.SetText(txtGet(4600, 0));
    // The form's "scal" entry shows where the form stands in its window and
    // its "pos" entry the form's sheets: their captions say so.
    if (ListItem scal = d.ElPropList.Item("scal")) scal.SetText(txtGet(7130, 0));
    if (ListItem pos = d.ElPropList.Item("pos")) pos.SetText(txtGet(7130, 1));
    d.FormGrPic.SetVisible(true);
}

// The form branch of storing, steps 1 to 10.
void fpStoreForm() {
    FormRec* form = edPanelForm();
    if (!form) return;
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    // A reference into the record, so each ParSet below changes the form's own property text.
    std::string& p = form->props;
    // 1., 2.
    edPopupMenuItems().ApplyToParSS(p);
    form->icon = f.FormPic->Tag;
    // 3. The cleaner tells the user of any change; the box shows what is
    // stored without storing again.
    edStoreFormName(*form, cmdCleanName(d.NameTxt.Text()));
    // 4.
    form->border = static_cast<int16_t>(edChoiceValue(d.BorderCombo));
    // 5.
    const int32_t colour = d.ColPic1.BackColor();
    // The record still holds the old colour here, and the loop needs it to tell which elements
    // followed the form. When the form goes from white to grey, a white link field turns grey and
    // a red one stays red.
    if (colour != form->backColour) {
        // The count is held within the elements really there: a count of -1 gives 0, and a count
        // of 5 with 3 elements gives 3.
        const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)), form->elements.size());
        for (size_t i = 0; i < n; ++i) {
            ElementRec& el = form->elements[i];
            // The kinds made in the form's back colour (a link field, a
            // check box) keep following it; a check box left in the old
            // colour showed as a rectangle on the new one.
            if ((el.kind == ekLink || el.kind == ekFlag) && el.backColour == form->backColour) el.backColour = colour;
        }
        // Must come after the loop: set earlier, the old colour would be lost and the comparison
        // would miss the elements that followed it.
        form->backColour = colour;
    }
    // 6., 7., 8.
    form->frameStyle = static_cast<int16_t>(f.FormCheck1->Value());
    form->positionMode = static_cast<int16_t>(edChoiceValue(d.posCombo[1]));
    // Stored as -1, Visual Basic's True; loading accepts any value other than 0 as checked.
    form->pictureOff = d.TranspCheck.Value() != 0 ? -1 : 0;
    // 9.
    for (int row = 0; row < 3; ++row) {
        ParSet(p, std::string(kFormEventKeys[row]) + "_use", edChoiceText(d.ocCombo[row]));
        ParSet(p, kFormEventKeys[row], d.ocButt[row].Tag);
    }
    // 10.
    ParSet(p, "hide_add_menu", std::to_string(1 - f.FolderCheck1->Value()));
    ParSet(p, "root_default_use", std::to_string(f.FolderCheck0->Value()));
    // Written even while FolderCheck0 is off, so the chosen folder is still there when the setting
    // is switched on again.
    ParSet(p, "root_default_id", f.FormFolderButt->Tag);
}

}  // namespace

FormPage& edFormPage(DesignerForm& d) {
    if (auto* found = d.findChild<FormPageHolder*>(QStringLiteral("FormPage"), Qt::FindDirectChildrenOnly))
        return found->page;
    // The holder gets its name in its constructor, before the page is built. A call of edFormPage
    // during the building therefore finds this holder instead of starting a second page.
    auto* holder = new FormPageHolder(&d);
    fpBuildPage(d, *holder);
    return holder->page;
}

// Holds the popup items of the form in the panel between loading and storing. The handlers below
// change this list; the form's properties receive the changes when fpStoreForm calls ApplyToParSS.
ParSSListClass& edPopupMenuItems() {
    static ParSSListClass items;
    return items;
}

// Branch -1 is the form's own; the pair given here is what loads and stores it.
void edInstallFormPage() { edSetPanelBranch(-1, PanelBranch{fpLoadForm, fpStoreForm}); }

// To be called after each change in the number of items. No items show the label alone, one item
// can be deleted but not moved, and from two items on the up and down buttons work too.
void FormPopupUpdateFieldsVisiblity() {
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    const int32_t n = edPopupMenuItems().ItemN;
    f.FormPopupMenuLabel0->SetVisible(n == 0);
    for (Control* c : std::initializer_list<Control*>{f.FormPopupMenuList, f.FormPopupMenuText,
                                                      f.FormPopupMenuOneTimeCheck, f.FormPopupMenuButt0})
        c->SetVisible(n > 0);
    f.FormPopupButts->SetButtonEnabled("del", n > 0);
    f.FormPopupButts->SetButtonEnabled("up", n > 1);
    f.FormPopupButts->SetButtonEnabled("down", n > 1);
}

void edPopupButtonClick(const std::string& key) {
    ParSSListClass& items = edPopupMenuItems();
    const int32_t i = fpCurrentItem();
    if (key == "add") {
        // 1. The caption: the proposal, a blank and the next number.
        const std::string caption =
            suInputBox(txtGet(4610, 0), txtGet(4610, 1) + " " + std::to_string(items.ItemN + 1));
        // The flag tells a cancelled dialog from an empty caption, so it is read before another
        // dialog can be shown.
        if (LastDialogCancel == "1") return;
        // 2. Its script.
        bool cancelled = false;
        // The script is asked for before the item is added, so cancelling either dialog leaves the
        // list as it was.
        const std::string script = edKindDialogs().editActionScript("", "recs", cancelled);
        if (cancelled) return;
        // 3.
        items.Add(caption);
        // The new item is the last one: with 2 items before, ItemN is now 3 and the item's index
        // 2.
        items.SetPar(items.ItemN - 1, "script", script);
    } else if (key == "del") {
        items.Delete(i);
    } else if (key == "up") {
        items.MoveUp(i);
    } else if (key == "down") {
        items.MoveDown(i);
    } else {
        return;
    }
    // The buttons and fields are set for the new number of items first; then the name and the
    // check box are read again, since another item may now be the current one.
    FormPopupUpdateFieldsVisiblity();
    edPopupItemClick();
}

void edPopupItemClick() {
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    const int32_t i = f.FormPopupMenuList->ListIndex();
    if (i < 0) return;
    ParSSListClass& items = edPopupMenuItems();
    // Without the blockers, filling the two fields would count as the user's input and run
    // edPopupNameChanged and edPopupOneTimeClick, which write back into the item.
    const QSignalBlocker text(f.FormPopupMenuText), check(f.FormPopupMenuOneTimeCheck);
    f.FormPopupMenuText->SetText(items.GetPar(i, "name"));
    f.FormPopupMenuOneTimeCheck->SetValue(items.GetParL(i, "one_time") != 0 ? 1 : 0);
}

void edPopupNameChanged() {
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    const int32_t i = f.FormPopupMenuList->ListIndex();
    if (i < 0) return;
    // Renaming the item and selecting its line again must not raise Click: edPopupItemClick would
    // refill the text box while the user is typing in it.
    const QSignalBlocker list(f.FormPopupMenuList);
    edPopupMenuItems().SetPar(i, "name", f.FormPopupMenuText->Text());
    f.FormPopupMenuList->SetListIndex(i);
}

void edPopupOneTimeClick() {
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    const int32_t i = f.FormPopupMenuList->ListIndex();
    if (i < 0) return;
    edPopupMenuItems().SetPar(i, "one_time", std::to_string(f.FormPopupMenuOneTimeCheck->Value()));
}

void edPopupEditScript() {
    const int32_t i = fpCurrentItem();
    ParSSListClass& items = edPopupMenuItems();
    // The index is checked against the items as well as the list box, so that no script is read or
    // set for an item that does not exist.
    if (i < 0 || i >= items.ItemN) return;
    bool cancelled = false;
    const std::string script = edKindDialogs().editActionScript(items.GetPar(i, "script"), "recs", cancelled);
    // A cancelled dialog keeps the old script, while an empty script that was confirmed replaces
    // it.
    if (!cancelled) items.SetPar(i, "script", script);
}

// Serves both check boxes, though the button depends on FolderCheck0 alone. The folder in the
// button's Tag is left untouched.
void edFolderCheckClick() {
    FormPage& f = edFormPage(edDesignerForm());
    f.FormFolderButt->SetEnabled(f.FolderCheck0->Value() == 1);
}

void edFormFolderClick() {
    FormPage& f = edFormPage(edDesignerForm());
    const int32_t chosen =
        edKindDialogs().selectFolder(static_cast<int32_t>(ccVal(f.FormFolderButt->Tag)), "");
    // The form's record is not changed yet; the new id waits in the Tag for fpStoreForm.
    f.FormFolderButt->Tag = std::to_string(chosen);
    f.FormFolderButt->SetCaption(glCaptionText(adShownFolderPath(chosen)));
}

void edFormIconClick() {
    DesignerForm& d = edDesignerForm();
    FormPage& f = edFormPage(d);
    // 1.
    f.FormPic->Tag = edPanelDialogs().pickIcon(f.FormPic->Tag, false);
    glSetButtonIcon(*f.FormPic, f.FormPic->Tag);
    // 2., 3.
    edStorePanel();
    // Follows the storing of the panel, since until then the new icon is in the button's Tag and
    // not in the form's record.
    d.frSetFormInfo();
    d.SetFormsList();
    // The list's keys count from 0 and FormFormI from 1, so the form at position 3 has the key
    // "form2". Its line is selected again after the list was set.
    if (TreeNode node = d.FormsList.Node("form" + std::to_string(d.FormFormI - 1)))
        d.FormsList.SetSelectedItem(node);
}

namespace {

// The order matters: the grid is drawn over the background and would be covered if it came first.
void fpRepaintBack(DesignerForm& d, const FormRec& form) {
    frPaintBack(d.MainPic);
    edDrawGrid(d);
    edFormPage(d).FormDelBack->SetEnabled(!form.backPicture.empty());
}

}  // namespace

void edFormBackClick() {
    DesignerForm& d = edDesignerForm();
    FormRec* form = edPanelForm();
    if (!form) return;
    // Goes straight into the form's record, unlike the settings that wait in their controls;
    // fpStoreForm does not touch backPicture.
    form->backPicture = edKindDialogs().pickPicture(form->backPicture);
    fpRepaintBack(d, *form);
}

void edFormDelBackClick() {
    DesignerForm& d = edDesignerForm();
    FormRec* form = edPanelForm();
    if (!form) return;
    form->backPicture.clear();
    fpRepaintBack(d, *form);
}

void edFormTitleClick() {
    DesignerForm& d = edDesignerForm();
    // While the panel is being loaded the box may be changed by code, and that must not alter the
    // form's title.
    if (DesState.PanelLoading) return;
    const int32_t fi = d.FormFormI;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return;
    ComboBox& titles = d.designer->FormTitleCombo;
    if (titles.ListIndex() < 0) return;
    // The box keeps each entry's element id as item data, so the title is stored by id and not by
    // its place in the list. This is written at once; fpStoreForm leaves titleElementId alone.
    FormsTable[static_cast<size_t>(fi)].titleElementId = titles.ItemData(titles.ListIndex());
}
