// Acceptance check of a program at rest: with the demo database open and its
// Clients folder shown, and again with Clients grown to 100,000 records
// (written into the file in one batch, the database then closed and opened
// again from the recent files), the program is left alone for 5 seconds
// while an event filter counts every timer event and every repaint it
// makes. A sleeping program wakes only for the once-a-second housekeeping
// and the database timers' half-second check: at most 50 in 5 seconds.
// See docs/acceptance.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <map>
#include <string>

#include "harness.h"
#include "steps.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storelib.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::settle;
using acc::shot;

constexpr int kIdleMs = 5000;
constexpr int kMostWakeups = 50;

// Counts timer events and paints, by receiver, while it lives. The
// harness's own heartbeat and the check's own end-of-wait timer are left out.
class WakeCounter : public QObject {
public:
    explicit WakeCounter(const QObject* own) : own_(own) { qApp->installEventFilter(this); }
    ~WakeCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* e) override {
        const bool timer = e->type() == QEvent::Timer;
        const bool paint = e->type() == QEvent::Paint;
        if ((!timer && !paint) || receiver == own_ || receiver->objectName() == QLatin1String("kzmHarnessBeat"))
            return false;
        // The receiver and two of its parents, with a timer's interval.
        QString who;
        int depth = 0;
        for (QObject* o = receiver; o != nullptr && depth < 3; o = o->parent(), ++depth) {
            if (depth > 0) who += QStringLiteral(" in ");
            who += QString::fromLatin1(o->metaObject()->className());
            if (!o->objectName().isEmpty()) who += QLatin1Char(' ') + o->objectName();
            if (const auto* t = qobject_cast<const QTimer*>(o))
                who += QStringLiteral(" (%1 ms)").arg(t->interval());
        }
        ++byReceiver[(timer ? QStringLiteral("timer: ") : QStringLiteral("paint: ")) + who];
        ++(timer ? timers : paints);
        return false;
    }
    std::string report() const {
        std::string out;
        for (const auto& [who, n] : byReceiver) out += "\n  " + std::to_string(n) + " " + who.toStdString();
        return out;
    }
    int timers = 0;
    int paints = 0;
    std::map<QString, int> byReceiver;

private:
    const QObject* own_;
};

// Leaves the program alone for kIdleMs and counts what woke it.
void expectAtRest(const std::string& what) {
    QTimer end;
    end.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    WakeCounter counter(&end);
    end.start(kIdleMs);
    loop.exec();
    std::printf("%s at rest for %d ms: %d timer events, %d paints%s\n", what.c_str(), kIdleMs, counter.timers,
                counter.paints, counter.report().c_str());
    EXPECT_LE(counter.timers + counter.paints, kMostWakeups)
        << what << ": the program woke " << counter.timers << " times for timers and painted " << counter.paints
        << " times in " << kIdleMs << " ms:" << counter.report();
}

// Grows the folder shown, when it is named name, by `count` records, copies
// of its first record (each naming its own id), and its list, in one batch
// of the store. The program's caches are left stale: the database is
// opened again after.
bool growFolder(const QString& name, int32_t count) {
    const int32_t folderId = RootNow.id;
    if (folderId <= 0 || QString::fromStdString(RootNow.name) != name) return false;
    return acc::growFolderCopies(folderId, count);
}

}  // namespace

TEST(Accept, IdleProgramSleeps) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    // On purpose: the pollers fall asleep a second after the last activity;
    // the count starts with them asleep.
    settle(1500);
    shot("idle-demo");
    expectAtRest("the demo database, Clients shown");

    ASSERT_TRUE(growFolder(QStringLiteral("Clients"), 100000)) << "the Clients folder could not be grown";
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "File > Close left the database open";
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(NoDatabaseOpen))) << "the database did not open again from the recent files";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    settle(1500);  // on purpose, as above: the pollers asleep before the count
    FolderRec shown;
    neLoadFolderRaw(RootNow.id, shown);
    EXPECT_GE(shown.recordCount, 100000) << "Clients does not hold the generated records";
    shot("idle-100000");
    expectAtRest("100,000 clients, Clients shown");
}
