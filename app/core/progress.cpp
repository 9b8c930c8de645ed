// Registration of the progress panel and the routine that drives it.
#include "core/progress.h"

#include "core/vbnum.h"

namespace {
ProgressService* gProgress = nullptr;
}  // namespace

void setProgressService(ProgressService* service) { gProgress = service; }

ProgressService* progressService() { return gProgress; }

void mwProgress(double percent, const std::string& text, bool showNow) {
    if (gProgress) gProgress->progress(percent, text, showNow);
}

void mwProgress(std::string_view percentText, const std::string& text, bool showNow) {
    mwProgress(vbVal(percentText), text, showNow);
}
