// The password question, driven through its real widgets: the prompt shown,
// the password masked, Remember off at first; OK gives the typed password
// and the tick, Cancel and the close box give nothing; registered as the
// credentials' question, a missing password is asked and kept only when
// Remember was ticked.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>

#include "core/credstore.h"
#include "core/textable.h"
#include "dialogs/credask.h"
#include "fake_services.h"
#include "placement.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace {

CredAskForm& asAsk(QWidget& w) { return static_cast<CredAskForm&>(w); }

class CredAskTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        credUseFileOnly(true);
        dlgInstallCredAsk();
    }
    void TearDown() override {
        credHooksReset();
        credUseFileOnly(false);
    }
    kzmtest::FakeFolders folders;
    kzmtest::ScriptedModals modals;
    const CredQuestion question{{"smtp", "mail.example.com", "office", "r1"}, "Password of office@mail.example.com:"};
};

TEST_F(CredAskTest, OkGivesThePasswordAndTheTickCancelAndTheCloseBoxNothing) {
    modals.expect("CredAskForm", [](QWidget& w) {
        auto& f = asAsk(w);
        EXPECT_EQ(f.PromptLab.Caption(), "Password of office@mail.example.com:");
        EXPECT_EQ(f.PassText.echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.RememberCheck.Value(), 0);
        EXPECT_EQ(f.RememberCheck.Caption(), txtGet(1769, 2));
        EXPECT_TRUE(kzmtest::placementFaults(w).empty());
        EXPECT_TRUE(kzmtest::captionFaults(w).empty());
        QTest::keyClicks(&f.PassText, "pa ss");
        f.RememberCheck.SetValue(1);
        f.OkButt.Press();
    });
    const std::optional<CredAnswer> ok = suAskCredential(question);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->secret, "pa ss");
    EXPECT_TRUE(ok->remember);

    modals.expect("CredAskForm", [](QWidget& w) {
        QTest::keyClicks(&asAsk(w).PassText, "typed");
        asAsk(w).CancelButt.Press();
    });
    EXPECT_FALSE(suAskCredential(question).has_value());

    modals.expect("CredAskForm", [](QWidget& w) {
        QTest::keyClicks(&asAsk(w).PassText, "typed");
        w.close();
    });
    EXPECT_FALSE(suAskCredential(question).has_value());
}

TEST_F(CredAskTest, AMissingPasswordIsAskedThroughTheWindowAndKeptWhenRememberIsTicked) {
    modals.expect("CredAskForm", [](QWidget& w) {
        QTest::keyClicks(&asAsk(w).PassText, "once");
        QTest::keyClick(&asAsk(w).PassText, Qt::Key_Return);
    });
    EXPECT_EQ(credObtain(question.key, question.prompt), "once");
    EXPECT_FALSE(credRead(question.key).has_value());

    modals.expect("CredAskForm", [](QWidget& w) {
        QTest::keyClicks(&asAsk(w).PassText, "kept");
        asAsk(w).RememberCheck.SetValue(1);
        asAsk(w).OkButt.Press();
    });
    EXPECT_EQ(credObtain(question.key, question.prompt), "kept");
    // Kept: no window the second time (an unscripted one fails the test).
    EXPECT_EQ(credObtain(question.key, question.prompt), "kept");
}

}  // namespace
