// The please-wait (progress) panel, as the lower layers drive it.
//
// The main window registers the real panel at start-up; tests register a fake
// that records the calls. The panel decides itself when to appear (after it
// has been asked for during a second, at once with showNow) and how often to
// redraw; a percentage of 100 or more hides it (callers pass 200).
#pragma once

#include <string>
#include <string_view>

class ProgressService {
public:
    virtual ~ProgressService() = default;
    // percent: 0..100, 100 or more hides the panel; text: the panel's text
    // ("..." keeps the previous one); showNow: show without the delay.
    virtual void progress(double percent, const std::string& text, bool showNow) = 0;
    // The same for a percent given in the "?" form: the panel shows the text
    // without a percentage. Default: progress.
    virtual void progressWithoutPercent(double percent, const std::string& text, bool showNow) {
        progress(percent, text, showNow);
    }
    // A wait during which no other event may run (a request to the server
    // while the database lock is held): shows text on the panel and draws
    // it at once, without running the event loop; endWaiting puts the panel
    // back as it was. Default: nothing.
    virtual void showWaiting(const std::string& text) { (void)text; }
    virtual void endWaiting() {}
};

// Registers the panel (nullptr: none; progress is then dropped). Registration
// does not transfer ownership.
void setProgressService(ProgressService* service);
ProgressService* progressService();

// Drives the panel through the registered service. From any thread: off
// the window's thread the call is handed over (the newest state of the
// panel is kept, "..." keeping the text handed before) and shown by the
// window's thread at its next pass or by mwShowHandedOver.
void mwProgress(double percent, const std::string& text, bool showNow = false);
// The same with the percentage given as text. A number after a leading "?"
// ("?45") or before a trailing "?" ("45?") is the "?" form: the panel shows
// it on its bar but no percentage in its caption. Any other text is read as
// the number it starts with (vbVal; no number reads as 0).
void mwProgress(std::string_view percentText, const std::string& text, bool showNow = false);

// A wait during which no event may run (ProgressService::showWaiting), from
// any thread: on the window's thread the panel draws it at once; off it
// the text is handed over as mwProgress's calls are. mwEndWaiting: the
// wait ended.
void mwShowWaiting(const std::string& text);
void mwEndWaiting();

// On the window's thread: shows what other threads handed over since the
// last pass (the newest progress call, then the wait's text or end).
// Called by the queued call each hand-over makes and by the runner of long
// work while it waits for its worker.
void mwShowHandedOver();

// How deep the user-interface thread is in delivering events, counted by the
// program's application object: 1 while a handler the main event loop runs
// works, more inside an event pass or a nested loop under it. -1 where
// nothing counts (unit tests without the program's application object).
extern int UiDeliveryDepth;

// Set by the record-operation runner around each record's field-change
// handling: the panel ignores every call meanwhile, so that the handlers'
// own long operations do not take over the runner's panel.
extern bool ProgressSuppressed;

// Sets ProgressSuppressed for its lifetime and restores the value it found.
class ProgressSuppression {
public:
    ProgressSuppression() : was_(ProgressSuppressed) { ProgressSuppressed = true; }
    ~ProgressSuppression() { ProgressSuppressed = was_; }
    ProgressSuppression(const ProgressSuppression&) = delete;
    ProgressSuppression& operator=(const ProgressSuppression&) = delete;

private:
    bool was_;
};
