// Acceptance check of what a mailing tells the user about its template's
// faults, through Export > Mail...: a template whose recipient is blank for
// the records sends, queues and saves nothing and its end names every
// record not sent; a file set naming a stored query that no longer exists
// is told once, in plain words naming the query. See docs/acceptance.md.
#include <QAction>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/options.h"
#include "export/runpage.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "records/paramtexts.h"
#include "responder.h"
#include "smtpfix.h"
#include "steps.h"
#include "ui/picklists.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

// Adds a mail-per-record template to the Clients form.
void addClientsMailTemplate(const std::string& name, std::array<std::string, 9> parts, const std::string& settings) {
    int32_t fi = -1;
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") fi = i;
    ASSERT_GT(fi, 0);
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    TextOutTemplate t;
    t.name = name;
    t.kind = 7;
    t.number = 900 + static_cast<int32_t>(form.templates.size());
    t.parts = std::move(parts);
    t.settings = settings;
    form.templates.push_back(t);
    form.templateCount = static_cast<int16_t>(form.templates.size());
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(Accept, S21MailWithoutRecipientIsNotSentAndAMissingQueryIsNamed) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir store;
    ParSet(OptionsText, "mail_store", (store.path() + "/Mail").toStdString());
    std::string settings;
    ParSet(settings, "mail_send_via", "1");
    ParSet(settings, "mail_save_outlook", "1");
    const std::string sep = fileSetSeparator();
    ParSet(settings, "fileset", "-" + sep + "recs_by_query" + sep + "987654" + sep + "*");
    addClientsMailTemplate("S21 blank", {"  ", "Client", "Your order", "Dear client"}, settings);

    // Export > Mail... with the template on the folder's records; every box
    // is read and answered OK.
    std::string failures;
    std::vector<std::string> boxes;
    acc::PathResponder path;
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
        idle();
        if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
        idle();
        bool offered = false;
        for (int i = 0; i < page.toCombo[2].ListCount() && !offered; ++i) {
            if (page.toCombo[2].List(i).find("S21 blank") == std::string::npos) continue;
            page.toCombo[2].SetListIndex(i);
            offered = true;
        }
        if (!offered) failures += "\nthe template is not offered";
        idle();
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
        idle();
        shot("s21faults-after-run");
        QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
    });
    for (int i = 0; i < 2; ++i)
        path.expect("kzmMessageBox", [&](QWidget& w) {
            auto& box = static_cast<QMessageBox&>(w);
            boxes.push_back(box.text().toStdString());
            shot("s21faults-box-" + std::to_string(boxes.size()));
            box.button(QMessageBox::Ok)->click();
        });
    QAction& item = m.mnuEx2.Item(1 + 2);
    acc::prepareMenu(*m.mnuEx2Menu);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    item.trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");

    // Nothing reached the mail store.
    EXPECT_TRUE(kzmtest::maildirMails(store.path().toStdString() + "/Mail", "Drafts").empty());
    ASSERT_EQ(boxes.size(), 2u);
    // The missing query, told once for the whole run.
    EXPECT_EQ(boxes[0],
              "The template's file set names a stored query (id 987654) that no longer exists; the attachments of "
              "that query's records were not added.");
    // The end names each record not sent, and how many.
    const int named = occurrences(boxes[1], "record ");
    ASSERT_GT(named, 1) << boxes[1];
    EXPECT_EQ(boxes[1].rfind(std::to_string(named) + " mails were not sent because they have no recipient: ", 0), 0u)
        << boxes[1];
}

}  // namespace
