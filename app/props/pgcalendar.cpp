// The calendar tabs of the folder page (4) for a folder whose view is a
// calendar: the data source and the form and fields that give the events,
// their texts and colours, the view options and the actions, kept as the
// "xcal_" keys of the folder's parameter string. A data source naming a
// folder or a stored query gives the record type and the folder for new
// records at once (CalSourceToForm).
#include "actions/recordsets.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/scriptlaunch.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "props/pglists.h"
#include "records/fieldvalues.h"
#include "records/paramtexts.h"
#include "ui/ctlutil.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "views/rootcalendar.h"
#include "ui/helpkey.h"

namespace {


// The record-set kinds a calendar can derive its record type from.
constexpr int32_t kSourceFolder = 9;
constexpr int32_t kSourceQuery = 10;
// Element kinds of date and time text fields (their "ttype").
constexpr int32_t kDateField = 3;
constexpr int32_t kTimeField = 4;
// The tooltip of "Events may be resized" while the events have no end field.
constexpr int kCalNoEndText = 8321;

// A null result means frFormIndex does not know the id. CalComboClick then goes on with an empty
// form name and title field 0, and CalKeepDateFields drops the fields from its list.
const FormRec* formById(int32_t id) {
    const int32_t at = frFormIndex(id);
    return at >= 0 ? &FormsTable[static_cast<size_t>(at)] : nullptr;
}

// 0 stands both for "nothing selected" and for the blank "no field" entry, whose item data is 0.
// Callers that must tell the two apart test ListIndex themselves.
int32_t selectedData(const ComboBox& combo) {
    return combo.ListIndex() >= 0 ? combo.ItemData(combo.ListIndex()) : 0;
}

}  // namespace

// The array indexes are fixed numbers that the handlers, initCalendar and applyCalendar use too,
// so they do not follow the order on screen. Renumbering a control here means changing it in each
// of those places. The Click handlers are connected last, after the fixed lists have been filled.
void OptionsForm::buildCalendarTabs() {
    const auto lab = [this](size_t i, QWidget* parent, int left, int top, int width) {
        RootLab[i] = new Label(parent);
        RootLab[i]->Move(left, top, width, 300);
    };
    const auto combo = [this](size_t i, QWidget* parent, int left, int top, int width) {
        CalCombo[i] = new ComboBox(parent);
        CalCombo[i]->Move(left, top, width, 315);
    };
    const auto button = [this](size_t i, QWidget* parent, int left, int top, int width) {
        CalButt[i] = new CommandButton(parent);
        CalButt[i]->Move(left, top, width, 375);
    };
    const auto check = [this](size_t i, QWidget* parent, int left, int top, int width) {
        CalCheck[i] = new CheckBox(parent);
        CalCheck[i]->Move(left, top, width, 300);
    };
    // "rootp3a": source, record type, start and end.
    QWidget* source = RootFrame3[2];
    lab(7, source, 120, 90, 6200);
    lab(9, source, 120, 510, 1500);
    button(0, source, 1700, 450, 4600);
    lab(5, source, 120, 960, 1500);
    combo(0, source, 1700, 930, 3000);
    lab(10, source, 120, 1410, 1500);
    combo(1, source, 1700, 1380, 2250);
    combo(2, source, 4050, 1380, 2250);
    lab(11, source, 120, 1860, 1500);
    combo(3, source, 1700, 1830, 2250);
    combo(4, source, 4050, 1830, 2250);
    // "rootp3b": subject, texts, colours.
    QWidget* texts = RootFrame3[3];
    lab(17, texts, 120, 150, 1500);
    combo(9, texts, 1700, 120, 3000);
    lab(13, texts, 120, 600, 1500);
    CalTF[0] = new TextBox(texts);
    CalTF[0]->Move(1700, 570, 4000, 315);
    button(1, texts, 5800, 540, 500);
    lab(20, texts, 120, 1050, 1500);
    CalTF[1] = new TextBox(texts);
    CalTF[1]->Move(1700, 1020, 4000, 315);
    button(7, texts, 5800, 990, 500);
    lab(19, texts, 120, 1500, 1500);
    button(6, texts, 1700, 1440, 2400);
    // "rootp3d": view options.
    QWidget* view = RootFrame3[5];
    check(4, view, 120, 150, 6200);
    check(0, view, 120, 540, 6200);
    lab(14, view, 120, 990, 1500);
    combo(6, view, 1700, 960, 3000);
    lab(16, view, 120, 1440, 1500);
    combo(8, view, 1700, 1410, 3000);
    // "rootp3c": actions.
    QWidget* actions = RootFrame3[4];
    lab(12, actions, 120, 150, 1500);
    combo(5, actions, 1700, 120, 2600);
    button(2, actions, 4400, 90, 1900);
    lab(15, actions, 120, 600, 1500);
    combo(7, actions, 1700, 570, 2600);
    button(3, actions, 4400, 540, 1900);
    lab(18, actions, 120, 1050, 1500);
    combo(10, actions, 1700, 1020, 2600);
    button(4, actions, 4400, 990, 1900);
    check(3, actions, 120, 1530, 6200);
    button(5, actions, 4400, 1890, 1900);
    check(2, actions, 120, 2340, 6200);
    check(1, actions, 120, 2700, 6200);

    // Captions and lists.
    const std::pair<size_t, std::pair<int, int>> captions[] = {
        {5, {3095, 2}},  {7, {3095, 0}},  {9, {3095, 1}},  {10, {3095, 3}}, {11, {3095, 4}},
        {12, {3110, 1}}, {13, {3100, 1}}, {14, {3100, 2}}, {15, {3110, 0}}, {16, {3100, 4}},
        {17, {3100, 0}}, {18, {3110, 2}}, {19, {3103, 0}}, {20, {3100, 5}}};
    for (const auto& [i, t] : captions) RootLab[i]->SetCaption(txtGet(t.first, prLine(t.second)));
    // Check 3 gets no caption here: its text contains the chosen folder, so CalCreateCaption
    // builds it once the tag of button 5 is known.
    glSetCaption(CalCheck[0], txtGet(3100, 3));
    glSetCaption(CalCheck[1], txtGet(3105, 0));
    glSetCaption(CalCheck[2], txtGet(3105, 1));
    glSetCaption(CalCheck[4], txtGet(3103, 2));
    CalButt[0]->SetCaption(txtGet(3095, 5));
    CalButt[1]->SetCaption("...");
    CalButt[7]->SetCaption("...");
    for (size_t i = 2; i <= 4; ++i) CalButt[i]->SetCaption(txtGet(3117, 0));
    CalButt[5]->SetCaption(txtGet(3117, 1) + "...");
    CalButt[6]->SetCaption(txtGet(3103, 1));
    // The position in these lists is the stored value, so entries must keep their order. Position
    // 1 is the one that enables the script button beside the list. List 10 takes just the first
    // two entries of the same text.
    for (size_t i : {5u, 7u})
        for (int k = 0; k < 3; ++k) CalCombo[i]->AddItem(txtGet(3115, prLine(k)));
    for (int k = 0; k < 2; ++k) CalCombo[10]->AddItem(txtGet(3115, prLine(k)));
    for (int k = 0; k < 5; ++k) CalCombo[6]->AddItem(txtGet(3085, prLine(k)));
    // The number has to lead the text, because applyCalendar takes the scale to store from the
    // entry's text: the entry for 15 is stored as "15".
    for (int n : {1, 2, 3, 5, 10, 15, 20, 30, 60, 120})
        CalCombo[8]->AddItem(std::to_string(n) + " " + txtGet(3090, prLine(n == 1 ? 1 : 0)));

    for (int i = 0; i < 8; ++i)
        connect(CalButt[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { CalButtClick(i); });
    for (int i = 0; i < 5; ++i)
        connect(CalCheck[static_cast<size_t>(i)], &CheckBox::Click, this, [this, i] { CalCheckClick(i); });
    // Lists 6, 8 and 9 have no handler, as nothing else on the tabs depends on them; applyCalendar
    // reads their selection.
    for (int i : {0, 1, 2, 3, 4, 5, 7, 10})
        connect(CalCombo[static_cast<size_t>(i)], &ComboBox::Click, this, [this, i] { CalComboClick(i); });
}

// Fills the tabs from the stored keys. The order matters: the tag of list 0 before its selection,
// the action positions before the enabling rules, and the record type before the check in step 8
// whether there is one.
void OptionsForm::initCalendar() {
    const std::string props = RootNow.props;
    // 1.
    if (data.SetFocusOnCalendarTab) data.MainTabSelectedInd = 2;
    // The request to open on this tab counts for one opening, so it is cleared as soon as it has
    // been used.
    data.SetFocusOnCalendarTab = false;
    // 2. The selection runs the record-type handler, which finds the tag
    // equal to the choice and fills the field lists from the stored keys.
    CalCombo[0]->Tag = std::to_string(ParGetNum(props, "xcal_form"));
    // With the flag set the type handler returns before it reads the list, so emptying the list
    // cannot pass for a change from the stored type to type 0 and bring up the question.
    CalRestoring = true;
    CalCombo[0]->Clear();
    CalRestoring = false;
    glFillFormList(*CalCombo[0], ParGetNum(props, "xcal_form"), false);
    // 3., 4.
    CalButt[0]->Tag = ParGet(props, "xcal_recs");
    CalButt[0]->SetCaption(tfParamValueText(125, CalButt[0]->Tag));
    CalTF[0]->SetText(ParGet(props, "xcal_body"));
    CalTF[1]->SetText(ParGet(props, "xcal_body2"));
    // 5.
    const auto box = [&props](CheckBox& c, const char* key) { c.SetValue(ParGetNum(props, key) == 1 ? 1 : 0); };
    box(*CalCheck[0], "xcal_showdates");
    box(*CalCheck[4], "xcal_hideviewswitch");
    prSelectPosition(*CalCombo[6], ParGetNum(props, "xcal_defview"));
    box(*CalCheck[1], "xcal_dragmove");
    box(*CalCheck[2], "xcal_dragresize");
    box(*CalCheck[3], "xcal_create");
    // The tag holds the folder id as text. It must be set before CalCheckClick(3) below, which
    // builds the caption of check 3 from it.
    CalButt[5]->Tag = std::to_string(ParGetNum(props, "xcal_create_root"));
    prSelectPosition(*CalCombo[7], ParGetNum(props, "xcal_actright"));
    prSelectPosition(*CalCombo[5], ParGetNum(props, "xcal_actdouble"));
    prSelectPosition(*CalCombo[10], ParGetNum(props, "xcal_actdrag"));
    CalButt[3]->Tag = ParGet(props, "xcal_actright_s");
    CalButt[2]->Tag = ParGet(props, "xcal_actdouble_s");
    CalButt[4]->Tag = ParGet(props, "xcal_actdrag_s");
    // The enabling rules, also where a value was already shown.
    for (int i : {5, 7, 10}) CalComboClick(i);
    CalCheckClick(3);
    // 6.
    CalCreateCaption();
    // 7. An absent or unlisted scale selects nothing.
    CalCombo[8]->SetListIndex(-1);
    glSelectComboNumber(*CalCombo[8], ccVal(ParGet(props, "xcal_timescale")));
    // 8. A new calendar: derive the record type from the source and store
    // the derived settings at once.
    if (CalCombo[0]->ListIndex() < 0) {
        CalSourceToForm();
        data.MainTabSelectedInd = 2;
        if (CalCombo[0]->ListIndex() >= 0) ApplyPage();
    }
}

// Lists 5, 7 and 10 switch their script buttons, and 1 to 4 recheck whether events can be resized.
// List 0, the record type, goes on below the switch and rebuilds the field lists. The init and
// deriving code also calls this directly, where a selection may not have raised Click.
void OptionsForm::CalComboClick(int index) {
    switch (index) {
    // Disabling the button leaves its script in the tag, so the script is still there when
    // position 1 is chosen again.
    case 5: CalButt[2]->SetEnabled(CalCombo[5]->ListIndex() == 1); return;
    case 7: CalButt[3]->SetEnabled(CalCombo[7]->ListIndex() == 1); return;
    case 10: CalButt[4]->SetEnabled(CalCombo[10]->ListIndex() == 1); return;
    case 0: break;
    case 1:
    case 2:
    case 3:
    case 4: CalResizeRule(); return;
    default: return;
    }
    // The record type. 1.
    if (CalRestoring) return;
    // 2.
    const int32_t prev = static_cast<int32_t>(ccValLng(CalCombo[0]->Tag));
    const int32_t cur = selectedData(*CalCombo[0]);
    const bool changed = prev != cur;
    // 3.
    if (changed && !CalFormByProgram) {
        // No and Cancel both count as a refusal. The tag has not been touched yet, so the old type
        // can be selected again; if it is not in the list, for example 0 on a new calendar,
        // nothing stays selected.
        if (suMsgBox(txtGet(3120, 0), vbYesNoCancel | vbQuestion) != vbYes) {
            CalRestoring = true;
            if (!glSelectByItemData(*CalCombo[0], prev)) CalCombo[0]->SetListIndex(-1);
            CalRestoring = false;
            return;
        }
    }
    const std::string& props = RootNow.props;
    // 4.
    CalCombo[1]->Clear();
    CalCombo[9]->Clear();
    // Lists 2 to 4 get a blank entry with data 0, because times and end date are optional. List 1
    // gets none: an event needs a start date.
    for (size_t i = 2; i <= 4; ++i) {
        CalCombo[i]->Clear();
        CalCombo[i]->AddItem("");
        CalCombo[i]->SetItemData(0, 0);
        CalCombo[i]->SetListIndex(0);
    }
    // 5.
    const char* keys[5] = {nullptr, "xcal_date1", "xcal_time1", "xcal_date2", "xcal_time2"};
    for (size_t i = 1; i <= 4; ++i) {
        // The stored ids are passed even after a change of type. In that case the loop in step 6
        // makes the selection from the new form's own fields.
        glFillFieldList(*CalCombo[i], cur, true, true, ParGetNum(props, keys[i]), false, false);
        CalKeepDateFields(static_cast<int>(i));
    }
    // Without a blank entry, the first date field stands in when the stored one was not found. The
    // list stays unselected when the form has no date field.
    if (CalCombo[1]->ListIndex() < 0 && CalCombo[1]->ListCount() > 0) CalCombo[1]->SetListIndex(0);
    // 6. A new type: the last date and time fields of the form.
    bool dateFound = false;
    const FormRec* form = formById(cur);
    if (changed) {
        CalTF[0]->SetText("");
        CalTF[1]->SetText("");
        if (form) {
            // There is no break, so later elements override earlier ones. With date fields 4 and
            // 9, start and end both end up on 9, and CalResizeRule then sees no end of its own.
            // The bound takes the smaller of elementCount and the real vector size.
            for (int32_t k = 0; k < form->elementCount && k < static_cast<int32_t>(form->elements.size()); ++k) {
                const ElementRec& e = form->elements[static_cast<size_t>(k)];
                const int32_t type = ParGetNum(e.props, "ttype");
                if (type == kDateField) {
                    glSelectByItemData(*CalCombo[1], e.id);
                    glSelectByItemData(*CalCombo[3], e.id);
                    dateFound = true;
                } else if (type == kTimeField) {
                    glSelectByItemData(*CalCombo[2], e.id);
                    glSelectByItemData(*CalCombo[4], e.id);
                }
            }
        }
        glFillFieldList(*CalCombo[9], cur, true, false, form ? form->titleElementId : 0, false, false);
    } else {
        glFillFieldList(*CalCombo[9], cur, true, false, ParGetNum(props, "xcal_subject"), false, false);
        // With an unchanged type the user has already settled the fields, so the warning of step 8
        // is skipped.
        dateFound = true;
    }
    // 7.
    CalCombo[0]->Tag = std::to_string(cur);
    CalFormByProgram = false;
    CalResizeRule();
    // 8.
    if (dateFound) return;
    const std::string name = form ? form->name : std::string();
    // While the type is being derived, the data source is what led to the unsuitable form, so the
    // message names the source and offers to choose another. Yes runs the source button's handler
    // from within this call. A type picked by hand gets a plain warning.
    if (CalDeriving) {
        std::string message = glMsgArg(txtGet(3240, 0), std::string_view(name));
        glReplace(message, "[*1]", CalButt[0]->Caption());
        message += "\r\n" + txtGet(3240, 1);
        if (suMsgBox(message, vbYesNoCancel | vbQuestion) == vbYes) CalButtClick(0);
    } else {
        suMsgBox(glMsgArg(txtGet(3240, 2), std::string_view(name)), vbExclamation);
    }
}

// Derives the record type from the first record the source yields and selects it in list 0, whose
// handler refills the fields. The folder of that record becomes the folder for new records.
void OptionsForm::CalSourceToForm() {
    // 1. Only a folder or a stored query names records of a known type.
    const int32_t kind = static_cast<int32_t>(ccVal(CalButt[0]->Tag));
    if (kind != kSourceFolder && kind != kSourceQuery) return;
    // 2.
    CalDeriving = true;
    // The source is resolved with no current record, which the id -1 expresses.
    RecordRec none;
    none.id = -1;
    const std::vector<int32_t> ids = bbResolveRecordSetIds(CalButt[0]->Tag, none, VarFrame{});
    if (ids.empty()) {
        // 3. The handler asks, since the program did not choose.
        if (CalCombo[0]->ListIndex() < 0 && CalCombo[0]->ListCount() > 0) CalCombo[0]->SetListIndex(0);
        CalDeriving = false;
        return;
    }
    // 4.
    RecordRec record;
    neLoadAdRec(ids.front(), record, false, false);
    for (int i = 0; i < CalCombo[0]->ListCount(); ++i) {
        // A record type that is not offered in the list leaves the type and the folder for new
        // records as they were.
        if (CalCombo[0]->ItemData(i) != record.formId) continue;
        CalFormByProgram = true;
        // Selecting the entry that is already current may raise no Click, so the handler is called
        // directly to refill the field lists.
        if (CalCombo[0]->ListIndex() == i) CalComboClick(0);
        else CalCombo[0]->SetListIndex(i);
        // Cleared here as well, in case the handler did not get as far as its own reset.
        CalFormByProgram = false;
        CalButt[5]->Tag = std::to_string(adRecordFolderId(record));
        CalCreateCaption();
        break;
    }
    CalDeriving = false;
}

// Choices wait in the button tags and text boxes until applyCalendar stores them. The colour rules
// of button 6 are the exception: they are edited in RootNow.props itself, and applyCalendar has no
// line for them.
void OptionsForm::CalButtClick(int index) {
    CommandButton& b = *CalButt[static_cast<size_t>(index)];
    switch (index) {
    case 0: {
        std::string context;
        std::string label = txtGet(3095, 0);
        // F1 in its choosers opens the page of the calendar's settings.
        const HelpTopicScope help("folderprops.htm#calendar");
        b.Tag = paramPickHooks().pickParamValue(125, b.Tag, "", context, label);
        b.SetCaption(tfParamValueText(125, b.Tag));
        // Runs after each return from the chooser, whether or not the tag has changed.
        CalSourceToForm();
        break;
    }
    case 1:
    case 7: {
        TextBox& text = *CalTF[index == 1 ? 0 : 1];
        text.SetText(suEditTextFormula(text.Text(), selectedData(*CalCombo[0]), ""));
        break;
    }
    case 2:
    case 3:
    case 4: b.Tag = suEditActionScript(b.Tag, ""); break;
    case 5:
        b.Tag = std::to_string(suSelectFolder(static_cast<int32_t>(ccValLng(b.Tag)), "", true, false, ""));
        CalCreateCaption();
        break;
    case 6: suEditColorRules(RootNow.props, "1", selectedData(*CalCombo[0]), true); break;
    default: break;
    }
}

// Relies on list 0 already showing the new type, as the form is looked up from its selection.
void OptionsForm::CalKeepDateFields(int index) {
    // Start and end lists 1 and 3 offer the form's date fields, 2 and 4 its
    // time fields: any other field gives no place in the calendar. The
    // empty entry of "no field" stays.
    ComboBox& list = *CalCombo[static_cast<size_t>(index)];
    const FormRec* form = formById(selectedData(*CalCombo[0]));
    const int16_t wanted = index == 1 || index == 3 ? kValueDate : kValueTime;
    // Runs backwards because removing an entry shifts the ones after it.
    for (int k = list.ListCount() - 1; k >= 0; --k) {
        const int32_t id = list.ItemData(k);
        if (id == 0) continue;
        if (!form || adFieldValueKind(*form, id, 1) != wanted) list.RemoveItem(k);
    }
}

void OptionsForm::CalResizeRule() {
    // An event is resized by moving its end: without an end field of its
    // own (an end date or end time other than the start's) there is none.
    const int32_t startDate = selectedData(*CalCombo[1]);
    const int32_t startTime = selectedData(*CalCombo[2]);
    const int32_t endDate = selectedData(*CalCombo[3]);
    const int32_t endTime = selectedData(*CalCombo[4]);
    // Either part is enough. Start date 5 and time 6 with end date 5 and time 7 have an own end
    // through the time; with end time 6, or a blank one, they have none.
    const bool ownEnd = (endDate != 0 && endDate != startDate) || (endTime != 0 && endTime != startTime);
    // Only the enabling changes: the tick keeps its value, and applyCalendar stores that value.
    CalCheck[2]->SetEnabled(ownEnd);
    CalCheck[2]->setToolTip(ownEnd ? QString() : codecToQString(txtGet(kCalNoEndText, 0)));
}

void OptionsForm::CalCheckClick(int index) {
    if (index != 3) return;
    CalButt[5]->SetEnabled(CalCheck[3]->Value() == 1);
    CalCreateCaption();
}

// Must run after each change of the tag of button 5, because the caption shows the folder that the
// tag names.
void OptionsForm::CalCreateCaption() {
    glSetCaption(CalCheck[3], txtGet(3105, 2) + " (" + txtGet(3117, 1) + ": " +
                                  tfParamValueText(101, CalButt[5]->Tag) + ")");
}

// Writes the controls back into RootNow.props. Returns false, with nothing written, when no record
// type is selected.
bool OptionsForm::applyCalendar() {
    // 1.
    if (CalCombo[0]->ListIndex() < 0) return false;
    std::string& props = RootNow.props;
    // 2.
    ParSet(props, "xcal_form", std::to_string(selectedData(*CalCombo[0])));
    ParSet(props, "xcal_recs", CalButt[0]->Tag);
    ParSet(props, "xcal_date1", prItemDataText(*CalCombo[1], props, "xcal_date1"));
    ParSet(props, "xcal_time1", prItemDataText(*CalCombo[2], props, "xcal_time1"));
    ParSet(props, "xcal_date2", prItemDataText(*CalCombo[3], props, "xcal_date2"));
    ParSet(props, "xcal_time2", prItemDataText(*CalCombo[4], props, "xcal_time2"));
    ParSet(props, "xcal_subject", prItemDataText(*CalCombo[9], props, "xcal_subject"));
    ParSet(props, "xcal_body", CalTF[0]->Text());
    ParSet(props, "xcal_body2", CalTF[1]->Text());
    ParSet(props, "xcal_showdates", std::to_string(CalCheck[0]->Value()));
    ParSet(props, "xcal_defview", prPositionText(*CalCombo[6], props, "xcal_defview"));
    ParSet(props, "xcal_dragmove", std::to_string(CalCheck[1]->Value()));
    ParSet(props, "xcal_dragresize", std::to_string(CalCheck[2]->Value()));
    ParSet(props, "xcal_hideviewswitch", std::to_string(CalCheck[4]->Value()));
    ParSet(props, "xcal_create", std::to_string(CalCheck[3]->Value()));
    ParSet(props, "xcal_create_root", CalButt[5]->Tag);
    ParSet(props, "xcal_actright", prPositionText(*CalCombo[7], props, "xcal_actright"));
    ParSet(props, "xcal_actdouble", prPositionText(*CalCombo[5], props, "xcal_actdouble"));
    ParSet(props, "xcal_actdrag", prPositionText(*CalCombo[10], props, "xcal_actdrag"));
    // With no scale selected "0" is stored. The entries start at 1, so at the next opening nothing
    // is selected again.
    const std::string scale =
        CalCombo[8]->ListIndex() >= 0 ? std::to_string(ccValLng(CalCombo[8]->Text())) : std::string("0");
    ParSet(props, "xcal_timescale", scale);
    // The scripts are stored whatever positions the action lists have, so switching an action away
    // from its script does not lose the script.
    ParSet(props, "xcal_actright_s", CalButt[3]->Tag);
    ParSet(props, "xcal_actdouble_s", CalButt[2]->Tag);
    ParSet(props, "xcal_actdrag_s", CalButt[4]->Tag);
    // 3.
    xCalDefViewSet = false;
    return true;
}
