// The image-field page (6): JPEG conversion and scaling of pictures loaded
// into an image element; and the sheet page (20): name, own background
// colour, show-by-rule and script of one sheet of the designed form.
#include <QButtonGroup>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/datepick.h"
#include "dialogs/dlgutil.h"
#include "dialogs/optpages.h"
#include "dialogs/scriptlaunch.h"
#include "props/optionsform.h"
#include "records/rulesets.h"
#include "core/vbnum.h"
#include "ui/geometry.h"
#include "ui/numbox.h"
#include "ui/panels.h"
#include "ui/uitext.h"

// ---- Image field (page 6) -------------------------------------------------

void OptionsForm::buildImagePage() {
    for (size_t g = 0; g < 2; ++g) {
        ImPic[g] = new PicBox(&ImageFieldFrame);
        // The two headings start at 120 and 3320, so each 3000-wide box leaves a gap of 200 before
        // the next column.
        ImPic[g]->Move(120 + static_cast<int>(g) * 3200, 60, 3000, 300);
    }
    // Two groups of options on one panel: each group is exclusive on its own.
    auto* jpegGroup = new QButtonGroup(this);
    auto* sizeGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 3; ++i) {
        JPEGOption[i] = new QRadioButton(&ImageFieldFrame);
        SizeOption[i] = new QRadioButton(&ImageFieldFrame);
        jpegGroup->addButton(JPEGOption[i]);
        sizeGroup->addButton(SizeOption[i]);
        // Rows fall at 420, 780 and 1140. These are plain Qt buttons whose setGeometry takes
        // pixels, hence the conversion that the Move calls do without.
        const int top = uiTwipsToPx(420 + static_cast<int>(i) * 360);
        JPEGOption[i]->setGeometry(uiTwipsToPx(240), top, uiTwipsToPx(2800), uiTwipsToPx(300));
        SizeOption[i]->setGeometry(uiTwipsToPx(3440), top, uiTwipsToPx(2800), uiTwipsToPx(300));
        const int code = static_cast<int>(i);
        connect(JPEGOption[i], &QRadioButton::toggled, this, [this, code](bool on) {
            // Qt emits toggled for the button switched off as well as for the one switched on;
            // without this test the old option's code could overwrite the new one in the Tag.
            if (on) JPEGOptionClick(code);
        });
        connect(SizeOption[i], &QRadioButton::toggled, this, [this, code](bool on) {
            if (on) SizeOptionClick(code);
        });
    }
    ImLabel0.Move(3440, 1620, 2800, 300);
    ImSizeText.Move(3440, 1950, 1200, 315);
    connect(&ImSizeText, &TextBox::Change, this, [this] { glNumKeyFilter(ImSizeText, true, 10, 2000); });
}

// Needs buildImagePage to have run, since the option buttons and ImPic boxes are created there.
void OptionsForm::initImageField() {
    setWindowTitle(uiToWidget(txtGet(152, 0)));
    MainTab.AddTab("imf_props", txtGet(152, 1));
    ApplyButt.SetEnabled(false);
    // The caller's codes choose the options; their handlers record them.
    const auto pick = [](std::array<QRadioButton*, 3>& group, int16_t code) {
        // A code outside 0 to 2 falls back to the first option: -1 or 5 both check button 0.
        const size_t at = code >= 0 && code <= 2 ? static_cast<size_t>(code) : 0;
        group[at]->setChecked(true);
    };
    ImPic[0]->Tag = ImPic[1]->Tag = "";
    pick(JPEGOption, data.imJpegCode);
    pick(SizeOption, data.imSizeCode);
    // The handlers are also called directly, because setChecked on a button already checked emits
    // no toggled and the Tag cleared above would stay empty. The range test matches the one in
    // pick, so Tag and button agree.
    JPEGOptionClick(data.imJpegCode >= 0 && data.imJpegCode <= 2 ? data.imJpegCode : 0);
    SizeOptionClick(data.imSizeCode >= 0 && data.imSizeCode <= 2 ? data.imSizeCode : 0);
    ImSizeText.SetText(data.imSizeText);
}

// The Tag of the heading box is the store for the choice; applyImageField reads it from there and
// never looks at the buttons.
void OptionsForm::JPEGOptionClick(int i) { ImPic[0]->Tag = std::to_string(i); }

void OptionsForm::SizeOptionClick(int i) {
    ImPic[1]->Tag = std::to_string(i);
    // The size text can be edited with the third option alone; codes 0 and 1 leave it greyed but
    // keep its content.
    ImSizeText.SetEnabled(i == 2);
    if (i == 2) suSetFocus(&ImSizeText);
}

void OptionsForm::applyImageField() {
    // The Tags hold "0", "1" or "2" once initImageField has run, so the narrowing to 16 bits loses
    // nothing.
    data.imJpegCode = static_cast<int16_t>(ccValLng(ImPic[0]->Tag));
    data.imSizeCode = static_cast<int16_t>(ccValLng(ImPic[1]->Tag));
    // Copied whatever the size option is, so a text typed under option 2 survives a later switch
    // to option 0 or 1.
    data.imSizeText = ImSizeText.Text();
}

// ---- Sheet properties (page 20) -------------------------------------------

void OptionsForm::buildSheetPage() {
    for (size_t i = 0; i < 2; ++i) {
        SheetPropCheck[i] = new CheckBox(&SheetPropFrame);
        SheetPropButt[i] = new CommandButton(&SheetPropFrame);
        SheetPropLab[i] = new Label(&SheetPropFrame);
        SheetPropCheck[i]->SetIndex(static_cast<int>(i));
        SheetPropButt[i]->SetIndex(static_cast<int>(i));
        // Both boxes share one handler without an index, as it works out the visibility for the
        // two of them each time.
        connect(SheetPropCheck[i], &CheckBox::Click, this, [this] { SheetPropCheckClick(); });
        const int index = static_cast<int>(i);
        connect(SheetPropButt[i], &CommandButton::Click, this, [this, index] { SheetPropButtClick(index); });
    }
    SheetPropLab[0]->Move(120, 180, 1200, 300);
    SheetPropText.Move(1400, 150, 4800, 315);
    SheetPropCheck[0]->Move(120, 720, 4000, 300);
    SheetPropPic.Move(4400, 690, 900, 360);
    SheetPropCheck[1]->Move(120, 1260, 4400, 300);
    SheetPropButt[0]->Move(4600, 1230, 1600, 375);
    SheetPropLab[1]->Move(120, 1860, 4400, 300);
    SheetPropButt[1]->Move(4600, 1830, 1600, 375);
    connect(&SheetPropPic, &PicBox::Click, this, [this] { SheetPropPicClick(); });
}

// Finds the edited sheet, or gives nullptr when the slot or sheet number does not fit. The pointer
// leads into FormsTable, which keeps ownership; use it at once and don't hold it over anything
// that may resize the table or the form's sheets.
SheetRec* OptionsForm::sheet() {
    const int32_t slot = data.designFormSlot;
    // Slots count from 1, so 0 means no form here, while the sheet number below counts from 0.
    if (slot < 1 || static_cast<size_t>(slot) >= FormsTable.size()) return nullptr;
    FormRec& form = FormsTable[static_cast<size_t>(slot)];
    const int32_t n = data.sheetNumber;
    // Both limits are needed: sheetCount says how many sheets are in use, the vector's size how
    // many exist. With sheetCount 3 and five entries, numbers 0 to 2 pass.
    if (n < 0 || n >= form.sheetCount || static_cast<size_t>(n) >= form.sheets.size()) return nullptr;
    return &form.sheets[static_cast<size_t>(n)];
}

void OptionsForm::initSheet() {
    SheetRec* s = sheet();
    // Runs before the null test, so the window gets a title, with an empty name, even when there
    // is no sheet.
    setWindowTitle(uiToWidget(glMsgArg(txtGet(5600, 0), s ? s->name : std::string())));
    // Without a sheet of the designed form the page stays empty.
    if (!s) return;
    MainTab.AddTab("sheet_prop", txtGet(5610, 0));
    // The slot needs no second check, because sheet() returned a record only after testing it.
    const std::string& props = FormsTable[static_cast<size_t>(data.designFormSlot)].props;
    // The sheet number is the suffix of every key: sheet 2 uses "sheet_col_use2", "sheet_col2" and
    // so on. applySheet must build the same names.
    const std::string n = std::to_string(data.sheetNumber);
    SheetPropCheck[0]->SetValue(ParGetNum(props, "sheet_col_use" + n) == 1 ? 1 : 0);
    glDrawDropButton(SheetPropPic, ParGetNum(props, "sheet_col" + n), true);
    SheetPropCheck[1]->SetValue(ParGetNum(props, "sheet_rule_use" + n) == 1 ? 1 : 0);
    // The rule and script texts wait in the buttons' Tags; the editors change them there and
    // applySheet writes them to the form.
    SheetPropButt[0]->Tag = ParGet(props, "sheet_rule" + n);
    SheetPropButt[1]->Tag = ParGet(props, "sheet_script" + n);
    SheetPropText.SetText(s->name);
    // Called directly so that the colour box and rule button match the ticks even if setting the
    // values raised no click.
    SheetPropCheckClick();
}

// Hiding a control discards nothing: the colour and rule stay in it and reappear when the box is
// ticked again.
void OptionsForm::SheetPropCheckClick() {
    SheetPropPic.SetVisible(SheetPropCheck[0]->Value() == 1);
    SheetPropButt[0]->SetVisible(SheetPropCheck[1]->Value() == 1);
}

void OptionsForm::SheetPropPicClick() {
    // The box's back colour doubles as the stored choice: it seeds the picker here and applySheet
    // reads it back.
    glDrawDropButton(SheetPropPic, suPickColor(SheetPropPic.BackColor()), true);
}

void OptionsForm::SheetPropButtClick(int index) {
    if (index == 0) {
        // Text that gives no rule set starts the editor with an empty one.
        RuleSet set = frRuleSetFromText(SheetPropButt[0]->Tag).value_or(RuleSet{});
        const int32_t slot = data.designFormSlot;
        // The slot is tested afresh since this handler does not go through sheet(); the set is
        // tied to the designed form before editing.
        if (slot >= 1 && static_cast<size_t>(slot) < FormsTable.size())
            set.formId = FormsTable[static_cast<size_t>(slot)].id;
        suEditRuleSet(set);
        // Written back after the editor returns, without asking how it was closed; the form itself
        // changes in applySheet.
        SheetPropButt[0]->Tag = frRuleSetToText(set);
    } else {
        SheetPropButt[1]->Tag = suEditActionScript(SheetPropButt[1]->Tag, "");
    }
}

void OptionsForm::applySheet() {
    SheetRec* s = sheet();
    if (!s) return;
    s->name = SheetPropText.Text();
    // A reference, not a copy: the ParSet calls below change the form's own parameter string.
    std::string& props = FormsTable[static_cast<size_t>(data.designFormSlot)].props;
    const std::string n = std::to_string(data.sheetNumber);
    ParSet(props, "sheet_col_use" + n, std::to_string(SheetPropCheck[0]->Value()));
    // Colour and rule are saved even with their boxes unticked; the "_use" keys carry the on or
    // off state, so switching off keeps the earlier choice.
    ParSet(props, "sheet_col" + n, std::to_string(SheetPropPic.BackColor()));
    ParSet(props, "sheet_rule_use" + n, std::to_string(SheetPropCheck[1]->Value()));
    ParSet(props, "sheet_rule" + n, SheetPropButt[0]->Tag);
    ParSet(props, "sheet_script" + n, SheetPropButt[1]->Tag);
}
