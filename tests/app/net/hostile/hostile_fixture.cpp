// The fixture of the hostile-client tests (see hostile_fixture.h).
#include "freeport.h"
#include "hostile_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <random>

#include "actions/actionline.h"
#include "net/netlogin.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "records/recaccess.h"
#include "startup/netinstall.h"
#include "testtime.h"

namespace kzmtest {

namespace {



// Joins class name, title and, for a message box only, its text with ": ", so that a failed check
// tells which window appeared.
std::string describe(QWidget& w) {
    std::string text = w.metaObject()->className();
    text += ": " + w.windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(&w)) text += ": " + box->text().toStdString();
    return text;
}

}  // namespace

// The old responder is saved before this one takes its place, and the destructor puts it back.
// Nested watches must therefore end in reverse order.
ModalWatch::ModalWatch() : previous_(uiModalResponder()) { uiSetModalResponder(this); }
ModalWatch::~ModalWatch() { uiSetModalResponder(previous_); }

void ModalWatch::modalOpened(QWidget& window) {
    seen_.push_back(describe(window));
    window.hide();
}

QSet<QWidget*> visibleTopLevels() {
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

// Windows are matched by pointer. Those in `before` are only compared, never dereferenced, so they
// may be gone by now; those in `after` must still exist.
std::string newWindows(const QSet<QWidget*>& before, const QSet<QWidget*>& after) {
    std::string text;
    for (QWidget* w : after)
        if (!before.contains(w)) text += "[" + describe(*w) + "] ";
    return text;
}

void HostileShareTest::TearDown() {
    // The peers go first: a server still writing to one would hold up the
    // end of the share.
    victim_.reset();
    // The victim holds a plain pointer to one of these peers, so it had to be dropped first.
    peers_.clear();
    netCheckPause(false);
    if (netMode() == kNetServer) netStopShare();
    // These limits are globals that outlive the test; startDemo raises the first of them.
    NetMaxFailuresPerMinute = kNetMaxFailuresPerMinute;
    NetWaitAgainSeconds = kNetWaitAgainSeconds;
    DemoWindowTest::TearDown();
}

void HostileShareTest::startDemo(int clients) {
    copyDemo("hostile.zqd");
    NetState.loginFailures.clear();
    // Many logins come from this one machine.
    NetMaxFailuresPerMinute = 1000;
    suInstallNetwork();
    start();
    if (NoDatabaseOpen || UserList.items.size() < 2) return;
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(kHostilePassword);
    // A copy, not a reference: the inserts below can move the list's storage.
    const UserRec model = UserList.items[1];
    int32_t next = 0;
    // Takes the highest id of all items, so new ids cannot collide: with ids 1, 2 and 5 the
    // clients get 6, 7 and so on.
    for (const UserRec& u : UserList.items) next = std::max(next, u.id + 1);
    for (int i = 1; i <= clients; ++i) {
        UserRec u = model;
        u.id = next++;
        u.login = "Client " + std::to_string(i);
        // Inserted at `count`, not at the end, because `items` may hold entries beyond the counted
        // ones; `count` grows in step.
        UserList.items.insert(UserList.items.begin() + UserList.count, u);
        ++UserList.count;
    }
    adClearAccessCache();
}

// Returns 0 when the program did not become a server, which is what the tests check before they
// connect.
int32_t HostileShareTest::shareNow() {
    const int32_t port = freeShareValue();
    RecordRec record;
    bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
    port_ = netMode() == kNetServer ? port : 0;
    return port_;
}

int32_t HostileShareTest::share(int clients) {
    startDemo(clients);
    if (NoDatabaseOpen || UserList.items.size() < 2) return 0;
    return shareNow();
}

uint16_t HostileShareTest::tcpPort() const {
    // Swaps the two low bytes of the share value: 0x1234 (4660) gives TCP port 0x3412 (13330).
    return static_cast<uint16_t>(((port_ & 0xFF) << 8) | ((port_ >> 8) & 0xFF));
}

// The reference stays good while more peers are added, since the vector moves only the owning
// pointers. It ends with TearDown.
HostilePeer& HostileShareTest::newPeer() {
    peers_.push_back(std::make_unique<HostilePeer>());
    return *peers_.back();
}

bool HostileShareTest::openPeer(HostilePeer& peer, const std::string& source, int baseMs) {
    if (!peer.connectTcp(tcpPort(), source, baseMs)) return false;
    // The handshake steps while the program's message loop runs, as it
    // would with a peer on another computer.
    int step = 0;
    waitFor([&] {
        step = peer.handshakeStep();
        return step != 0;
    }, baseMs);
    // Only 1 means connected: 0 is a handshake that ran out of time, any other value one that
    // failed.
    return step == 1;
}

// Returns the server's final answer, refusals included, so callers look for "welcome" in it. Empty
// means that a step failed, the peer was closed or time ran out.
std::string HostileShareTest::logIn(HostilePeer& peer, const std::string& login, const std::string& password,
                                    const std::string& source, int baseMs) {
    if (!openPeer(peer, source, baseMs)) return {};
    if (!peer.shareLogin(netConnectionPassword())) return {};
    if (!peer.sendText("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", login, password))) return {};
    std::string answer;
    waitFor([&] {
        peer.pump();
        // "wait" says the password is being checked: the answer follows.
        while (auto t = peer.takeText("CCRE"))
            if (*t != "CCRE" + netCcreWait()) answer = *t;
        return !answer.empty() || peer.closed();
    }, baseMs);
    return answer;
}

long HostileShareTest::askTime(HostilePeer& peer, int baseMs) {
    QElapsedTimer t;
    t.start();
    const long allowed = scaledNowMs(baseMs);
    if (!peer.sendText("TIME", "", baseMs)) return -1;
    // Sending uses up part of the same allowance: of 3000 ms, a send of 200 leaves 2800 for the
    // answer. A late answer to an earlier question would count here, so `hold` drains those first.
    const long left = std::max<long>(allowed - t.elapsed(), 0);
    bool answered = false;
    holdFor([&] {
        peer.pump();
        answered = answered || peer.takeText("TIME").has_value();
        return answered || peer.closed();
    }, static_cast<int>(left));
    return answered ? static_cast<long>(t.elapsed()) : -1;
}

long HostileShareTest::waitFor(const std::function<bool()>& done, int baseMs) {
    return holdFor(done, scaledNowMs(baseMs));
}

// Takes its time unscaled, unlike waitFor. Each turn pumps all peers, ticks the victim and runs
// the program's events, without which a share served on this thread could not answer. The
// condition is tested before the clock, so it gets one try even with 0 ms; -1 means time ran out.
long HostileShareTest::holdFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        for (auto& p : peers_) p->pump();
        if (victim_) victim_->tick();
        if (done()) return static_cast<long>(t.elapsed());
        if (t.elapsed() > ms) return -1;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Called on each turn of holdFor, so it must not wait for the answer: one question at most is
// open, and `asking` carries that over to the next call.
void Victim::tick() {
    if (!peer || peer->closed()) return;
    if (asking) {
        if (peer->takeText("TIME")) {
            asking = false;
            ++answered;
            worst = std::max(worst, static_cast<long>(sinceAsk.elapsed()));
            sinceAsk.restart();
        } else {
            // Unanswered so far: already this slow.
            worst = std::max(worst, static_cast<long>(sinceAsk.elapsed()));
        }
        return;
    }
    // The timer is invalid before the first question, which thus goes out at once; later ones wait
    // 500 ms from the last answer.
    if (sinceAsk.isValid() && sinceAsk.elapsed() < 500) return;
    peer->queueFrame(3, "TIME");
    peer->flush(100);
    sinceAsk.restart();
    asking = true;
    ++asked;
}

// The peer is returned even if the login failed, but only a welcomed one becomes the victim that
// holdFor ticks.
HostilePeer& HostileShareTest::addVictim(const std::string& login) {
    HostilePeer& p = newPeer();
    if (logIn(p, login, kHostilePassword).find("welcome") != std::string::npos) {
        victim_ = std::make_unique<Victim>();
        victim_->peer = &p;
    }
    return p;
}

// The condition is never met, so the full time passes while peers and program keep running; a
// plain sleep would stall them.
void HostileShareTest::idle(int ms) { holdFor([] { return false; }, ms); }

int32_t HostileShareTest::clientIdOf(const std::string& login) {
    // Entries without a valid user index are skipped before the list is read; 0 means no such
    // client.
    for (const NetClientEntry& e : NetState.clients)
        if (e.userIndex >= 0 && static_cast<size_t>(e.userIndex) < UserList.items.size() &&
            UserList.items[static_cast<size_t>(e.userIndex)].login == login)
            return e.clientId;
    return 0;
}

}  // namespace kzmtest
