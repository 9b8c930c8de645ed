// The status-line ticker, the please-wait panel and the menus together (see
// statusline.h).
#include "mainwin/statusline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/boxgate.h"
#include "core/colours.h"
#include "core/dblog.h"
#include "core/stoprun.h"
#include "core/textable.h"
#include "core/uithread.h"
#include "mainwin/calevents.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "ui/geometry.h"
#include "ui/uitext.h"

std::array<std::string, 65> StatusTable;
StatusState StatusNow;
bool PleaseWaitActive = false;
bool PleaseWaitShown = false;

namespace {

// Draws a text on the status bar at (20, 4) pixels in a colour.
void statusText(const std::string& text, int32_t colour) {
    PicBox& bar = mwMainForm().MainStatus;
    bar.SetForeColor(colour);
    bar.SetCurrentX(20.0 * TwipsPerPixelX);
    bar.SetCurrentY(4.0 * TwipsPerPixelY);
    bar.Print(text, false);
}

// The status bar's width when the idle hint was last drawn: a bar widened
// since (the window grown after the hint was drawn at its first, smaller
// size) shows the hint again whole.
int HintDrawnWidth = 0;

void idleStep() {
    if (StatusNow.IdleSteps < 11) ++StatusNow.IdleSteps;
    MainForm& m = mwMainForm();
    const bool widened = StatusNow.IdleSteps > 10 && m.MainStatus.contentsRect().width() > HintDrawnWidth;
    if (StatusNow.IdleSteps != 10 && !widened) return;
    HintDrawnWidth = m.MainStatus.contentsRect().width();
    // The bar's own background first: the message that just faded leaves
    // traces of its letters.
    m.MainStatus.Cls();
    m.StatusIm.Draw(m.MainStatus, "help", 3.0 * TwipsPerPixelX, 3.0 * TwipsPerPixelY, true);
    statusText(txtGet(1730, 0), 0);
}

// "Cancel": the panel's button that stops a bulk run.
constexpr int16_t kCancelText = 4;

double steadySeconds() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    // Offset so that no time reads as 0 ("none") or 1 ("long past").
    return 10.0 + duration<double>(steady_clock::now() - start).count();
}

}  // namespace

QImage mwStatusHelpIcon() {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(QColor(255, 0, 255));  // the key colour, left out when drawn
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(30, 70, 160));
    p.setBrush(QColor(60, 110, 210));
    p.drawEllipse(1, 1, 13, 13);
    p.setPen(QColor(255, 255, 255));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    return icon;
}

void mwStatusTick() {
    if (!uiThreadCheck("the status line's tick")) return;
    if (!StatusNow.Message.empty()) {
        if (StatusNow.StepsLeft == StatusNow.FirstStep) {
            // A new message replaces what the bar shows (the hint or a
            // message still on it), never prints over it.
            mwMainForm().MainStatus.Cls();
            statusText(StatusNow.Message, 0);
        } else if (StatusNow.StepsLeft < 5) {
            const int32_t back = mwMainForm().ubBackPic[0].Point(0, 5.0 * TwipsPerPixelY);
            statusText(StatusNow.Message, glColorShift(back, (5 - StatusNow.StepsLeft) * 51 - 255));
        }
        --StatusNow.StepsLeft;
        if (StatusNow.StepsLeft > 0) return;
        StatusNow.Message.clear();
        StatusNow.IdleSteps = 0;
    }
    idleStep();
}

void suSetStatusIcon(int n) {
    mwShowStatus(n >= 0 && n < static_cast<int>(StatusTable.size()) ? StatusTable[static_cast<size_t>(n)]
                                                                     : std::string());
}

void mwShowStatus(const std::string& text) {
    if (!uiThreadCheck("the status line's message \"" + text + "\"")) {
        uiHandToWindow([text] { mwShowStatus(text); });
        return;
    }
    StatusNow.Message = text;
    StatusNow.StepsLeft = StatusNow.FirstStep = 100;
    mwStatusTick();
}

PleaseWaitPanel::PleaseWaitPanel()
    : now(steadySeconds), processEvents([] {
          // No event pass under the database lock or while a client is
          // served (the gate): the panel shows at the next one.
          if (boxGatePass(GateUse::Progress, "")) QCoreApplication::processEvents();
      }) {
    // Cancel shows or goes as the first stoppable run begins or the last ends.
    setStoppableListener([this](bool) { updateCancel(); });
}

PleaseWaitPanel& mwPleaseWait() {
    static PleaseWaitPanel panel;
    return panel;
}

void PleaseWaitPanel::reset() {
    if (!uiThreadCheck("the please-wait panel's reset")) return;
    LastText.clear();
    waitingShown_ = waitingHid_ = false;
    waitingText_.clear();
    StartTime = ShowTime = LastRefresh = 0;
    PleaseWaitActive = PleaseWaitShown = false;
    updateCancel();
}

void PleaseWaitPanel::endIfLeft() {
    if (!uiThreadCheck("the please-wait panel's end of a left run")) return;
    if ((!PleaseWaitActive && StartTime == 0) || UiDeliveryDepth != 1 ||
        QThread::currentThread()->loopLevel() != 1)
        return;
    if (now() - LastCall < 1.0) return;
    // Also a run that was started but not yet shown: left started, it would
    // lock the window at the next operation's first report.
    txtDebugLog("A progress run was left " + std::string(PleaseWaitActive ? "up" : "started") + " by \"" +
                    LastText + "\"; ended",
                "progress");
    double end = 200;
    run(end, true, std::string(), false);
}

void PleaseWaitPanel::updateCancel() {
    MainForm* m = mwMainFormLoaded() ? &mwMainForm() : nullptr;
    const bool want = m && PleaseWaitShown && ShowTime == 0 && !m->PleaseWaitPic.isHidden() && mwStoppableRunGoing();
    if (!want) {
        if (cancel_) {
            cancel_->hide();
            cancel_->setEnabled(true);
        }
        return;
    }
    // The window that must not block the button: the modal one that is up,
    // else the main window (disabled meanwhile: the button, a window of its
    // own, is enabled by itself).
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = m;
    // Placed by the program, not the window manager, over the panel.
    constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    if (!cancel_) {
        cancel_ = new QPushButton(uiToWidget(txtGet(kCancelText, 0)), owner);
        cancel_->setWindowFlags(kFlags);
        cancel_->setObjectName(QStringLiteral("PleaseWaitCancel"));
        cancel_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(cancel_.data(), &QPushButton::clicked, cancel_.data(), [button = cancel_.data()] {
            mwAskStop();
            button->setEnabled(false);
        });
    } else if (cancel_->parentWidget() != owner) {
        const bool pressed = !cancel_->isEnabled();
        cancel_->setParent(owner, kFlags);
        cancel_->setEnabled(!pressed);
    }
    // Enabled by itself once (the main window's lock reaches child windows
    // too), then greyed only by a press of this run.
    if (!mwStopAsked()) cancel_->setEnabled(true);
    // At the panel's right end, as tall as the panel, on the screen.
    const QWidget& panel = m->PleaseWaitPic;
    const QSize size(cancel_->sizeHint().width(), std::max(panel.height(), 1));
    QPoint at = panel.mapToGlobal(QPoint(panel.width() - size.width() - 2, 0));
    if (const QScreen* screen = panel.screen()) {
        const QRect room = screen->geometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    }
    cancel_->setGeometry(QRect(at, size));
    if (!cancel_->isVisible()) cancel_->show();
    cancel_->raise();
}

void PleaseWaitPanel::progress(double percent, const std::string& text, bool showNow) {
    run(percent, true, text, showNow);
}

void PleaseWaitPanel::progressWithoutPercent(double percent, const std::string& text, bool showNow) {
    run(percent, false, text, showNow);
}

void PleaseWaitPanel::showWaiting(const std::string& text) {
    // Other threads hand their wait over (mwShowWaiting): the panel is
    // drawn by the window's thread alone.
    if (!uiThreadCheck("the please-wait panel's wait \"" + text + "\"")) return;
    MainForm* m = mwMainFormLoaded() ? &mwMainForm() : nullptr;
    if (!m) return;
    if (!waitingShown_) {
        waitingShown_ = true;
        waitingHid_ = m->PleaseWaitPic.isHidden();
        captionBefore_ = QString::fromStdString(m->PleaseWaitText.Caption());
    }
    waitingText_ = text;
    m->PleaseWaitText.SetCaption(text + ". " + txtGet(815, 0));
    if (m->PleaseWaitPic.isHidden()) {
        m->PleaseWaitPic.show();
        m->PleaseWaitBar->show();
        m->PleaseWaitText.show();
        m->PleaseWaitPic.raise();
    }
    // Drawn now: no event may run meanwhile.
    m->PleaseWaitPic.repaint();
    m->PleaseWaitText.repaint();
}

void PleaseWaitPanel::endWaiting() {
    if (!uiThreadCheck("the please-wait panel's end of a wait")) return;
    MainForm* m = mwMainFormLoaded() ? &mwMainForm() : nullptr;
    if (!waitingShown_ || !m) return;
    waitingShown_ = false;
    waitingText_.clear();
    m->PleaseWaitText.SetCaption(captionBefore_.toStdString());
    // A run that showed the panel meanwhile keeps it.
    const bool runShows = PleaseWaitActive && ShowTime == 0;
    if (waitingHid_ && !runShows) {
        m->PleaseWaitPic.hide();
        m->PleaseWaitText.hide();
    }
}

void PleaseWaitPanel::run(double& percent, bool withPercent, std::string text, bool showNow) {
    if (!uiThreadCheck("the please-wait panel's progress \"" + text + "\"")) return;
    if (ProgressSuppressed) return;
    // 1.
    if (percent < 0) percent = 1;
    if (percent < 100) {
        if (text == "...")
            text = LastText;
        else
            LastText = text;
    }
    MainForm* m = mwMainFormLoaded() ? &mwMainForm() : nullptr;
    // 2. The end of an operation.
    if (percent >= 100) {
        if (m) {
            m->PleaseWaitPic.hide();
            m->PleaseWaitText.hide();
            mwEnableWorkArea(true);
            mwEnableMenus(true);
        }
        PleaseWaitActive = PleaseWaitShown = false;
        StartTime = 0;
        updateCancel();
        return;
    }
    const double t = now();
    LastCall = t;
    // 3. Start gate.
    if (StartTime == 0) {
        StartTime = t;
        if (!showNow) return;
    } else if (!showNow && t - StartTime < 0.5) {
        return;
    }
    if (!PleaseWaitActive) {
        // 4. Activation: the window is locked.
        PleaseWaitActive = PleaseWaitShown = true;
        ShowTime = LastRefresh = t;
        if (m) {
            mwEnableWorkArea(false);
            mwEnableMenus(false);
        }
        processEvents();
        if (!showNow) return;
    } else if (t - LastRefresh < 0.5) {
        // 5. Refresh gate.
        return;
    }
    // 6.
    LastRefresh = t;
    if (showNow) LastRefresh = ShowTime = 1;
    if (!m) return;
    // 7.
    if (ShowTime > 0 && t - ShowTime > 1) {
        ShowTime = 0;
        m->PleaseWaitPic.show();
        m->PleaseWaitBar->show();
        m->PleaseWaitText.show();
        m->PleaseWaitPic.raise();
        m->repaint();
    }
    // 8.
    if (ShowTime != 0) return;
    m->PleaseWaitBar->setValue(static_cast<int>(percent));
    const std::string t0 = txtGet(815, 0);
    const std::string p = std::to_string(static_cast<long long>(std::floor(percent))) + "% " + txtGet(815, 2);
    std::string caption;
    if (!text.empty())
        caption = withPercent ? text + ". " + p + ". " + t0 : text + ". " + t0;
    else
        caption = withPercent ? p + ". " + t0 : t0;
    if (waitingShown_) {
        // A wait for the server goes on under this run: its text stays, the
        // bar moves on; the run's own caption comes back when it ends.
        captionBefore_ = QString::fromStdString(caption);
        caption = waitingText_ + ". " + t0;
    }
    m->PleaseWaitText.SetCaption(caption);
    updateCancel();
    processEvents();
}

void mwEnableMenus(bool on) {
    MainForm& m = mwMainForm();
    m.mnuFile->menuAction()->setEnabled(on);
    // Without an open database (the Login while a file opens, a progress
    // run ending before it) only the File menu works: the others would act
    // on no database and for nobody signed in.
    const bool work = on && !NoDatabaseOpen;
    for (QMenu* menu : {m.mnuAdd, m.mnuREp, m.mnuFolder, m.mnuMyMenu}) menu->menuAction()->setEnabled(work);
    m.mnuMod->menuAction()->setEnabled(work && neNetMode() == kNetLocal);
    // A calendar lists no records of its own; its entries are records.
    m.mnuRecord->menuAction()->setEnabled(work && ((RootNow.recordCount > 0 && !RootNow.recordIds.empty()) || xcalShown()));
}

void mwEnableWorkArea(bool on) {
    MainForm& m = mwMainForm();
    m.ubBackPic[0].SetEnabled(on);
    m.MainList.SetEnabled(on);
    m.MainPic.SetEnabled(on);
    m.setEnabled(on);
}
