// Acceptance check of working on a shared database as a client: a
// kzm-nethost process shares a copy of the demo database, the program
// connects to it as "User 1" through its login dialog, opens "Clients",
// changes a record and saves it (the host stores the new value), sees the
// host's change of another record in its list and record view, that record
// read-only in red with the host's user while the host holds it, and adds
// a record that the host makes for "User 1".
// See docs/acceptance.md.
#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <source_location>
#include <string>

#include <gtest/gtest.h>

#include "freeport.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "harness.h"
#include "loopwait.h"
#include "netclock.h"
#include "testtime.h"
#include "mainwin/mainform.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "responder.h"
#include "startup/login.h"

namespace {

using acc::idle;
using acc::settle;
using acc::shot;

// Lets the program and its peer work until done() holds, within seconds
// scaled to the machine (testtime.h); the time taken is noted under the
// call's line.
bool locksWaitUntil(const std::function<bool()>& done, int seconds = 20,
        const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

int32_t fieldNamed(const RecordRec& record, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(record.formId))];
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == name) return form.elements[static_cast<size_t>(k)].id;
    return 0;
}

// The shown text box of the main window that holds text (nullptr: none).
TextBox* shownTextBoxHolding(MainForm& m, const std::string& text) {
    for (int i = 0; i < 200; ++i)
        if (TextBox* b = m.SomeText.find(i); b && b->isVisible() && b->Text() == text) return b;
    return nullptr;
}

// Whether a cell of grid's row number row shows want.
bool rowShows(Grid& grid, int32_t row, const std::string& want) {
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (grid.Model().CellText(row, col) == want) return true;
    return false;
}

TEST(Accept, AClientEditsSeesLocksAndAddsOnASharedDatabase) {
    MainForm& m = acc::mainWindow();
    // A port free now, as the share takes it.
    auto freePort = [] { return kzmtest::freeShareValue(); };

    // The host shares its own copy of the demo database.
    const QString served = acc::runPaths().home + "/served.zqd";
    QFile::remove(served);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(DbFile.path.toStdString()), served));
    QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess host;
    std::string out;
    QObject::connect(&host, &QProcess::readyReadStandardOutput,
                     [&] { out += host.readAllStandardOutput().toStdString(); });
    host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
    ASSERT_TRUE(locksWaitUntil([&] { return out.find("READY") != std::string::npos; })) << out;
    auto send = [&host](const std::string& line) { host.write((line + "\n").c_str()); };
    auto saw = [&out](const std::string& text) { return out.find(text) != std::string::npos; };
    send("label " + netWindowHooks().buildLabel());
    send("security " + acc::runPaths().home.toStdString() + "/lockpins");
    send("open " + served.toStdString() + "\tAdmin\t");
    send("passwd User 1\tpw-one");
    ASSERT_TRUE(locksWaitUntil([&] { return saw("PASSWD\n") || saw("FAILED\n"); })) << out;
    // A port found free may be taken by another process before the host
    // binds it: the host shares on another one then.
    int32_t port = 0;
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
        const int32_t tried = freePort();
        const size_t from = out.size();
        send("share " + std::to_string(tried));
        ASSERT_TRUE(locksWaitUntil([&] {
            return out.find("SHARED\n", from) != std::string::npos || out.find("FAILED\n", from) != std::string::npos;
        })) << out;
        if (out.find("SHARED\n", from) != std::string::npos) port = tried;
    }
    ASSERT_NE(port, 0) << out;

    // The program connects; its login dialog is answered as a user would.
    // Its reply waits get the machine's time scale, as the host's do.
    kzmtest::ScaledNetClock clock;
    {
        acc::PathResponder path({"LoginForm"});
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("pw-one");
            shot("net-locks-login");
            f.OkButt.Press();
        });
        neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_EQ(netMode(), kNetClient) << out;
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    const int32_t first = RecordNow.id;
    ASSERT_GT(first, 0);
    const int32_t contact = fieldNamed(RecordNow, "Contact person");
    ASSERT_GT(contact, 0);
    shot("net-locks-connected");

    // The user types a new contact person; a click on the form saves it.
    const std::string before = adGetData(RecordNow, contact);
    TextBox* box = shownTextBoxHolding(m, before);
    ASSERT_NE(box, nullptr) << before;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Brandt");
    emit m.BackPic.Click();
    idle();
    EXPECT_TRUE(locksWaitUntil([&] { return saw("DBCHrec_changed?"); })) << out;
    // The lock was asked first: the host granted it and took the change.
    EXPECT_TRUE(saw("DBCHrec_change_begin?")) << out;
    const size_t from = out.size();
    send("get " + std::to_string(first) + "\t" + std::to_string(contact));
    ASSERT_TRUE(locksWaitUntil([&] { return out.find("VALUE ", from) != std::string::npos; })) << out;
    EXPECT_NE(out.find("VALUE Ines Brandt\n", from), std::string::npos) << out;

    // The host changes the second record while the client shows it: the
    // grid row and the record view show the new value.
    ASSERT_TRUE(acc::clickRow(2));
    idle();
    const int32_t second = RecordNow.id;
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    send("lock " + std::to_string(second));
    send("set " + std::to_string(second) + "\t" + std::to_string(contact) + "\tTom Host");
    EXPECT_TRUE(locksWaitUntil([&] { return rowShows(m.MainGrid, 2, "Tom Host"); })) << out;
    EXPECT_EQ(adGetData(RecordNow, contact), "Tom Host");
    EXPECT_NE(shownTextBoxHolding(m, "Tom Host"), nullptr);
    shot("net-locks-changed-by-host");

    // The host holds the second record: the client shows it read-only, in
    // red, with the host's user.
    send("lock " + std::to_string(second));
    ASSERT_TRUE(locksWaitUntil([&] { return neRecordLockUser(second) > 0; })) << out;
    idle();
    EXPECT_EQ(adRecordAccessById(second, 0, CurrentUserIndex), kAccessRead);
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecInfoLab.isVisible()));
    EXPECT_EQ(m.RecInfoLab.ForeColor(), kAccessRed);
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 3) + " Admin");
    shot("net-locks-held-by-host");

    // A record added by the client is made by the server as "User 1".
    const int32_t rows = m.MainGrid.Model().DataRows();
    const QString formName = QString::fromStdString(FormsTable[static_cast<size_t>(frFormIndex(RecordNow.formId))].name);
    QAction* add = nullptr;
    for (int i = 0; i < 64 && !add; ++i)
        if (m.mnuAddRec2.Exists(i) && acc::plainCaption(m.mnuAddRec2.Item(i).text()) == formName) add = &m.mnuAddRec2.Item(i);
    ASSERT_NE(add, nullptr) << formName.toStdString();
    add->trigger();
    ASSERT_GT(ServerNewRecord.id, 0) << out;
    EXPECT_TRUE(locksWaitUntil([&] { return m.MainGrid.Model().DataRows() == rows + 1; }));
    // The host's file names "User 1" as the record's creator (the owner
    // field does only when the user's group has "owner" set).
    const size_t asked = out.size();
    send("get " + std::to_string(ServerNewRecord.id) + "\t-251");
    ASSERT_TRUE(locksWaitUntil([&] { return out.find("VALUE ", asked) != std::string::npos; })) << out;
    EXPECT_NE(out.find("VALUE " + std::to_string(neCurrentUser()->id) + "\n", asked), std::string::npos) << out;
    idle();
    shot("net-locks-added");

    netDisconnect();
    send("quit");
    if (!host.waitForFinished(kzmtest::scaledMs(5000))) host.kill();
}

}  // namespace
