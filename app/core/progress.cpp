// Registration of the progress panel and the routine that drives it.
#include "core/progress.h"

#include <mutex>
#include <optional>

#include "core/uithread.h"
#include "core/vbnum.h"

namespace {
ProgressService* gProgress = nullptr;

// What other threads handed over for the window's thread to show: the
// newest progress call and the newest state of a wait.
struct HandedProgress {
    double percent = 0;
    bool withPercent = true;
    std::string text;
    bool showNow = false;
};
struct HandedOver {
    std::mutex mutex;
    std::optional<HandedProgress> progress;
    std::optional<std::string> waiting;  // "" the wait ended
    bool queued = false;                 // a call to show them is on its way
};
HandedOver& handedOver() {
    static HandedOver* state = new HandedOver;  // a worker may hand over at exit
    return *state;
}

// Asks the window's thread to show what was handed over, once per batch.
void queueShow(HandedOver& h) {
    if (h.queued) return;
    h.queued = true;
    uiHandToWindow(mwShowHandedOver);
}

void handProgress(double percent, bool withPercent, const std::string& text, bool showNow) {
    HandedOver& h = handedOver();
    std::lock_guard lock(h.mutex);
    HandedProgress next{percent, withPercent, text, showNow};
    if (h.progress) {
        // The text before stays where this call keeps it; an asked showing
        // stays asked.
        if (text == "...") next.text = h.progress->text;
        next.showNow = next.showNow || h.progress->showNow;
    }
    h.progress = std::move(next);
    queueShow(h);
}

void handWaiting(const std::string& text) {
    HandedOver& h = handedOver();
    std::lock_guard lock(h.mutex);
    h.waiting = text;
    queueShow(h);
}

void toPanel(double percent, bool withPercent, const std::string& text, bool showNow) {
    if (!gProgress) return;
    if (withPercent)
        gProgress->progress(percent, text, showNow);
    else
        gProgress->progressWithoutPercent(percent, text, showNow);
}
}  // namespace

bool ProgressSuppressed = false;
int UiDeliveryDepth = -1;

void setProgressService(ProgressService* service) { gProgress = service; }

ProgressService* progressService() { return gProgress; }

void mwProgress(double percent, const std::string& text, bool showNow) {
    if (!uiOnWindowThread()) {
        handProgress(percent, true, text, showNow);
        return;
    }
    toPanel(percent, true, text, showNow);
}

void mwProgress(std::string_view percentText, const std::string& text, bool showNow) {
    const bool leading = !percentText.empty() && percentText.front() == '?';
    const bool trailing = !leading && !percentText.empty() && percentText.back() == '?';
    if (!leading && !trailing) {
        mwProgress(vbVal(percentText), text, showNow);
        return;
    }
    const std::string_view number =
        leading ? percentText.substr(1) : percentText.substr(0, percentText.size() - 1);
    if (!uiOnWindowThread()) {
        handProgress(vbVal(number), false, text, showNow);
        return;
    }
    toPanel(vbVal(number), false, text, showNow);
}

void mwShowWaiting(const std::string& text) {
    if (text.empty()) return;
    if (!uiOnWindowThread()) {
        handWaiting(text);
        return;
    }
    if (gProgress) gProgress->showWaiting(text);
}

void mwEndWaiting() {
    if (!uiOnWindowThread()) {
        handWaiting(std::string());
        return;
    }
    if (gProgress) gProgress->endWaiting();
}

void mwShowHandedOver() {
    if (!uiOnWindowThread()) return;
    std::optional<HandedProgress> progress;
    std::optional<std::string> waiting;
    {
        HandedOver& h = handedOver();
        std::lock_guard lock(h.mutex);
        progress.swap(h.progress);
        waiting.swap(h.waiting);
        h.queued = false;
    }
    if (progress) toPanel(progress->percent, progress->withPercent, progress->text, progress->showNow);
    if (!waiting || !gProgress) return;
    if (waiting->empty())
        gProgress->endWaiting();
    else
        gProgress->showWaiting(*waiting);
}
