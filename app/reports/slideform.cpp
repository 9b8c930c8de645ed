// The results window (see slideform.h).
#include "slideform.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTime>

#include <algorithm>
#include <cmath>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "forms/elmenuhooks.h"
#include "forms/formhooks.h"
#include "forms/rtfbar.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "repdrawarea.h"
#include "repmodel.h"
#include "reppages.h"
#include "repprint.h"
#include "repprinter.h"
#include "repvalues.h"
#include "ui/drawsurface.h"
#include "ui/storedbox.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/picsurface.h"
#include "ui/printer.h"
#include "ui/reptext.h"

namespace {

// Runs one dialog window that serves as a rich text editor, a totals text or a report view, with
// SlideFormTypeSS naming the current use. InitRTF, InitTotals and InitPrint each hide all parts,
// show their own and let Layout place them. For reports InitPrint notes the request and
// ShowReportPage does the work: PrepareReport collects the records, evaluates and paginates them
// into the shared print state, and the drawing methods then read that state. Refreshing and
// printing repeat the same preparation. The functions at the end keep the single shared window and
// connect it to the "summary" action and the element menus.
constexpr int16_t kTextOk = 3, kTextCancel = 4, kTextMissingReport = 558, kTextMenu = 1670, kTextRename = 1671,
                  kTextQueryPopup = 4650, kTextTotals = 6110, kTextRecordSetKinds = 3990;
constexpr int32_t kButtonWidth = 1200, kButtonHeight = 375, kButtonGap = 90;
constexpr int32_t kScreenPixel = TwipsPerPixel;

// The pointer becomes null by itself when the window is deleted, also by the deferred deletion in
// closeEvent, so slideForm() then makes a new window instead of using a dead one.
QPointer<SlideForm> theForm;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t sfRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

QRect sfScreenPx() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}
int32_t sfScreenWidth() { return uiPxToTwips(sfScreenPx().width()); }
int32_t sfScreenHeight() { return uiPxToTwips(sfScreenPx().height()); }

std::string sfTrimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sfHasArea(int slot) { return repPrintState().PrintReport.areaIds[static_cast<size_t>(slot)] != -1; }

// Callers add the second value to their y position or total height, so an area the report does not
// have takes up no room.
std::pair<int32_t, int32_t> sfDrawSlot(DrawSurface& surface, int slot, double x, double y,
                                     const std::vector<std::string>& values) {
    if (!sfHasArea(slot)) return {0, 0};
    return DrawArea(surface, repPrintState().PrintAreas[static_cast<size_t>(slot)], x, y, values, false, false, 0);
}

}  // namespace

SlideForm::SlideForm(QWidget* parent) : QDialog(parent) {
    setObjectName(kSlideFormObjectName);
    // Keeps the menu bar inside the window on platforms with a global one, since Layout reserves
    // its height above the client area.
    MenuBar.setNativeMenuBar(false);
    // Captions from the text table.
    mnuSummary.setTitle(QString::fromStdString(txtGet(kTextMenu, 0)));
    mnuSummary.setObjectName(QStringLiteral("mnuSummary"));
    const auto entry = [this](const char* name, int16_t line) {
        QAction* a = uiMenuEntry(mnuSummary, name);
        a->setText(QString::fromStdString(txtGet(kTextMenu, line)));
        return a;
    };
    mnuRename = entry("mnuRename", 4);
    mnuPrint = entry("mnuPrint", 1);
    mnuRefresh = entry("mnuRefresh", 2);
    mnuClose = entry("mnuClose", 3);
    MenuBar.addMenu(&mnuSummary);
    connect(mnuRename, &QAction::triggered, this, [this] { mnuRename_Click(); });
    connect(mnuPrint, &QAction::triggered, this, [this] { mnuPrint_Click(); });
    connect(mnuRefresh, &QAction::triggered, this, [this] { mnuRefresh_Click(); });
    connect(mnuClose, &QAction::triggered, this, [this] { mnuClose_Click(); });
    for (int i = 0; i < 3; ++i) mnuQueryPopupMenu2.SetCaption(i, txtGet(kTextQueryPopup, static_cast<int16_t>(i)));
    connect(&mnuQueryPopupMenu2, &MenuArray::Click, this, [this](int i) { QueryPopupTag = std::to_string(i); });

    OutPic.setObjectName(QStringLiteral("OutPic"));
    OutPic.SetBorderStyle(0);
    OutPic.SetAutoRedraw(true);
    OutPic.SetBackColor(0xFFFFFF);
    VScroll1.setObjectName(QStringLiteral("VScroll1"));
    VScroll1.SetWidth(255);
    connect(&VScroll1, &ScrollBar::Change, this, [this] { Layout(); });
    TotalsText.setObjectName(QStringLiteral("TotalsText"));
    TotalsText.SetFont(FontRec{"Courier New", 10, false, false});
    TotalsText.setReadOnly(true);
    SomeRTF.setObjectName(QStringLiteral("SomeRTF"));
    ButtonsPic.setObjectName(QStringLiteral("ButtonsPic"));
    ButtonsPic.SetBorderStyle(0);
    // Two buttons with a gap before, between and after them: 2 * 1200 + 3 * 90 = 2670 wide and 375
    // + 2 * 90 = 555 high. The second button therefore starts at 2 * 90 + 1200 = 1380.
    ButtonsPic.Move(0, 0, 2 * kButtonWidth + 3 * kButtonGap, kButtonHeight + 2 * kButtonGap);
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    OkButt.setText(QString::fromStdString(txtGet(kTextOk, 0)));
    CancelButt.setText(QString::fromStdString(txtGet(kTextCancel, 0)));
    OkButt.Move(kButtonGap, kButtonGap, kButtonWidth, kButtonHeight);
    CancelButt.Move(2 * kButtonGap + kButtonWidth, kButtonGap, kButtonWidth, kButtonHeight);
    connect(&OkButt, &CommandButton::Click, this, [this] {
        if (uiRefuseUnfitIn(*this)) return;  // the text is stored
        // Plain text, Chr(8), RTF: the same form that InitRTF takes apart again. Clearing the tag
        // is what marks the edit as accepted, so it has to happen before hide() ends the modal
        // run.
        OutRTFSS = SomeRTF.Text() + '\x08' + SomeRTF.TextRTF();
        CancelButt.Tag.clear();
        hide();
    });
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    HideAllParts();
    resize(uiTwipsToPx(8000), uiTwipsToPx(4000));
}

// Only a run that still points at callerRecord_ is switched over; one that has been given another
// source since then keeps it.
SlideForm::~SlideForm() {
    // The run must not keep pointing at this window's record.
    if (repPrintState().PrintCallerRecord == &callerRecord_) repSetRunSource(PrintJobVars, PrintJobRecord);
}

int32_t SlideForm::clientWidth() const { return uiPxToTwips(Client.width()); }
int32_t SlideForm::clientHeight() const { return uiPxToTwips(Client.height()); }

// Before the window has been shown the two geometries are equal and nothing is taken off. The size
// is kept at one pixel or more.
void SlideForm::placeWindow(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Outer size in twips: the frame the window manager adds is taken off.
    const int frameW = std::max(0, frameGeometry().width() - geometry().width());
    const int frameH = std::max(0, frameGeometry().height() - geometry().height());
    move(uiTwipsToPx(left), uiTwipsToPx(top));
    resize(std::max(1, uiTwipsToPx(width) - frameW), std::max(1, uiTwipsToPx(height) - frameH));
}

// Hiding the menu action also matters to Layout, which gives the menu bar no height while it is
// hidden. Bar exists only after the first InitRTF, hence the test.
void SlideForm::HideAllParts() {
    OutPic.SetVisible(false);
    VScroll1.SetVisible(false);
    mnuSummary.menuAction()->setVisible(false);
    if (Bar) Bar->RTBox.SetVisible(false);
    ButtonsPic.SetVisible(false);
    SomeRTF.SetVisible(false);
    mnuQueryPopupMenu.menuAction()->setVisible(false);
    TotalsText.SetVisible(false);
}

bool SlideForm::InitRTF(const std::string& rtf, const std::string& caption) {
    HideAllParts();
    setWindowTitle(QString::fromStdString(caption));
    SomeRTF.SetVisible(true);
    SlideFormTypeSS = "rtf";
    // The edit counts as cancelled from the start and only the OK button clears the tag, so the
    // close box has the same effect as the Cancel button.
    CancelButt.Tag = "1";
    // Emptied first because an empty value takes neither branch below and would leave the previous
    // text in the box.
    SomeRTF.SetText("");
    const size_t sep = rtf.find('\x08');
    if (sep != std::string::npos)
        SomeRTF.SetTextRTF(rtf.substr(sep + 1));
    else if (!rtf.empty())
        SomeRTF.SetText(rtf);
    OutRTFSS = rtf;
    // The toolbar is made once and reused by later edits; its font list and state are set again
    // each time.
    if (!Bar) Bar = std::make_unique<RichTextToolbar>(Client, RtfWindowKind::Results, nullptr);
    rtfFillFontList(*Bar);
    rtfInitBar(*Bar);
    rtfSetActiveBox(SomeRTF, *Bar);
    Bar->RTBox.SetVisible(true);
    rtfShowSelFormat();
    rtfEnableBar(true);
    ButtonsPic.SetVisible(true);
    placeWindow(sfScreenWidth() / 4, sfScreenHeight() / 4, sfScreenWidth() / 2, sfScreenHeight() / 2);
    Layout();
    return true;
}

void SlideForm::InitTotals(const std::string& text) {
    HideAllParts();
    setWindowTitle(QString::fromStdString(txtGet(kTextTotals, 0)));
    SlideFormTypeSS = "totals";
    // A totals window that is already open keeps the place and size the user gave it and only
    // changes its text.
    if (!isVisible()) placeWindow((sfScreenWidth() - 8000) / 2, (sfScreenHeight() - 4000) / 2, 8000, 4000);
    TotalsText.SetText(text);
    TotalsText.SetVisible(true);
    Layout();
}

// caption works both ways: an empty one is filled with a title derived from recGroup, a given one
// is used as it is. False means that the report template was not found and there is nothing to
// show.
bool SlideForm::InitPrint(int32_t tmpId, const std::string& showType, const std::string& recGroup,
                          std::string& caption) {
    HideAllParts();
    OutPic.SetVisible(true);
    VScroll1.SetVisible(true);
    mnuSummary.menuAction()->setVisible(true);
    SlideFormTypeSS = "print";
    // The type and the visible menu have to be set before this call, and the two extras measured
    // after it. They hold what the frame and the menu bar add around the client area, and
    // PrepareReport adds them to the picture size when it fits the window.
    Layout();  // the client area below the menu bar, as the window shows it
    FrameExtraWidth = uiPxToTwips(std::max(0, frameGeometry().width() - Client.width()));
    FrameExtraHeight = uiPxToTwips(std::max(0, frameGeometry().height() - Client.height()));
    ShowTypeNow = showType;
    TmpIdNow = tmpId;
    RecGroupNow = recGroup;
    // Noted once here, so a later refresh or print still works from the record that was current
    // when the window was opened.
    callerRecord_ = actionHooks().recordNow();

    if (caption.empty()) {
        switch (sfRound(ccVal(recGroup))) {
        case 1:
            if (callerRecord_.id != -1 && formHooks().recordTitleById)
                caption = formHooks().recordTitleById(callerRecord_.id);
            break;
        case 2: caption = RootNow.name; break;
        case 4:
        case 6:
        case 7: caption = "Query Results"; break;
        case 3: caption = txtGet(kTextRecordSetKinds, 3); break;
        // The title is what follows the first four characters: "5   Open orders" gives "Open
        // orders". The length test is needed because substr throws when the start lies past the
        // end.
        case 5: caption = sfTrimmed(recGroup.size() > 4 ? recGroup.substr(4) : std::string()); break;
        default: break;
        }
        if (caption.empty()) caption = QTime::currentTime().toString().toStdString();
    }
    setWindowTitle(QString::fromStdString(caption));

    RepIndexNow = repReportIndex(tmpId, true);
    if (RepIndexNow < 0) {
        suMsgBox(txtGet(kTextMissingReport, 0), vbExclamation);
        return false;
    }
    const ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(RepIndexNow)];
    FormIdNow = sfRound(ccVal(ParGet(report.props, "formid")));
    const int32_t reportWidth = sfRound(ccVal(ParGet(report.props, "width")));
    if (showType == "slide") {
        placeWindow(0, 0, sfScreenWidth(), sfScreenHeight());
        OutPic.Move((uiPxToTwips(width()) - reportWidth) / 2, 100, reportWidth, uiPxToTwips(height()) - 200);
    } else if (showType == "summary") {
        OutPic.Move(0, 0, reportWidth, sfScreenHeight());
        setAutoFillBackground(true);
    } else if (showType == "report") {
        // Only a starting height. PrepareReport paginates with it and then replaces it with the
        // summed height of title, records and summary.
        OutPic.Move(0, 0, reportWidth, 32000);
    } else {
        OutPic.Move(0, 0, reportWidth, sfRound(sfScreenHeight() * 0.7));
    }
    OutPicWidth = OutPic.Width();
    OutPicHeight = OutPic.Height();
    repSetPrintTarget(false);
    return ShowReportPage(0, true);
}

// Rebuilds the shared print state from the start: run source, selection, values, pages, then the
// picture and window size. Each step uses the results of the one before, and drawing must not
// begin until it has returned true. The template is looked up again by id, so it is found even if
// its place in the list has changed since InitPrint.
bool SlideForm::PrepareReport(bool fit) {
    RepIndexNow = repReportIndex(TmpIdNow, true);
    if (RepIndexNow < 0) {
        suMsgBox(txtGet(kTextMissingReport, 0), vbExclamation);
        return false;
    }
    repSetRunSource(PrintVarFrame, callerRecord_);
    PrintState& s = repPrintState();
    // Once a selection has been kept, a refresh or print replays those ids: the values are read
    // anew, but records that have since come to match the set are not added. An empty selection is
    // not kept, so the set is collected again next time.
    if (!CachedIds.empty()) {
        repClearCollection();
        for (const int32_t id : CachedIds) repCollectRecord(id);
        repSelectForm(FormIdNow);
    } else {
        repCollectRecordSet(RecGroupNow);
        repSelectForm(FormIdNow);
        CachedIds.assign(s.SelectedIds.begin(), s.SelectedIds.begin() + std::max(0, s.SelectedCount));
    }
    repPreparePrint(RepIndexNow);
    repPrepareValues(ShowTypeNow == "summary");
    {
        PicBoxSurface surface(OutPic);
        PaginateReport(surface, OutPic.Height());
    }
    mwProgress(200, std::string());

    if (ShowTypeNow == "summary") {
        PicBoxSurface surface(OutPic);
        // Drawn here to learn its height; ShowReportPage wipes the picture and draws it again.
        const int32_t bottom = sfDrawSlot(surface, kRepSlotSummary, 0, 0, s.FixedValues[kRepSlotSummary]).second;
        OutPic.SetHeight(bottom + 2 * kScreenPixel);
    } else if (ShowTypeNow == "report") {
        PicBoxSurface surface(OutPic);
        // Summed in 64 bits because a long report can exceed the 32-bit range in twips. The height
        // is capped at 2000000000, just below the largest int32 value of 2147483647.
        int64_t total = sfDrawSlot(surface, kRepSlotTitle, 0, 0, s.FixedValues[kRepSlotTitle]).second;
        for (int32_t i = 0; i < s.SelectedCount && static_cast<size_t>(i) < s.RecordHeights.size(); ++i)
            total += s.RecordHeights[static_cast<size_t>(i)];
        total += sfDrawSlot(surface, kRepSlotSummary, 0, 0, s.FixedValues[kRepSlotSummary]).second;
        OutPic.SetHeight(static_cast<int>(std::min<int64_t>(total + 10 * kScreenPixel, 2000000000)));
    }
    if (fit) {
        const int32_t w = OutPic.Width() + FrameExtraWidth + VScroll1.Width() + 2 * kScreenPixel;
        // The window takes at most 80 percent of the screen height and the rest is reached by
        // scrolling. The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds
        // in order.
        const int32_t h = std::clamp(OutPic.Height() + FrameExtraHeight + 10 * kScreenPixel, 1,
                                     std::max(1, sfRound(sfScreenHeight() * 0.8)));
        placeWindow((sfScreenWidth() - w) / 2, (sfScreenHeight() - h) / 2, w, h);
    }
    Layout();
    return true;
}

void SlideForm::drawSummary(DrawSurface& surface, double x, double y) {
    sfDrawSlot(surface, kRepSlotSummary, x, y, repPrintState().FixedValues[kRepSlotSummary]);
}

bool SlideForm::ShowReportPage(int32_t page, bool fit) {
    if (!PrepareReport(fit)) return false;
    // Has to follow PrepareReport, which draws on the same picture while it measures.
    OutPic.Cls();
    PicBoxSurface surface(OutPic);
    PrintState& s = repPrintState();
    if (ShowTypeNow == "slide") {
        // Paging wraps around: with 5 pages, page 5 becomes 0 and page -1 becomes 4. With no pages
        // at all the page is 0.
        if (page > s.PageCount - 1) page = 0;
        if (page < 0) page = std::max(0, s.PageCount - 1);
        s.CurrentPage = page;
        DrawReportPage(surface, page, false, OutPicHeight);
    } else if (ShowTypeNow == "summary") {
        drawSummary(surface, 0, 0);
    } else if (ShowTypeNow == "report") {
        DrawWholeReport(surface, 0, 0);
    } else {
        // The margins are zeroed in the print state after pagination has run, so only the drawing
        // of this page sees them as 0.
        for (const char* key : {"margin2", "margin3", "margin0"}) ParSet(s.PrintReport.props, key, "0");
        DrawReportPage(surface, 0, false, OutPic.Height());
    }
    return true;
}

// Draws title, records and summary as one strip without page breaks, moving y down by the height
// of each area. Mind the parameter order: y comes before x, unlike in drawSummary.
void SlideForm::DrawWholeReport(DrawSurface& surface, double y, double x) {
    PrintState& s = repPrintState();
    y += sfDrawSlot(surface, kRepSlotTitle, x, y, s.FixedValues[kRepSlotTitle]).second;
    static const std::vector<std::string> kNoValues;
    for (int32_t i = 0; i < s.SelectedCount; ++i) {
        // Counts from 1 and is set before the area is drawn, so that drawing code sees the number
        // of the record at hand.
        s.CurrentRecordNumber = i + 1;
        const auto at = static_cast<size_t>(i);
        if (!sfHasArea(kRepSlotRecord)) continue;
        y += DrawArea(surface, s.PrintAreas[kRepSlotRecord], x, y, at < s.RecordValues.size() ? s.RecordValues[at] : kNoValues,
                      false, false, 0)
                 .second;
    }
    sfDrawSlot(surface, kRepSlotSummary, x, y, s.FixedValues[kRepSlotSummary]);
}

// Safe to repeat at any time, as it derives all positions from the window size, the type and the
// scroll value. It runs on resize, show and scroll, and after each change of type.
void SlideForm::Layout() {
    const int menuPx = mnuSummary.menuAction()->isVisible() ? MenuBar.sizeHint().height() : 0;
    MenuBar.setGeometry(0, 0, width(), menuPx);
    MenuBar.setVisible(menuPx > 0);
    Client.setGeometry(0, menuPx, width(), std::max(0, height() - menuPx));
    const int32_t W = clientWidth(), H = clientHeight();
    if (SlideFormTypeSS == "rtf") {
        const int32_t barHeight = Bar ? Bar->RTBox.Height() : 0;
        if (Bar) {
            rtfPlaceBar(*Bar);
            Bar->RTBox.Move(0, 0, uiPxToTwips(width()), barHeight);
        }
        ButtonsPic.Move(W - ButtonsPic.Width(), H - ButtonsPic.Height());
        SomeRTF.Move(0, barHeight, W, std::max(0, H - barHeight - ButtonsPic.Height()));
    } else if (SlideFormTypeSS == "print") {
        VScroll1.SetEnabled(true);
        VScroll1.SetVisible(true);
        VScroll1.SetMin(0);
        // The added step makes the last partial step reachable: with 250 twips hidden and a step
        // of 100, floor(350 / 100) gives 3 positions, enough to cover 250. A picture shorter than
        // the client area ends at 0. Clamping is done on the double, so the cast stays in range.
        const double steps = (static_cast<double>(OutPic.Height()) - H + kSlideScrollStep) / kSlideScrollStep;
        VScroll1.SetMax(static_cast<int>(std::clamp(std::floor(steps), 0.0, static_cast<double>(kSlideScrollMax))));
        VScroll1.Move(W - VScroll1.Width(), 0, VScroll1.Width(), H);
        // Scrolling moves the picture up behind the client area. It is centred in the width left
        // of the scroll bar, so one that is too wide loses the same amount on both sides.
        OutPic.Move((W - VScroll1.Width() - OutPic.Width()) / 2, -kSlideScrollStep * VScroll1.Value());
    } else if (SlideFormTypeSS == "totals") {
        TotalsText.Move(0, 0, W, H);
    }
}

void SlideForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

void SlideForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Layout();
    // The focus is set here because InitRTF runs before the window is shown.
    if (SlideFormTypeSS == "rtf") SomeRTF.setFocus();
}

void SlideForm::closeEvent(QCloseEvent* event) {
    // The close box unloads the window (after a modal run has ended).
    event->accept();
    hide();
    // Deletion is deferred because this handler is still running in the object. Only the shared
    // window removes itself; another instance is just hidden and stays with its owner.
    if (this == theForm) deleteLater();
}

void SlideForm::mnuPrint_Click() {
    // The drawing calls below read the shared print state, which another report may have filled
    // since this window was opened, so it is prepared again first.
    if (!ShowReportPage(0, false)) return;
    PrinterSurface printer(prnCurrentPrinter());
    printer.SetFont(ProgramOptions.font4);
    printer.CurrentX = 0;
    printer.CurrentY = 0;
    // The title goes to the top left corner, and the body below starts 700 twips in and down to
    // leave room for it.
    printer.Print(windowTitle().toStdString());
    if (ShowTypeNow == "summary") {
        drawSummary(printer, 700, 700);
    } else if (ShowTypeNow == "report") {
        DrawWholeReport(printer, 700, 700);
    }
    printer.EndDoc();
}

void SlideForm::mnuRefresh_Click() { ShowReportPage(0, false); }

void SlideForm::mnuRename_Click() {
    const std::string answer = suInputBox(txtGet(kTextRename, 0), windowTitle().toStdString());
    // Cancelling is told by LastDialogCancel and not by an empty answer, so the user can clear the
    // title.
    if (LastDialogCancel != "1") setWindowTitle(QString::fromStdString(answer));
}

void SlideForm::mnuClose_Click() { close(); }

// ---- The program's window -------------------------------------------------

SlideForm* slideFormIfLoaded() { return theForm.data(); }

// The window has no parent; it is freed by closeEvent or slideFormUnload. Do not keep the
// reference beyond that.
SlideForm& slideForm() {
    if (theForm.isNull()) theForm = new SlideForm();
    return *theForm;
}

// Deleting a null pointer does nothing, so this can be called when no window exists.
void slideFormUnload() { delete theForm.data(); }

// Kept for the whole program because the print state reaches the variables through a pointer, and
// a refresh needs them after the first drawing.
VarFrame PrintVarFrame;

// Only the first three characters count, and whatever is neither "rep" nor "prn" becomes
// "summary", including an empty or shorter text. "slide" is never returned.
std::string repSummaryMode(std::string_view showKind) {
    const std::string_view word = showKind.substr(0, 3);
    if (word == "rep") return "report";
    if (word == "prn") return "print";
    return "summary";
}

void repInstallResultsWindow() {
    bbRegisterAction("summary", [](ActionCall& call) {
        // Copied before InitPrint, which already evaluates the report with these variables. The
        // action's parameters are the record set, the template id and the kind of view, in that
        // order.
        PrintVarFrame = call.vars;
        SlideForm& form = slideForm();
        std::string caption;
        if (form.InitPrint(bbLong(call.p[1]), repSummaryMode(call.p[2]), call.p[0], caption)) uiShowModal(form);
    });
    ElementMenuHooks& menus = elementMenuHooks();
    menus.editRichText = [](const std::string& value, const std::string& caption, bool& cancelled) {
        SlideForm& form = slideForm();
        form.InitRTF(value, caption);
        uiShowModal(form);
        // Read after the modal run has ended. A cancelled edit returns the value it was given,
        // unchanged.
        cancelled = form.CancelButt.Tag == "1";
        return cancelled ? value : form.OutRTFSS;
    };
    menus.showTotals = [](const std::string& text) {
        SlideForm& form = slideForm();
        form.InitTotals(text);
        // Shown without a modal run, so the caller goes on at once and can send new totals to the
        // open window.
        form.show();
        form.raise();
    };
}

int repQueryPopupMenu() {
    SlideForm& form = slideForm();
    // Cleared first so that a menu closed without a choice gives -1 and not the previous answer.
    // The click handler stores the entry's index as text, and with the other two entries hidden
    // the result is 0 or -1.
    form.QueryPopupTag.clear();
    // The result grids offer refresh alone.
    form.mnuQueryPopupMenu2.Item(1).setVisible(false);
    form.mnuQueryPopupMenu2.Item(2).setVisible(false);
    uiPopupMenuAt(form.mnuQueryPopupMenu, QCursor::pos());
    return form.QueryPopupTag.empty() ? -1 : static_cast<int>(vbVal(form.QueryPopupTag));
}
