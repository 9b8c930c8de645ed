// The check window (see dbcheckwin.h).
#include "dbadmin/dbcheckwin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>

#include "core/services.h"

#include "core/textable.h"
#include "dialogs/product.h"
#include "ui/geometry.h"
#include "ui/labelmarks.h"
#include "ui/uitext.h"

namespace {

// Window size and the controls' places, twips.
constexpr int kCheckFormW = 7800, kCheckFormH = 4800;
constexpr int kMargin = 120, kButtonW = 1215, kButtonH = 375;
// Entries used here: 0 the window title, 4 the Close caption (with a built-in fallback), 5 the end
// text when ended_ is empty.
constexpr int16_t kWindowTexts = 7551;

}  // namespace

DbCheckForm::DbCheckForm() {
    setObjectName(QStringLiteral("DbCheckForm"));
    setMinimumSize(uiTwipsToPx(kCheckFormW), uiTwipsToPx(kCheckFormH));
    resize(uiTwipsToPx(kCheckFormW), uiTwipsToPx(kCheckFormH));
    setWindowTitle(uiToWidget(txtGet(kWindowTexts, 0) + " - " + suProductTitle()));
    setWindowIcon(QApplication::windowIcon());
    IconLab.setObjectName(QStringLiteral("IconLab"));
    IconLab.hide();
    StageLab.setObjectName(QStringLiteral("StageLab"));
    Progress.setObjectName(QStringLiteral("Progress"));
    SummaryLab.setObjectName(QStringLiteral("SummaryLab"));
    DetailList.setObjectName(QStringLiteral("DetailList"));
    CloseButt.setObjectName(QStringLiteral("CloseButt"));
    const int inner = kCheckFormW - 2 * kMargin;
    StageLab.Move(kMargin, kMargin, inner, 315);
    Progress.setGeometry(uiTwipsToPx(kMargin), uiTwipsToPx(480), uiTwipsToPx(inner), uiTwipsToPx(300));
    Progress.setRange(0, 100);
    Progress.setValue(0);
    SummaryLab.Move(kMargin, 900, inner, 900);
    SummaryLab.setWordWrap(true);
    SummaryLab.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SummaryLab.setTextInteractionFlags(Qt::TextSelectableByMouse);
    uiKeepMarksWhole(SummaryLab);
    // The list takes what is left above the button row: 4800 - 1860 - 375 - 240 = 2325 twips, so
    // it ends at 4185, one margin above Close at 4305.
    DetailList.Move(kMargin, 1860, inner, kCheckFormH - 1860 - kButtonH - 2 * kMargin);
    DetailList.hide();
    CloseButt.Move(kCheckFormW - kMargin - kButtonW, kCheckFormH - kButtonH - kMargin, kButtonW, kButtonH);
    CloseButt.SetCaption(txtGetOr(kWindowTexts, 4, "Close"));
    CloseButt.setEnabled(false);
    // Hides without asking running_: only Finish enables the button, and it clears running_ first.
    connect(&CloseButt, &CommandButton::Click, this, [this] { hide(); });
}

void DbCheckForm::SetStage(const std::string& text, int percent) {
    if (StageLab.Caption() != text) StageLab.SetCaption(text);
    // QProgressBar ignores a value outside its range, so without the clamp a 130 would leave the
    // bar where it was instead of filling it.
    Progress.setValue(std::clamp(percent, 0, 100));
    // Paint the window only: the check must not be re-entered from input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DbCheckForm::SetCaptions(const std::string& title, const std::string& ended) {
    setWindowTitle(uiToWidget(title + " - " + suProductTitle()));
    // Only kept here; Finish puts it in the stage line, and an empty string selects the check's
    // own end text.
    ended_ = ended;
}

void DbCheckForm::Finish(const std::string& summary, const std::vector<std::string>& details) {
    running_ = false;
    StageLab.SetCaption(ended_.empty() ? txtGet(kWindowTexts, 5) : ended_);
    Progress.setValue(100);
    SummaryLab.SetCaption(summary);
    // A summary longer than its place pushes the list and Close down and
    // the window grows by as much: every sentence stays readable.
    const int needed = SummaryLab.heightForWidth(SummaryLab.width());
    if (const int grow = needed - SummaryLab.height(); grow > 0) {
        SummaryLab.resize(SummaryLab.width(), needed);
        DetailList.move(DetailList.x(), DetailList.y() + grow);
        CloseButt.move(CloseButt.x(), CloseButt.y() + grow);
        // Taken before the minimum is raised, because setMinimumHeight may itself enlarge the
        // window: at 320 px with grow 25 it already becomes 345, and adding grow afterwards would
        // give 370.
        const int height = this->height() + grow;
        setMinimumHeight(minimumHeight() + grow);
        resize(width(), height);
    }
    // Emptied first, so that lines of an earlier Finish do not stay above the new ones.
    DetailList.Clear();
    for (const std::string& d : details) DetailList.AddItem(d);
    DetailList.setVisible(!details.empty());
    CloseButt.setEnabled(true);
    CloseButt.setDefault(true);
    CloseButt.setFocus();
}

// Splits the message at its first line end and lets the other Finish do the showing:
// "Done\r\nA\r\nB" gives the stage text "Done" and the summary "A\r\nB".
void DbCheckForm::Finish(const JobMessage& end, const std::vector<std::string>& details) {
    const size_t cut = end.text.find("\r\n");
    // Replaces a text set by SetCaptions. Without a line end cut is npos and the whole message is
    // taken.
    ended_ = end.text.substr(0, cut);
    // The npos case needs its own branch: npos + 2 wraps round to 1 and would repeat the message
    // from its second character as the summary.
    Finish(cut == std::string::npos ? std::string() : end.text.substr(cut + 2), details);
    endIcon_ = end.icon;
    const QStyle::StandardPixmap which = end.icon == vbCritical      ? QStyle::SP_MessageBoxCritical
                                         : end.icon == vbExclamation ? QStyle::SP_MessageBoxWarning
                                                                     : QStyle::SP_MessageBoxInformation;
    // The icon stands before the stage line, which moves right to make room.
    const int side = StageLab.height();
    IconLab.setPixmap(style()->standardIcon(which).pixmap(side, side));
    IconLab.setGeometry(StageLab.x(), StageLab.y(), side, side);
    IconLab.show();
    // The line moves and narrows by the same amount, so its right edge stays: a side of 21 px and
    // a margin of 8 px give 25 px.
    const int shift = side + uiTwipsToPx(kMargin) / 2;
    StageLab.setGeometry(StageLab.x() + shift, StageLab.y(), StageLab.width() - shift, StageLab.height());
}

// Ignoring the event keeps Qt from closing the window by itself; reject then decides, as it does
// for Escape.
void DbCheckForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void DbCheckForm::reject() {
    // The close box and Escape close the window once the check has ended.
    if (!running_) hide();
}
