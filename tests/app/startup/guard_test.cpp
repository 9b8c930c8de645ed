// The guard at the event loop and the report of a failed step: whatever a
// handler throws, the log gets where and what, the user one plain sentence
// without the internal text, and the caller goes on.
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/textable.h"
#include "fake_services.h"
#include "forms/elroute.h"
#include "grids/gridstore.h"
#include "startup/run.h"
#include "testpaths.h"

namespace {

// One row of the table: fault throws from inside the guarded call, and what is the piece of text
// that must reach the log line but stay out of the notification.
struct Thrown {
    const char* name;
    std::function<void()> fault;
    const char* what;  // expected in the log line
};

// The rows differ in what is thrown. An int carries no text of its own, so the guard has to supply
// "an unknown error" for the log.
const Thrown kThrown[] = {
    {"a grid's missing column", [] { throw GridError("no column with key -200"); }, "no column with key -200"},
    {"a standard error", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
    {"something that is no exception", [] { throw 42; }, "an unknown error"},
};

TEST(EventLoopGuard, AFaultIsLoggedWithItsPlaceAndTheUserReadsOnePlainSentence) {
    // The notification's sentence comes from these texts, so they must be loaded before the check
    // below that it is not empty.
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
    QObject receiver;
    receiver.setObjectName(QStringLiteral("MainGrid"));
    QEvent press(QEvent::MouseButtonPress);
    for (const Thrown& t : kThrown) {
        SCOPED_TRACE(t.name);
        // New fakes for each row keep the counts of one log line and one notification tied to a
        // single fault.
        kzmtest::FakeDbLog log;
        kzmtest::FakeNotifications notes;
        // Starts as true, so the false expected below can only be the guard's own return value; an
        // exception that escaped would leave it unchanged.
        bool handled = true;
        EXPECT_NO_THROW(handled = suDeliverGuarded(&receiver, &press, [&]() -> bool {
                            t.fault();
                            return true;
                        }));
        EXPECT_FALSE(handled);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].category, "error");
        EXPECT_NE(line.find("MouseButtonPress"), std::string::npos) << line;
        EXPECT_NE(line.find("\"MainGrid\""), std::string::npos) << line;
        EXPECT_NE(line.find(t.what), std::string::npos) << line;
        ASSERT_EQ(notes.notes().size(), 1u) << "one notification per fault";
        EXPECT_EQ(notes.notes()[0].text, txtGet(kFaultTexts, 0));
        EXPECT_NE(notes.notes()[0].text, "") << "the program's texts give the sentence";
        EXPECT_EQ(notes.notes()[0].text.find(t.what), std::string::npos);
        EXPECT_EQ(notes.notes()[0].linkAction, "log");
    }
}

TEST(EventLoopGuard, AnEventWithoutFaultPassesItsAnswerThrough) {
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    QObject receiver;
    QEvent event(QEvent::Timer);
    // A plain false is a valid answer and not a failure: it comes back as it is, with nothing
    // logged and no notification.
    for (bool answer : {true, false})
        EXPECT_EQ(suDeliverGuarded(&receiver, &event, [answer] { return answer; }), answer);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(notes.notes().empty());
}

TEST(EventLoopGuard, AGuardedHandlerReportsUnderItsName) {
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    int after = 0;
    frGuarded("mnuRecOp", [] { throw GridError("no column with key -200"); });
    ++after;  // the caller goes on
    EXPECT_EQ(after, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    // The whole line is compared here: the name given to the guard, " failed: " and the
    // exception's text.
    EXPECT_EQ(log.lines()[0].text, "mnuRecOp failed: no column with key -200");
    ASSERT_EQ(notes.notes().size(), 1u);
    EXPECT_EQ(notes.notes()[0].text, txtGet(kFaultTexts, 0));
}

}  // namespace
