// The wizard window through its real widgets: pages registered as fakes
// for a one-step type, a type with a choice page and jumps, and a page
// whose Next refuses; Finish, Cancel, the close box, a nested opening and a
// type without a page, all through the launcher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "fake_services.h"
#include "testpaths.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/wizform.h"

namespace {

// A page with steps frames, an optional choice page at step 0, and scripted
// checks and Finish answers.
struct FakePage : WizardPage {
    // Each frame is a child of the host's page area, so Qt's parent owns it and the pointers in
    // frames only look at it. A frame is made for step 0 even with a choice page, though frameAt
    // never hands that one out.
    FakePage(WizardHost& h, int16_t steps, bool choice) : host(h), steps(steps), choice(choice) {
        for (int16_t i = 0; i < steps; ++i) {
            frames.push_back(new QWidget(&host.pageArea()));
            frames.back()->setObjectName(QStringLiteral("frame%1").arg(i));
        }
    }
    void setUp() override {
        ++setUps;
        if (choice) host.setChoiceCaptions("Empty", "Use the wizard");
    }
    int16_t stepCount() override { return steps; }
    bool usesChoicePage() const override { return choice; }
    // Null stands for "no frame of the page's own": at step 0 of a choice page the window's
    // UseWizFrame shows instead. Steps outside 0 to steps - 1 give null too, so the index below
    // stays in range.
    QWidget* frameAt(int16_t step) override {
        if (choice && step == 0) return nullptr;
        return step >= 0 && step < steps ? frames[static_cast<size_t>(step)] : nullptr;
    }
    // The host has already moved on when this runs; old is the step it came from. Setting the step
    // back to old is therefore a refusal. The jump comes second, so with the empty choice at step
    // 0 it would override a refusal.
    void nextChecks(int16_t old) override {
        if (refuseNext) host.setStep(old);
        // Like the report-style wizard: the empty choice jumps to the last step.
        if (choice && old == 0 && !host.useWizard()) host.setStep(static_cast<int16_t>(steps - 1));
    }
    // Here too the host has already stepped back. With 5 steps, Back from the last step 4 arrives
    // at 3, which is steps - 2; under the empty choice that turns into 0, undoing the jump made by
    // nextChecks.
    void backChecks() override {
        if (choice && !host.useWizard() && host.step() == steps - 2) host.setStep(0);
    }
    // A set handOverTo takes precedence, and finishAnswer is then ignored. The count rises before
    // either, so failed attempts are included.
    bool finish() override {
        ++finishes;
        if (handOverTo) return host.handOver(handOverTo);
        return finishAnswer;
    }
    void cancelled() override { ++cancels; }

    WizardHost& host;
    int16_t steps;
    bool choice;
    bool refuseNext = false;
    bool finishAnswer = true;
    std::function<bool()> handOverTo;  // Finish hands its step to this
    int setUps = 0, finishes = 0, cancels = 0;
    std::vector<QWidget*> frames;
};

// These type numbers also index gPage, so they must stay below its 20 entries.
constexpr int16_t kOneStep = 16;
constexpr int16_t kChoice = 17;
constexpr int16_t kRefusing = 12;
constexpr int16_t kNested = 11;

// The latest fake made for each type, not owned. An entry is null until a window of that type is
// opened, so tests may use it only inside the scripted action or after the launcher has returned.
FakePage* gPage[20] = {};

void registerFake(int16_t type, int16_t steps, bool choice) {
    registerWizardPage(type, [type, steps, choice](WizardHost& h) {
        auto p = std::make_unique<FakePage>(h, steps, choice);
        // Taken before the return, since the unique_ptr gives ownership of the page to the caller.
        gPage[type] = p.get();
        return p;
    });
}

WizardForm& asWizard(QWidget& w) { return static_cast<WizardForm&>(w); }

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the texts are loaded once per process; each later test asserts the stored
        // result again.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        wzInstallWizards();
        // Registered after wzInstallWizards, so that the fakes are the last registration for their
        // types.
        registerFake(kOneStep, 1, false);
        registerFake(kChoice, 5, true);
        registerFake(kRefusing, 3, false);
        registerFake(kNested, 1, false);
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        // Unloading comes after the script check and before the pointers are cleared: the pages go
        // with their windows, and gPage would otherwise dangle into the next test. The empty
        // factories take the fakes out of the registry, which outlives the fixture.
        wzUnloadForms();
        for (int16_t t : {kOneStep, kChoice, kRefusing, kNested}) registerWizardPage(t, {});
        for (auto*& p : gPage) p = nullptr;
        dialogTargetsReset();
    }
    kzmtest::ScriptedModals modals;
};

// shown() fills this by position, so the order of the fields must match its braces.
struct Shown {
    bool next, back, finish;
    std::string label;
};

Shown shown(WizardForm& w) {
    return {w.NextButt.isEnabled(), w.BackButt.isEnabled(), w.FinButt.isEnabled(), w.StepLab.Caption()};
}

TEST_F(WizardTest, AOneStepTypeOffersOnlyFinishAndShowsItsCaptionAsTheStep) {
    modals.expect(kWizardObjectName, [](QWidget& w) {
        WizardForm& f = asWizard(w);
        const Shown s = shown(f);
        EXPECT_FALSE(s.next);
        EXPECT_FALSE(s.back);
        EXPECT_TRUE(s.finish);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, kOneStep));
        EXPECT_EQ(s.label, txtGet(1910, kOneStep));
        EXPECT_TRUE(f.StepPic.isVisible());
        EXPECT_TRUE(gPage[kOneStep]->frames[0]->isVisible());
        EXPECT_EQ(f.focusWidget(), &f.FinButt);
        // The side picture is drawn (it once loaded nothing and stayed blank).
        const QImage& side = f.WizPic.Image();
        // Samples every fourth pixel down the middle column. A picture of one colour gives a set
        // of one, and an image without height gives an empty set, so both fail the check.
        std::set<QRgb> colours;
        for (int y = 0; y < side.height(); y += 4) colours.insert(side.pixel(side.width() / 2, y));
        EXPECT_GT(colours.size(), 3u) << "the side picture is blank";
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kOneStep, "", ""));
    EXPECT_EQ(gPage[kOneStep]->finishes, 1);
}

TEST_F(WizardTest, StepsJumpAndComeBackThroughThePageChecks) {
    modals.expect(kWizardObjectName, [](QWidget& w) {
        WizardForm& f = asWizard(w);
        FakePage& p = *gPage[kChoice];
        // Step 0 is the choice page with "use the wizard" chosen.
        EXPECT_TRUE(f.UseWizFrame.isVisible());
        EXPECT_TRUE(f.UseWizOpt[1].Value());
        EXPECT_EQ(f.UseWizOpt[0].Caption(), "Empty");
        // The label counts from 1 while WizStepI counts from 0: step 0 of 5 reads as 1 of 5.
        const std::string of5 = txtGet(1900, 1) + " 1 " + txtGet(1900, 2) + " 5";
        EXPECT_EQ(shown(f).label, of5);
        EXPECT_TRUE(shown(f).next);
        EXPECT_FALSE(shown(f).back);
        EXPECT_FALSE(shown(f).finish);
        EXPECT_EQ(f.focusWidget(), &f.NextButt);

        // Each row holds the state expected after its action. With the wizard chosen, Back from 4
        // stops at 3. The "empty" row only changes the choice and stays at 0; after it Next goes
        // 0, 1 and is sent on to 4, and Back goes 4, 3 and is sent on to 0.
        const struct {
            const char* action;
            int16_t step;
            bool next, back, finish;
        } walk[] = {
            {"next", 1, true, true, false},   {"next", 2, true, true, false},
            {"back", 1, true, true, false},   {"next", 2, true, true, false},
            {"next", 3, true, true, false},   {"next", 4, false, true, true},
            {"back", 3, true, true, false},   {"back", 2, true, true, false},
            {"back", 1, true, true, false},   {"back", 0, true, false, false},
            {"empty", 0, true, false, false}, {"next", 4, false, true, true},
            {"back", 0, true, false, false},
        };
        for (const auto& s : walk) {
            SCOPED_TRACE(std::string(s.action) + " to " + std::to_string(s.step));
            const std::string a = s.action;
            if (a == "next") f.NextButt.Press();
            if (a == "back") f.BackButt.Press();
            if (a == "empty") f.UseWizOpt[0].SetValue(true);
            EXPECT_EQ(f.WizStepI, s.step);
            EXPECT_EQ(f.NextButt.isEnabled(), s.next);
            EXPECT_EQ(f.BackButt.isEnabled(), s.back);
            EXPECT_EQ(f.FinButt.isEnabled(), s.finish);
            // Starts at 1 because step 0 belongs to the choice frame, checked on the next line.
            for (int16_t i = 1; i < 5; ++i) EXPECT_EQ(p.frames[static_cast<size_t>(i)]->isVisible(), i == s.step);
            EXPECT_EQ(f.UseWizFrame.isVisible(), s.step == 0);
        }
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kChoice, "", ""));
    EXPECT_EQ(gPage[kChoice]->cancels, 1);
}

TEST_F(WizardTest, ARefusedNextStaysAndAFailedFinishKeepsTheWindowOpenAndEnabled) {
    modals.expect(kWizardObjectName, [](QWidget& w) {
        WizardForm& f = asWizard(w);
        FakePage& p = *gPage[kRefusing];
        p.refuseNext = true;
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 0);
        EXPECT_TRUE(p.frames[0]->isVisible());
        p.refuseNext = false;
        f.NextButt.Press();
        // Two presses lead from 0 over 1 to 2, the last of the three steps, where Finish takes the
        // focus.
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 2);
        EXPECT_EQ(f.focusWidget(), &f.FinButt);
        p.finishAnswer = false;
        f.FinButt.Press();
        EXPECT_EQ(p.finishes, 1);
        EXPECT_TRUE(f.isVisible());
        // The window must accept input again, or the second Finish below could not be pressed.
        EXPECT_TRUE(f.isEnabled());
        p.finishAnswer = true;
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kRefusing, "", ""));
}

TEST_F(WizardTest, TheCloseBoxCancelsUnlessCancelIsDisabled) {
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        WizardForm& f = asWizard(w);
        f.setCancelEnabled(false);
        kzmtest::FakeMessageBox box;
        box.expect(txtGet(3985, 0), vbOK);
        QCloseEvent blocked;
        // sendEvent delivers at once, so the result can be checked on the next line without
        // running an event loop.
        QApplication::sendEvent(&f, &blocked);
        EXPECT_TRUE(f.isVisible());
        EXPECT_NE(f.CancelButt.Tag, "1");
        f.setCancelEnabled(true);
        QCloseEvent close;
        QApplication::sendEvent(&f, &close);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_FALSE(suShowWizard(kOneStep, "", ""));
    EXPECT_EQ(gPage[kOneStep]->cancels, 1);
    ASSERT_NE(wzSharedForm(), nullptr) << "the close box never destroys the window";
}

TEST_F(WizardTest, ANestedOpeningHasItsOwnWindowLowerAndFurtherRight) {
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        WizardForm& outer = asWizard(w);
        // Leaves step 0 first, so that a nested opening which reset the outer window's step would
        // be noticed.
        outer.NextButt.Press();
        ASSERT_EQ(outer.WizStepI, 1);
        const QPoint at = outer.pos();
        modals.expect(kWizardObjectName, [&](QWidget& inner) {
            EXPECT_NE(&inner, &outer);
            // 400 twips, within a pixel's rounding.
            const QPoint moved = inner.pos() - at;
            // At 15 twips to the pixel, 400 twips are about 26.7 pixels, while positions are whole
            // numbers.
            EXPECT_NEAR(moved.x(), 400 / 15.0, 1.0);
            EXPECT_NEAR(moved.y(), 400 / 15.0, 1.0);
            asWizard(inner).FinButt.Press();
        });
        EXPECT_TRUE(suShowWizard(kNested, "", ""));
        EXPECT_EQ(outer.WizTypeI, kRefusing);
        EXPECT_EQ(outer.WizStepI, 1);
        EXPECT_TRUE(gPage[kRefusing]->frames[1]->isVisible());
        outer.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kRefusing, "", ""));
}

// A step handed over to another window: this window is hidden while that
// one shows (which gets a window of its own), comes back when nothing came
// of it, and stays hidden when it finished.
TEST_F(WizardTest, AHandedOverStepHidesTheWindowUntilNothingCameOfIt) {
    bool finishThere = false;
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        WizardForm& outer = asWizard(w);
        // Runs once per Finish press, and each run queues the expectation for the one window it is
        // about to open. finishThere is captured by reference, so the same function serves both
        // the cancelled and the finished round.
        gPage[kOneStep]->handOverTo = [&] {
            modals.expect(kWizardObjectName, [&](QWidget& inner) {
                EXPECT_NE(&inner, &outer);
                EXPECT_FALSE(outer.isVisible()) << "the window shows under the one its step was handed to";
                if (finishThere) asWizard(inner).FinButt.Press();
                else asWizard(inner).CancelButt.Press();
            });
            // The nested launcher's answer passes through handOver and becomes the answer of the
            // outer page's finish().
            return suShowWizard(kNested, "", "");
        };
        outer.FinButt.Press();
        EXPECT_TRUE(outer.isVisible()) << "cancelled there, the window does not come back";
        EXPECT_TRUE(outer.isEnabled());
        finishThere = true;
        outer.FinButt.Press();
        EXPECT_FALSE(outer.isVisible());
    });
    EXPECT_TRUE(suShowWizard(kOneStep, "", ""));
    // Both presses reached the page: the first was answered false, the second true.
    EXPECT_EQ(gPage[kOneStep]->finishes, 2);
}

TEST_F(WizardTest, ATypeWithoutAPageIsCancelledWithoutAWindow) {
    EXPECT_FALSE(suShowWizard(18, "", ""));
    EXPECT_FALSE(suShowWizard(2, "", ""));
    // Holds only because every test's TearDown unloads the forms; a window kept from an earlier
    // test would show up here.
    EXPECT_EQ(wzSharedForm(), nullptr);
}

}  // namespace
