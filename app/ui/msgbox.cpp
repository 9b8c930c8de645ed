// The message-box presenter.
#include "ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <string>
#include <vector>

#include "core/uithread.h"
#include "ui/labelmarks.h"
#include "ui/modal.h"
#include "ui/uitext.h"
#include "ui/wintitle.h"

MsgBoxPlan uiMsgBoxPlan(int style) {
    MsgBoxPlan plan;
    switch (style & 0x0F) {
        case vbOKCancel: plan.answers = {vbOK, vbCancel}; plan.escapeAnswer = vbCancel; break;
        case vbAbortRetryIgnore: plan.answers = {vbAbort, vbRetry, vbIgnore}; break;
        case vbYesNoCancel:
            plan.answers = {vbYes, vbNo, vbCancel};
            plan.escapeAnswer = vbCancel;
            break;
        case vbYesNo: plan.answers = {vbYes, vbNo}; break;
        case vbRetryCancel: plan.answers = {vbRetry, vbCancel}; plan.escapeAnswer = vbCancel; break;
        default: plan.answers = {vbOK}; plan.escapeAnswer = vbOK; break;
    }
    size_t def = static_cast<size_t>((style & 0x300) >> 8);
    plan.defaultAnswer = plan.answers[def < plan.answers.size() ? def : 0];
    switch (style & 0x70) {
        case vbCritical:
        case vbQuestion:
        case vbExclamation:
        case vbInformation: plan.icon = style & 0x70; break;
        default: plan.icon = 0; break;
    }
    return plan;
}

namespace {

QMessageBox::StandardButton qtButton(int answer) {
    switch (answer) {
        case vbOK: return QMessageBox::Ok;
        case vbCancel: return QMessageBox::Cancel;
        case vbAbort: return QMessageBox::Abort;
        case vbRetry: return QMessageBox::Retry;
        case vbIgnore: return QMessageBox::Ignore;
        case vbYes: return QMessageBox::Yes;
        case vbNo: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon qtIcon(int icon) {
    switch (icon) {
        case vbCritical: return QMessageBox::Critical;
        case vbQuestion: return QMessageBox::Question;
        case vbExclamation: return QMessageBox::Warning;
        case vbInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Keeps the box at least as wide as its title bar needs: a row of no
// height that spans the box's grid and asks for that width (the box sizes
// itself from its layout's minimum when it is shown).
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int want = uiMsgBoxTitleWidth(box.windowTitle(), metrics, screenWidth);
    grid->addItem(new QSpacerItem(want, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

}  // namespace

int uiMsgBoxTitleWidth(const QString& title, const QFontMetrics& metrics, int screenWidth) {
    // The window frame's own parts beside the title: its icon, the buttons
    // of the title bar and the margins between them.
    constexpr int kTitleBarRoom = 160;
    constexpr int kScreenMargin = 40;
    // Frames draw their titles in a font wider than the program's: a fifth
    // more.
    const int want = metrics.horizontalAdvance(title) * 6 / 5 + kTitleBarRoom;
    return screenWidth > kScreenMargin ? std::min(want, screenWidth - kScreenMargin) : want;
}

int UiMessageBox::msgBox(const std::string& text, int buttons, const std::string& title, bool insist) {
    return msgBoxText(uiToWidget(text), buttons, title, insist);
}

int UiMessageBox::msgBoxText(const QString& text, int buttons, const std::string& title, bool) {
    MsgBoxPlan plan = uiMsgBoxPlan(buttons);
    if (!uiThreadCheck("the message box \"" + text.toStdString() + "\"")) return plan.defaultAnswer;
    // A box asked for again while the same box is still open comes from an
    // event that repeats under it (a timer, a repaint, a focus change): the
    // user sees the box once, and the repeat gets the answer of closing it.
    static std::vector<std::string> open;
    const std::string key = std::to_string(buttons) + '\x01' + title + '\x01' + text.toStdString();
    if (std::find(open.begin(), open.end(), key) != open.end())
        return plan.escapeAnswer ? plan.escapeAnswer : plan.defaultAnswer;
    open.push_back(key);
    struct Closed {
        std::vector<std::string>& list;
        ~Closed() { list.pop_back(); }
    } closed{open};
    QMessageBox box;
    box.setObjectName(QLatin1String(kMsgBoxObjectName));
    box.setWindowTitle(title.empty() ? uiProgramTitle() : uiToWidget(title));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    // The text is laid out from the label's top edge: the marks of a capital
    // on its first line ("Ü") need room above it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) uiKeepMarksWhole(*label);
    box.setIcon(qtIcon(plan.icon));
    for (int answer : plan.answers) {
        QAbstractButton* b = box.addButton(qtButton(answer));
        b->setProperty("kzm_answer", answer);
        if (answer == plan.defaultAnswer) {
            // Return presses it, and it holds the focus when the box opens.
            box.setDefaultButton(qtButton(answer));
            b->setFocus();
        }
        if (answer == plan.escapeAnswer) box.setEscapeButton(b);
    }
    keepTitleWhole(box);
    int answer = 0;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&answer](QAbstractButton* b) { answer = b->property("kzm_answer").toInt(); });
    uiShowModal(box);
    if (answer == 0) answer = plan.escapeAnswer ? plan.escapeAnswer : plan.defaultAnswer;
    return answer;
}

void uiInstallMessageBox() {
    static UiMessageBox presenter;
    setMessageBoxService(&presenter);
}
