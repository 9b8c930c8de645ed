// The area editor's item property panel: its controls and their places,
// the captions set when the window loads, the filling from the selected
// item (ShowElProps), the page switch (SetPropPage) and the refresh the
// rest of the window uses (RefreshEditor). What the controls write is
// areapropedit.cpp.
#include "reports/areaprops.h"

#include <QSignalBlocker>

#include <algorithm>

#include "charts/chartsettings.h"
#include "core/fonttext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/codeedit.h"
#include "dialogs/datepick.h"
#include "dialogs/fieldpick.h"
#include "dialogs/fonts.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/listdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "dialogs/sheeteditor.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "records/formlookups.h"
#include "reports/areaform.h"
#include "reports/repchart.h"
#include "reports/repdatakind.h"
#include "reports/repmodel.h"
#include "sheets/colourrules.h"
#include "ui/imagelist.h"
#include "ui/panels.h"
#include "ui/separator.h"
#include "ui/storedbox.h"

namespace {

// Builds the table through which the panel reaches the program's dialogs. Each entry fixes the
// arguments the editor does not vary and turns the dialog's own way of reporting a cancel into a
// plain flag, so the handlers need not know about tags or globals.
AreaPanelDialogs programDialogs() {
    AreaPanelDialogs d;
    d.pickField = [](int32_t formId, int32_t cur) { return suPickField(formId, cur, "", "", "", 0); };
    d.editCode = [](const std::string& code, int32_t formIndex) { return suEditCode(code, 0, formIndex, 0, ""); };
    d.editTextFormula = [](const std::string& text, int32_t formId) { return suEditTextFormula(text, formId, ""); };
    d.inputTextFormula = [](const std::string& text) { return suInputTextFormula(text); };
    d.pickPicture = [](const std::string& code) { return suPickPicture(code); };
    d.inputBox = [](const std::string& prompt, const std::string& def, bool& cancelled) {
        std::string r = suInputBox(prompt, def);
        // Read directly after the dialog, as LastDialogCancel is shared. The flag lets the caller
        // tell an empty answer from a cancelled one.
        cancelled = LastDialogCancel == "1";
        return r;
    };
    d.pickColor = [](int32_t c) { return suPickColor(c); };
    d.chooseFont = [](const FontRec& f) { return suChooseFont(f); };
    d.editFormat = [](const std::string& f, int16_t kind) { return suEditFormat(f, kind); };
    d.editColorRules = [](std::string& params, int32_t formId) {
        return suEditColorRules(params, "1", formId, false);
    };
    d.pickAreaItem = [](int32_t cur, int32_t areaIndex, bool& cancelled) {
        // The selection form is shared and keeps its tag between uses. Without clearing it, a "1"
        // from an earlier cancel would be read as a cancel of this choice.
        suSelectFieldForm().CancelButt.Tag.clear();
        const int32_t r = suPickAreaItem(cur, areaIndex, txtGet(1625, 1), true);
        cancelled = suSelectFieldForm().CancelButt.Tag == "1";
        return r;
    };
    d.pickForm = [](int32_t cur) { return suPickForm(cur, "", ""); };
    d.selectRecord = [](int32_t cur) {
        return suSelectRecords(cur, RecordRec{}, -1, "", RootNow.id, false, false, "", "");
    };
    d.editTableSheet = [](const std::string& params) {
        return suEditTableSheet(params, true, false, true, false, 0);
    };
    d.editChartSettings = [](std::string& settings) {
        // arCurrentEditor is asked when the dialog is opened, not when the table is built, so the
        // settings go to the editor current at that moment.
        return cdEditReportChartSettings(arCurrentEditor(), settings);
    };
    d.chartDataWizard = [] { return suShowWizard(11, "", ""); };
    d.message = [](const std::string& text) { suMsgBox(text, vbExclamation); };
    d.askTwoOptions = [](const std::string& prompt, const std::string& c1, const std::string& c2) {
        return suAskTwoOptions(prompt, c1, c2);
    };
    d.selectFromList = [](const std::vector<std::string>& texts, std::vector<std::string>& keys,
                          const std::vector<std::string>& icons, const std::string& current,
                          const std::string& caption, bool& cancelled) {
        suSelectFieldForm().CancelButt.Tag.clear();
        const std::string r = suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), false, current,
                                               caption, "");
        cancelled = suSelectFieldForm().CancelButt.Tag == "1";
        return r;
    };
    d.pickNewField = [](int32_t formId, bool& cancelled) {
        suSelectFieldForm().CancelButt.Tag.clear();
        const int32_t r = suPickField(formId, 0, "", "", "", 0);
        // "1" a cancel, "2" nothing to offer.
        cancelled = !suSelectFieldForm().CancelButt.Tag.empty();
        return r;
    };
    d.editNewFormula = [](int32_t formIndex, bool& cancelled) {
        const std::string r = suEditCode("", 1, formIndex, -1, "");
        cancelled = CodeEditCancelled;
        return r;
    };
    d.editNewTextFormula = [](int32_t formId, bool& cancelled) {
        // Cleared first so that a cancel left by an earlier dialog is not taken for a cancel of
        // this one.
        LastDialogCancel.clear();
        const std::string r = suEditTextFormula("", formId, "");
        cancelled = LastDialogCancel == "1";
        return r;
    };
    d.newChartWizard = [] { return suShowWizard(12, "", ""); };
    return d;
}

int32_t parNum(const std::string& params, const char* key) {
    return static_cast<int32_t>(ccVal(ParGet(params, key)));
}

void sliderSetup(QSlider& s, int lo, int hi, int small, int large) {
    s.setRange(lo, hi);
    s.setSingleStep(small);
    s.setPageStep(large);
}

// Sets a slider without letting its own movement handler write back.
void setSlider(QSlider& s, int v) { s.setValue(std::clamp(v, s.minimum(), s.maximum())); }

}  // namespace

// The table is built at the first call and handed out by reference, so an entry replaced by a
// caller stays replaced until arResetPanelDialogs assigns a fresh table.
AreaPanelDialogs& arPanelDialogs() {
    static AreaPanelDialogs table = programDialogs();
    return table;
}

void arResetPanelDialogs() { arPanelDialogs() = programDialogs(); }

// Creates the controls and their fixed properties; places come from Layout, captions and handlers
// from AreaForm::buildPanel. The control arrays are given their parent frames in the initialiser
// list, so their members are placed relative to those frames.
AreaPanel::AreaPanel(QWidget* parent)
    : Box(parent), FigLab(&taFigPic), ChartButt(&ChartPic), taLabel2(&PubPFrame5), BorderPartPic(&PubPFrame5),
      taMarText(&PubPFrame6), taMarLab(&PubPFrame6) {
    Box.setObjectName(QStringLiteral("ElPanel"));
    Box.SetBorderStyle(0);
    // The first six frames stand in the order of the pages prop0 to prop5. The last two are the
    // alignment page of a multi-selection and the notice shown where a page has nothing to set.
    frames[0] = &PubPFrame;
    frames[1] = &PubPFrame4;
    frames[2] = &PubPFrame3;
    frames[3] = &PubPFrame5;
    frames[4] = &PubPFrame2;
    frames[5] = &PubPFrame6;
    frames[6] = &MultiElFrame;
    frames[7] = &NoTextFrame;
    for (PicBox* f : frames) {
        f->SetBorderStyle(0);
        f->hide();
    }
    // Marks the array members as shown; they still appear only together with the frame that holds
    // them.
    for (int i = 0; i < 6; ++i) FigLab[i].show();
    for (int i = 0; i < 2; ++i) ChartButt[i].show();
    for (int i = 0; i < 3; ++i) taLabel2[i].show();
    for (int i = 0; i < 4; ++i) {
        BorderPartPic[i].SetBorderStyle(1);
        BorderPartPic[i].SetBackColor(uiRGB(255, 255, 255));
        BorderPartPic[i].setCursor(Qt::PointingHandCursor);
        BorderPartPic[i].show();
        taMarText[i].show();
        taMarLab[i].show();
    }
    // Object names: the controls are found by them (tests, the layout check).
    const std::pair<QWidget*, const char*> names[] = {
        {&ArPropLab, "ArPropLab"},       {&ElPropList, "ElPropList"},   {&PubPFrame, "PubPFrame"},
        {&taLabel3, "taLabel3"},         {&taTextText, "taTextText"},   {&taFieldButt, "taFieldButt"},
        {&taRecLab, "taRecLab"},         {&taRecCombo, "taRecCombo"},   {&taMathButt, "taMathButt"},
        {&taSpecCombo, "taSpecCombo"},   {&taLabel3b, "taLabel3b"},     {&taSpecName, "taSpecName"},
        {&taLabel3a, "taLabel3a"},       {&taSpecText, "taSpecText"},   {&taVarText, "taVarText"},
        {&taVarButt, "taVarButt"},       {&taLabel3f, "taLabel3f"},     {&taFormatText, "taFormatText"},
        {&taFormatButt, "taFormatButt"}, {&StatIButt, "StatIButt"},     {&taFigCombo, "taFigCombo"},
        {&taFigPic, "taFigPic"},         {&RotSlider, "RotSlider"},     {&VertexSlider, "VertexSlider"},
        {&StarSlider, "StarSlider"},     {&LinePic, "LinePic"},         {&LineLab, "LineLab0"},
        {&LinePosButt, "LinePosButt"},   {&MRConfig, "MRConfig"},       {&ChartPic, "ChartPic"},
        {&MultiElFrame, "MultiElFrame"}, {&PubPFrame4, "PubPFrame4"},   {&taLabel5, "taLabel5"},
        {&taFontButt, "taFontButt"},     {&taLabel8a, "taLabel8a"},     {&taColPic, "taColPic"},
        {&taLabel6, "taLabel6"},         {&taAlignCombo, "taAlignCombo"}, {&taLabel8, "taLabel8"},
        {&taLineSpace, "taLineSpace"},   {&taCRButt, "taCRButt"},       {&PubPFrame3, "PubPFrame3"},
        {&taLabel1, "taLabel1"},         {&taColBkPic, "taColBkPic"},   {&taBkXButt, "taBkXButt"},
        {&taLabel4, "taLabel4"},         {&taPicButt, "taPicButt"},     {&taPicXButt, "taPicXButt"},
        {&taPicCheck, "taPicCheck"},     {&taLabel9, "taLabel9"},       {&taPicXSl, "taPicXSl"},
        {&taPicYSl, "taPicYSl"},         {&PubPFrame5, "PubPFrame5"},   {&taBorderPic, "taBorderPic"},
        {&taLineWSlider, "taLineWSlider"}, {&PubPFrame2, "PubPFrame2"}, {&arPosUp, "arPosUp"},
        {&arPosDown, "arPosDown"},       {&VarXCheck, "VarXCheck"},     {&VarYCheck, "VarYCheck"},
        {&ElFixPosCheck, "ElFixPosCheck"}, {&ElAlignXCheck, "ElAlignXCheck"}, {&ElAlignYCheck, "ElAlignYCheck"},
        {&NoMultiPosLab, "NoMultiPosLab"}, {&PubPFrame6, "PubPFrame6"}, {&NoTextFrame, "NoTextFrame"},
        {&NoTextLab, "NoTextLab"},       {&NoTextButt, "NoTextButt"},
    };
    // In this table LineLab is the one control whose object name differs from its member name: it
    // is found as LineLab0.
    for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));
    for (int i = 0; i < 2; ++i) ChartButt[i].setObjectName(QStringLiteral("ChartButt%1").arg(i));
    for (int i = 0; i < 4; ++i) {
        BorderPartPic[i].setObjectName(QStringLiteral("BorderPartPic%1").arg(i));
        taMarText[i].setObjectName(QStringLiteral("taMarText%1").arg(i));
        taMarLab[i].setObjectName(QStringLiteral("taMarLab%1").arg(i));
    }
    for (PicBox* p : {&taColPic, &taColBkPic, &taBorderPic}) {
        p->SetBorderStyle(0);
        p->setCursor(Qt::PointingHandCursor);
    }
    for (PicBox* p : {&taFigPic, &LinePic, &ChartPic}) p->SetBorderStyle(0);
    sliderSetup(RotSlider, 0, 360, 1, 5);
    // Setting a range can move a slider, as here from Qt's initial 0 to 3. This happens before
    // buildPanel connects valueChanged, so nothing is written to an item.
    sliderSetup(VertexSlider, 3, 12, 1, 1);
    sliderSetup(StarSlider, 1, 10, 1, 1);
    sliderSetup(taPicXSl, 30, 300, 1, 5);
    sliderSetup(taPicYSl, 30, 300, 10, 10);
    sliderSetup(taLineWSlider, 0, 3, 1, 1);
    NoTextLab.setWordWrap(true);
    NoMultiPosLab.setWordWrap(true);
    NoMultiPosLab.hide();
    MRConfig.hide();
}

// Adds the number of rules when there are some: three rules give the caption followed by " (3)",
// none gives the bare caption.
std::string arColourRulesCaption(const std::string& itemProps) {
    const int32_t rules = ParGetNum(itemProps, "cr_1_n");
    const std::string caption = txtGet(3103, 1);
    return rules > 0 ? caption + " (" + std::to_string(rules) + ")" : caption;
}

AreaPanel::~AreaPanel() = default;

// Places everything in twips from the given width and height. It can be repeated at will, as it
// positions existing controls and reads no item. Controls that are never shown together share the
// same place.
void AreaPanel::Layout(int w, int h) {
    const int row = 360, gap = 60, lab = 1300, fw = std::max(2400, w);
    // Labels take the left 1300 twips and the controls start at cx. A width of 3600 gives cx =
    // 1360 and cw = 3600 - 1360 - 120 = 2120; the minimum of 2400 for fw keeps cw at 920 or more.
    const int cx = lab + 60, cw = fw - cx - 120;
    Box.Move(Box.Left(), Box.Top(), fw, h);
    ArPropLab.Move(0, 0, fw, 270);
    // Six rows of the list without a scroll bar.
    ElPropList.Move(0, 285, fw, 1800);
    const int top = 285 + 1800 + gap;
    // The eight frames lie on top of each other, since SetPropPage shows at most one of them. The
    // first 420 twips inside a frame are kept for its heading.
    for (PicBox* f : frames) f->Move(0, top, fw, std::max(1500, h - top));
    // The alignment buttons: across in the first row, down in the second.
    const int bw = (fw - 180) / 4;
    // Four buttons to a row. With fw 3600, bw is 855, so button 5 falls in column 1 of row 1: left
    // 915, top 840, width 825.
    for (int i = 0; i < 8; ++i) AlignButt2[i].Move(60 + (i % 4) * bw, 420 + (i / 4) * (row + gap), bw - 30, row);
    // Content: the type's control in the first rows, then the format row.
    // A chart's label wraps (see the fill) and takes the room above its buttons.
    taLabel3.Move(60, 420, fw - 120, taLabel3.wordWrap() ? 1110 - 420 - 30 : 270);
    // These six controls share one place because each belongs to a different item kind and
    // ShowElProps shows the one that fits.
    taTextText.Move(60, 720, fw - 180, 330);
    taFieldButt.Move(60, 720, fw - 180, row);
    taMathButt.Move(60, 720, fw - 180, row);
    taSpecCombo.Move(60, 720, fw - 180, row);
    StatIButt.Move(60, 720, fw - 180, row);
    taFigCombo.Move(60, 720, fw - 180, row);
    // The record source list under its label, as wide as the frame.
    taRecLab.Move(60, 1140, lab, 270);
    taRecCombo.Move(60, 1410, fw - 180, row);
    taLabel3b.Move(60, 1140, lab, 270);
    taSpecName.Move(cx, 1110, cw, 330);
    taLabel3a.Move(60, 1530, lab, 270);
    taSpecText.Move(cx, 1500, cw, 330);
    // Shares its row with taSpecName: the special kinds that need a variable and those that need a
    // name exclude each other.
    taVarText.Move(cx, 1110, cw - 420, 330);
    taVarButt.Move(cx + cw - 390, 1110, 390, 330);
    taLabel3f.Move(60, 1920, lab, 270);
    taFormatText.Move(cx, 1890, cw - 420, 330);
    taFormatButt.Move(cx + cw - 390, 1890, 390, 330);
    MRConfig.Move(60, 1110, fw - 180, row);
    taFigPic.Move(60, 1110, fw - 180, 1500);
    for (int i = 0; i < 3; ++i) {
        // Counted inside taFigPic, in steps of 480. Even members name a setting at the left, odd
        // members show its value at the right; the third row, with FigLab[4] and FigLab[5], lies
        // at 1020.
        FigLab[2 * i].Move(0, i * 480 + 60, lab - 300, 270);
        FigLab[2 * i + 1].Move(fw - 180 - 600, i * 480 + 60, 540, 270);
    }
    // The sliders are plain Qt widgets placed in pixels, hence the conversion that Move does
    // without.
    RotSlider.setGeometry(uiTwipsToPx(lab - 240), uiTwipsToPx(30), uiTwipsToPx(fw - lab - 720), uiTwipsToPx(330));
    VertexSlider.setGeometry(uiTwipsToPx(lab - 240), uiTwipsToPx(510), uiTwipsToPx(fw - lab - 720),
                             uiTwipsToPx(330));
    StarSlider.setGeometry(uiTwipsToPx(lab - 240), uiTwipsToPx(990), uiTwipsToPx(fw - lab - 720), uiTwipsToPx(330));
    // Lies over taFigPic: the line button belongs to figure 2, the sliders to figures 3 and 4.
    LinePic.Move(60, 1110, fw - 180, row);
    LineLab.Move(0, 45, lab, 270);
    LinePosButt.Move(lab, 0, fw - 180 - lab, row);
    ChartPic.Move(60, 1110, fw - 180, 2 * row + gap);
    ChartButt[0].Move(0, 0, fw - 180, row);
    ChartButt[1].Move(0, row + gap, fw - 180, row);
    // Text appearance.
    int y = 420;
    taLabel5.Move(60, y + 30, lab, 270);
    taFontButt.Move(cx, y, cw, row);
    y += row + gap;
    taLabel8a.Move(60, y + 30, lab, 270);
    taColPic.Move(cx, y, 900, row);
    y += row + gap;
    taLabel6.Move(60, y + 30, lab, 270);
    taAlignCombo.Move(cx, y, cw, row);
    y += row + gap;
    taLabel8.Move(60, y + 30, lab, 270);
    taLineSpace.Move(cx, y, 900, 330);
    y += row + gap;
    taCRButt.Move(cx, y, cw, row);
    // Background and picture.
    y = 420;
    taLabel1.Move(60, y + 30, lab, 270);
    taColBkPic.Move(cx, y, 900, row);
    taBkXButt.Move(cx + 960, y, 360, row);
    y += row + gap;
    taLabel4.Move(60, y + 30, lab, 270);
    taPicButt.Move(cx, y, cw - 420, row);
    taPicXButt.Move(cx + cw - 390, y, 360, row);
    y += row + gap;
    taPicCheck.Move(60, y, fw - 180, row);
    y += row + gap;
    taLabel9.Move(60, y + 30, lab, 270);
    taPicXSl.setGeometry(uiTwipsToPx(cx), uiTwipsToPx(y), uiTwipsToPx(cw), uiTwipsToPx(330));
    // Moves on by the row alone, without the gap, so that the two scale sliders stay close
    // together under their one label.
    y += row;
    taPicYSl.setGeometry(uiTwipsToPx(cx), uiTwipsToPx(y), uiTwipsToPx(cw), uiTwipsToPx(330));
    // Border.
    y = 420;
    taLabel2[1].Move(60, y + 30, lab, 270);
    taBorderPic.Move(cx, y, 900, row);
    y += row + gap;
    taLabel2[0].Move(60, y + 30, lab, 270);
    taLineWSlider.setGeometry(uiTwipsToPx(cx), uiTwipsToPx(y), uiTwipsToPx(cw), uiTwipsToPx(330));
    y += row + gap;
    taLabel2[2].Move(60, y + 30, lab, 270);
    // The four sides around a square: top, right, bottom, left.
    const int s = 720, t = 180, bx = cx + 120, by = y;
    // The strips leave the corners free: with s = 720 and t = 180 the top one starts at bx + 180
    // and the right one at bx + 900. The index order matters beyond this place, as ShowElProps
    // treats 0 and 2 as the sides running across.
    BorderPartPic[0].Move(bx + t, by, s, t);
    BorderPartPic[1].Move(bx + t + s, by + t, t, s);
    BorderPartPic[2].Move(bx + t, by + t + s, s, t);
    BorderPartPic[3].Move(bx, by + t, t, s);
    // Position and size.
    y = 420;
    arPosUp.Move(60, y, (fw - 240) / 2, row);
    arPosDown.Move(120 + (fw - 240) / 2, y, (fw - 240) / 2, row);
    y += row + gap;
    // Rows without a gap, starting at 840. The order counts: the notice below is placed by the
    // number of boxes above it.
    for (CheckBox* c : {&VarXCheck, &VarYCheck, &ElFixPosCheck, &ElAlignXCheck, &ElAlignYCheck}) {
        c->Move(60, y, fw - 180, row);
        y += row;
    }
    // Starts at 420 + 420 + 1080 = 1920, where the first anchor box stands. ShowMultiSelState
    // hides the anchor boxes when it shows this text, so it appears right under the fixed-position
    // box.
    NoMultiPosLab.Move(60, 420 + row + gap + 3 * row, fw - 180, 900);
    // Inner margins.
    for (int i = 0; i < 4; ++i) {
        taMarLab[i].Move(60, 450 + i * (row + gap), lab + 300, 270);
        taMarText[i].Move(cx + 300, 420 + i * (row + gap), 900, 330);
    }
    NoTextLab.Move(60, 420, fw - 180, 900);
    NoTextButt.Move(60, 1380, fw - 180, row);
}

// ---- The window's side -----------------------------------------------------

void AreaForm::buildPanel() {
    // Creates the panel, fills its captions and lists, and connects the controls last. The order
    // of the list entries is part of the stored data, because the handlers write the list index
    // into the item's parameters.
    Panel = std::make_unique<AreaPanel>(&Client);
    AreaPanel& p = *Panel;
    // Captions and lists (load set-up).
    p.ArPropLab.SetCaption(txtGet(1601, 1));
    p.taBkXButt.SetCaption("X");
    p.taPicXButt.SetCaption("X");
    p.taBkXButt.setToolTip(QString::fromStdString(txtGet(1430, 0)));
    p.taPicXButt.setToolTip(QString::fromStdString(txtGet(1430, 1)));
    p.taCRButt.setToolTip(QString::fromStdString(txtGet(3103, 1)));
    p.ElFixPosCheck.SetCaption(txtGet(1668, 0));
    p.LineLab.SetCaption(txtGet(1627, 0));
    p.NoMultiPosLab.SetCaption(txtGet(1653, 1));
    p.StatIButt.SetCaption(txtGet(1656, 1));
    for (int i = 0; i < 3; ++i) p.FigLab[2 * i].SetCaption(txtGet(1656, static_cast<int16_t>(2 + i)));
    p.taRecLab.SetCaption(txtGet(1501, 0));
    p.VarXCheck.SetCaption(txtGet(1615, 0));
    p.VarYCheck.SetCaption(txtGet(1615, 1));
    for (int i = 0; i < 3; ++i) p.taLabel2[i].SetCaption(txtGet(1622, static_cast<int16_t>(i)));
    p.taLabel1.SetCaption(txtGet(1617, 1));
    p.taLabel4.SetCaption(txtGet(1617, 2));
    p.taPicCheck.SetCaption(txtGet(1617, 3));
    p.taLabel9.SetCaption(txtGet(1617, 4));
    p.taPicButt.SetCaption(txtGet(320, 1));
    p.taFontButt.SetCaption(txtGet(320, 1));
    p.taLabel6.SetCaption(txtGet(175, 0));
    p.taLabel5.SetCaption(txtGet(210, 0));
    p.taLabel8.SetCaption(txtGet(1619, 0));
    p.taLabel8a.SetCaption(txtGet(1619, 1));
    p.arPosUp.SetCaption(txtGet(1620, 1));
    p.arPosDown.SetCaption(txtGet(1620, 2));
    connect(&p.arPosUp, &CommandButton::Click, this, [this] { BringToFront(); });
    connect(&p.arPosDown, &CommandButton::Click, this, [this] { SendToBack(); });
    {
        // Position i joins a tag, a caption and a tip. The tags have to be those arAlignItem
        // knows, as it leaves an item unchanged for an unknown one.
        static const char* const tags[8] = {"ax1", "ax2", "axc", "ax3", "ay1", "ay2", "ayc", "ay3"};
        // The line of text 6971 that tells what each button does.
        static const int16_t tips[8] = {0, 1, 3, 2, 4, 5, 7, 6};
        for (int i = 0; i < 8; ++i) {
            CommandButton& b = p.AlignButt2[i];
            b.setObjectName(QStringLiteral("AlignButt2_%1").arg(i));
            b.Tag = tags[i];
            b.SetCaption(txtGet(6990, static_cast<int16_t>(i)));
            b.setToolTip(QString::fromStdString(txtGet(6971, tips[i])));
            b.show();
            // The tag is read from the button at the click, so it is the button and not this table
            // that decides the alignment.
            connect(&b, &CommandButton::Click, this, [this, i] { AlignClick(Panel->AlignButt2[i].Tag); });
        }
    }
    p.ChartButt[0].SetCaption(txtGet(1870, 1));
    p.ChartButt[1].SetCaption(txtGet(1870, 2));
    p.MRConfig.SetCaption(txtGet(1451, 0));
    p.NoTextButt.SetCaption(txtGet(1451, 0));
    for (int16_t line = 1; line <= 4; ++line) p.taAlignCombo.AddItem(txtGet(175, line));
    for (int16_t line = 1; line <= 3; ++line) p.taRecCombo.AddItem(txtGet(1501, line));
    for (int16_t line = 0; line <= 14; ++line) {
        // The first character of each line is not shown. The test for an empty line is needed
        // because substr(1) throws on an empty string. An empty entry is still added, so that the
        // later ones keep their index, which is stored as spec.
        const std::string t = txtGet(1505, line);
        p.taSpecCombo.AddItem(t.empty() ? t : t.substr(1));
    }
    for (int16_t line = 0; line <= 4; ++line) p.taFigCombo.AddItem(txtGet(1655, line));
    // The icons are made sure of before the list takes over the image list and before its entries
    // name them.
    arEnsureEditorIcon("prop");
    suEnsureMenuIcon("arsel");
    p.ElPropList.SetIcons(uiMenuImages());
    p.ElPropList.SetSmallIcons(uiMenuImages());
    p.ElPropList.SetView(ListViewCtl::lvwList);
    for (int i = 0; i < 6; ++i)
        p.ElPropList.AddItem(0, "prop" + std::to_string(i), txtGet(1604, static_cast<int16_t>(i)), "prop", "prop");
    // SetPropPage goes by the key of the selected entry, so one has to be selected before the
    // first item is shown; the keys prop0 to prop5 are the ones it compares.
    p.ElPropList.SetSelectedItem(p.ElPropList.Item("prop0"));
    SetSeparator(p.MultiElFrame, txtGet(1605, 0), true, true, false, "arsel", -1);
    p.Box.hide();
    EditText.setObjectName(QStringLiteral("EditText"));
    EditText.hide();

    // The handlers.
    connect(&p.ElPropList, &ListViewCtl::ItemClick, this, [this](ListItem) { SetPropPage(); });
    // Connected after the lists and captions are filled, so the set-up above does not run these
    // handlers. Later fillings do run them, which is why PanelFilling exists.
    connect(&p.taTextText, &TextBox::Change, this, [this] { TextChange(); });
    connect(&EditText, &TextBox::Change, this, [this] { EditTextChange(); });
    // Lets the window see the key presses of the in-place box before the box does; the colour
    // fields and border sides below are watched in the same way.
    EditText.installEventFilter(this);
    connect(&p.taFieldButt, &CommandButton::Click, this, [this] { FieldClick(); });
    connect(&p.taRecCombo, &ComboBox::Click, this, [this] { RecComboClick(); });
    connect(&p.taMathButt, &CommandButton::Click, this, [this] { MathClick(); });
    connect(&p.taSpecCombo, &ComboBox::Click, this, [this] { SpecComboClick(); });
    connect(&p.taSpecName, &TextBox::Change, this, [this] {
        // There is no test of PanelFilling here: during a fill the text comes from this same key,
        // so writing it back leaves the value as it was.
        if (ElNow < 0 || uiRefuseUnfitTyped(Panel->taSpecName)) return;
        ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "specname", Panel->taSpecName.Text());
        DrawEditArea();
    });
    connect(&p.taSpecText, &TextBox::Change, this, [this] {
        if (ElNow >= 0 && !uiRefuseUnfitTyped(Panel->taSpecText))
            ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "spectext", Panel->taSpecText.Text());
    });
    connect(&p.taVarText, &TextBox::Change, this, [this] {
        if (ElNow >= 0 && !uiRefuseUnfitTyped(Panel->taVarText))
            ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "specvar", Panel->taVarText.Text());
    });
    connect(&p.taVarButt, &CommandButton::Click, this, [this] { VarButtClick(); });
    connect(&p.taFormatText, &TextBox::Change, this, [this] {
        // The format box is filled for every item kind, also where it stays hidden. Without the
        // flag, a fill could write the key to the item and redraw the canvas in the middle of the
        // filling.
        if (PanelFilling || ElNow < 0 || uiRefuseUnfitTyped(Panel->taFormatText)) return;
        ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "txtformat", Panel->taFormatText.Text());
        DrawEditArea();
    });
    connect(&p.taFormatButt, &CommandButton::Click, this, [this] { FormatButtClick(); });
    connect(&p.StatIButt, &CommandButton::Click, this, [this] { StatImageClick(); });
    connect(&p.taFigCombo, &ComboBox::Click, this, [this] {
        if (PanelFilling || ElNow < 0) return;
        ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "fig_i", std::to_string(Panel->taFigCombo.ListIndex()));
        // The kind of figure decides which sliders or buttons are visible, so the panel is filled
        // again and not just the canvas redrawn.
        ShowElProps();
        DrawEditArea();
    });
    connect(&p.RotSlider, &QSlider::valueChanged, this, [this] { FigureSliderMoved(0); });
    connect(&p.VertexSlider, &QSlider::valueChanged, this, [this] { FigureSliderMoved(1); });
    connect(&p.StarSlider, &QSlider::valueChanged, this, [this] { FigureSliderMoved(2); });
    connect(&p.LinePosButt, &CommandButton::Click, this, [this] { LinePosClick(); });
    connect(&p.ChartButt[0], &CommandButton::Click, this, [this] { ChartClick(0); });
    connect(&p.ChartButt[1], &CommandButton::Click, this, [this] { ChartClick(1); });
    connect(&p.MRConfig, &CommandButton::Click, this, [this] { MRConfigClick(); });
    // This button stands on the notice page and opens the same table settings as MRConfig;
    // SetPropPage shows it for data kind 3.
    connect(&p.NoTextButt, &CommandButton::Click, this, [this] { MRConfigClick(); });
    connect(&p.taAlignCombo, &ComboBox::Click, this,
            [this] { SetElPar("talign", std::to_string(Panel->taAlignCombo.ListIndex())); });
    p.taColPic.installEventFilter(this);
    p.taColBkPic.installEventFilter(this);
    p.taBorderPic.installEventFilter(this);
    for (int i = 0; i < 4; ++i) p.BorderPartPic[i].installEventFilter(this);
    // A negative number stands for no colour of its own: ShowElProps then disables this button and
    // gives the in-place box a white ground.
    connect(&p.taBkXButt, &CommandButton::Click, this, [this] { SetElPar("bkcol", "-2147483633"); });
    connect(&p.taFontButt, &CommandButton::Click, this, [this] { FontClick(); });
    connect(&p.taLineSpace, &TextBox::Change, this, [this] { SetElPar("linespace", Panel->taLineSpace.Text()); });
    connect(&p.taLineWSlider, &QSlider::valueChanged, this,
            [this](int v) { SetElPar("linew", std::to_string(v)); });
    connect(&p.taCRButt, &CommandButton::Click, this, [this] { ColourRulesClick(); });
    connect(&p.taPicButt, &CommandButton::Click, this, [this] {
        // Needed although SetElPar makes the same test, because the present picture is read from
        // the item before SetElPar is called.
        if (ElNow < 0) return;
        SetElPar("pic", arPanelDialogs().pickPicture(ParGet(ArWork.items[static_cast<size_t>(ElNow)].props, "pic")));
    });
    connect(&p.taPicXButt, &CommandButton::Click, this, [this] { SetElPar("pic", ""); });
    connect(&p.taPicCheck, &CheckBox::Click, this, [this] { PicCheckClick(); });
    connect(&p.taPicXSl, &QSlider::valueChanged, this, [this](int v) { SetElPar("picscx", std::to_string(v)); });
    connect(&p.taPicYSl, &QSlider::valueChanged, this, [this](int v) { SetElPar("picscy", std::to_string(v)); });
    for (int i = 0; i < 4; ++i)
        connect(&p.taMarText[i], &TextBox::Change, this, [this, i] { MarginChange(i); });
    connect(&p.VarXCheck, &CheckBox::Click, this,
            [this] { SetElPar("varx", std::to_string(Panel->VarXCheck.Value())); });
    connect(&p.VarYCheck, &CheckBox::Click, this,
            [this] { SetElPar("vary", std::to_string(Panel->VarYCheck.Value())); });
    connect(&p.ElFixPosCheck, &CheckBox::Click, this, [this] { FixPosClick(); });
    connect(&p.ElAlignXCheck, &CheckBox::Click, this, [this] { AnchorClick(true); });
    connect(&p.ElAlignYCheck, &CheckBox::Click, this, [this] { AnchorClick(false); });
}

void AreaForm::LayoutPanel() {
    if (!Panel) return;
    const int w = kArPanelWidth;
    // Until the client area has a height, 9000 twips are assumed; a very low window is treated as
    // 3000 high.
    const int h = std::max(3000, Client.height() > 0 ? uiPxToTwips(Client.height()) : 9000);
    // isHidden tells whether the panel itself was hidden. isVisible would also be false as long as
    // the window is not on the screen, and the tree would then get the full height.
    const bool shown = !Panel->Box.isHidden();
    const int treeTop = TmpList.Top();
    const int full = std::abs(h - treeTop - 9 * TwipsPerPixelX);
    // With the panel shown the tree keeps a quarter of the height, but at least 1200 twips, and
    // never more than there is. With h 9000, the tree's top at 400 and 15 twips to a pixel, full
    // is 8465 and tree 2116.
    const int tree = shown ? std::min(full, std::max(1200, full / 4)) : full;
    TmpList.SetHeight(tree);
    // In the same example the panel starts at 400 + 2116 + 60 = 2576 and is 9000 - 400 - 2116 -
    // 120 = 6364 high.
    Panel->Box.Move(TmpList.Left(), treeTop + tree + 60, w, std::max(3000, h - treeTop - tree - 120));
    Panel->Layout(w, Panel->Box.Height());
    const std::string caption = Panel->ElPropList.SelectedItem() ? Panel->ElPropList.SelectedItem().Text() : "";
    // The headings are drawn again because Layout has just changed the size of the frames.
    // MultiElFrame is passed over, as it carries its own title.
    for (PicBox* f : Panel->frames)
        if (f != &Panel->MultiElFrame) SetSeparator(*f, caption, false, false, false, "arsel", -1);
    SetSeparator(Panel->MultiElFrame, txtGet(1605, 0), true, true, false, "arsel", -1);
}

// The label's own hidden state is the record of a multi-selection; there is no separate flag.
// Showing or hiding MultiSelLab therefore switches SetElPar, the pages and the menus.
bool AreaForm::MultiSelected() const { return !MultiSelLab.isHidden(); }

// Gives 0 also when nothing is selected, the same number as a plain text field has, so callers
// have to look at ElNow as well where the difference matters.
int16_t AreaForm::DataKindNow() const {
    if (ElNow < 0 || ElNow >= ArWork.itemCount) return 0;
    return repItemDataKind(ArWork, ElNow);
}

// Works in two stages. With PanelFilling up, the controls are set from the item; with it back
// down, visibility, layout and the size flags follow, and those flags may change the item. The
// order must stay, since the second stage reads the enabled state left by the first.
void AreaForm::ShowElProps() {
    if (!Panel) return;
    AreaPanel& p = *Panel;
    // 1.
    EditText.hide();
    if (mnuEdit) mnuEdit->setEnabled(true);
    if (mnuEdit2) mnuEdit2->SetCaption(0, txtGet(1612, 0));
    const bool selected = ElNow >= 0 && ElNow < ArWork.itemCount &&
                          ElNow < static_cast<int32_t>(ArWork.items.size());
    // An index left over from a deleted item or another area is dropped here, so the steps below
    // and the callers see -1.
    if (!selected) ElNow = -1;
    // 2.
    if (selected) {
        // The flag goes down on every way out of this block.
        struct Filling {
            bool& flag;
            bool before;
            // The earlier value is remembered and put back instead of a plain false, so a fill
            // running inside another one does not lower the flag too soon.
            explicit Filling(bool& f) : flag(f), before(f) { flag = true; }
            ~Filling() { flag = before; }
        } filling(PanelFilling);
        ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
        // A reference, not a copy: changes made to the item's parameters further down are seen by
        // later reads through it.
        const std::string& ps = it.props;
        const int16_t dk = repItemDataKind(ArWork, ElNow);
        const int16_t type = it.kind;
        // 2.2 Colours.
        const int32_t col = parNum(ps, "col"), bk = parNum(ps, "bkcol"), bc = parNum(ps, "bordercol");
        glDrawDropButton(p.taColPic, col, true);
        glDrawDropButton(p.taColBkPic, bk, true);
        glDrawDropButton(p.taBorderPic, bc, true);
        p.taColPic.Tag = std::to_string(col);
        p.taColBkPic.Tag = std::to_string(bk);
        p.taBorderPic.Tag = std::to_string(bc);
        p.taBkXButt.SetEnabled(bk > 0);
        // 2.3
        setSlider(p.taLineWSlider, parNum(ps, "linew"));
        // 2.4 Anchors: an anchor naming no item of the area reads as none.
        auto anchorCaption = [&](const char* key, int16_t line) {
            const std::string v = ParGet(ps, key);
            // The key holds an item id, which is looked up in the area. With alignx "7" and no
            // item 7, the caption ends in "..." instead of an item name.
            const auto idx = v.empty() ? std::nullopt : repItemIndex(ArWork, static_cast<int32_t>(ccVal(v)));
            return idx ? txtGet(1615, line) + " " + repItemCaption(*idx, ArWork, "") : txtGet(1615, line) + "...";
        };
        // Ticked as soon as the key holds text, whether or not the item is found, so a leftover
        // anchor can be removed by unticking the box.
        p.ElAlignXCheck.SetValue(ParGet(ps, "alignx").empty() ? 0 : 1);
        p.ElAlignYCheck.SetValue(ParGet(ps, "aligny").empty() ? 0 : 1);
        p.ElAlignXCheck.SetCaption(anchorCaption("alignx", 2));
        p.ElAlignYCheck.SetCaption(anchorCaption("aligny", 3));
        // 2.5
        p.VarXCheck.SetValue(parNum(ps, "varx") == 1 ? 1 : 0);
        p.ElFixPosCheck.SetValue(parNum(ps, "absolutepos") == 1 ? 1 : 0);
        // Data kind 3 is left out because its height flag is settled in step 4, whatever the item
        // has stored.
        if (dk != 3) p.VarYCheck.SetValue(parNum(ps, "vary") == 1 ? 1 : 0);
        // Kinds 0 and 3 may have a free width, kinds 0 and 4 a free height. Step 4 goes by these
        // enabled states to clear flags that do not fit the kind.
        p.VarXCheck.SetEnabled(dk == 0 || dk == 3);
        p.VarYCheck.SetEnabled(dk == 0 || dk == 4);
        // 2.6
        p.MRConfig.SetVisible(dk == 3);
        // EditItemContent reads this tag to choose between the table settings and the field
        // choice.
        p.MRConfig.Tag = std::to_string(dk);
        // 2.7
        p.taLineSpace.SetText(ParGet(ps, "linespace"));
        p.taAlignCombo.SetListIndex(std::clamp(parNum(ps, "talign"), 0, 3));
        p.taCRButt.SetCaption(arColourRulesCaption(ps));
        // 2.8 Picture.
        const bool hasPic = !ParGet(ps, "pic").empty();
        p.taPicCheck.SetValue(parNum(ps, "picsize") == 1 ? 1 : 0);
        p.taPicCheck.SetEnabled(hasPic);
        p.taPicXButt.SetEnabled(hasPic);
        // The scale controls need both a picture and the tick; a tick without a picture leaves
        // them disabled.
        const bool scale = p.taPicCheck.Value() == 1 && hasPic;
        p.taLabel9.SetEnabled(scale);
        p.taPicXSl.setEnabled(scale);
        p.taPicYSl.setEnabled(scale);
        // setSlider limits the value to the slider's range: a stored 10 shows as 30. The key
        // itself keeps its 10, because the slider's handler ends in SetElPar, which does nothing
        // during the fill.
        setSlider(p.taPicXSl, parNum(ps, "picscx"));
        setSlider(p.taPicYSl, parNum(ps, "picscy"));
        // 2.9 Content controls by type.
        p.taLabel3.SetCaption(txtGet(1500, type));
        p.taLabel3.SetVisible(true);
        if (type == kRepItemChart) {
            // A chart has no content control beside its label: the label
            // names what the chart shows, or is left out.
            const std::string name = repChartItemName(it, ArWork.formId);
            // Replaces the caption set above by one that adds the chart's fields; with no name to
            // show, the label is hidden.
            p.taLabel3.SetCaption(txtGet(1500, type) + " " + name);
            p.taLabel3.SetVisible(!name.empty());
        }
        // A chart's label names its fields and may take several lines: it
        // has the room down to the chart's buttons, wrapped at words. The
        // other kinds' one-line label stays above their control.
        p.taLabel3.setWordWrap(type == kRepItemChart);
        // The same 660 twips as in Layout, which goes by the word wrap set one line above. The two
        // places have to be changed together.
        p.taLabel3.SetHeight(type == kRepItemChart ? 1110 - 420 - 30 : 270);
        p.taTextText.SetVisible(type == kRepItemText);
        for (Control* c : std::initializer_list<Control*>{&p.taFieldButt, &p.taRecCombo, &p.taRecLab})
            c->SetVisible(type == kRepItemData);
        p.taMathButt.SetVisible(type == kRepItemFormula);
        p.taSpecCombo.SetVisible(type == kRepItemSpecial);
        p.StatIButt.SetVisible(type == kRepItemImage);
        p.taFigCombo.SetVisible(type == kRepItemFigure);
        p.ChartPic.SetVisible(type == kRepItemChart);
        // Set for each kind of item. Only the raised flag keeps RecComboClick from opening its
        // dialogs merely because another item was selected.
        p.taRecCombo.SetListIndex(std::clamp(parNum(ps, "rec_source"), 0, 2));
        // 2.10 Special kinds.
        const int32_t sk = parNum(ps, "spec");
        const bool special = type == kRepItemSpecial;
        p.taLabel3a.SetVisible(special && sk == 0);
        p.taSpecText.SetVisible(special && sk == 0);
        p.taLabel3b.SetVisible(special && (sk == 0 || sk == 8 || sk == 14));
        p.taSpecName.SetVisible(special && (sk == 0 || sk == 8));
        p.taVarText.SetVisible(special && sk == 14);
        p.taVarButt.SetVisible(special && sk == 14);
        p.taLabel3b.SetCaption(txtGet(1613, sk == 8 ? 2 : sk == 14 ? 4 : 0));
        p.taLabel3a.SetCaption(txtGet(1613, 1));
        // 2.11 Format.
        const bool fmt = type == kRepItemData || type == kRepItemFormula || type == kRepItemSpecial;
        p.taLabel3f.SetCaption(txtGet(1613, 3));
        p.taLabel3f.SetVisible(fmt);
        // For other data kinds the format label stays, greyed, while the box and its button
        // disappear.
        p.taLabel3f.SetEnabled(dk == 0);
        p.taFormatText.SetVisible(dk == 0 && fmt);
        p.taFormatButt.SetVisible(dk == 0 && fmt);
        p.taFormatButt.SetCaption("...");
        p.taVarButt.SetCaption("...");
        // 2.12 Margins.
        for (int i = 0; i < 4; ++i) {
            // Filling a margin box runs MarginChange. Its write is held back by the flag, but it
            // still fits the item and redraws the canvas.
            p.taMarText[i].SetText(glTwipsToText(ccVal(ParGet(ps, "margin" + std::to_string(i))), false));
            p.taMarLab[i].SetCaption(txtGet(1562, static_cast<int16_t>(i + 1)) + " (" + glUnitName() + ")");
        }
        // 2.13 Border sides.
        for (int i = 0; i < 4; ++i) {
            const int32_t v = parNum(ps, ("border_skip_part" + std::to_string(i)).c_str());
            PicBox& side = p.BorderPartPic[i];
            // A side that is drawn shows as a black bar 3 pixels thick, a skipped one as a thin
            // grey line of 1 pixel; the key is "0" or missing for a drawn side.
            p.BorderLineWidth[i] = v == 0 ? 3 : 1;
            p.BorderLineColour[i] = v == 0 ? 0 : uiRGB(150, 150, 150);
            side.Cls();
            const bool across = i == 0 || i == 2;
            // The bar is centred in its strip. At 15 twips to a pixel, a strip 180 high and a bar
            // of 45 fill from 67.5 to 112.5.
            const double w = side.Width(), h = side.Height(), lw = p.BorderLineWidth[i] * TwipsPerPixelX;
            if (across) side.Line(0, (h - lw) / 2, w, (h + lw) / 2, p.BorderLineColour[i], PicBox::LineKind::FilledBox);
            else side.Line((w - lw) / 2, 0, (w + lw) / 2, h, p.BorderLineColour[i], PicBox::LineKind::FilledBox);
            side.SetVisible(type != kRepItemFigure);
        }
        p.taLabel2[2].SetEnabled(type != kRepItemFigure);
        // 2.14
        p.taFormatText.SetText(ParGet(ps, "txtformat"));
        // 2.15 By type.
        if (type == kRepItemData) {
            // The field belongs to the form of the item's record source, which can differ from the
            // area's form. A form that is not found leaves the name, and so the button, without a
            // text.
            const int32_t form = repItemSourceForm(it, ArWork.formId);
            const int32_t fi = frFormIndex(form);
            std::string name;
            if (fi > 0) name = frGetEl(parNum(ps, "field"), FormsTable[static_cast<size_t>(fi)]).name;
            p.taFieldButt.SetCaption(glCaptionText(name));
        } else if (type == kRepItemFormula) {
            p.taMathButt.SetCaption(neMathValueText(it.text2));
        } else if (type == kRepItemSpecial) {
            p.taSpecCombo.SetListIndex(std::clamp(sk, 0, 14));
            p.taSpecText.SetText(ParGet(ps, "spectext"));
            p.taSpecName.SetText(ParGet(ps, "specname"));
            p.taVarText.SetText(ParGet(ps, "specvar"));
        } else if (type == kRepItemFigure) {
            p.taFigCombo.SetListIndex(std::clamp(parNum(ps, "fig_i"), 0, 4));
            // Changes the item itself, not just the display: a polygon needs three corners, and 3
            // is also the slider's lowest value. It is written directly because the slider's
            // handler is held back during the fill.
            if (parNum(ps, "fig_vertex") < 3) ParSet(it.props, "fig_vertex", "3");
            setSlider(p.RotSlider, parNum(it.props, "fig_rot"));
            setSlider(p.VertexSlider, parNum(it.props, "fig_vertex"));
            setSlider(p.StarSlider, parNum(it.props, "fig_star"));
            p.FigLab[1].SetCaption(std::to_string(p.RotSlider.value()));
            p.FigLab[3].SetCaption(std::to_string(p.VertexSlider.value()));
            p.FigLab[5].SetCaption(std::to_string(p.StarSlider.value()));
            // Entry 4 is the star. Its slider and value are hidden for other figures, while the
            // name of the setting stays and is greyed.
            const bool star = p.taFigCombo.ListIndex() == 4;
            p.StarSlider.setVisible(star);
            p.FigLab[5].SetVisible(star);
            p.FigLab[4].SetEnabled(star);
            p.LinePosButt.SetCaption(txtGet(1657, static_cast<int16_t>(std::clamp(parNum(it.props, "fig_line_pos"), 0, 3))));
        } else if (type == kRepItemText) {
            p.taTextText.SetText(ParGet(ps, "text"));
            suApplyFont(suTextToFont(ParGet(ps, "font")), EditText);
            // Prepares the hidden in-place box over the item, so that opening it only has to show
            // it. Items count from the top of the area and the box from the top of the canvas: y
            // 3000 with ViewTop 1200 puts it at 1800.
            EditText.Move(it.x, it.y - ViewTop, it.width, it.height);
            EditText.SetBackColor(bk < 0 ? uiRGB(255, 255, 255) : bk);
            EditText.SetForeColor(col);
            EditText.SetText(ParGet(ps, "text"));
            const int a = p.taAlignCombo.ListIndex();
            // Index 1 is right and 2 centred; the first and the last entry of the list both show
            // as left in this box.
            EditText.setAlignment(a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        // 2.16
        const int fig = p.taFigCombo.ListIndex();
        // The figure list keeps its last index when an item of another kind is shown, so the kind
        // has to be tested as well.
        p.taFigPic.SetVisible(type == kRepItemFigure && (fig == 3 || fig == 4));
        p.LinePic.SetVisible(type == kRepItemFigure && fig == 2);
        p.ChartPic.SetVisible(type == kRepItemChart);
        // 2.17
        if (mnuEdit2) mnuEdit2->SetCaption(0, txtGet(1612, type));
    }
    // 3.
    p.Box.SetVisible(selected);
    // The style's options take the place of the panel as long as no item is selected.
    RepOptPic.SetVisible(!selected);
    if (mnuEdit2) mnuEdit2->Item(0).setEnabled(selected && !MultiSelected());
    // Has to follow the change of visibility, since it divides the height between tree and panel
    // by whether the panel is hidden.
    LayoutPanel();
    // 4. The size flags, now through the key setter.
    if (selected) {
        // The flag is down again, so a tick changed here is stored through SetElPar, which fits
        // the item and calls this method once more. That inner call must find nothing left to
        // change, or the two would call each other without end.
        if (DataKindNow() == 3) {
            p.VarYCheck.SetValue(1);
        } else {
            // A box disabled by the data kind must not leave an old free size behind: AutoSizeEl
            // goes by the stored key and not by the box.
            if (!p.VarXCheck.isEnabled()) p.VarXCheck.SetValue(0);
            if (!p.VarYCheck.isEnabled()) p.VarYCheck.SetValue(0);
        }
    }
    // 5.
    SetPropPage();
}

void AreaForm::SetPropPage() {
    if (!Panel) return;
    AreaPanel& p = *Panel;
    // 1.
    const ListItem sel = p.ElPropList.SelectedItem();
    // Without a selected item the key stays empty, matches no page and so hides all the frames.
    const std::string key = ElNow >= 0 && sel ? sel.Key() : std::string();
    const int16_t dk = DataKindNow();
    const bool multi = MultiSelected();
    // 2.
    p.PubPFrame.SetVisible(key == "prop0" && !multi);
    p.MultiElFrame.SetVisible(key == "prop0" && multi);
    p.PubPFrame4.SetVisible(key == "prop1" && dk == 0);
    p.PubPFrame3.SetVisible(key == "prop2");
    p.PubPFrame5.SetVisible(key == "prop3" && dk != 3);
    p.PubPFrame2.SetVisible(key == "prop4");
    p.PubPFrame6.SetVisible(key == "prop5");
    // Two pages can be without settings: the text page for data kinds other than 0, and the border
    // page for kind 3. The notice then takes the place of exactly the frame that was left out
    // above.
    const bool noText = (key == "prop1" && dk != 0) || (key == "prop3" && dk == 3);
    p.NoTextFrame.SetVisible(noText);
    // 3.
    if (noText) {
        // Hidden first, since the button may still be showing from an item of kind 3; only that
        // branch brings it back.
        p.NoTextButt.hide();
        if (dk == 1 || dk == 2) p.NoTextLab.SetCaption(txtGet(1654, 0));
        else if (dk == 3) {
            p.NoTextLab.SetCaption(txtGet(1654, 1));
            p.NoTextButt.SetCaption(txtGet(1451, 0));
            p.NoTextButt.show();
        } else if (dk == 4) p.NoTextLab.SetCaption(txtGet(1654, 2));
    }
    // 4.
    const std::string caption = sel ? sel.Text() : std::string();
    for (PicBox* f : p.frames)
        if (f != &p.MultiElFrame) SetSeparator(*f, caption, false, false, false, "arsel", -1);
    // 5.
    ShowMultiSelState();
}

void AreaForm::ShowMultiSelState() {
    if (!Panel) return;
    AreaPanel& p = *Panel;
    const bool multi = MultiSelected();
    // These controls belong to a single item and give way to a notice. The fixed-position box is
    // not among them and stays.
    for (QWidget* w : std::initializer_list<QWidget*>{&p.arPosUp, &p.arPosDown, &p.ElAlignXCheck, &p.ElAlignYCheck,
                                                       &p.VarXCheck, &p.VarYCheck})
        w->setVisible(!multi);
    p.NoMultiPosLab.setVisible(multi);
    // The first page changes its name with its content: alignment buttons for several items, the
    // content controls for one.
    p.ElPropList.Item("prop0").SetText(txtGet(multi ? 1605 : 1604, 0));
    if (mnuEdit2) {
        // Entry 0 edits the content of one item, so it is off for a multi-selection. Entry 4,
        // paste, is not touched here, as it needs no selected item.
        mnuEdit2->Item(0).setEnabled(!multi && ElNow >= 0);
        // Cut, copy, delete and the stacking order need a selection.
        for (int i : {2, 3, 5}) mnuEdit2->Item(i).setEnabled(ElNow >= 0);
    }
    if (mnuZOrder) mnuZOrder->setEnabled(ElNow >= 0);
    UpdateElOpBar();
}

// skipCanvas is for a caller that needs no redraw. The handles come last because ShowElProps may
// drop an invalid ElNow or, through the size flags, change the size of the item they surround.
void AreaForm::RefreshEditor(bool skipCanvas) {
    if (!skipCanvas) DrawEditArea();
    ShowElProps();
    PlaceSelHandles();
}
