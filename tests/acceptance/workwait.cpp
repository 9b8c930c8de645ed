// What the checks of Cancel and Stop wait for, and the slowed run's pace
// (see workwait.h).
#include "workwait.h"

#include <QTimer>

#include <utility>

#include "core/workpace.h"
#include "net/netqueue.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"

namespace acc {

int32_t storedRecordCount(int32_t folderId) {
    // The element itself, head only, as the folder routines read it when
    // nothing holds the folder in memory.
    FolderRec f;
    bool good = f2ReadElBegin(folderId) != 0;
    if (good) {
        f2SetDirection(kStreamRead);
        f2Do4(ReadTypeWord);
        good = ReadTypeWord == kTypeFolder || ReadTypeWord == kTypeFolderOld;
        if (good) {
            neSerializeFolder(kStreamRead, f, true);
            good = !f2ReadDamaged();
        }
    }
    f2ReadElEnd();
    return good ? f.recordCount : -1;
}

std::unique_ptr<QObject> onServerWait(std::function<void()> act) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(1);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act = std::move(act)] {
        if (netQueueState().waits.empty()) return;
        t->stop();
        act();
    });
    timer->start();
    return timer;
}

double workPaceAsked() {
    bool ok = false;
    const double f = qEnvironmentVariable("KZM_TEST_WORK_PACE").toDouble(&ok);
    return ok && f > 1 ? f : 1.0;
}

FullPace::FullPace() : was_(workPace()) { setWorkPace(1); }
FullPace::~FullPace() { setWorkPace(was_); }

}  // namespace acc
