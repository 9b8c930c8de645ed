// Registration of the progress panel and the routine that drives it.
#include "core/progress.h"

#include "core/vbnum.h"
#include "core/workpace.h"

namespace {
ProgressService* gProgress = nullptr;

// A progress call is a step point of long work (core/workpace.h): the events
// the panel lets run are not counted as work, and the end of the work
// starts the count afresh.
template <typename Call>
void paced(double percent, Call call) {
    if (percent >= 100) {
        workPaceRest();
        call();
        return;
    }
    workPaceStep();
    call();
    workPaceResume();
}
}  // namespace

bool ProgressSuppressed = false;
int UiDeliveryDepth = -1;

void setProgressService(ProgressService* service) { gProgress = service; }

ProgressService* progressService() { return gProgress; }

void mwProgress(double percent, const std::string& text, bool showNow) {
    paced(percent, [&] {
        if (gProgress) gProgress->progress(percent, text, showNow);
    });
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
    const double percent = vbVal(number);
    paced(percent, [&] {
        if (gProgress) gProgress->progressWithoutPercent(percent, text, showNow);
    });
}
