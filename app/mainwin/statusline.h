// The main window's feedback: the status-line ticker (a short message that
// fades out, then a help hint), the please-wait panel that long operations
// drive and that locks the window while it is up, and the switch of the
// top-level menus.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QPointer>

#include "core/progress.h"

class QPushButton;

// The status messages (suSetStatusIcon selects one); none filled by default.
extern std::array<std::string, 65> StatusTable;

struct StatusState {
    std::string Message;
    int16_t StepsLeft = 0;
    int16_t FirstStep = 0;
    int16_t IdleSteps = 0;
};
extern StatusState StatusNow;

// Set and cleared together: a long operation holds the window.
extern bool PleaseWaitActive;
extern bool PleaseWaitShown;
// ProgressSuppressed (core/progress.h), set by the record-operation runner,
// makes the panel ignore every call.

// The status line's "help" icon of StatusIm: a 16-pixel question mark on a
// key colour (its top-left pixel) that transparent drawing leaves out.
QImage mwStatusHelpIcon();

// One step of the ticker (every 50 ms and after the window's changes).
void mwStatusTick();
// Sets message n of StatusTable for 100 steps and takes the first step.
void suSetStatusIcon(int n);
// Shows text (in the database code page) on the status line like a message
// of StatusTable: for 100 steps, fading on the last ones.
void mwShowStatus(const std::string& text);

// The please-wait panel: the registered progress service of the main window.
class PleaseWaitPanel final : public ProgressService {
public:
    // now: seconds of a monotonic clock; processEvents: lets pending window
    // events run. Defaults: the steady clock; QCoreApplication.
    std::function<double()> now;
    std::function<void()> processEvents;

    PleaseWaitPanel();
    void progress(double percent, const std::string& text, bool showNow) override;
    void progressWithoutPercent(double percent, const std::string& text, bool showNow) override;
    void showWaiting(const std::string& text) override;
    void endWaiting() override;
    // The steps of one call; withPercent false for the "?" form. percent is
    // rewritten as the caller's variable would be (a negative value becomes 1).
    void run(double& percent, bool withPercent, std::string text, bool showNow);
    // Back to the start state (no operation, no last text).
    void reset();
    // Takes down a panel whose work ended without its last call (a path
    // that reported progress and returned early), which would otherwise
    // keep the window locked for good, or ends such a run not yet shown. Called by the main loop's own timer:
    // delivered there at depth 1, no handler works beneath it, so no work
    // holds the panel. A panel asked for within the last second stays.
    void endIfLeft();
    // The panel's Cancel button (nullptr before it was first needed): shown
    // at the panel's right end while the panel is shown and a run that
    // Cancel can stop is going. A press asks that run to stop
    // (mwAskStop) and greys the button until the run ends. It is a small
    // window of its own over the panel, since the main window is disabled
    // while the panel is up, and it belongs to the modal window that is up,
    // if any, so that no modal window blocks it.
    QPushButton* cancelButton() const { return cancel_.data(); }

    std::string LastText;
    double StartTime = 0, ShowTime = 0, LastRefresh = 0;
    double LastCall = 0;  // of a call that did not end the run

private:
    // Shows, places or hides Cancel as the panel and the runs stand now.
    void updateCancel();
    QPointer<QPushButton> cancel_;
    // showWaiting: the panel was hidden before (endWaiting hides it) and
    // the caption it had.
    bool waitingShown_ = false;
    bool waitingHid_ = false;
    QString captionBefore_;
    // The wait's text while one is shown: the run's refreshes keep it.
    std::string waitingText_;
};
// The panel of the run (registered as the progress service by the main
// window).
PleaseWaitPanel& mwPleaseWait();

// The top-level menus on or off together (Modify only locally, Record only
// with records in the folder); without an open database only File comes on.
void mwEnableMenus(bool on);
// The first toolbar, the folder tree, the form area and the window itself.
void mwEnableWorkArea(bool on);
