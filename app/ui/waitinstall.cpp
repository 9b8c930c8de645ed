// The control layer's bounded wait registered for the lower layers.
#include "ui/waitinstall.h"

#include "core/waitservice.h"
#include "ui/timers.h"

namespace {

class UiWaitService final : public WaitService {
public:
    void wait(int ms) override { uiWait(ms); }
};

}  // namespace

void uiInstallWaitService() {
    static UiWaitService service;
    setWaitService(&service);
}
