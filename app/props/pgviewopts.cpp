// The fonts and view options page (14): five window fonts (four program
// options and the folder tree's font in the database head) and the view
// options of the open database (keys of the head's parameter string). The
// three boxes of the advanced tab and the grid-edit switch act at once;
// everything else waits for Apply, which puts the fonts on the main window.
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/fonts.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/placeform.h"
#include "forms/showrecord.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "props/optionsform.h"
#include "props/pglists.h"
#include "props/propshooks.h"
#include "sheets/celledit.h"
#include "ui/panels.h"
#include "ui/uitext.h"
#include "views/panelayout.h"
#include "views/rootopen.h"

namespace {


// The keys of the three boxes, written at the click.
const char* const kBoxKeys[3] = {"mainform_set_height_each_form", "popup_allow_cancel", "v8mode"};

}  // namespace

void OptionsForm::buildViewOptionsPage() {
    // Fonts: what each font is for, and its button.
    for (size_t i = 1; i <= 5; ++i) {
        const int top = 120 + static_cast<int>(i - 1) * 480;
        FontLabN[i] = new Label(&FontsFrame);
        FontLabN[i]->Move(120, top + 45, 2500, 300);
        FontLabN[i]->SetCaption(txtGet(326, prLine(static_cast<int>(i) - 1)));
        FontButtN[i]->Move(2700, top, 3600, 375);
        const int n = static_cast<int>(i);
        connect(FontButtN[i], &CommandButton::Click, this, [this, n] { FontButtNClick(n); });
    }
    // The web view above the folder tree.
    VACheck.Move(120, 150, 6200, 300);
    VAText.Move(120, 570, 5000, 315);
    VAButt.Move(5200, 540, 1100, 375);
    glSetCaption(&VACheck, txtGet(306, 1));
    VAButt.SetCaption(txtGet(306, 2));
    connect(&VAButt, &CommandButton::Click, this, [this] { VAButtClick(); });
    // The advanced view options.
    for (size_t i = 0; i < 2; ++i) {
        const int top = 120 + static_cast<int>(i) * 420;
        avLab[i] = new Label(&AdvViewFrame);
        avLab[i]->Move(120, top + 30, 3300, 300);
        avLab[i]->SetCaption(txtGet(4310, prLine(static_cast<int>(i))));
        avCombo[i] = new ComboBox(&AdvViewFrame);
        avCombo[i]->Move(3500, top, 2800, 315);
    }
    for (int k = 0; k < 2; ++k) avCombo[0]->AddItem(txtGet(4315, prLine(k)));
    for (int k = 0; k < 2; ++k) avCombo[1]->AddItem(txtGet(4320, prLine(k)));
    for (size_t i = 0; i < 3; ++i) {
        avCheck[i] = new CheckBox(&AdvViewFrame);
        avCheck[i]->Move(120, 1020 + static_cast<int>(i) * 360, 6200, 300);
        glSetCaption(avCheck[i], txtGet(4310, prLine(static_cast<int>(i) + 2)));
        const int k = static_cast<int>(i);
        connect(avCheck[i], &CheckBox::Click, this, [this, k] { avCheckClick(k); });
    }
    GridEditButt.Move(120, 2220, 3600, 375);
    connect(&GridEditButt, &CommandButton::Click, this, [this] { GridEditButtClick(); });
}

void OptionsForm::initViewOptions() {
    const std::string& props = Head.props;
    setWindowTitle(uiToWidget(txtGet(305, 1)));
    MainTab.AddTab("fonts", txtGet(240, 1));
    MainTab.AddTab("va", txtGet(306, 0));
    MainTab.AddTab("advv", txtGet(4300, 0));
    GridEditButt.SetCaption(txtGet(5510, 0));
    VAText.SetText(ParGet(props, "treeview_html"));
    VACheck.SetValue(ParGetNum(props, "treeview_wb") == 1 ? 1 : 0);
    prSelectPosition(*avCombo[0], ParGetNum(props, "find_records_action"));
    prSelectPosition(*avCombo[1], ParGetNum(props, "text_lock_style"));
    // Opening writes nothing: the boxes are set while their clicks are
    // held back, so that a stored value other than 0 and 1 stays.
    for (size_t i = 0; i < 3; ++i) {
        const QSignalBlocker hold(avCheck[i]);
        avCheck[i]->SetValue(ParGetNum(props, kBoxKeys[i]) == 1 ? 1 : 0);
    }
}

void OptionsForm::FontButtNClick(int n) {
    const size_t i = static_cast<size_t>(n);
    FontCopies[i] = suChooseFont(FontCopies[i]);
    FontButtN[i]->SetCaption(suFontDescription(FontCopies[i], 1));
}

void OptionsForm::avCheckClick(int index) {
    const size_t i = static_cast<size_t>(index);
    ParSet(Head.props, kBoxKeys[i], avCheck[i]->Value() == 1 ? "1" : "0");
}

void OptionsForm::GridEditButtClick() {
    const int answer = suAskTwoOptions(txtGet(5510, 1), txtGet(5510, 2), txtGet(5510, 3));
    if (answer == 0) tsSetAllSheets("edit_allow", "1");
    else if (answer == 1) tsSetAllSheets("edit_allow", "0");
}

void OptionsForm::VAButtClick() { VAText.SetText(suEditTextFormula(VAText.Text(), -1, "")); }

void OptionsForm::applyViewOptions() {
    std::string& props = Head.props;
    // 1. The program reads the text-lock style from the head's key.
    ParSet(props, "treeview_html", VAText.Text());
    ParSet(props, "treeview_wb", std::to_string(VACheck.Value() == 1 ? 1 : 0));
    ParSet(props, "find_records_action", prPositionText(*avCombo[0], props, "find_records_action"));
    ParSet(props, "text_lock_style", prPositionText(*avCombo[1], props, "text_lock_style"));
    // 2.
    openHooks().showTreeHtml(ParGet(props, "treeview_html"));
    // 3.
    ProgramOptions.font1 = FontCopies[1];
    ProgramOptions.font2 = FontCopies[2];
    Head.font = FontCopies[3];
    ProgramOptions.font4 = FontCopies[4];
    ProgramOptions.font5 = FontCopies[5];
    // 4.-7.
    frSetRoot(RootNow.id, RecordNow.id, 0);
    propsHooks().saveOptions();
    propsHooks().applyWindowSettings(true);
    for (int16_t t = 0; t <= 2; ++t) propsHooks().drawUserToolbar(t);
    // 8. The form area again only with a record shown.
    if (RecordNow.id > 0) {
        if (HostForm* host = frMainHost(); host && host->FormFormI != -1) frSet(*host, host->FormFormI, 0);
        int32_t id = RecordNow.id;
        frSetRecord(id, 0, 0, 0);
    }
    // 9.
    int16_t drag = 0;
    frLayoutPanes(drag);
}
