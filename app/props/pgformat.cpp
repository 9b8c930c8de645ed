// The format editor page (5): one tab per kind of format, a list of
// examples, a test value and the format applied to it as the user types;
// the rule-set tab lists a form's fields to build a record template.
#include <QDate>
#include <QTime>

#include "core/datetext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/pickers.h"
#include "formula/formatstring.h"
#include "persist/lookups.h"
#include "props/optionsform.h"
#include "records/fieldvalues.h"
#include "ui/ctlutil.h"
#include "ui/uitext.h"

namespace {

// The kind's test value, put in when its tab opens.
std::string testValue(int32_t kind) {
    // The cases follow the tab numbers, so kind 0, the math tab, takes the default. Date and time
    // are read from the clock when the tab opens.
    switch (kind) {
    case 1: return glShortDateText(QDate::currentDate());
    case 2: return ieTimeText(QTime::currentTime().hour(), QTime::currentTime().minute(), QTime::currentTime().second());
    case 3: return "1";
    case 4: return "Hello World!";
    case 5: return "0";
    default: return "12345.6789";
    }
}

// The tab of a format by its first four letters.
std::string tabOfFormat(const std::string& format) {
    // The position in the list is the tab number: a format starting with "bool" gives "form3". The
    // match is case-sensitive, and an empty, short or unknown format lands on form0.
    const std::string kind = format.substr(0, 4);
    const char* kinds[] = {"math", "date", "time", "bool", "text", "rset"};
    for (int i = 0; i < 6; ++i)
        if (kind == kinds[i]) return "form" + std::to_string(i);
    return "form0";
}

}  // namespace

void OptionsForm::buildFormatPage() {
    for (size_t i = 0; i < 3; ++i) FormatLab[i] = new Label(&FormatFrame);
    for (size_t i = 0; i < 2; ++i) FormatPic[i] = new PicBox(&FormatFrame);
    FormatPic[0]->Move(120, 60, 6200, 300);
    FormatText.Move(120, 420, 6200, 315);
    FormatLab[1]->Move(120, 840, 3300, 300);
    FormatExList.Move(120, 1140, 3300, 1860);
    FormatPic[1]->Move(3600, 840, 2720, 300);
    FormatLab[0]->Move(3600, 1200, 2720, 300);
    FTestText.Move(3600, 1500, 2720, 315);
    FormatLab[2]->Move(3600, 1950, 2720, 300);
    FormatSampleText.Move(3600, 2250, 2720, 315);
    FormatSampleText.SetLocked(true);
    connect(&FormatExList, &ListBox::Click, this, [this] { FormatExListClick(); });
    connect(&FormatExList, &QListWidget::itemDoubleClicked, this, [this] { FormatExListDblClick(); });
    // The format and the test value share one handler, so a change to either recomputes the
    // sample.
    connect(&FormatText, &TextBox::Change, this, [this] { FormatTextChange(); });
    connect(&FTestText, &TextBox::Change, this, [this] { FormatTextChange(); });
}

// Types 1 and 2 offer all six tabs and types 3 to 5 a single one (type 4 gives just form2, the
// time tab); another type adds none. Type 1 opens the tab that suits the stored format, the others
// open their first tab.
void OptionsForm::initFormat() {
    ApplyButt.SetEnabled(false);
    setWindowTitle(uiToWidget(txtGet(1590, 0)));
    const int16_t type = data.FormatType;
    for (int kind = 0; kind < 6; ++kind) {
        const bool wanted = type == 1 || type == 2 || (type == 3 && kind == 1) || (type == 4 && kind == 2) ||
                            (type == 5 && kind == 3);
        if (wanted) MainTab.AddTab("form" + std::to_string(kind), txtGet(1590, static_cast<int16_t>(kind + 1)));
    }
    HelpButt.SetVisible(true);
    if (MainTab.TabCount() == 0) return;
    const std::string key = type == 1 ? tabOfFormat(data.FormatFrameTag) : MainTab.TabKey(0);
    // When the wanted tab is already selected, its handler is called directly instead of relying
    // on a change of selection.
    if (MainTab.SelectedKey() == key) MainTabClick();
    else MainTab.SetSelectedKey(key);
    data.MainTabSelectedInd = 0;
}

void OptionsForm::FormatTab(int32_t kind) {
    const std::vector<std::string> examples = txtSplit(txtGet(1592, static_cast<int16_t>(kind)), "\r\n");
    FormatExList.Clear();
    if (kind == 5) {
        // Entry 0 of FormsTable is passed over here and in the range check below, so usable forms
        // start at index 1. A pick that resolves to no such form leaves the list empty and
        // FormatText as it was.
        const int32_t firstId = FormsTable.size() > 1 ? FormsTable[1].id : 0;
        const int32_t formId = suPickForm(firstId, "", txtGet(1591, 0));
        const int32_t at = frFormIndex(formId);
        if (at >= 1 && static_cast<size_t>(at) < FormsTable.size()) {
            const FormRec& form = FormsTable[static_cast<size_t>(at)];
            for (const ElementRec& element : neFormElements(form)) {
                if (adFieldValueKind(form, element.id, 0) <= 0) continue;
                // The first usable field starts the template: a field called Name gives "rset
                // |Name|, ", unless a record template is already stored, which is then kept. The
                // caret goes to the end, where double-clicked fields are then inserted.
                if (FormatExList.ListCount() == 0) {
                    const std::string& current = data.FormatFrameTag;
                    FormatText.SetText(current.rfind("rset", 0) == 0 ? current : "rset |" + element.name + "|, ");
                    FormatText.SetSelStart(static_cast<int>(FormatText.Text().size()));
                }
                FormatExList.AddItem(element.name);
            }
        }
        if (FormatExList.ListCount() > 0) FormatExList.SetListIndex(0);
    } else {
        FormatExList.AddItem(txtGet(1595, 1));
        // Rows 0 and 1 have fixed meanings in FormatExListClick, the empty and the stored format,
        // so the examples must come after them.
        FormatExList.AddItem(txtGet(1595, 2) + " " + data.FormatFrameTag);
        for (const std::string& example : examples)
            if (!example.empty()) FormatExList.AddItem(example);
        FormatExList.SetListIndex(1);
    }
    FormatExListClick();
    FormatFrame.SetVisible(true);
    FormatLab[1]->SetCaption(txtGet(1591, 1));
    FTestText.SetText(testValue(kind));
    if (kind == 5) FormatLab[1]->SetCaption(txtGet(1591, 2));
}

// Row 1 takes its format from FormatFrameTag because the row text also carries a label. On the
// record tab a single click does nothing, so that picking a field does not overwrite the template.
void OptionsForm::FormatExListClick() {
    if (MainTab.SelectedKey() == "form5") return;
    const int at = FormatExList.ListIndex();
    if (at < 0) return;
    if (at == 0) FormatText.SetText("");
    else if (at == 1) FormatText.SetText(data.FormatFrameTag);
    else FormatText.SetText(FormatExList.List(at));
}

// Works only on form5, the reverse of the single click: a field called Name goes in at the caret
// as |Name|.
void OptionsForm::FormatExListDblClick() {
    if (MainTab.SelectedKey() != "form5") return;
    const int at = FormatExList.ListIndex();
    if (at < 0) return;
    txtInsertAtCaret(FormatText, "|" + FormatExList.List(at) + "|");
}

void OptionsForm::FormatTextChange() {
    FormatSampleText.SetText(tfApplyFormat(FTestText.Text(), FormatText.Text()));
}

// Until this runs, typing changes FormatText and the sample but not the stored format, so row 1
// can still bring that back.
void OptionsForm::applyFormat() { data.FormatFrameTag = FormatText.Text(); }
