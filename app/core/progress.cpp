// Registration of the progress panel and the routine that drives it.
#include "core/progress.h"

#include "core/vbnum.h"

namespace {
ProgressService* gProgress = nullptr;
}  // namespace

bool ProgressSuppressed = false;
int UiDeliveryDepth = -1;

void setProgressService(ProgressService* service) { gProgress = service; }

ProgressService* progressService() { return gProgress; }

void mwProgress(double percent, const std::string& text, bool showNow) {
    if (gProgress) gProgress->progress(percent, text, showNow);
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
    if (gProgress) gProgress->progressWithoutPercent(vbVal(number), text, showNow);
}
