// The fixture of the hostile-client tests: the real main window shares a
// copy of the demo database on a free port of 127.0.0.1, and hostile peers
// (hostile_peer.h) connect to it in the same process. Waits keep the
// program's message loop running and take what each peer received; every
// modal window the program opens meanwhile is noted and closed, and the
// visible top-level windows can be compared before and after.
#pragma once

#include <QElapsedTimer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demowin_fixture.h"
#include "hostile_peer.h"
#include "ui/modal.h"

namespace kzmtest {

// The database login password the fixture gives "User 1" and the clients
// it adds.
inline constexpr char kHostilePassword[] = "Secret-pw-4711";

// Notes every window that starts a modal run ("class: title: text") and
// hides it so that the program goes on.
class ModalWatch final : public ModalResponder {
public:
    ModalWatch();
    ~ModalWatch() override;
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    void modalOpened(QWidget& window) override;
    const std::vector<std::string>& seen() const { return seen_; }

private:
    std::vector<std::string> seen_;
    ModalResponder* previous_ = nullptr;
};

// The top-level widgets visible now.
QSet<QWidget*> visibleTopLevels();
// Describes the widgets of after that are not in before (empty: none).
std::string newWindows(const QSet<QWidget*>& before, const QSet<QWidget*>& after);

// A logged-in user who asks the server's time every 0.5 s while a test
// waits (HostileShareTest::waitFor ticks it): the slowest answer, counting
// one still outstanding, is its worst answer time.
struct Victim {
    HostilePeer* peer = nullptr;
    QElapsedTimer sinceAsk;
    bool asking = false;
    long worst = 0;
    int asked = 0;
    int answered = 0;
    void tick();
};

class HostileShareTest : public DemoWindowTest {
protected:
    void TearDown() override;

    // Copies the demo, starts the program on it, gives "User 1" the
    // password, adds `clients` users "Client 1".. like it, and shares the
    // database on a free port. The share value (0 on failure).
    int32_t share(int clients = 0);
    // Copies the demo and starts the program without sharing (a test that
    // changes the database first calls shareNow() after).
    void startDemo(int clients = 0);
    int32_t shareNow();
    uint16_t tcpPort() const;

    // A new peer owned by the fixture (closed at the end).
    HostilePeer& newPeer();

    // Deadlines given in milliseconds (baseMs) are bases that the suite's
    // time scale at the moment of the call multiplies (kzmtest::scaledNowMs,
    // testtime.h): a loaded machine gets more time, a quiet one finishes as
    // soon as the awaited answer came.

    // Connects peer from source and makes its TLS handshake while the
    // program's message loop runs; false when it failed within the scaled
    // baseMs.
    bool openPeer(HostilePeer& peer, const std::string& source, int baseMs);
    // Opens a peer from source, logs in with the share password and sends
    // the program's login of login/password; the server's CCRE answer
    // ("" when none came within the scaled baseMs).
    std::string logIn(HostilePeer& peer, const std::string& login, const std::string& password,
                      const std::string& source = "127.0.0.1", int baseMs = 10000);
    // Sends "TIME" and waits for its answer; the milliseconds taken, -1
    // when no answer came within the scaled baseMs (the peer's other frames
    // stay).
    long askTime(HostilePeer& peer, int baseMs);

    // Logs a peer in as login and makes it the victim that every wait
    // ticks (no victim when the login fails: check victim()).
    HostilePeer& addVictim(const std::string& login);
    Victim* victim() { return victim_.get(); }

    // Runs the message loop and pumps every peer until done() or the
    // scaled baseMs; the milliseconds taken, -1 on time-out.
    long waitFor(const std::function<bool()>& done, int baseMs);
    // The same for a span of the server's own clock that must pass (a
    // login held past the server's grace): ms as it is, unscaled.
    long holdFor(const std::function<bool()>& done, int ms);
    // Runs the message loop and pumps the peers for ms (unscaled).
    void idle(int ms);
    // The client id of the connection logged in as login (0 when none).
    static int32_t clientIdOf(const std::string& login);

    int32_t port_ = 0;
    std::vector<std::unique_ptr<HostilePeer>> peers_;
    std::unique_ptr<Victim> victim_;
    int32_t savedChecks_ = 0;
};

}  // namespace kzmtest
