// Keys and clicks through the X server, waited for until the program has
// them (xinput.h).
#include "xinput.h"

#include "harness.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QProcess>
#include <QWindow>

namespace acc {
namespace {

// Counts the presses and releases of one device (keys or mouse buttons)
// the program's windows receive from the platform while it lives. A press
// that opens a modal window is counted; the release after it, which the
// modal window blocks from the window under it, may never be.
class InputCount final : public QObject {
public:
    InputCount(QEvent::Type press, QEvent::Type release) : press_(press), release_(release) {
        qApp->installEventFilter(this);
    }
    ~InputCount() override { qApp->removeEventFilter(this); }
    InputCount(const InputCount&) = delete;
    InputCount& operator=(const InputCount&) = delete;

    // Each comes first to the window it is for, then to its widgets: counted
    // there, once.
    bool eventFilter(QObject* to, QEvent* e) override {
        if ((e->type() == press_ || e->type() == release_) && e->spontaneous() && qobject_cast<QWindow*>(to)) ++seen_;
        return false;
    }
    int seen() const { return seen_; }

private:
    QEvent::Type press_;
    QEvent::Type release_;
    int seen_ = 0;
};

// Runs xdotool with args once a window of the program is active, and waits
// until at least expected presses and releases have reached the program
// (a key the window manager keeps for itself never does).
void send(const QStringList& args, QEvent::Type press, QEvent::Type release, int expected) {
    waitFor([] { return QApplication::activeWindow() != nullptr || QApplication::activePopupWidget() != nullptr; },
            2000);
    InputCount input(press, release);
    QProcess::execute(QStringLiteral("xdotool"), args);
    waitFor([&] { return input.seen() >= expected; }, 2000);
    idle();
}

}  // namespace

void xKeys(const QStringList& keys) {
    // xdotool presses a chord's keys in turn and lets them go in reverse:
    // the chord's last key is pressed once as many events have come as the
    // chord has keys, after every event of the chords before it.
    int expected = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int chordKeys = static_cast<int>(keys[i].count(QLatin1Char('+'))) + 1;
        expected += i + 1 < keys.size() ? 2 * chordKeys : chordKeys;
    }
    send(QStringList{QStringLiteral("key")} + keys, QEvent::KeyPress, QEvent::KeyRelease, expected);
}

void xWindowManagerKey(const QString& chord) {
    send({QStringLiteral("key"), chord}, QEvent::KeyPress, QEvent::KeyRelease,
         static_cast<int>(chord.count(QLatin1Char('+'))));
}

void xClickAt(QPoint global, int button) {
    send({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
          QString::number(button)},
         QEvent::MouseButtonPress, QEvent::MouseButtonRelease, 1);
}

void xDoubleClickAt(QPoint global) {
    // Two presses with a short pause, well inside the double-click time.
    send({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
          QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
          QStringLiteral("1")},
         QEvent::MouseButtonPress, QEvent::MouseButtonRelease, 2);
}

void xDoubleClickLiveAt(QPoint global, int pauseMs) {
    waitFor([] { return QApplication::activeWindow() != nullptr; }, 2000);
    InputCount input(QEvent::MouseButtonPress, QEvent::MouseButtonRelease);
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                   QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                   QString::number(pauseMs), QStringLiteral("1")});
    // The event loop turns while xdotool clicks.
    waitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 5000);
    waitFor([&] { return input.seen() >= 4; }, 2000);
    idle();
}

void xWheelAt(QPoint global, int notches, bool down) {
    // Each notch is one wheel event to the program.
    send({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
          QStringLiteral("--repeat"), QString::number(notches), QStringLiteral("--delay"), QStringLiteral("60"),
          QString::number(down ? 5 : 4)},
         QEvent::Wheel, QEvent::Wheel, notches);
}

}  // namespace acc
