// The guard of the window's thread as every test has it (the shared test
// main): a widget routine entered or a widget's event sent from another
// thread, and the toolkit's warnings that widgets were painted from two
// threads at once, fail the test that caused them; the event is dropped.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <thread>

#include "core/uithread.h"

namespace {

// The event a worker sends: it must never reach the widget.
class CountingWidget final : public QWidget {
public:
    int seen = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) ++seen;
        return QWidget::event(e);
    }
};

TEST(WindowThreadGuard, AWidgetUsedFromAnotherThreadFailsTheTestWithItsCallStack) {
    EXPECT_TRUE(uiOnWindowThread());
    EXPECT_TRUE(uiThreadCheck("the panel"));
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] { EXPECT_FALSE(uiThreadCheck("the panel's caption")); }).join(),
        "the panel's caption");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { uiThreadCheck("the panel"); }).join(), "Call stack");

    CountingWidget widget;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([&widget] {
                                               QEvent e(QEvent::User);
                                               QCoreApplication::sendEvent(&widget, &e);
                                           }).join(),
                                           "User sent to QWidget");
    EXPECT_EQ(widget.seen, 0) << "an event sent from another thread reached the widget";
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&widget, &e);
    EXPECT_EQ(widget.seen, 1);
}

TEST(WindowThreadGuard, TheToolkitsWarningsOfTwoPaintingThreadsFailTheTest) {
    for (const char* warning : {"QWidget::repaint: Recursive repaint detected",
                                "QBackingStore::endPaint() called with active painter; did you forget to destroy it or "
                                "call QPainter::end() on it?",
                                "QObject::setParent: Cannot create children for a parent that is in a different "
                                "thread."}) {
        SCOPED_TRACE(warning);
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(qWarning("%s", warning), "two threads");
    }
    // Other warnings go where they went.
    qWarning("a warning of no concern to the guard");
}

TEST(WindowThreadGuard, WorkHandedToTheWindowRunsThereInOrder) {
    std::vector<int> ran;
    bool elsewhere = false;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) uiHandToWindow([&ran, &elsewhere, i] {
                elsewhere = elsewhere || !uiOnWindowThread();
                ran.push_back(i);
            });
    }).join();
    EXPECT_TRUE(ran.empty()) << "run on the thread that handed it over";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(elsewhere);
    // On the window's thread, at once.
    uiHandToWindow([&ran] { ran.push_back(3); });
    EXPECT_EQ(ran.size(), 4u);
}

}  // namespace
