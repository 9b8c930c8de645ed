// The check window (see dbcheckwin.h).
#include "dbadmin/dbcheckwin.h"

#include <QApplication>
#include <QCloseEvent>

#include "core/textable.h"
#include "dialogs/product.h"
#include "ui/geometry.h"
#include "ui/labelmarks.h"
#include "ui/uitext.h"

namespace {

// Window size and the controls' places, twips.
constexpr int kCheckFormW = 7800, kCheckFormH = 4800;
constexpr int kMargin = 120, kButtonW = 1215, kButtonH = 375;
constexpr int16_t kWindowTexts = 7551;

}  // namespace

DbCheckForm::DbCheckForm() {
    setObjectName(QStringLiteral("DbCheckForm"));
    setMinimumSize(uiTwipsToPx(kCheckFormW), uiTwipsToPx(kCheckFormH));
    resize(uiTwipsToPx(kCheckFormW), uiTwipsToPx(kCheckFormH));
    setWindowTitle(uiToWidget(txtGet(kWindowTexts, 0) + " - " + suProductTitle()));
    setWindowIcon(QApplication::windowIcon());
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
    DetailList.Move(kMargin, 1860, inner, kCheckFormH - 1860 - kButtonH - 2 * kMargin);
    DetailList.hide();
    CloseButt.Move(kCheckFormW - kMargin - kButtonW, kCheckFormH - kButtonH - kMargin, kButtonW, kButtonH);
    CloseButt.SetCaption(txtGetOr(kWindowTexts, 4, "Close"));
    CloseButt.setEnabled(false);
    connect(&CloseButt, &CommandButton::Click, this, [this] { hide(); });
}

void DbCheckForm::SetStage(const std::string& text, int percent) {
    if (StageLab.Caption() != text) StageLab.SetCaption(text);
    Progress.setValue(std::clamp(percent, 0, 100));
    // Paint the window only: the check must not be re-entered from input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DbCheckForm::SetCaptions(const std::string& title, const std::string& ended) {
    setWindowTitle(uiToWidget(title + " - " + suProductTitle()));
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
        const int height = this->height() + grow;
        setMinimumHeight(minimumHeight() + grow);
        resize(width(), height);
    }
    DetailList.Clear();
    for (const std::string& d : details) DetailList.AddItem(d);
    DetailList.setVisible(!details.empty());
    CloseButt.setEnabled(true);
    CloseButt.setDefault(true);
    CloseButt.setFocus();
}

void DbCheckForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void DbCheckForm::reject() {
    // The close box and Escape close the window once the check has ended.
    if (!running_) hide();
}
