// Acceptance harness (harness.h) and the acceptance program's entry point:
// the run's folders, the watchdog, the answers to every modal window, and
// the start of the real program with the checks inside its event loop.
#include "harness.h"
#include "fake_services.h"
#include "shard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "actions/dbactions.h"
#include "core/dblog.h"
#include "core/services.h"
#include "dialogs/launchers.h"
#include "dialogs/recwindows.h"
#include "loopwait.h"
#include "testtime.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist_fixture.h"
#include "persist/folders.h"
#include "sheets/sheetgrid.h"
#include "responder.h"
#include "startup/instancelock.h"
#include "startup/run.h"
#include "ui/modal.h"
#include "ui/msgbox.h"

namespace acc {
namespace {

RunPaths gPaths;

// Milliseconds of a monotonic clock.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The event loop's heartbeat, beaten by a timer of the GUI thread; the
// watchdog thread ends the run with a screenshot when it stops.
std::atomic<int64_t> gBeat{0};
std::atomic<bool> gRunning{true};

// The name the run's files carry: the check's, with its shard where the
// check runs in shards (KZM_SHARD="k/n"), so that checks side by side never
// write one file. Set before the watchdog starts, read by it.
std::string gRunName = "run";
// Why the check damaged a database on purpose ("" when it did not).
std::string gDamagedOnPurpose;
std::string runName(const std::string& check) {
    const auto [k, n] = shard();
    return n == 1 ? check : check + ".shard-" + std::to_string(k);
}

// The time a check may run: up to shortly before CTest ends the test
// (KZM_CHECK_SECONDS, the test's TIMEOUT, which CMake passes on): 40 s
// before it (no sooner than two thirds of it), so that the check ends with a
// screenshot; 170 s when it is not given.
int checkSeconds() {
    const int limit = qEnvironmentVariableIntValue("KZM_CHECK_SECONDS");
    return limit > 0 ? std::max(limit - 40, limit * 2 / 3) : 170;
}

// Ends the run when the event loop has been still for stallSeconds (times
// the suite's time scale at that moment: a loaded machine lets the loop
// wait longer for its turn) or the check ran longer than totalSeconds.
void watchdog(int stallSeconds, int totalSeconds) {
    const int64_t start = nowMs();
    while (gRunning) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const int64_t beat = gBeat;
        const int64_t now = nowMs();
        int stallMs = stallSeconds * 1000;
        if (beat != 0 && now - beat > stallMs) stallMs = kzmtest::scaledNowMs(stallMs);
        const bool stalled = beat != 0 && now - beat > stallMs;
        const bool overdue = now - start > totalSeconds * 1000;
        if (!gRunning || (!stalled && !overdue)) continue;
        std::fprintf(stderr,
                     stalled ? "acceptance: FAILED: the program's event loop did not answer for %d seconds\n"
                             : "acceptance: FAILED: the check ran longer than %d seconds\n",
                     stalled ? stallMs / 1000 : totalSeconds);
        // The GUI thread does not answer: the screen is taken from outside.
        const std::string png =
            (gPaths.shots + QStringLiteral("/") + QString::fromStdString(gRunName) + QStringLiteral(".hang.png"))
                .toStdString();
        const std::string cmd = "import -window root '" + png + "' 2>/dev/null";
        if (std::system(cmd.c_str()) == 0) std::fprintf(stderr, "acceptance: screenshot %s\n", png.c_str());
        std::fflush(stderr);
        _exit(3);
    }
}

// Opens every folder (the tree loads a folder's subfolders as it opens)
// and lists the named ones in tree order.
void collectTree(QTreeWidgetItem* item, std::vector<QString>& out) {
    if (!item->text(0).trimmed().isEmpty()) out.push_back(item->text(0));
    if (!item->isExpanded() && item->childIndicatorPolicy() != QTreeWidgetItem::DontShowIndicator) {
        item->setExpanded(true);
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < item->childCount(); ++i) collectTree(item->child(i), out);
}

}  // namespace

const RunPaths& runPaths() { return gPaths; }

void settle(int ms) {
    const int64_t end = nowMs() + ms;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        if (nowMs() < end) QThread::msleep(5);
    } while (nowMs() < end);
}

namespace {

// Watches every event the application handles while it lives and keeps the
// time of the last one that is more than a timer's tick: a tick that did
// work posts events of its own (a queued call, a repaint, a layout), an
// idle poller's tick posts none.
class ActivityWatch final : public QObject {
public:
    ActivityWatch() : last_(nowMs()) { qApp->installEventFilter(this); }
    ~ActivityWatch() override { qApp->removeEventFilter(this); }
    ActivityWatch(const ActivityWatch&) = delete;
    ActivityWatch& operator=(const ActivityWatch&) = delete;

    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::Timer) return false;
        last_ = nowMs();
        lastType_ = e->type();
        lastReceiver_ = receiver ? receiver->metaObject()->className() : "";
        return false;
    }
    int64_t last() const { return last_; }
    // The last event seen, for the line of a wait that ran out.
    std::string lastEvent() const {
        return "event " + std::to_string(static_cast<int>(lastType_)) + " to " + lastReceiver_;
    }

private:
    int64_t last_;
    QEvent::Type lastType_ = QEvent::None;
    std::string lastReceiver_;
};

// A window of the program on screen with none of them active: the window
// manager has still to give one the focus (after a dialog closes, the
// window under it gets the focus back a moment later; on a loaded machine
// that can take longer than the quiet spell), and until it does, keys go
// nowhere and the windows' shortcuts do not fire. Waited for at most a
// second of each such spell, so a window that never gets the focus holds
// up only the first wait.
int64_t gUnfocusedSince = 0;

std::string focusToCome(bool shown) {
    if (!shown || QApplication::activeWindow() || QApplication::activePopupWidget()) {
        gUnfocusedSince = 0;
        return {};
    }
    if (gUnfocusedSince == 0) gUnfocusedSince = nowMs();
    if (nowMs() - gUnfocusedSince >= kzmtest::scaledMs(1000)) return {};
    return "a window of the program to get the focus";
}

// What the program still has to do that the harness can see, or "" when
// nothing: a window shown but not yet mapped by the window manager, a
// request of the main window left for its deferred tick, or (folderToOpen)
// the folder chosen in the tree still to open.
std::string pendingWork(bool folderToOpen) {
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || (w->windowState() & Qt::WindowMinimized) || w->windowType() == Qt::ToolTip)
            continue;
        const QWindow* handle = w->windowHandle();
        if (!handle || !handle->isExposed())
            return std::string("the window ") + w->metaObject()->className() + " \"" +
                   w->objectName().toStdString() + "\" not yet on screen";
        shown = true;
    }
    if (const std::string focus = focusToCome(shown); !focus.empty()) return focus;
    if (mwMainFormLoaded()) {
        const MainForm& m = mwMainForm();
        if (!m.PopupClickTimerAct.empty()) return "the menu request \"" + m.PopupClickTimerAct + "\"";
        if (!m.PendingRecordLink.empty()) return "the record window of " + m.PendingRecordLink + " to open";
        if (m.PendingRecordMenuOp != 0) return "the record menu's operation " + std::to_string(m.PendingRecordMenuOp);
        if (m.ShowAutoReconnectForm == 2) return "the reconnect page to show";
    }
    if (!OpenDBFromScriptSS.empty()) return "the database a script opens";
    // The ticks the status-line timer counts before the tree's chosen
    // folder opens (none while another database is read for an import).
    if (folderToOpen && FolderOpenCountdown > 0 && !ImportSourceOpen) return "the chosen folder to open";
    if (ActivateMainFlag && uiModalDepth() == 0) return "the main window to be activated";
    return {};
}

// idle() and passOverFolder(): the latter leaves out the ticks before the
// tree's chosen folder opens.
bool quiet(bool folderToOpen, int baseMs, const std::source_location& at) {
    // The quiet spell: long enough for the program's pollers (10 to 50 ms)
    // to have ticked with nothing to do, longer on a loaded machine.
    const int64_t quietMs = kzmtest::scaledNowMs(50);
    constexpr int kQuietTurns = 3;
    const auto allowed = std::chrono::milliseconds(kzmtest::scaledMs(baseMs));
    kzmtest::WaitClock clock("idle " + kzmtest::waitName(at), allowed);
    ActivityWatch watch;
    const int64_t end = nowMs() + allowed.count();
    int quietTurns = 0;
    std::string busy;
    for (;;) {
        const int64_t before = watch.last();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        busy = pendingWork(folderToOpen);
        quietTurns = (watch.last() == before && busy.empty()) ? quietTurns + 1 : 0;
        if (quietTurns >= kQuietTurns && nowMs() - watch.last() >= quietMs) return clock.done(true);
        if (nowMs() >= end) break;
        QThread::msleep(5);
    }
    const std::string why = busy.empty() ? "still handling events, the last " + watch.lastEvent() : busy;
    std::fprintf(stderr, "acceptance: %s: the program did not come to rest in %lld ms: %s\n",
                 kzmtest::waitName(at).c_str(), static_cast<long long>(allowed.count()), why.c_str());
    return clock.done(false);
}

}  // namespace

bool idle(int baseMs, const std::source_location& at) { return quiet(true, baseMs, at); }

bool passOverFolder(int baseMs, const std::source_location& at) { return quiet(false, baseMs, at); }

bool waitFor(const std::function<bool()>& cond, int baseMs, const std::source_location& at) {
    return kzmtest::waitLooping(kzmtest::waitName(at), cond, baseMs);
}

QImage grabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QString shot(const std::string& name) {
    QDir().mkpath(gPaths.shots);
    const QString path = QDir(gPaths.shots).filePath(QString::fromStdString(name) + QStringLiteral(".png"));
    // Quality 80 is zlib's fastest level: a check takes dozens of these, and
    // the screens are mostly plain colour, so the files come out hardly
    // larger than at the default level, in about half the time.
    constexpr int kFastPng = 80;
    grabScreen().save(path, "PNG", kFastPng);
    return path;
}

MainForm& mainWindow() { return mwMainForm(); }

std::vector<QString> folderNames() {
    std::vector<QString> out;
    QTreeWidget& tree = mainWindow().MainList;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) collectTree(tree.topLevelItem(i), out);
    idle();
    return out;
}

std::vector<std::string> topFolderNames() {
    FolderRec main;
    neLoadFolderRaw(kMainFolderId, main);
    std::vector<std::string> out;
    for (int32_t i = 0; i < main.subfolderCount; ++i) {
        FolderRec f;
        neLoadFolderRaw(main.subfolderIds[static_cast<size_t>(i)], f);
        out.push_back(f.name);
    }
    return out;
}

bool clickRow(int32_t index) {
    Grid& grid = mainWindow().MainGrid;
    const QRect cell = grid.CellRect(index, kGridFirstSheetCol);
    if (cell.isEmpty()) return false;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    idle();
    return true;
}

bool selectFolder(const QString& name) {
    QTreeWidget& tree = mainWindow().MainList;
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    QTreeWidgetItem* item = found.front();
    bool opened = false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (!p->isExpanded()) {
            p->setExpanded(true);
            opened = true;
        }
    if (opened) idle();
    // With the keys, as a user does when the label cannot be clicked: Home,
    // then Down to the folder. Each key that moves the selection starts the
    // countdown after which the folder it reached opens, again: a user going
    // through the tree passes over the folders between, and only the one the
    // keys stop on opens. The tree moves its selection as it handles the
    // key, so between two keys only the key's own events are let run (as
    // with a key held down), and the wait at the end sees the countdown out.
    const auto keyHandled = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    };
    tree.setFocus();
    if (tree.currentItem() == item && item->isSelected()) {
        // Chosen and shown already: nothing a user would do.
        if (mwSelectedFolderToOpen(mainWindow()) == 0) {
            idle();
            return tree.currentItem() == item;
        }
        // Chosen but covered by a list of query results: away and back,
        // through the folder below where there is one (the one above the
        // first folder is the database's root), shows it again.
        const bool below = tree.itemBelow(item) != nullptr;
        QTest::keyClick(&tree, below ? Qt::Key_Down : Qt::Key_Up);
        keyHandled();
        QTest::keyClick(&tree, below ? Qt::Key_Up : Qt::Key_Down);
    } else {
        QTest::keyClick(&tree, Qt::Key_Home);
        keyHandled();
        for (int guard = 0; guard < 200 && tree.currentItem() != item; ++guard) {
            QTreeWidgetItem* before = tree.currentItem();
            QTest::keyClick(&tree, Qt::Key_Down);
            keyHandled();
            if (tree.currentItem() == before) break;
        }
    }
    idle();
    return tree.currentItem() == item;
}

QString plainCaption(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

void prepareMenu(QMenu& menu) {
    emit menu.aboutToShow();
    QCoreApplication::processEvents();
}

QAction* menuItem(const std::vector<QString>& path) {
    QList<QAction*> actions = mainWindow().menuBar()->actions();
    QAction* hit = nullptr;
    for (const QString& caption : path) {
        hit = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && plainCaption(a->text()) == caption) {
                hit = a;
                break;
            }
        if (!hit) return nullptr;
        if (hit->menu()) {
            prepareMenu(*hit->menu());
            actions = hit->menu()->actions();
        }
    }
    return hit;
}

std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> out{&mainWindow()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &mainWindow() && w->isVisible() && !qobject_cast<QMenu*>(w) &&
            w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            out.push_back(w);
    return out;
}

void resizeMain(int w, int h) {
    MainForm& m = mainWindow();
    m.showNormal();
    waitFor([&m] { return !(m.windowState() & Qt::WindowMaximized); });
    idle();
    m.resize(w, h);
    // The window manager answers the request a moment later (the window's
    // least size holds against a smaller request).
    const QSize wanted = QSize(w, h).expandedTo(m.minimumSize()).boundedTo(m.maximumSize());
    waitFor([&m, wanted] { return m.size() == wanted; }, 2000);
    idle();
}

void maximiseMain() {
    MainForm& m = mainWindow();
    m.showMaximized();
    waitFor([&m] { return m.isMaximized(); });
    idle();
}

}  // namespace acc

// ---- The acceptance program: the real start with the checks inside.

namespace {

int fail(const char* text) {
    std::fprintf(stderr, "acceptance: %s\n", text);
    return 2;
}

bool makeRunFolders(const QString& source, bool inPlace) {
    acc::RunPaths& p = const_cast<acc::RunPaths&>(acc::runPaths());
    p.source = source;
    p.inPlace = inPlace;
    if (inPlace) {
        // The file as an earlier run left it, with whatever lies beside it
        // (a journal, the options of that run's user).
        p.db = QFileInfo(source).absoluteFilePath();
        p.home = QFileInfo(p.db).absolutePath();
    } else {
        char pattern[] = "/tmp/kzm-acceptance-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        p.home = QString::fromLocal8Bit(pattern);
        p.db = QDir(p.home).filePath(QFileInfo(source).fileName());
        if (!QFile::copy(source, p.db)) return false;
        QFile::setPermissions(p.db, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A fresh user: options and user data start from the installation's.
    const QByteArray home = p.home.toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    setenv("TMPDIR", home.constData(), 1);
    return chdir(home.constData()) == 0;
}

// What a failed check leaves beside its screenshots, so that a failure on a
// loaded machine can be understood without running it again: the screen at
// each failed assertion ("<check>.FAILED-<n>.png", taken at once, with the
// window that was open then) and, at the check's end, the program's debug
// log of the run ("<check>.FAILED.log"). The paths are printed with the
// failure.
class FailureArtefacts final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& info) override {
        name_ = acc::runName(std::string(info.test_suite_name()) + "." + info.name());
        count_ = 0;
    }
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || name_.empty()) return;
        const QString png = acc::shot(name_ + ".FAILED-" + std::to_string(++count_));
        std::fprintf(stderr, "acceptance: the screen at this failure: %s\n", png.toLocal8Bit().constData());
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (!info.result()->Failed() || !txtDebugLogIsOpen()) return;
        const QString log = QDir(acc::runPaths().shots).filePath(QString::fromStdString(name_) +
                                                                 QStringLiteral(".FAILED.log"));
        QFile::remove(log);
        if (QFile::copy(txtDebugLogPath(), log))
            std::fprintf(stderr, "acceptance: the program's log of this run: %s\n", log.toLocal8Bit().constData());
    }

private:
    std::string name_;
    int count_ = 0;
};

// The windows the start sequence runs modally before the checks begin (a
// message about the database, a login): each is noted and closed, so that
// the start never waits for a user, and the run then fails naming them. A
// start that needs no answer shows none.
class StartWindows final : public ModalResponder {
public:
    void modalOpened(QWidget& window) override {
        std::string line = window.metaObject()->className();
        line += " \"" + window.windowTitle().toStdString() + "\"";
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            line += ": " + box->text().toStdString();
            for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
                if (QAbstractButton* button = box->button(b)) {
                    button->click();
                    break;
                }
        }
        if (window.isVisible()) window.hide();
        seen.push_back(line);
    }
    std::vector<std::string> seen;
};

}  // namespace

void acc::damagesDatabaseOnPurpose(const char* why) { acc::gDamagedOnPurpose = why; }


// Removes the run's folder at exit, after the program's own files in it
// (its instance lock) are released. A folder opened in place belongs to
// whoever made it.
void removeRunFolder() {
    if (!acc::runPaths().home.isEmpty() && !acc::runPaths().inPlace)
        QDir(acc::runPaths().home).removeRecursively();
}

int main(int argc, char** argv) {
    std::atexit(removeRunFolder);
    testing::InitGoogleTest(&argc, argv);
    // A box or nested event loop opened under the database lock or while a
    // client's request is served fails the check that caused it.
    kzmtest::installBoxGateFailure();
    // A widget touched from a thread other than the window's, or the
    // toolkit's warning that widgets were painted from two threads at once,
    // fails the check that caused it.
    kzmtest::installWindowThreadGuard();
    QString source;
    bool inPlace = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--db="))) source = a.mid(5);
        if (a == QLatin1String("--in-place")) inPlace = true;
    }
    if (source.isEmpty() || !QFile::exists(source))
        return fail("no demo database (--db=FILE; the build makes build/share/kzm_vn/KZM_VN/demo.zqd)");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail("no X display: run the checks through tests/acceptance/xrun.sh, which starts Xvfb and "
                    "openbox (tools/setup.sh installs them)");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!makeRunFolders(source, inPlace)) return fail("cannot make the run's temporary folder");
    const_cast<acc::RunPaths&>(acc::runPaths()).shots = [] {
        QString build = qEnvironmentVariable("KZM_BUILD_DIR");
        if (build.isEmpty()) build = QStringLiteral("acceptance-build");
        return QDir(build).absoluteFilePath(QStringLiteral("acceptance"));
    }();

    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) acc::gRunName = acc::runName(argv[i] + 15);
    std::thread dog(acc::watchdog, 20, acc::checkSeconds());
    QByteArray program(argv[0]);
    QByteArray db = acc::runPaths().db.toLocal8Bit();
    char* args[] = {program.data(), db.data(), nullptr};
    int count = 2;
    int checks = 1;
    bool ran = false;
    StartWindows startWindows;
    uiSetModalResponder(&startWindows);
    const int rc = suRunProgram(count, args, [&] {
        if (!startWindows.seen.empty()) {
            for (const std::string& w : startWindows.seen)
                std::fprintf(stderr, "acceptance: FAILED: the start showed a window before the checks ran: %s\n",
                             w.c_str());
            ran = true;
            if (mwMainFormLoaded() && !mwQuitRequested()) acc::mainWindow().CloseSoftware();
            if (!mwQuitRequested()) QCoreApplication::exit(0);
            return;
        }
        // From here on the checks' own responder answers.
        uiSetModalResponder(nullptr);
        QTimer* beat = new QTimer(qApp);
        beat->setObjectName(QStringLiteral("kzmHarnessBeat"));  // left out of the idle counts
        QObject::connect(beat, &QTimer::timeout, [] { acc::gBeat = acc::nowMs(); });
        beat->start(100);
        acc::gBeat = acc::nowMs();
        acc::AnswerEverything answers;
        // The program's debug log of the run, kept with a failed check.
        txtDebugLogOpen();
        testing::UnitTest::GetInstance()->listeners().Append(new FailureArtefacts);
        acc::idle();
        // A main window mapped before the window manager took the screen
        // stays unmanaged (no frame, never active, keys go nowhere): when no
        // window of the program becomes active, it is mapped once more.
        if (mwMainFormLoaded() && !acc::waitFor([] { return QApplication::activeWindow() != nullptr; }, 2000)) {
            QWidget& main = acc::mainWindow();
            main.setVisible(false);
            acc::idle();
            main.setVisible(true);
            main.activateWindow();
            if (!acc::waitFor([] { return QApplication::activeWindow() != nullptr; }, 2000))
                std::fprintf(stderr, "acceptance: no window of the program became active even after the main window "
                                     "was mapped again: keys and shortcuts will go nowhere (is the window manager "
                                     "running on %s?)\n",
                             qgetenv("DISPLAY").constData());
        }
        checks = RUN_ALL_TESTS();
        ran = true;
        // The run ends as a user ends it, unless a check already did.
        if (mwMainFormLoaded() && !mwQuitRequested()) {
            acc::mainWindow().CloseSoftware();
        }
        if (!mwQuitRequested()) QCoreApplication::exit(0);
    });
    acc::gRunning = false;
    dog.join();
    uiSetModalResponder(nullptr);
    for (const std::string& w : startWindows.seen)
        if (!ran) std::fprintf(stderr, "acceptance: the start showed: %s\n", w.c_str());
    if (!ran) return fail("the program ended before the checks ran");
    // The run ends as a user's does: the instance lock is gone once the
    // program's run has returned.
    if (QFile::exists(suInstanceLockPath())) return fail("the run left its instance lock behind");
    // Nor does a window outlive the application object: one kept in static
    // storage would be destroyed after it, at exit, its timers and fonts
    // reaching a dead application (a warning about QBasicTimer, then heap
    // corruption, now and then).
    for (const auto& window : ReusableRecordWindows.windows)
        if (window) return fail("a record window outlived the program's run (it would be destroyed after the "
                                "application object)");
    // Every database the run leaves is sound by the program's own Check,
    // unless the check damaged one on purpose.
    if (acc::gDamagedOnPurpose.empty()) {
        const std::string damage =
            kzmtest::checkDatabasesIn(acc::runPaths().inPlace ? acc::runPaths().db : acc::runPaths().home);
        if (!damage.empty())
            return fail(("Check finds damage in a database the run left, and no check of the run damaged one on "
                         "purpose:\n" + damage).c_str());
    }
    return checks != 0 ? 1 : rc;
}
