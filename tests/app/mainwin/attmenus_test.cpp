// The main window's attachments and links menu items reach the record-level
// actions with the main window and its current record: the manager item
// opens the manager, an attachment item beyond the list opens nothing, a
// link item whose record is gone says so, and a failing action is logged
// without leaving the menu's event.
#include <QAction>

#include <stdexcept>
#include <string>

#include "core/services.h"
#include "fake_services.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "mainwin/deferred.h"
#include "mainwin/mainform.h"
#include "mainwin_fixture.h"
#include "persist/dbclose.h"

using kzmtest::MainWinTest;

TEST_F(MainWinTest, AttachmentAndLinkItemsCallTheirActions) {
    MainForm& m = built();
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    RecordNow = RecordRec{};
    RecordNow.id = 10;
    int managers = 0;
    attLinkHooks().showManager = [&managers](AttForm&) { ++managers; };
    m.mnuAttMan->trigger();
    EXPECT_EQ(managers, 1);

    const size_t before = box.messages().size();
    m.mnuAtt2.Item(3).trigger();  // no attachment 3: nothing opens, nothing is asked
    EXPECT_EQ(box.messages().size(), before);

    // A link to a record that cannot be read is told, and nothing opens.
    m.mnuRecLinks2.Item(0).setData(QStringLiteral("999"));
    m.mnuRecLinks2.Item(0).trigger();
    EXPECT_EQ(m.PendingRecordLink, "999") << "opened by the deferred work";
    EXPECT_EQ(box.messages().size(), before);
    {
        // The deferred work runs while a database is open.
        const bool none = NoDatabaseOpen;
        NoDatabaseOpen = false;
        mwDeferredTick();
        NoDatabaseOpen = none;
    }
    EXPECT_TRUE(m.PendingRecordLink.empty());
    EXPECT_EQ(box.messages().size(), before + 1);

    attLinkHooks().showManager = [](AttForm&) { throw std::runtime_error("broken"); };
    m.mnuAttMan->trigger();  // logged, no exception reaches the test
    attLinkHooksReset();
    RecordNow = RecordRec{};
}
