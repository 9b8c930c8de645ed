// The mail import in the real main window on a copy of the demo database,
// with the test mail store of storefix.h configured: a script line
// "import_outlook" (target folder Clients, style "one") runs on the current
// Clients record; the chooser picks two mails, the parser run sees two
// tagged texts, the parse's "special" line copies the first mail's two
// attachments into the record, and both mails lie in the target folder
// afterwards. The parameter picker of kind 170 lists the store's folders,
// and "special" "import_distr_list" gives the picked list's addresses.
#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/dispatcher.h"
#include "actions/scriptlines.h"
#include "actions/scriptrun.h"
#include "core/partext.h"
#include "demowin_fixture.h"
#include "designer/tfpick.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "mail/mailsend.h"
#include "mainwin/mainform.h"
#include "records/attachments.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "storefix.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class MailImportDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        recordSlotsReset();
        suUnloadSelectFieldForm();
        OptionsText.clear();
        DemoWindowTest::TearDown();
    }
};

int32_t attachmentCount(const RecordRec& record) {
    return ParGetNum(adGetData(record, kAttachmentsField), "filen");
}

TEST_F(MailImportDemoTest, AScriptImportsTwoMailsIntoTheCurrentClient) {
    copyDemo("mail_import.zqd");
    MainForm& m = start();
    MailStoreFixture store;
    mailSendReset();
    ASSERT_TRUE(openFolder("Clients"));
    ASSERT_GT(m.MainGrid.Model().DataRows(), 0);
    m.MainGrid.SetRow(1);
    uiTimersAdvance(10);
    ASSERT_GT(RecordNow.id, 0);
    const int32_t clientId = RecordNow.id;
    const int32_t before = attachmentCount(RecordNow);

    // The parser run stands in for the parser: it records the text and runs
    // the parser action that asks for the attachments.
    std::vector<std::string> parsed;
    recordSlots().autoParse = [&parsed](const std::string& text, RecordRec& record) {
        parsed.push_back(text);
        EXPECT_EQ(record.id, RecordNow.id);
        VarFrame vars;
        ActionParams p{"outlook_mail_attachments_copy_to_record", "", "", ""};
        bbExecAction("special", p, record, actionHooks().mainHost(), vars, 0, 0);
        return true;
    };

    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.Count(), 3);  // the calendar request is not offered
        f.lv1.Select(0);
        f.lv1.Select(1, true);
        f.OkButt.Press();
    });
    ScriptLines script{{stAction,
                        bbBuildActionLine("import_outlook", {"", "Inbox\\Clients\r\n.Clients", "one", ""}), ""}};
    VarFrame vars;
    EXPECT_EQ(bbRunScriptLines(script, RecordNow, actionHooks().mainHost(), vars, 0), "");
    modals.verifyAllConsumed();

    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].rfind("#SUBJECT#Offer 1\r\n", 0), 0u);
    EXPECT_EQ(parsed[1].rfind("#SUBJECT#Order 2\r\n", 0), 0u);
    EXPECT_EQ(RecordNow.id, clientId);
    EXPECT_EQ(attachmentCount(RecordNow), before + 2);
    const std::string list = adGetData(RecordNow, kAttachmentsField);
    EXPECT_NE(ParGet(list, "file" + std::to_string(before) + "addedfrom").find("report.txt"), std::string::npos) << list;
    EXPECT_NE(ParGet(list, "file" + std::to_string(before + 1) + "addedfrom").find("data.bin"), std::string::npos) << list;
    EXPECT_EQ(store.files(".Clients"), (QStringList{"a1:2,S", "a2:2,"}));

    // The parameter picker of kind 170 lists the store's folders.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        std::vector<std::string> rows;
        for (int i = 0; i < f.lv1.Count(); ++i) rows.push_back(f.lv1.Text(i));
        EXPECT_EQ(rows, (std::vector<std::string>{"Inbox", "Inbox\\Archive", "Inbox\\Clients", "Inbox\\Clients\\2024"}));
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    std::string context, label;
    EXPECT_EQ(tfPickParamValue(170, "", "", context, label), "Inbox\\Archive\r\n.Archive");
    modals.verifyAllConsumed();

    // "special" "import_distr_list": the list picked, its addresses back.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.windowTitle(), "Select distr list");
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    ActionParams p{"import_distr_list", "", "", ""};
    EXPECT_EQ(bbExecAction("special", p, RecordNow, actionHooks().mainHost(), vars, 0, 0), "i1@x.org;i2@x.org");
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
