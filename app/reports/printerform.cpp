// The print and preview window: loading, the opening, the choice cascade
// (records, form, report style), the printer panel and printing (see
// printerform.h). The preview pane and the layout are in prnpreview.cpp,
// the print-time text fields in prnfields.cpp.
#include "printerform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

#include "actions/recordsets.h"
#include "core/longwork.h"
#include "core/workpace.h"
#include "core/sysnames.h"
#include "core/memtrim.h"
#include "core/colours.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "repdrawarea.h"
#include "repmodel.h"
#include "reppages.h"
#include "repprint.h"
#include "repprinter.h"
#include "pdfsetup.h"
#include "reppdf.h"
#include "repprintrun.h"
#include "repvalues.h"
#include "ui/drawsurface.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/picklists.h"
#include "ui/helpkey.h"
#include "ui/printer.h"
#include "ui/reptext.h"
#include "ui/separator.h"
#include "ui/subclass.h"
#include "ui/uitext.h"

namespace {

constexpr int16_t kPfTextCancel = 4, kPfTextHelp = 5, kPfTextChoices = 470, kPfTextZoom = 474, kPfTextCaption = 475,
                  kPfTextPrinterPanel = 477, kPfTextPrint = 479, kPfTextGroups = 485, kPfTextNoPrinter = 767,
                  kPfTextNewStyle = 1502, kPfTextNothing = 1515, kPfTextPdfFile = 7490, kPfTextAskWizard = 1551, kPfTextProgress = 1700,
                  kPfTextNoGrouping = 8402;
// The records kind of the selected rows of the last used record grid.
constexpr int32_t kPfSelectedRowsKind = 3;
// The right to choose what to print.
constexpr int32_t kPfRightChooseRecords = 26;
// The report style wizard.
constexpr int16_t kPfWizardReportStyle = 3;
constexpr char kPfHelpTopic[] = "printing.htm";

// Designed places (twips): the left column and the right side.
constexpr int32_t kPfColumnLeft = 120, kPfColumnWidth = 3735;
constexpr int32_t kPfFrame1Top = 0, kPfFrame1Height = 1800;
constexpr int32_t kPfFrame2Top = 1800, kPfFrame2Height = 2325;
constexpr int32_t kPfFrame3Top = 4320;
// What the text fields' frame keeps free inside its sides for its line.
constexpr int32_t kPfFrameInset = 90;
// The least room of the text fields' frame and of each zoom button (twips).
constexpr int32_t kPfFrame3MinHeight = 1500, kPfZoomMinWidth = 900;
constexpr int32_t kPfBackPicLeft = 3960, kPfBackPicTop = 600;
constexpr int32_t kPfFrame4Top = 120, kPfFrame4Height = 375;
// The lists of Frame1: left edge, designed width, the widest they grow to,
// and the gap between the column and the preview pane.
constexpr int32_t kPfListLeft = 1440, kPfListWidth = 2175, kPfListWidthMax = 6000, kPfPaneGap = 105;
// Frame2's controls when the area editor button is shown, and the left
// edge they move to when it is not.
constexpr int32_t kPfInfoLeft = 1575, kPfInfoLeftAlone = 120;

// The designed width of the group button (twips).
constexpr int32_t kPfGroupWidth = 1455;

// The width (twips) a button needs to show the longest of texts whole, in
// its own font, inside its style's frame and margins, with a little air.
int32_t pfButtonWidthFor(const QPushButton& button, const std::vector<std::string>& texts) {
    const QFontMetrics metrics(button.font());
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle& style = *button.style();
    const int frame = 2 * (style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                           style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button));
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, metrics.horizontalAdvance(uiToWidget(text)));
    return uiPxToTwips(widest + frame + 6);
}

// Process-wide count of activations (the first one maximises).
int pfActivations = 0;

QPointer<PrinterForm> pfTheForm;
// What a window that Cancel closed keeps for the next opening, as if it had
// stayed loaded: its zoom (-1: none; the close box's next opening starts at
// the middle zoom) and its place, size and maximised state.
int16_t pfZoomKept = -1;
QByteArray pfPlaceKept;
Qt::WindowStates pfStateKept;

int32_t pfRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

void pfPlaceRadio(QRadioButton& b, int32_t left, int32_t top, int32_t width, int32_t height) {
    b.setGeometry(uiTwipsToPx(left), uiTwipsToPx(top), uiTwipsToPx(width), uiTwipsToPx(height));
}

// The index in ReportTemplateList of a report style id, -1 when none.
int32_t pfReportIndex(int32_t id) { return repReportIndex(id, true); }

}  // namespace

PrinterForm::PrinterForm(QWidget* parent)
    : QDialog(parent),
      addLab(&Fr3Pic),
      addText(&Fr3Pic, [this](QWidget* p, int index) {
          auto* box = new TextBox(p);
          box->setObjectName(QStringLiteral("addText%1").arg(index));
          connect(box, &TextBox::Change, this, [this, index] { addText_Change(index); });
          connect(box, &QLineEdit::returnPressed, this, [this] { addUpdateButt_Click(); });
          return box;
      }) {
    setObjectName(kPrinterFormObjectName);
    uiSetHelpTopic(*this, kPfHelpTopic);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    const std::pair<QWidget*, const char*> names[] = {
        {&Frame1, "Frame1"},       {&Label7, "Label7"},         {&Label6, "Label6"},
        {&Label5, "Label5"},       {&WhereCombo, "WhereCombo"}, {&FormCombo, "FormCombo"},
        {&TmpCombo, "TmpCombo"},   {&addTmpButt, "addTmpButt"}, {&Frame2, "Frame2"},
        {&prnInfoPic, "prnInfoPic"}, {&PrintOpt0, "PrintOpt0"}, {&PrintOpt1, "PrintOpt1"},
        {&arEditButt, "arEditButt"}, {&PrinterButt, "PrinterButt"}, {&PrintButt, "PrintButt"},
        {&HelpButt, "HelpButt"},   {&CancelButt, "CancelButt"}, {&Frame3, "Frame3"},
        {&Fr3Pic, "Fr3Pic"},       {&addScroll, "addScroll"},   {&addUpdateButt, "addUpdateButt"},
        {&Frame4, "Frame4"},       {&PageButt1, "PageButt1"},   {&PageButt2, "PageButt2"},
        {&PageButt3, "PageButt3"}, {&PageButt4, "PageButt4"},   {&PageLab, "PageLab"},
        {&ScPlusButt, "ScPlusButt"}, {&ScMinusButt, "ScMinusButt"}, {&GroupButt, "GroupButt"},
        {&BackPic, "BackPic"},     {&PageImage, "PageImage"},   {&ShadowX, "ShadowX"},
        {&ShadowY, "ShadowY"},     {&HScroll1, "HScroll1"},     {&VScroll1, "VScroll1"},
        {&AlertLab, "AlertLab"},   {&PWPic, "PWPic"},           {&PWBar, "PWBar"},
        {&PWLab, "PWLab"},         {&PWLab2, "PWLab2"},         {&PWCancel, "PWCancel"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));

    placeDesigned();

    connect(&WhereCombo, &ComboBox::Click, this, [this] { WhereCombo_Click(); });
    connect(&FormCombo, &ComboBox::Click, this, [this] { FormCombo_Click(); });
    connect(&TmpCombo, &ComboBox::Click, this, [this] { TmpCombo_Click(); });
    connect(&addTmpButt, &CommandButton::Click, this, [this] { addTmpButt_Click(); });
    connect(&arEditButt, &CommandButton::Click, this, [this] { arEditButt_Click(); });
    connect(&PrinterButt, &CommandButton::Click, this, [this] { PrinterButt_Click(); });
    connect(&prnInfoPic, &PicBox::Click, this, [this] { PrinterButt_Click(); });
    connect(&PrintButt, &CommandButton::Click, this, [this] { PrintButt_Click(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { HelpButt_Click(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelButt_Click(); });
    connect(&PWCancel, &CommandButton::Click, this, [this] { PrintStopAsked = true; });
    connect(&GroupButt, &CommandButton::Click, this, [this] { GroupButt_Click(); });
    connect(&PageButt1, &CommandButton::Click, this, [this] { PageButt_Click(1); });
    connect(&PageButt2, &CommandButton::Click, this, [this] { PageButt_Click(2); });
    connect(&PageButt3, &CommandButton::Click, this, [this] { PageButt_Click(3); });
    connect(&PageButt4, &CommandButton::Click, this, [this] { PageButt_Click(4); });
    connect(&ScPlusButt, &CommandButton::Click, this, [this] { ScPlusButt_Click(); });
    connect(&ScMinusButt, &CommandButton::Click, this, [this] { ScMinusButt_Click(); });
    // The page follows the thumbs while they are dragged.
    connect(&HScroll1, &QScrollBar::valueChanged, this, [this] { PlacePage(); });
    connect(&VScroll1, &QScrollBar::valueChanged, this, [this] { PlacePage(); });
    connect(&addScroll, &QScrollBar::valueChanged, this, [this] { Form_Resize(); });
    connect(&addUpdateButt, &CommandButton::Click, this, [this] { addUpdateButt_Click(); });

    Form_Load();
    resize(uiTwipsToPx(12000), uiTwipsToPx(8000));
}

PrinterForm::~PrinterForm() {
    sysWheelUnhook(this);
    sysWheelClearRoute(kWheelPrintPreview);
    repProgressSink() = RepProgressSink{};
}

// The designed places and properties of the controls.
void PrinterForm::placeDesigned() {
    for (PicBox* frame : {&Frame1, &Frame2, &Frame3, &Frame4, &Fr3Pic}) {
        frame->SetBorderStyle(0);
        frame->SetAutoRedraw(true);
    }
    Frame1.Move(kPfColumnLeft, kPfFrame1Top, kPfColumnWidth, kPfFrame1Height);
    // Frame1: one row per choice, the label left of its list.
    Label7.Move(120, 360, 1320, 255);
    WhereCombo.Move(1440, 300, 2175, 315);
    Label6.Move(120, 840, 1320, 255);
    FormCombo.Move(1440, 780, 2175, 315);
    Label5.Move(120, 1320, 1320, 255);
    TmpCombo.Move(1440, 1260, 2175, 315);
    addTmpButt.Move(1440, 1260, 2175, 315);
    addTmpButt.SetVisible(false);
    for (Label* l : {&Label5, &Label6, &Label7}) l->SetBackStyle(0);
    Frame1.SetHeight(kPfFrame1Height);

    Frame2.Move(kPfColumnLeft, kPfFrame2Top, kPfColumnWidth, kPfFrame2Height);
    arEditButt.Move(120, 360, 1335, 1110);
    prnInfoPic.Move(kPfInfoLeft, 360, 2040, 450);
    prnInfoPic.SetBorderStyle(1);
    prnInfoPic.SetAutoRedraw(true);
    prnInfoPic.SetScaleMode(PicBox::Scale::Pixels);
    pfPlaceRadio(PrintOpt0, kPfInfoLeft, 870, 2040, 285);
    pfPlaceRadio(PrintOpt1, kPfInfoLeft, 1185, 2040, 285);
    PrinterButt.Move(120, 1560, 3495, 345);
    PrintButt.Move(120, 1950, 1215, 345);
    HelpButt.Move(1395, 1950, 1050, 345);
    CancelButt.Move(2505, 1950, 1110, 345);

    Frame3.Move(kPfColumnLeft, kPfFrame3Top, kPfColumnWidth, 2415);
    // The fields' picture and scroll bar stand inside the frame's etched
    // line, which runs 2 to 3 pixels in from either side.
    Fr3Pic.Move(kPfFrameInset, 360, kPfColumnWidth - 255 - 60 - 2 * kPfFrameInset, 1955);
    addScroll.Move(kPfColumnWidth - 255 - kPfFrameInset, 360, 255, 1955);
    addScroll.SetMin(0);
    addScroll.SetMax(0);
    addScroll.SetVisible(false);
    // The fields line up with the lists' labels above (120 twips into the
    // column).
    addLab[0].Move(120 - kPfFrameInset, 60, 3135, 225);
    addLab[0].SetBackStyle(0);
    addText[0].Move(120 - kPfFrameInset, 300, 3135, 315);
    addUpdateButt.Move(120 - kPfFrameInset, 700, 1215, 375);
    addUpdateButt.SetVisible(false);

    Frame4.Move(kPfBackPicLeft, kPfFrame4Top, 9000, kPfFrame4Height);
    PageButt1.Move(0, 0, 495, 375);
    PageButt2.Move(480, 0, 495, 375);
    PageLab.Move(960, 60, 1215, 255);
    PageLab.SetAlignment(2);
    PageLab.SetBackStyle(0);
    PageButt3.Move(2160, 0, 495, 375);
    PageButt4.Move(2640, 0, 495, 375);
    ScPlusButt.Move(3240, 0, 1200, 375);
    ScMinusButt.Move(4425, 0, 1200, 375);
    GroupButt.Move(5700, 0, kPfGroupWidth, 375);
    PageButt1.SetCaption("<<");
    PageButt2.SetCaption("<");
    PageButt3.SetCaption(">");
    PageButt4.SetCaption(">>");

    BackPic.Move(kPfBackPicLeft, kPfBackPicTop, 8000, 6000);
    BackPic.SetBorderStyle(1);
    BackPic.SetBackColor(0x808080);  // a grey desk under the page
    PageImage.Move(500, 500, 100, 100);
    for (PicBox* s : {&ShadowX, &ShadowY}) {
        s->SetBorderStyle(0);
        s->SetBackColor(0x404040);
        s->lower();
    }
    HScroll1.SetHeight(255);
    VScroll1.SetWidth(255);
    HScroll1.SetMin(0);
    VScroll1.SetMin(0);
    HScroll1.SetSmallChange(1);
    VScroll1.SetSmallChange(1);
    AlertLab.Move(0, 0, 4000, 600);
    AlertLab.SetAlignment(2);
    AlertLab.SetBackStyle(0);
    AlertLab.SetForeColor(0xFFFFFF);
    AlertLab.setWordWrap(true);

    PWPic.Move(0, 0, 4500, 1200);
    PWPic.SetBorderStyle(1);
    PWLab.Move(240, 120, 4000, 255);
    PWLab.SetBackStyle(0);
    PWBar.setGeometry(uiTwipsToPx(240), uiTwipsToPx(450), uiTwipsToPx(4000), uiTwipsToPx(300));
    PWBar.setRange(0, 100);
    PWBar.setTextVisible(false);
    PWLab2.Move(240, 810, 2880, 255);
    PWLab2.SetBackStyle(0);
    PWLab2.SetAlignment(2);
    PWCancel.Move(3240, 780, 1000, 330);
    PWCancel.SetVisible(false);
    PWPic.SetVisible(false);
}

int32_t PrinterForm::clientWidth() const { return uiPxToTwips(width()); }
int32_t PrinterForm::clientHeight() const { return uiPxToTwips(height()); }

// ---- Loading, activation, closing ----------------------------------------

void PrinterForm::Form_Load() {
    ZoomNow = pfZoomKept >= 0 ? pfZoomKept : 2;
    pfZoomKept = -1;
    arEditButt.SetCaption(txtGet(kPfTextPrinterPanel, 0));
    PrinterButt.SetCaption(txtGet(kPfTextPrinterPanel, 1));
    PWLab.SetCaption(txtGet(kPfTextProgress, 0));
    addUpdateButt.SetCaption(txtGet(kPfTextProgress, 1));
    ScPlusButt.SetCaption(txtGet(kPfTextZoom, 0));
    ScMinusButt.SetCaption(txtGet(kPfTextZoom, 1));
    addTmpButt.SetCaption(txtGet(kPfTextNewStyle, 0));
    HelpButt.SetCaption(txtGet(kPfTextHelp, 0));
    CancelButt.SetCaption(txtGet(kPfTextCancel, 0));
    PWCancel.SetCaption(txtGet(kPfTextCancel, 0));
    PrintButt.SetCaption(txtGet(kPfTextPrint, 0));
    PrintOpt0.setText(QString::fromStdString(txtGet(kPfTextPrint, 1)));
    PrintOpt1.setText(QString::fromStdString(txtGet(kPfTextPrint, 2)));
    PrintOpt0.setChecked(true);
    prnInfoPic.setToolTip(QString::fromStdString(txtGet(kPfTextPrinterPanel, 2)));
    SetSeparator(Frame1, "", false, true, true, "arsel", 0);
    SetSeparator(Frame2, "", false, true, true, "arsel", 0);
    SetGroupButt();
    sysWheelHook(this);
    sysWheelSetRoute(kWheelPrintPreview,
                     WheelRoute{[this](QWidget* receiver) {
                                    return receiver == this || (receiver != nullptr && isAncestorOf(receiver));
                                },
                                [this]() -> QScrollBar* { return &VScroll1; }, nullptr});
    // The run's progress shows on this window while it is shown.
    RepProgressSink& sink = repProgressSink();
    sink.visible = [this] { return isVisible(); };
    sink.busy = [this] { return Busy(); };
    sink.show = [this](int16_t percent) { showProgress(percent); };
    sink.stopAsked = [this] { return PrintStopAsked; };
}

void PrinterForm::showProgress(int16_t percent) {
    const bool busy = percent < 100;
    // The focus goes back where it was when the run ends (the disabled
    // panels would otherwise pass it on).
    if (busy && PWPic.isHidden()) focusBefore_ = QApplication::focusWidget();
    if (busy) {
        PWBar.setValue(std::clamp<int>(percent, 0, 100));
        PWLab2.SetCaption(std::to_string(percent) + " %");
        PWPic.SetVisible(true);
        PWPic.raise();
    } else {
        PWPic.SetVisible(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(&WhereCombo), static_cast<QWidget*>(&FormCombo),
                       static_cast<QWidget*>(&TmpCombo), static_cast<QWidget*>(&Frame2),
                       static_cast<QWidget*>(&Frame3), static_cast<QWidget*>(&Frame4),
                       static_cast<QWidget*>(&addTmpButt), static_cast<QWidget*>(&BackPic)})
        w->setEnabled(!busy);
    if (busy) {
        // Everything but the panel is disabled: the clicks and keys handled
        // here can only reach its Cancel (or Escape and the close box, which
        // ask the same).
        // A step point of the printout (core/workpace.h).
        workPaceTurn();
        QCoreApplication::processEvents(PWCancel.isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        workPaceResume();
    } else if (focusBefore_ && focusBefore_->isEnabled() && isVisible()) {
        focusBefore_->setFocus();
    }
}

void PrinterForm::Form_Activate() {
    suSetFocus(&PrintButt);
    // The first activation of the program's run centres and maximises the
    // window; later ones leave its size to the user.
    if (pfActivations++ == 0) {
        suCenterOnMainWindow(*this, parentWidget());
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (!pfPlaceKept.isEmpty()) {
        restoreGeometry(pfPlaceKept);
        setWindowState(pfStateKept);
        pfPlaceKept.clear();
    }
}

void PrinterForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
    Form_Resize();
}

void PrinterForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void PrinterForm::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        // While the pages are printed the close box asks them to stop.
        PrintStopAsked = true;
        event->ignore();
        return;
    }
    // The close box unloads the window; the wheel hook goes with it.
    sysWheelUnhook(this);
    ClosedByBox = true;
    event->accept();
    hide();
    if (this == pfTheForm) deleteLater();
}

void PrinterForm::keyPressEvent(QKeyEvent* event) {
    // Enter in a text field brings the typed texts into the printout; it
    // never presses a default button of the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (Busy())
            PrintStopAsked = true;
        else
            CancelButt_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PrinterForm::CancelButt_Click() { hide(); }

void PrinterForm::HelpButt_Click() { suShowHelp(kPfHelpTopic); }

// ---- The opening ---------------------------------------------------------

void PrinterForm::Initialise() {
    // 1. The area editor for full rights only.
    arEditButt.SetVisible(neIsAdmin(false));
    // 2.
    prnRecordSetVarSS.clear();
    RepIdNow = -1;
    // 3. The choice frame; an opening that shows it puts the frames below it
    // back at their designed places (a "prb" opening moved them up).
    const bool showChoices = suHasRight(kPfRightChooseRecords) && !HideFrame1;
    Frame1.SetVisible(showChoices);
    if (showChoices) {
        Frame2.SetTop(kPfFrame2Top);
        Frame3.SetTop(kPfFrame3Top);
    } else {
        Frame2.SetTop(Frame1.Top());
        Frame3.SetTop(Frame2.Top() + Frame2.Height() + 200);
    }
    HideFrame1 = false;
    // 4. Without the area editor its room goes to the printer panel.
    const int32_t infoLeft = arEditButt.isHidden() ? kPfInfoLeftAlone : kPfInfoLeft;
    prnInfoPic.SetLeft(infoLeft);
    pfPlaceRadio(PrintOpt0, infoLeft, 870, 2040, 285);
    pfPlaceRadio(PrintOpt1, infoLeft, 1185, 2040, 285);
    // 5. Every opening starts with one copy.
    for (int32_t i = 0; i < ReportTemplateList.count && static_cast<size_t>(i) < ReportTemplateList.items.size(); ++i)
        ParSet(ReportTemplateList.items[static_cast<size_t>(i)].props, kPrnCopies, "1");
    // 6. Captions.
    setWindowTitle(QString::fromStdString(txtGet(kPfTextCaption, 0)));
    Label5.SetCaption(txtGet(kPfTextChoices, 0));
    Label6.SetCaption(txtGet(kPfTextChoices, 1));
    Label7.SetCaption(txtGet(kPfTextChoices, 2));
    // 7. The argument of the records text.
    const std::string& tag = WhereCombo.Tag;
    const size_t blank = tag.find(' ');
    prnRecordSetVarSS = blank == std::string::npos ? std::string() : tag.substr(blank + 1);
    // 8. The kinds of records on offer.
    repSetRunSource(PrintJobVars, PrintJobRecord);
    glFillRecordSetList(WhereCombo, PrintJobRecord.id, prnRecordSetVarSS, tag);
    FitColumn();
    // 9. The requested kind, else the selected rows, else the first; the
    // selection runs the cascade.
    const int32_t requested = pfRound(ccVal(tag));
    bool selected = false;
    if (requested != 0)
        selected = glSelectByItemData(WhereCombo, requested);
    else
        selected = glSelectByItemData(WhereCombo, kPfSelectedRowsKind);
    if (!selected && WhereCombo.ListCount() > 0) WhereCombo.SetListIndex(0);
    // 10.
    repProgress(200);
    // 11. Auto print, when a report style was prepared.
    if (pfRound(ccVal(PrintButt.Tag)) == 1) {
        PrintButt.Tag.clear();
        if (PrintButt.isEnabled()) PrintButt_Click();
    }
}

// The records list as wide as its longest entry needs (the other two lists
// share its width); the column and the frames follow and the preview pane
// moves right by as much. The kinds any opening may offer count too, so that
// the list keeps its width whether the records shown offer one kind (a
// folder without records) or several.
void PrinterForm::FitColumn() {
    WhereCombo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QFontMetrics metrics(WhereCombo.font());
    int offered = 0, possible = 0;
    for (int i = 0; i < WhereCombo.ListCount(); ++i)
        offered = std::max(offered, metrics.horizontalAdvance(uiToWidget(WhereCombo.List(i))));
    for (const std::string& text : glGeneralRecordSetTexts())
        possible = std::max(possible, metrics.horizontalAdvance(uiToWidget(text)));
    const int32_t needed = uiPxToTwips(WhereCombo.sizeHint().width() + std::max(0, possible - offered));
    // Measured only: a list left to adjust to its contents would shrink to
    // them again whenever its entries change.
    WhereCombo.setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    // The window keeps room for its tool bar whole (the page arrows, both
    // zoom buttons and the group button side by side) and for the text
    // fields' frame under the settings. The group button is as wide as the
    // longer of its two captions, so that neither is cut and it keeps its
    // width when its caption changes; each zoom button gets at least the
    // room its caption needs.
    GroupButt.SetWidth(std::max(kPfGroupWidth, pfButtonWidthFor(GroupButt, {txtGet(kPfTextGroups, 0),
                                                                           txtGet(kPfTextGroups, 1)})));
    const int32_t zoomWidth = std::max(kPfZoomMinWidth, pfButtonWidthFor(ScPlusButt, {txtGet(kPfTextZoom, 0),
                                                                                     txtGet(kPfTextZoom, 1)}));
    const int32_t toolBar =
        ScPlusButt.Left() + 2 * zoomWidth + kPrnZoomGap + 100 + GroupButt.Width() + 100 + 4 * TwipsPerPixel;
    // On a small screen the list gives up width (its entries then end in
    // "...") so that the window, tool bar included, stays on the screen.
    const int32_t screenWidth = uiPxToTwips(screen() ? screen()->availableGeometry().width() : 0);
    const int32_t roomForList = screenWidth - toolBar - kPfPaneGap - 2 * kPfColumnLeft - kPfListLeft;
    const int32_t widest = std::max(kPfListWidth, std::min(kPfListWidthMax, roomForList));
    const int32_t listWidth = std::clamp(needed, kPfListWidth, widest);
    for (ComboBox* c : {&WhereCombo, &FormCombo, &TmpCombo}) c->SetWidth(listWidth);
    addTmpButt.SetWidth(listWidth);
    ColumnWidth = std::max(kPfColumnWidth, kPfListLeft + listWidth + kPfColumnLeft);
    for (PicBox* f : {&Frame1, &Frame2, &Frame3}) f->SetWidth(ColumnWidth);
    PaneLeft = kPfColumnLeft + ColumnWidth + kPfPaneGap;
    Frame4.SetLeft(PaneLeft);
    setMinimumSize(uiTwipsToPx(PaneLeft + toolBar), uiTwipsToPx(kPfFrame3Top + kPfFrame3MinHeight));
    SetSeparator(Frame1, "", false, true, true, "arsel", 0);
    SetSeparator(Frame2, "", false, true, true, "arsel", 0);
    Form_Resize();
}

// ---- The choice cascade --------------------------------------------------

void PrinterForm::WhereCombo_Click() {
    if (Busy() || WhereCombo.ListIndex() < 0) return;
    // The list closes and the window is painted before the records are
    // gathered, which takes a while for a large set.
    if (const auto& settle = longWorkHooks().settle) settle();
    const int32_t kind = WhereCombo.ItemData(WhereCombo.ListIndex());
    repSetRunSource(PrintJobVars, PrintJobRecord);
    // A large set shows its share in the window's panel as it is gathered,
    // with Cancel; a cancelled one leaves nothing chosen and says so.
    PrintStopAsked = false;
    PWCancel.SetVisible(true);
    const bool gathered = repCollectRecordSet(std::to_string(kind) + " " + prnRecordSetVarSS);
    PrintStopAsked = false;
    PWCancel.SetVisible(false);
    if (!gathered) {
        coReleaseJobMemory();
        FormCombo.Clear();
        FormCombo.SetVisible(false);
        TmpCombo.Clear();
        addTmpButt.SetVisible(false);
        PageLab.SetCaption("-");
        ShowPreview(false);
        AlertLab.SetCaption(txtGet(kLongWorkText, kLongWorkGatherCancelledLine));
        Form_Resize();
        return;
    }
    const PrintState& s = repPrintState();
    const int32_t forms = std::clamp<int32_t>(Head.formCount, 0, static_cast<int32_t>(FormListed.size()) - 1);
    std::fill(FormListed.begin(), FormListed.end(), false);
    for (int32_t i = 0; i < s.CollectedCount && static_cast<size_t>(i) < s.CollectedFormIds.size(); ++i) {
        const int32_t slot = frFormIndex(s.CollectedFormIds[static_cast<size_t>(i)]);
        if (slot > 0 && slot < static_cast<int32_t>(FormListed.size())) FormListed[static_cast<size_t>(slot)] = true;
    }
    FormCombo.Clear();
    for (int32_t slot = 1; slot <= forms && static_cast<size_t>(slot) < FormsTable.size(); ++slot) {
        if (!FormListed[static_cast<size_t>(slot)]) continue;
        const FormRec& form = FormsTable[static_cast<size_t>(slot)];
        FormCombo.AddItem(form.name);
        FormCombo.SetItemData(FormCombo.NewIndex(), form.id);
    }
    PageLab.SetCaption("-");
    addTmpButt.SetVisible(false);
    FormCombo.SetVisible(FormCombo.ListCount() > 0);
    if (FormCombo.ListCount() == 0) {
        ShowPreview(false);
        AlertLab.SetCaption(txtGet(kPfTextNothing, 0));
        Form_Resize();
    } else {
        FormCombo.SetListIndex(0);
    }
    SetZoom();
}

void PrinterForm::FormCombo_Click() {
    if (Busy() || FormCombo.ListCount() == 0 || FormCombo.ListIndex() < 0) return;
    repSelectForm(FormCombo.ItemData(FormCombo.ListIndex()));
    FillTmpCombo();
}

void PrinterForm::FillTmpCombo() {
    const int32_t formId = FormCombo.ListIndex() >= 0 ? FormCombo.ItemData(FormCombo.ListIndex()) : 0;
    for (;;) {
        TmpCombo.Clear();
        int select = -1;
        const int32_t requested = pfRound(ccVal(TmpCombo.Tag.empty() ? std::string("-1") : TmpCombo.Tag));
        for (int32_t i = 0; i < ReportTemplateList.count && static_cast<size_t>(i) < ReportTemplateList.items.size();
             ++i) {
            const ReportTemplate& r = ReportTemplateList.items[static_cast<size_t>(i)];
            const int32_t formid = ParGetNum(r.props, "formid");
            const int32_t isSystem = ParGetNum(r.props, "is_system");
            if (formid != formId) continue;
            if (isSystem != 0 && r.id != RepIdNow && r.id != requested) continue;
            TmpCombo.AddItem(r.name);
            const int at = TmpCombo.NewIndex();
            TmpCombo.SetItemData(at, r.id);
            if (r.id == RepIdNow) select = at;
            if (requested != -1 && requested == r.id) select = at;
            if (select == -1 && ParGet(r.props, "use_by_default") == "1") select = at;
        }
        if (select == -1 && TmpCombo.ListCount() > 0) select = 0;
        // The request is used once.
        TmpCombo.Tag = "-1";
        if (select != -1) {
            TmpCombo.SetListIndex(select);
            ShowPreview(true);
            addTmpButt.SetVisible(false);
            break;
        }
        const bool admin = neIsAdmin(false);
        if (admin && suMsgBox(txtGet(kPfTextAskWizard, 0), vbYesNo + vbQuestion) == vbYes &&
            suShowWizard(kPfWizardReportStyle, std::to_string(formId), "noteditor"))
            continue;  // a new report style: list again
        addTmpButt.SetVisible(admin);
        ShowPreview(false);
        AlertLab.SetCaption(txtGet(kPfTextNothing, 1));
        Form_Resize();
        break;
    }
    SetZoom();
}

void PrinterForm::TmpCombo_Click() {
    if (Busy()) return;
    if (TmpCombo.ListCount() > 0 && TmpCombo.ListIndex() >= 0) {
        if (const auto& settle = longWorkHooks().settle) settle();
        // The preview's work shows its share from the start, with Cancel.
        PrintStopAsked = false;
        PWCancel.SetVisible(true);
        repProgress(0);
        RepIdNow = TmpCombo.ItemData(TmpCombo.ListIndex());
        repSetPrintTarget(true);
        repPreparePrint(pfReportIndex(RepIdNow));
        if (!PrintStopAsked) repPrepareValues(false);
        if (!PrintStopAsked) {
            repProgress(50);
            PrinterSurface printer(prnCurrentPrinter());
            PaginateReport(printer, pfRound(printer.Height()));
        }
        const bool cancelled = PrintStopAsked;
        PrintStopAsked = false;
        PWCancel.SetVisible(false);
        if (cancelled) {
            // No half-made preview: the window says the preview was
            // cancelled, and choosing a report again makes it.
            repProgress(200);
            coReleaseJobMemory();
            ShowPreview(false);
            AlertLab.SetCaption(txtGet(kLongWorkText, kLongWorkPreviewCancelledLine));
            Form_Resize();
            return;
        }
        repProgress(99);
        repPrintState().CurrentPage = 0;
        DrawPage();
        SetGroupButt();
        repProgress(200);
        coReleaseJobMemory();
        BuildTextFields();
        DrawPrinterPanel();
        SetZoom();
    }
    Form_Resize();
}

void PrinterForm::SetGroupButt() {
    const PrintState& s = repPrintState();
    const bool grouped = ParGetNum(s.PrintReport.props, "group_by") != 0;
    GroupButt.SetEnabled(s.SelectedCount > 0 && grouped);
    GroupButt.SetCaption(txtGet(kPfTextGroups, repDrawContext().ShowGroups ? 1 : 0));
    // A style without grouping says so, and how to give it one.
    GroupButt.setToolTip(grouped || s.SelectedCount <= 0 ? QString() : uiToWidget(txtGet(kPfTextNoGrouping, 0)));
}

void PrinterForm::GroupButt_Click() {
    repDrawContext().ShowGroups = !repDrawContext().ShowGroups;
    TmpCombo_Click();
}

// ---- The printer panel ---------------------------------------------------

void PrinterForm::DrawPrinterPanel() {
    PicBox& p = prnInfoPic;
    p.Cls();
    const double bottom = p.ScaleHeight();
    const int32_t base = p.Point(0, 5);
    for (int n = 1; n <= 3; ++n) {
        const int32_t colour = glColorShift(base, (3 - n) * 5);
        p.Line(0, n, 500, n, colour);
        p.Line(0, bottom - n - 1, 500, bottom - n - 1, colour);
    }
    FontRec font = p.Font();
    font.bold = true;
    p.SetFont(font);
    // Without a named printer the program's printer writes into a PDF file:
    // the file named for it stands for the printer, else "PDF file".
    std::string name = prnCurrentName();
    if (name.empty()) {
        const QString file = !prnCurrentPrinter().outputFileName().isEmpty() ? prnCurrentPrinter().outputFileName()
                                                                              : repPdfChosenFile();
        name = file.isEmpty() ? txtGet(kPfTextPdfFile, 0) : QFileInfo(file).fileName().toStdString();
    }
    p.SetForeColor(100 + 256 * 100 + 65536 * 100);
    p.SetCurrentX(2);
    p.SetCurrentY(2);
    p.Print(name);
    p.SetForeColor(65536 * 255);
    p.SetCurrentX(1);
    p.SetCurrentY(1);
    p.Print(name);
}

void PrinterForm::PrinterButt_Click() {
    if (TmpCombo.ListIndex() >= 0) {
        const int32_t index = pfReportIndex(TmpCombo.ItemData(TmpCombo.ListIndex()));
        // Without an installed printer the settings are the PDF output's.
        if (index >= 0) {
            std::string& props = ReportTemplateList.items[static_cast<size_t>(index)].props;
            if (prnAvailable()) sysPrinterDialog(this, props);
            else repPdfSetup(this, props);
        }
    }
    // Whatever the answer: the print copy, pages and preview follow the
    // printer as it is now.
    TmpCombo_Click();
}

void PrinterForm::arEditButt_Click() {
    int32_t areaId = -1;
    if (TmpCombo.ListIndex() >= 0) {
        RepIdNow = TmpCombo.ItemData(TmpCombo.ListIndex());
        const int32_t index = pfReportIndex(RepIdNow);
        if (index >= 0) areaId = ReportTemplateList.items[static_cast<size_t>(index)].areaIds[kRepSlotRecord];
    }
    suOpenReportEditor(areaId);
    FillTmpCombo();
}

void PrinterForm::addTmpButt_Click() {
    const int32_t formId = FormCombo.ListIndex() >= 0 ? FormCombo.ItemData(FormCombo.ListIndex()) : 0;
    if (suShowWizard(kPfWizardReportStyle, std::to_string(formId), "noteditor")) FillTmpCombo();
}

// ---- Printing --------------------------------------------------------------

bool PrinterForm::TestPrinter() {
    bool ok = false;
    try {
        // The printer must still be there and tell its page.
        ok = repCheckPrinter() && !prnCurrentPrinter().pageLayout().fullRectPoints().isEmpty();
    } catch (...) {
        ok = false;
    }
    if (!ok) suMsgBox(txtGet(kPfTextNoPrinter, 0), vbExclamation, "");
    return ok;
}

void PrinterForm::PrintButt_Click() {
    PrintState& s = repPrintState();
    const int32_t shown = s.CurrentPage;
    if (!TestPrinter()) return;
    sysPrinterApply(s.PrintReport.props);
    // Without an installed printer the printout goes into a PDF file named
    // after the style and where the records printed come from (the folder,
    // or the query whose results they are); its title names them too.
    const std::string source =
        WhereCombo.ListIndex() >= 0
            ? bbRecordSetSourceName(std::to_string(WhereCombo.ItemData(WhereCombo.ListIndex())) + " " + prnRecordSetVarSS)
            : RootNow.name;
    RepPdfJob pdf;
    if (!repPdfBeginJob(s.PrintReport.name, source, pdf)) return;
    int32_t count = 1;
    RepPagesRun run;
    {
        PrinterSurface printer(prnCurrentPrinter());
        // A job that cannot start (a PDF file that cannot be written) prints
        // nothing and says so.
        if (!printer.Painter().isActive()) {
            repPdfEndJob(pdf, false);
            suMsgBox(txtGet(kPfTextNoPrinter, 0), vbExclamation, "");
            return;
        }
        const int32_t height = pfRound(printer.Height());
        if (PrintOpt0.isChecked()) {
            count = s.PageCount;
            PrintStopAsked = false;
            PWCancel.SetVisible(true);
            run = repPrintPages(
                printer, count,
                [&](int32_t page) { DrawReportPage(printer, page, true, height); },
                [this] { return PrintStopAsked; },
                [&s, count](int32_t page) {
                    s.CurrentPage = page;
                    repProgress(static_cast<int16_t>(std::lround(100.0 * page / count)));
                });
            PWCancel.SetVisible(false);
        } else {
            DrawReportPage(printer, shown, true, height);
            run.printed = 1;
        }
        s.CurrentPage = shown;
        printer.EndDoc();
    }
    PrintStopAsked = false;
    sysPrinterApply(s.PrintReport.props);
    DrawPage();
    repProgress(200);
    ShowPreview(true);
    SetZoom();
    coReleaseJobMemory();
    // Told once the progress panel is gone. A cancelled PDF leaves the file
    // of its name as it was (only the temporary file beside it goes).
    repEndPrintout(pdf, run, count);
}

// ---- The program's window ------------------------------------------------

PrinterForm* printerFormIfLoaded() { return pfTheForm.data(); }

PrinterForm& printerForm() {
    if (pfTheForm.isNull()) pfTheForm = new PrinterForm(QApplication::activeWindow());
    return *pfTheForm;
}

void printerFormUnload() { delete pfTheForm.data(); }

void repInstallPrintWindow() {
    DialogTargets& t = dialogTargets();
    t.printerAvailable = repCheckPrinter;
    t.printWindow = [](const PrintRequest& request, bool show) {
        PrinterForm& form = printerForm();
        form.WhereCombo.Tag = request.recordSet;
        form.TmpCombo.Tag = std::to_string(request.templateId);
        form.PrintButt.Tag = request.autoPrint != 0 ? "1" : "0";
        form.Initialise();
        if (show) uiShowModal(form);
        if (!show && request.autoPrint == 0) return;
        // The job is over (the window closed, or the printout made without
        // showing it): the hidden window goes with its preview pages, and
        // the run's records, value texts and pages are let go. The next
        // opening loads it again, at the zoom Cancel left.
        if (PrinterForm* hidden = printerFormIfLoaded(); hidden != nullptr && !hidden->isVisible()) {
            if (!hidden->ClosedByBox) {
                pfZoomKept = hidden->ZoomNow;
                pfPlaceKept = hidden->saveGeometry();
                pfStateKept = hidden->windowState();
            }
            printerFormUnload();
        }
        repEndPrintJob();
    };
}

void repHidePrintChoicePanel() { printerForm().HideFrame1 = true; }
