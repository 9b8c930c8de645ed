// Acceptance check of the mail import as a user starts it: with a small
// local mail store configured (tests/app/mail/storefix.h), a button of the
// database's tool bar runs the "import_outlook" action line (target folder
// Clients, style "one") on the current client. The mail chooser lists the
// three mails (not the calendar request); two are picked with the mouse and
// confirmed, and both lie in the Clients folder of the store afterwards.
// See docs/acceptance.md.
#include <QTest>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/toolbar.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mail/mailsend.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "responder.h"
#include "steps.h"
#include "storefix.h"
#include "ui/geometry.h"
#include "views/viewstate.h"

namespace {

using acc::idle;
using acc::shot;

void clickListRow(SelectFieldForm& f, int row, Qt::KeyboardModifiers modifiers) {
    QTreeWidgetItem* item = f.lv1.topLevelItem(row);
    ASSERT_NE(item, nullptr);
    const QRect r = f.lv1.visualItemRect(item);
    QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, modifiers, r.center());
    idle();
}

TEST(Accept, MailImportFromAToolbarButton) {
    const std::string options = OptionsText;
    kzmtest::MailStoreFixture store;
    mailSendReset();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    ASSERT_GT(RecordNow.id, 0);

    const QPoint centre = acc::addToolbarButton("Import mail", bbBuildActionLine("import_outlook", {"", "Inbox\\Clients\r\n.Clients", "one", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    std::vector<std::string> rows;
    {
        acc::PathResponder path;
        path.expect("SelectFieldForm", [&rows](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            for (int i = 0; i < f.lv1.Count(); ++i) rows.push_back(f.lv1.Text(i));
            clickListRow(f, 0, Qt::NoModifier);
            clickListRow(f, 1, Qt::ControlModifier);
            shot("mail-import-chooser");
            EXPECT_EQ(f.lv1.SelectedKeys(), (std::vector<std::string>{"ffff1", "ffff2"}));
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        // No parser fits the two mails' texts: the offer of a new parser is
        // declined for each.
        for (int i = 0; i < 2; ++i) acc::pressButton(path, QStringLiteral("No"));
        acc::clickToolbarButton(centre);
        EXPECT_EQ(path.problems(), "");
    }
    shot("mail-import-after");
    EXPECT_EQ(rows, (std::vector<std::string>{"1: Offer 1", "2: Order 2", "4: Offer 3"}));
    EXPECT_EQ(store.files(".Clients"), (QStringList{"a1:2,S", "a2:2,"}));
    EXPECT_EQ(store.files(""), (QStringList{"a3:2,S", "a4:2,S"}));
    OptionsText = options;
}

}  // namespace
