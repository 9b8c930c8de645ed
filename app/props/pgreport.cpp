// The report print settings page (3): one report style's name, default and
// system flags, grouping, sorting, title page, one record per page, columns,
// the four margins and the printer. The page works on a copy of the style's
// parameter string (prnTmpSS), which every control rewrites at once; after
// OK the name and the copy go back to the report area editor with the
// margins in twips again and the grouping and sorting keys written.
#include <QApplication>
#include <QMainWindow>
#include <QPageLayout>
#include <QPrinter>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/help.h"
#include "dialogs/pickers.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "ui/geometry.h"
#include "records/paramtexts.h"
#include "reports/pdfsetup.h"
#include "reports/repprinter.h"
#include "sheets/tablesheet.h"
#include "ui/numbox.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "ui/printer.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// The keys run from "margin0" to "margin3". The same index selects the box in marText, the label
// in marLab and the entries of rsMarginTwips_ and rsMarginShown_, so the order of the four has to
// agree in all of them.
std::string marginKey(size_t i) { return "margin" + std::to_string(i); }

// Takes the first visible QMainWindow among the application's top-level widgets as the window
// handed to the system printer dialog; the result is null when no main window is showing.
QWidget* shownMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// A check box set by code; its click handler runs when the value changes.
void setBox(CheckBox& box, bool on) { box.SetValue(on ? 1 : 0); }

}  // namespace

// Creates, places and connects the controls; captions and values come from initReport. The
// handlers are connected by then, so a value set there can already write into prnTmpSS, and the
// order of steps in initReport depends on that.
void OptionsForm::buildReportPage() {
    for (size_t i = 0; i < RSLab.size(); ++i) RSLab[i] = new Label(i == 2 ? &RSFrame3 : &RSFrame1);
    RSLab[1]->SetVisible(false);
    for (size_t i = 0; i < RSSep.size(); ++i) RSSep[i] = new PicBox(&RSFrame1);
    // ---- General tab.
    RSLab[0]->Move(120, 150, 1300, 300);
    RSText.Move(1450, 120, 4800, 315);
    RSDefCheck.Move(120, 540, 6100, 300);
    RSSysCheck.Move(120, 870, 6100, 300);
    RSSep[0]->Move(60, 1260, 6300, 300);
    RSGroupCheck.Move(120, 1620, 2400, 300);
    prnGroupCombo.Move(2600, 1590, 3600, 315);
    RSGroupBreakCheck.Move(420, 1980, 5800, 300);
    RSSep[1]->Move(60, 2370, 6300, 300);
    RSSortCheck.Move(120, 2730, 2400, 300);
    RSSortButt.Move(2600, 2700, 3600, 375);
    connect(&RSGroupCheck, &CheckBox::Click, this, [this] { RSGroupCheckClick(); });
    connect(&prnGroupCombo, &ComboBox::Click, this, [this] { prnGroupComboClick(); });
    connect(&RSSortCheck, &CheckBox::Click, this, [this] { RSSortCheckClick(); });
    connect(&RSSortButt, &CommandButton::Click, this, [this] { RSSortButtClick(); });
    connect(&RSDefCheck, &CheckBox::Click, this, [this] { RSCheckClick(RSDefCheck, "use_by_default"); });
    connect(&RSSysCheck, &CheckBox::Click, this, [this] { RSCheckClick(RSSysCheck, "is_system"); });
    // ---- Layout tab.
    TitleCheck.Move(120, 180, 6000, 300);
    OneRecPageCheck.Move(120, 540, 6000, 300);
    RSLab[2]->Move(120, 1020, 2000, 300);
    RSColCombo.Move(2200, 990, 2400, 315);
    RSColHelp.Move(4700, 990, 375, 315);
    RSColHelp.SetCaption("?");
    for (size_t i = 0; i < ColOpt.size(); ++i) {
        ColOpt[i] = new QRadioButton(&RSFrame3);
        // A plain Qt button takes its geometry in pixels, so the twips are converted here. The
        // first two buttons stand at 1440 and 1770 twips.
        ColOpt[i]->setGeometry(uiTwipsToPx(420), uiTwipsToPx(1440 + static_cast<int>(i) * 330), uiTwipsToPx(5800),
                               uiTwipsToPx(300));
        const int index = static_cast<int>(i);
        // QRadioButton emits clicked for a click but not for setChecked, so showing the stored
        // order in initReport does not write col_order.
        connect(ColOpt[i], &QRadioButton::clicked, this, [this, index] { ColOptClick(index); });
    }
    connect(&TitleCheck, &CheckBox::Click, this, [this] { RSCheckClick(TitleCheck, "title_as_front"); });
    connect(&OneRecPageCheck, &CheckBox::Click, this, [this] { OneRecPageCheckClick(); });
    connect(&RSColCombo, &ComboBox::Click, this, [this] { RSColComboClick(); });
    connect(&RSColHelp, &CommandButton::Click, this, [] { suShowHelp("print_columns.htm"); });
    // ---- Printer tab: margins, printer information.
    for (size_t i = 0; i < prnSep.size(); ++i) prnSep[i] = new PicBox(&RSFrame2);
    prnSep[1]->Move(60, 60, 3000, 300);
    for (size_t i = 0; i < marText.size(); ++i) {
        marLab[i] = new Label(&RSFrame2);
        marText[i] = new TextBox(&RSFrame2);
        const int top = 420 + static_cast<int>(i) * 390;
        marLab[i]->Move(120, top + 30, 1800, 300);
        marText[i]->Move(1950, top, 1000, 315);
        const int index = static_cast<int>(i);
        connect(marText[i], &TextBox::Change, this, [this, index] { marTextChange(index); });
    }
    prnSep[0]->Move(3200, 60, 3100, 300);
    prnInfoText = new TextBoxM(&RSFrame2);
    prnInfoText->Move(3260, 420, 3000, 1300);
    prnInfoText->setReadOnly(true);
    // The two buttons stack under the information box, each as wide as it.
    prnInfoButt.Move(3260, 1820, 3000, 375);
    PrinterButt.Move(3260, 2255, 3000, 375);
    prnSep[2]->SetVisible(false);
    prnSep[3]->SetVisible(false);
    connect(&prnInfoButt, &CommandButton::Click, this, [this] { prnInfoButtClick(); });
    connect(&PrinterButt, &CommandButton::Click, this, [this] { PrinterButtClick(); });
}

// Fills the page from data. The copy in prnTmpSS is taken first, since the printer information,
// the lists and the boxes are all read from it. Values that a handler could overwrite are saved
// before the control concerned is set, and handlers that only set enabled states are called
// directly at the end, because a box set to the value it already has runs none.
void OptionsForm::initReport() {
    // Captions.
    glSetCaption(RSLab[0], txtGet(1552, 1));
    glSetCaption(RSLab[2], txtGet(1568, 0));
    // Radio buttons take their captions directly (the panel caption routine
    // knows no radio buttons).
    for (size_t i = 0; i < ColOpt.size(); ++i) ColOpt[i]->setText(uiToWidget(txtGet(1569, static_cast<int16_t>(i))));
    prnInfoButt.SetCaption(txtGet(1560, 0));
    PrinterButt.SetCaption(txtGet(1560, 1));
    glSetCaption(&TitleCheck, txtGet(1556, 0));
    glSetCaption(&OneRecPageCheck, txtGet(1556, 1));
    glSetCaption(&RSGroupCheck, txtGet(1559, 0));
    glSetCaption(&RSSortCheck, txtGet(1559, 1));
    glSetCaption(&RSGroupBreakCheck, txtGet(1559, 4));
    SetSeparator(*prnSep[0], txtGet(1563, 0), false, false, false, "arsel", -1);
    SetSeparator(*prnSep[1], txtGet(1562, 0), false, false, false, "arsel", -1);
    SetSeparator(*RSSep[0], txtGet(1559, 2), false, false, false, "arsel", -1);
    SetSeparator(*RSSep[1], txtGet(1559, 3), false, false, false, "arsel", -1);
    RSColCombo.Clear();
    for (int16_t i = 1; i <= 4; ++i) RSColCombo.AddItem(txtGet(1568, i));
    MainTab.AddTab("rs_gen", txtGet(1550, 2));
    MainTab.AddTab("rs_lay", txtGet(1550, 4));
    MainTab.AddTab("rs_prn", txtGet(1563, 1));
    ApplyButt.SetEnabled(false);
    setWindowTitle(uiToWidget(data.rsCaption.empty() ? glMsgArg(txtGet(1550, 1), data.rsName) : data.rsCaption));
    // 2.
    RSText.SetText(data.rsName);
    // From here on the controls change only this copy; data.prnTmpSS keeps the style's old
    // settings until applyReport replaces it.
    prnTmpSS = data.prnTmpSS;
    prnInfoText->setPlainText(QString());
    prnInfoButtClick();
    // Read before the boxes are set: when OneRecPageCheck changes to unticked, its handler selects
    // the first column entry and writes "0" to col_n.
    const std::string colN = ParGet(prnTmpSS, "col_n");
    const std::string colOrder = ParGet(prnTmpSS, "col_order");
    // A form id given by the caller goes before the one stored in the style; "formid" is used only
    // when rsFormId is 0.
    const int32_t formId = data.rsFormId != 0 ? data.rsFormId : ParGetNum(prnTmpSS, "formid");
    // 3. The grouping list, its choice changing nothing.
    RSAutoSet = true;
    prnGroupCombo.Clear();
    glFillFieldList(prnGroupCombo, formId, true, false, ParGetNum(prnTmpSS, "group_by"), false, false);
    // With no stored group field in the list the first entry is selected, so that ticking the
    // group box gives applyReport a field to write. RSAutoSet keeps prnGroupComboClick from taking
    // this selection for a choice, which would rewrite group_by, change the sorting and tick the
    // sort box.
    if (prnGroupCombo.ListIndex() < 0 && prnGroupCombo.ListCount() > 0) prnGroupCombo.SetListIndex(0);
    RSAutoSet = false;
    // 4. Margins in the user's unit; the stored twips are kept for the
    // margins the user leaves alone.
    for (size_t i = 0; i < 4; ++i) {
        // Has to be read before the box is filled, because marTextChange replaces this key in
        // prnTmpSS with the number shown, which is in the user's unit.
        rsMarginTwips_[i] = ParGet(prnTmpSS, marginKey(i));
        glSetCaption(marLab[i], txtGet(1562, static_cast<int16_t>(i + 1)) + " (" + glUnitName() + ")");
        marText[i]->SetText(glTwipsToText(ccVal(rsMarginTwips_[i]), false));
        // Called directly, so that the copy holds the shown number whether or not setting the text
        // raised Change.
        marTextChange(static_cast<int>(i));
        // Taken after marTextChange, whose filter may alter the text. Taken earlier, it could
        // differ from the box at once, and applyReport would treat an untouched margin as edited.
        rsMarginShown_[i] = marText[i]->Text();
    }
    // 5.
    const int32_t formIndex = frFormIndex(formId);
    // Only an index above 0 names a form; for any other the caption is made with an empty name.
    const std::string formName = formIndex > 0 ? FormsTable[static_cast<size_t>(formIndex)].name : std::string();
    glSetCaption(&RSDefCheck, glMsgArg(txtGet(1552, 2), glCaptionText(formName)));
    // Only a stored 1 ticks the box. If that changes its value, RSCheckClick writes the same state
    // back to the key.
    setBox(RSDefCheck, ParGetNum(prnTmpSS, "use_by_default") == 1);
    glSetCaption(&RSSysCheck, txtGet(1552, 3));
    setBox(RSSysCheck, ParGetNum(prnTmpSS, "is_system") == 1);
    // 6. The values; the enabled states follow the handlers' rules.
    setBox(TitleCheck, ParGetNum(prnTmpSS, "title_as_front") == 1);
    setBox(OneRecPageCheck, ParGetNum(prnTmpSS, "one_rec_per_page") == 1);
    const double n = ccVal(colN);
    // The list has four entries, 0 to 3. A stored "2" selects the third one, while a stored "7"
    // selects nothing and stays in col_n.
    RSColCombo.SetListIndex(n >= 0 && n <= 3 ? static_cast<int>(n) : -1);
    ParSet(prnTmpSS, "col_n", colN);  // a number the list lacks is kept
    const double order = ccVal(colOrder);
    // Qt does not let the checked button of an auto-exclusive group be unchecked by itself.
    // Exclusivity is therefore lifted while the two are set, so that an order other than 0 or 1
    // can leave both clear.
    for (QRadioButton* b : ColOpt) b->setAutoExclusive(false);
    for (size_t i = 0; i < 2; ++i) ColOpt[i]->setChecked(order == static_cast<double>(i));
    for (QRadioButton* b : ColOpt) b->setAutoExclusive(true);
    // Repeats the rule of OneRecPageCheckClick, which has not run if the box already had its
    // value.
    const bool columns = OneRecPageCheck.Value() != 1;
    RSColCombo.SetEnabled(columns);
    for (QRadioButton* b : ColOpt) b->setEnabled(columns);
    RSSortButt.SetCaption(tfParamValueText(130, ParGet(prnTmpSS, "sort")));
    setBox(RSSortCheck, ParGetNum(prnTmpSS, "sort_on") == 1);
    setBox(RSGroupCheck, ParGetNum(prnTmpSS, "group_by") > 0);
    setBox(RSGroupBreakCheck, ParGetNum(prnTmpSS, "each_group_on_new_page") == 1);
    RSSortCheckClick();
    RSGroupCheckClick();
}

// Changes enabled states only. The chosen field stays selected while the box is unticked, so
// ticking it again brings the choice back; whether it counts is settled in applyReport.
void OptionsForm::RSGroupCheckClick() {
    const bool on = RSGroupCheck.Value() == 1;
    prnGroupCombo.SetEnabled(on);
    RSGroupBreakCheck.SetEnabled(on);
}

void OptionsForm::prnGroupComboClick() {
    if (RSAutoSet || prnGroupCombo.ListIndex() < 0) return;
    // The old field must be read before the next line overwrites it. If the group changes from
    // field 12 to 15, tsSortGroupFirst gets 12 as an argument and a parameter string that already
    // says 15.
    const int32_t previous = ParGetNum(prnTmpSS, "group_by");
    ParSet(prnTmpSS, "group_by", std::to_string(prnGroupCombo.ItemData(prnGroupCombo.ListIndex())));
    RSSortButt.SetCaption(
        tsSortGroupFirst(prnTmpSS, previous, "group_by", "sort", ParGetNum(prnTmpSS, "formid")));
    // Choosing a group field turns sorting on; if the box was unticked, its handler also enables
    // the sort button.
    RSSortCheck.SetValue(1);
}

void OptionsForm::RSSortCheckClick() { RSSortButt.SetEnabled(RSSortCheck.Value() == 1); }

void OptionsForm::RSSortButtClick() {
    // The returned text replaces the whole "sort" value and is shown on the button, so the two
    // stay in step.
    const std::string sort = suEditSortKeys(ParGet(prnTmpSS, "sort"), ParGetNum(prnTmpSS, "formid"), false);
    ParSet(prnTmpSS, "sort", sort);
    RSSortButt.SetCaption(tfParamValueText(130, sort));
}

// Serves the boxes whose state goes straight into one key as it changes. The sort, group and
// page-break boxes are read in applyReport instead.
void OptionsForm::RSCheckClick(CheckBox& box, const char* key) {
    ParSet(prnTmpSS, key, std::to_string(box.Value()));
}

void OptionsForm::OneRecPageCheckClick() {
    ParSet(prnTmpSS, "one_rec_per_page", std::to_string(OneRecPageCheck.Value()));
    const bool columns = OneRecPageCheck.Value() != 1;
    RSColCombo.SetEnabled(columns);
    for (QRadioButton* b : ColOpt) b->setEnabled(columns);
    if (columns) {
        // Allowing columns again starts from the first entry. If that entry is already selected,
        // selecting it would be no change, so the handler is called directly to write "0" to
        // col_n.
        if (RSColCombo.ListIndex() == 0) RSColComboClick();
        else RSColCombo.SetListIndex(0);
    }
}

void OptionsForm::RSColComboClick() {
    // With nothing selected the stored col_n stays, which preserves a number the list lacks.
    if (RSColCombo.ListIndex() < 0) return;
    ParSet(prnTmpSS, "col_n", std::to_string(RSColCombo.ListIndex()));
}

void OptionsForm::ColOptClick(int index) { ParSet(prnTmpSS, "col_order", std::to_string(index)); }

// Limits the entry to 0 to 100 in the user's unit, then reads the box again and stores the number.
// While the page is open the margin keys of prnTmpSS are therefore not twips, and code that hands
// them on converts them first.
void OptionsForm::marTextChange(int index) {
    if (index < 0 || index > 3) return;
    TextBox& box = *marText[static_cast<size_t>(index)];
    glNumKeyFilter(box, false, 0, 100);
    ParSet(prnTmpSS, marginKey(static_cast<size_t>(index)), vbCStr(ccVal(box.Text())));
}

void OptionsForm::PrinterButtClick() {
    if (prnAvailable()) {
        sysPrinterDialog(shownMainWindow(), prnTmpSS);
    } else {
        // Without an installed printer the settings are the PDF output's;
        // the margins they set show in the margin boxes. The copy holds the
        // margins as shown, so the dialog gets them in twips.
        std::string twips = prnTmpSS;
        for (size_t i = 0; i < 4; ++i)
            ParSet(twips, marginKey(i), vbCStr(glUnitsToTwips(ccVal(marText[i]->Text()))));
        // The dialog works on the separate string, so if it is not confirmed prnTmpSS and the
        // margin boxes stay as they were.
        if (repPdfSetup(this, twips)) {
            prnTmpSS = twips;
            for (size_t i = 0; i < 4; ++i) {
                // The same order as in initReport: twips first, then the box, then the shown text.
                // marTextChange replaces only the key of its own index, so the later margins are
                // still in twips when their turn comes. Renewing both arrays makes applyReport
                // return the dialog's twips unless the user edits the box afterwards.
                rsMarginTwips_[i] = ParGet(prnTmpSS, marginKey(i));
                marText[i]->SetText(glTwipsToText(ccVal(rsMarginTwips_[i]), false));
                marTextChange(static_cast<int>(i));
                rsMarginShown_[i] = marText[i]->Text();
            }
        }
    }
    prnInfoButtClick();
}

void OptionsForm::prnInfoButtClick() {
    std::string text;
    if (repCheckPrinter()) {
        // The style's settings are applied before the printer is read, so that the resolution and
        // page size shown are those of this style.
        sysPrinterApply(prnTmpSS);
        QPrinter& printer = prnCurrentPrinter();
        const QRectF page = printer.pageLayout().fullRectPoints();
        // Without an installed printer the reports print into a PDF file.
        const std::string name = prnAvailable() ? prnCurrentName() : txtGet(7490, 0);
        text = txtGet(1564, 0) + ": " + name + "\r\n";
        text += txtGet(1564, 1) + ": " + std::to_string(printer.resolution()) + "dpi\r\n\r\n";
        // The page size comes in points, and a point is 20 twips: a Letter page 612 points wide
        // gives 12240 twips. It is the full sheet, margins included.
        text += txtGet(1564, 2) + ": " + glTwipsToText(page.width() * 20.0, true) + "\r\n";
        text += txtGet(1564, 3) + ": " + glTwipsToText(page.height() * 20.0, true) + "\r\n";
    } else {
        text = txtGet(1567, 1);
    }
    prnInfoText->setPlainText(uiToWidget(text));
}

void OptionsForm::applyReport() {
    data.rsName = RSText.Text();
    // The conversion is done on another copy. prnTmpSS keeps its margins in the user's unit, so
    // applying again while the page stays open does not convert them twice.
    std::string s = prnTmpSS;
    for (size_t i = 0; i < 4; ++i) {
        // A margin left as it was shown keeps its stored twips exactly.
        const std::string shown = marText[i]->Text();
        ParSet(s, marginKey(i),
               shown == rsMarginShown_[i] ? rsMarginTwips_[i] : vbCStr(glUnitsToTwips(ccVal(shown))));
    }
    ParSet(s, "sort_on", std::to_string(RSSortCheck.Value()));
    ParSet(s, "each_group_on_new_page", std::to_string(RSGroupBreakCheck.Value()));
    const int at = prnGroupCombo.ListIndex();
    const int32_t field = at >= 0 ? prnGroupCombo.ItemData(at) : 0;
    // A group_by of 0 means no grouping, and initReport ticks the box only for a value above 0.
    // With field 15 selected but the box unticked, "0" is written; the same happens when nothing
    // is selected.
    ParSet(s, "group_by", std::to_string(RSGroupCheck.Value() == 1 ? field : 0));
    data.prnTmpSS = s;
}
