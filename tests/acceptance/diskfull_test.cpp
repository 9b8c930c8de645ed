// Acceptance checks of changes on a full disk, as a user meets them: the
// demo database on a small file system of its own (a tmpfs mounted for the
// check; where none can be mounted, the acceptance program's full-disk
// stand-ins of fulldisk.h refuse every write that grows a file of its
// folder), opened with File > Open.
// - DiskFullSave: a client's record shown, the disk filled up to the last
//   byte, a new value typed into the form and Ctrl+S. One plain message
//   says that the disk holding the file is full and the record was not
//   saved; nothing says "Record saved."; the form still shows the typed
//   value and the store holds the old one. Space freed, Ctrl+S again
//   stores the value, also after reopening.
// - DiskFullChanges: on the full disk Add > (the form) for a new record,
//   Delete (into the Recycle Bin), Add > Add a folder..., F2 (a folder
//   renamed) and Delete in the Recycle Bin are each refused with one plain sentence (never the store's
//   own box) and change nothing in the store or the list; with space again
//   each works.
// - DiskFullFormChanges: a form renamed in the designer, the disk full,
//   File > Close: one plain sentence that the form's changes were not
//   saved with the question whether to close without them (never the
//   store's own box); No keeps the database open with the new name; with
//   space again the close stores it (so after reopening); renamed again on
//   the full disk, Yes closes without the change.
// - DiskFullReadOnlyFile: a copy of the demo whose file has no write
//   permission (mode 0444; the check runs as root too, which the system
//   lets write anyway), opened with File > Open: it opens, one note says
//   it is open for reading only and why; an edit saved with Ctrl+S is told
//   "nothing was saved" in one sentence; after closing, the file's bytes
//   and mode are as before and no journal is left beside it.
// - DiskFullAddAfterRefusedSave: a client's edit refused on the full disk,
//   then Add > (the form): the folder lists no new record and the file
//   holds no new record element, also after room is made and the database
//   is closed and opened again.
// - DiskFullPdfPrintout: File > Print into the PDF file chosen for
//   printouts, the file's folder on a small disk of its own: with room the
//   printout is saved and told; with the disk full, one message says the
//   printing stopped, names the file and the full disk, and that nothing
//   was written to it (nothing says the printout was saved), a
//   printout that would replace the file leaves it as it was, and one under
//   a new name leaves no file (not even half a one) under that name; with
//   room again the next printout of the session is whole and told.
// - DiskFullAttachmentSavedOut: a file attached to a client, then Save in
//   the Attachment manager into a folder on a full disk and into a folder
//   that is gone: each is told in the plain sentence naming the file and
//   the reason (not the store's own words), and no file stands there.
// - PlannedBackupFailureTold: planned copies of the database into a folder
//   that is then removed: the status line and the notifications say at
//   once that the copy was not made and why, and again at the next try;
//   once the folder is back the copy is made and nothing more is told,
//   nor after the planned copies are turned off.
// - DiskFullShareKeepsServing: the copy on the small disk shared (the
//   "share" action), a kzm-nethost client logged in as "User 1", then the
//   disk filled: a login of another user is answered within 15 s, a third
//   login 5 s later too, the logged-in client's TIME is answered within
//   3 s, the server shows no window meanwhile and keeps sharing; with room
//   again the file checks clean.
// See docs/acceptance.md.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "designer/designerform.h"
#include "freeport.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "testtime.h"
#include "designerwalk.h"
#include "grids/gridstore.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "fulldisk.h"
#include "harness.h"
#include "dialogs/inputdlg.h"
#include "mainwin/mainform.h"
#include "mainwin/persecond.h"
#include "reports/printerform.h"
#include "reports/reppdf.h"
#include "ui/picklists.h"
#include "ui/printer.h"
#include "views/notify.h"
#include "persist/folders.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/lookups.h"
#include "persist/storelib.h"
#include "core/partext.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "steps.h"

namespace {

using acc::fillDisk;
using acc::mainWindow;
using acc::idle;
using acc::shot;
using acc::SmallDisk;

// The visible text box of the form pane showing text.
QLineEdit* formBoxShowing(const std::string& text) {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text().toStdString() == text) return box;
    return nullptr;
}

// The stored value of a record's field, read past every cache.
std::string storedValue(int32_t id, int32_t elementId) {
    RecordRec stored;
    neLoadAdRec(id, stored, true, false);
    return adGetFieldValue(stored, elementId, 0, 0, {});
}

// The record of the list's first row and its first text field with a
// value shown in the form: record id, element id, value.
struct Shown {
    int32_t id = 0;
    int32_t elementId = 0;
    std::string value;
};
Shown openFirstClient() {
    MainForm& m = mainWindow();
    Shown s;
    if (!acc::selectFolder(QStringLiteral("Clients"))) return s;
    idle();
    GridStore& model = m.MainGrid.Model();
    const int32_t first = model.HeaderRows();
    if (model.RowIndexCount() <= first) return s;
    s.id = std::atoi(std::as_const(model).CellText(model.RowNumberAt(first), kGridIdCol).c_str());
    m.MainGrid.setFocus();
    m.MainGrid.SetRowIndex(first);
    idle();
    QTest::keyClick(&m.MainGrid, Qt::Key_Return);
    idle();
    RecordRec record;
    neLoadAdRec(s.id, record, false, false);
    const GridStore& view = std::as_const(model);
    for (int col = kGridFirstSheetCol; col <= view.Cols() && s.elementId == 0; ++col) {
        const int32_t el = std::atoi(view.Column(col).key.c_str());
        if (el <= 0 || view.Column(col).valueType != gtText) continue;
        const std::string v = adGetFieldValue(record, el, 0, 0, {});
        if (!v.empty() && v.find('\n') == std::string::npos && formBoxShowing(v)) {
            s.elementId = el;
            s.value = v;
        }
    }
    return s;
}

// Types text over the box's value and presses Ctrl+S; the message boxes
// shown meanwhile.
std::vector<acc::ModalSeen> typeAndSave(QLineEdit& box, const std::string& text) {
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    StatusNow.Message.clear();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QString::fromStdString(text));
    idle();
    QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier);
    idle();
    std::vector<acc::ModalSeen> boxes;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) boxes.push_back(s);
    return boxes;
}

// The demo database copied onto the small disk and opened with File >
// Open; fill() fills the disk to its last byte, makeRoom() frees it again.
class DatabaseOnSmallDisk {
public:
    DatabaseOnSmallDisk()
        : folder_(QFileInfo(DbPath).absolutePath() + "/small"),
          disk_(folder_, static_cast<size_t>(QFileInfo(DbPath).size()) * 3 + (256 << 10)) {}
    ~DatabaseOnSmallDisk() { acc::setFullDiskFolder({}); }

    // True when the copy is open; failures are test failures.
    bool open() {
        MainForm& m = mainWindow();
        const QString good = DbPath;
        EXPECT_FALSE(good.isEmpty());
        if (good.isEmpty() || !neCloseDB()) return false;
        const QString filler = folder_ + "/filler";
        fill_ = [filler] { return fillDisk(filler) > 0; };
        makeRoom_ = [filler] { return QFile::remove(filler); };
        if (!disk_.mounted()) {
            std::printf("no tmpfs can be mounted here (%s): the full-disk stand-ins fill the disk\n",
                        disk_.why().c_str());
            if (!acc::fullDiskStandInsBound()) {
                ADD_FAILURE() << "the acceptance program does not export its stand-ins";
                return false;
            }
            const std::string canonical = QFileInfo(folder_).canonicalFilePath().toStdString();
            fill_ = [canonical] {
                acc::setFullDiskFolder(canonical);
                return true;
            };
            makeRoom_ = [] {
                acc::setFullDiskFolder({});
                return true;
            };
        }
        const QString db = folder_ + "/Full.zqd";
        if (!QFile::copy(good, db)) {
            ADD_FAILURE() << "the demo could not be copied onto the small disk";
            return false;
        }
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        {
            acc::PathResponder openFile;
            acc::typeFileName(openFile, db, "diskfull-open-dialog");
            acc::prepareMenu(*m.mnuFile);
            m.mnuFile2.Item(1).trigger();
            acc::waitFor([] { return !NoDatabaseOpen; }, 10000);
        }
        EXPECT_FALSE(NoDatabaseOpen) << "the copy on the small disk did not open";
        EXPECT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("Full.zqd"));
        return !NoDatabaseOpen && QFileInfo(DbPath).fileName() == QStringLiteral("Full.zqd");
    }
    bool fill() { return fill_(); }
    bool makeRoom() { return makeRoom_(); }

private:
    QString folder_;
    SmallDisk disk_;
    std::function<bool()> fill_;
    std::function<bool()> makeRoom_;
};

TEST(Accept, DiskFullShareKeepsServing) {
    DatabaseOnSmallDisk disk;
    ASSERT_TRUE(disk.open());
    // Three users who may log in from elsewhere, with passwords.
    ASSERT_GE(UserList.items.size(), 2u);
    const std::string password = "Full-disk-pw-1";
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(password);
    int32_t next = 0;
    for (const UserRec& u : UserList.items) next = std::max(next, u.id + 1);
    for (const char* login : {"User 2", "User 3"}) {
        UserRec u = UserList.items[1];
        u.id = next++;
        u.login = login;
        UserList.items.insert(UserList.items.begin() + UserList.count, u);
        ++UserList.count;
    }
    const int32_t port = kzmtest::freeShareValue();
    ASSERT_NE(port, 0);
    RecordRec record;
    bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
    ASSERT_EQ(netMode(), kNetServer);
    idle();

    // Each client a kzm-nethost process; its output gathers in out.
    struct Host {
        QProcess process;
        std::string out;
    };
    std::vector<std::unique_ptr<Host>> hosts;
    auto login = [&](const std::string& user) -> Host& {
        hosts.push_back(std::make_unique<Host>());
        Host& h = *hosts.back();
        QObject::connect(&h.process, &QProcess::readyReadStandardOutput,
                         [&h] { h.out += h.process.readAllStandardOutput().toStdString(); });
        h.process.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(h.process.waitForStarted(kzmtest::scaledMs(5000)));
        const std::string pins = acc::runPaths().home.toStdString() + "/hostpins";
        h.process.write(("label " + netWindowHooks().buildLabel() + "\nsecurity " + pins + "\nconnect 127.0.0.1\t" +
                         std::to_string(port) + "\t" + user + "\t" + password + "\n")
                            .c_str());
        return h;
    };
    auto answered = [](const Host& h) {
        return h.out.find("CONNECTED\n") != std::string::npos || h.out.find("CONNECT_FAILED\n") != std::string::npos;
    };
    // Lets the program and its clients work until done() holds or ms
    // (scaled) have passed; the time taken in ms, -1 when it did not hold.
    auto within = [](const std::function<bool()>& done, int ms) -> qint64 {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > kzmtest::scaledMs(ms)) return -1;
            acc::settle(20);
        }
        return t.elapsed();
    };
    // At the end, also of a failed check: the clients quit, the share
    // stops, the disk has room.
    struct CleanUp {
        std::function<void()> run;
        ~CleanUp() { run(); }
    } cleanUp{[&] {
        for (auto& h : hosts) {
            h->process.disconnect();
            h->process.write("quit\n");
            if (!h->process.waitForFinished(kzmtest::scaledMs(5000))) h->process.kill();
        }
        if (netMode() == kNetServer) netStopShare();
        disk.makeRoom();
    }};

    Host& first = login("User 1");
    ASSERT_GE(within([&] { return answered(first); }, 15000), 0) << first.out;
    ASSERT_NE(first.out.find("CONNECTED\n"), std::string::npos) << first.out;

    // The disk fills; the server's windows are watched from here on.
    ASSERT_TRUE(disk.fill());
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    Host& second = login("User 2");
    const qint64 secondMs = within([&] { return answered(second); }, 15000);
    EXPECT_GE(secondMs, 0) << "the login after the fill was not answered within 15 s: " << second.out;
    shot("diskfull-share-second-login");
    within([] { return false; }, 5000);
    Host& third = login("User 3");
    EXPECT_GE(within([&] { return answered(third); }, 15000), 0)
        << "the login 5 s later was not answered within 15 s: " << third.out;
    // The client logged in before the fill is served all along.
    const size_t from = first.out.size();
    first.process.write("send TIME\t\n");
    EXPECT_GE(within([&] { return first.out.find("EVENT 300 0 TIME", from) != std::string::npos; }, 3000), 0)
        << "TIME was not answered within 3 s: " << first.out;
    EXPECT_EQ(netMode(), kNetServer);
    for (const acc::ModalSeen& seen : all.seen)
        ADD_FAILURE() << "the server showed a window while serving: " << acc::describe(seen);
    std::printf("the login after the fill was answered in %lld ms\n", static_cast<long long>(secondMs));

    // With room again the file checks clean.
    ASSERT_TRUE(disk.makeRoom());
    char problem[512] = {};
    int32_t capacity = sizeof problem, result = -1;
    strovaneApi()->ffCheckOpenFile(problem, &capacity, &result);
    EXPECT_EQ(result, 0) << problem;
}

TEST(Accept, DiskFullSave) {
    DatabaseOnSmallDisk disk;
    ASSERT_TRUE(disk.open());

    const Shown shown = openFirstClient();
    ASSERT_GT(shown.id, 0) << "Clients lists no record";
    ASSERT_GT(shown.elementId, 0) << "the record's form shows no text field with a value";
    QLineEdit* box = formBoxShowing(shown.value);
    ASSERT_NE(box, nullptr);

    // The disk full to its last byte, then the edit and Ctrl+S.
    ASSERT_TRUE(disk.fill());
    const std::string edit = shown.value + " on a full disk";
    const std::vector<acc::ModalSeen> told = typeAndSave(*box, edit);
    shot("diskfull-refused");

    const std::string expected = "The disk holding " + DbPath.toStdString() +
                                 " is full: the record was not saved. Free some space and save again.";
    ASSERT_EQ(told.size(), 1u) << "one message, not " << told.size()
                               << (told.empty() ? std::string() : ": " + acc::describe(told.front()));
    EXPECT_EQ(told.front().text, expected);
    EXPECT_EQ(told.front().title.find("Protection"), std::string::npos) << acc::describe(told.front());
    EXPECT_NE(StatusNow.Message, "Record saved.") << "the status line says the record was saved";
    EXPECT_EQ(box->text().toStdString(), edit) << "the form lost the edit";
    EXPECT_EQ(storedValue(shown.id, shown.elementId), shown.value) << "the refused value reached the store";

    // Space again: the same edit is saved with Ctrl+S.
    ASSERT_TRUE(disk.makeRoom());
    const std::vector<acc::ModalSeen> after = typeAndSave(*box, edit);
    shot("diskfull-saved");
    for (const acc::ModalSeen& s : after) ADD_FAILURE() << "saving with space again said: " << acc::describe(s);
    EXPECT_EQ(StatusNow.Message, "Record saved.");
    EXPECT_EQ(storedValue(shown.id, shown.elementId), edit);

    // And so after the database is opened again.
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(storedValue(shown.id, shown.elementId), edit) << "after reopening";
    ASSERT_TRUE(neCloseDB());
}

// The records of a folder as the store holds them.
std::vector<int32_t> storedRecords(int32_t folderId) {
    FolderRec f;
    neLoadFolderRaw(folderId, f);
    return {f.recordIds.begin(), f.recordIds.begin() + std::clamp<int32_t>(f.recordCount, 0,
                                                                           static_cast<int32_t>(f.recordIds.size()))};
}

// The id of the list's first record, made the current row.
int32_t selectFirstRow() {
    MainForm& m = mainWindow();
    GridStore& model = m.MainGrid.Model();
    const int32_t first = model.HeaderRows();
    if (model.RowIndexCount() <= first) return 0;
    m.MainGrid.setFocus();
    m.MainGrid.SetRowIndex(first);
    idle();
    return std::atoi(std::as_const(model).CellText(model.RowNumberAt(first), kGridIdCol).c_str());
}

// Runs a user's step with every question answered Yes and an input box
// given name; the message boxes shown meanwhile.
std::vector<acc::ModalSeen> answeredYes(const std::function<void()>& step, const std::string& name = {}) {
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    all.messageAnswer = vbYes;
    all.onWindow = [name](QWidget& w) {
        auto* input = qobject_cast<InputForm*>(&w);
        if (!input) return;
        input->Text1.setFocus();
        input->Text1.selectAll();
        QTest::keyClicks(&input->Text1, QString::fromStdString(name));
        acc::click(input->OkButt);
    };
    step();
    idle();
    all.messageAnswer = 0;
    all.onWindow = nullptr;
    std::vector<acc::ModalSeen> boxes;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) boxes.push_back(s);
    return boxes;
}

// "" when the boxes hold the sentence once and no store box; else what
// was shown.
std::string toldOnce(const std::vector<acc::ModalSeen>& boxes, const std::string& sentence) {
    int found = 0;
    std::string all;
    for (const acc::ModalSeen& s : boxes) {
        all += "\n  " + acc::describe(s);
        if (s.text == sentence) ++found;
        if (s.title.find("Protection") != std::string::npos || s.text.find("No space") != std::string::npos)
            found = 100;
    }
    return found == 1 ? std::string() : "expected \"" + sentence + "\" once, shown:" + all;
}

// A box that tells of a refused change or shows the store's own text (the
// question about little free disk space is neither).
bool refusal(const acc::ModalSeen& s) {
    return s.text.find("is full") != std::string::npos || s.text.find("could not be written") != std::string::npos ||
           s.title.find("Protection") != std::string::npos || s.text.find("No space") != std::string::npos;
}

// The ids of the record elements in the file, read past every cache.
std::vector<int32_t> recordElements() {
    std::vector<int32_t> ids;
    const StrovaneApi* api = strovaneApi();
    if (!api) return ids;
    int32_t next = 0;
    api->ffProGetElN(&next);
    for (int32_t id = 1; id < next; ++id) {
        int32_t q = id, type = 0;
        api->ffProGetElType(&q, &type);
        if (type == kTypeRecord) ids.push_back(id);
    }
    return ids;
}

// The Add menu's entry for a new record of the shown folder's form.
QAction* addRecordItem() {
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuAdd);
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i)
        if (m.mnuAddRec2.Item(i).isVisible()) return &m.mnuAddRec2.Item(i);
    return nullptr;
}

TEST(Accept, DiskFullChanges) {
    MainForm& m = mainWindow();
    DatabaseOnSmallDisk disk;
    ASSERT_TRUE(disk.open());
    const std::string file = DbPath.toStdString();
    const auto sentence = [&file](const std::string& what, const std::string& again) {
        return "The disk holding " + file + " is full: " + what + " Free some space and " + again;
    };
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const std::vector<int32_t> before = storedRecords(clients);
    ASSERT_FALSE(before.empty());
    const std::vector<int32_t> elementsBefore = recordElements();
    const std::vector<std::string> topBefore = acc::topFolderNames();
    const std::string folderName = "Made on a full disk";

    ASSERT_TRUE(disk.fill());
    // A new record of the folder's form.
    QAction* add = addRecordItem();
    ASSERT_NE(add, nullptr) << "the Add menu offers no form";
    std::vector<acc::ModalSeen> told = answeredYes([add] { add->trigger(); });
    shot("diskfull-new-record");
    EXPECT_EQ(toldOnce(told, sentence("the record was not saved.", "save again.")), "") << "a new record";
    EXPECT_EQ(storedRecords(clients), before) << "a new record on the full disk";
    EXPECT_EQ(recordElements(), elementsBefore) << "a refused new record left a record in the file";

    // Delete: the record into the Recycle Bin.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t moved = selectFirstRow();
    ASSERT_GT(moved, 0);
    told = answeredYes([&m] { QTest::keyClick(&m.MainGrid, Qt::Key_Delete); });
    shot("diskfull-move");
    EXPECT_EQ(toldOnce(told, sentence("the records were not moved.", "move them again.")), "") << "a move";
    EXPECT_EQ(storedRecords(clients), before) << "a move on the full disk";
    EXPECT_EQ(m.MainGrid.Model().RowIndexCount() - m.MainGrid.Model().HeaderRows(),
              static_cast<int32_t>(before.size()))
        << "the list lost the row the disk kept";

    // A new folder.
    told = answeredYes(
        [&m] {
            acc::prepareMenu(*m.mnuAdd);
            m.mnuAddFolder.Item(0).trigger();
        },
        folderName);
    shot("diskfull-new-folder");
    EXPECT_EQ(toldOnce(told, sentence("the folder was not made.", "add it again.")), "") << "a new folder";
    EXPECT_EQ(acc::topFolderNames(), topBefore) << "a new folder on the full disk";

    // A folder renamed (F2 in the tree) to a long name the disk has no room
    // for: the tree and the store keep the old name.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string longName;
    while (longName.size() < 3000) longName += "Renamed on a full disk ";
    told = answeredYes(
        [&m] {
            m.MainList.setFocus();
            QTest::keyClick(&m.MainList, Qt::Key_F2);
        },
        longName);
    shot("diskfull-rename");
    EXPECT_EQ(toldOnce(told, sentence("the folder's changes were not saved.", "change it again.")), "")
        << "a rename";
    EXPECT_EQ(RootNow.id, clients);
    EXPECT_EQ(RootNow.name, "Clients");
    EXPECT_EQ(acc::topFolderNames(), topBefore) << "the tree shows a name the disk did not take";
    FolderRec storedClients;
    neLoadFolderRaw(clients, storedClients);
    EXPECT_EQ(storedClients.name, "Clients") << "a rename on the full disk";

    // With space the record goes into the Recycle Bin; on the full disk
    // again, deleting it there is refused.
    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(selectFirstRow(), moved);
    told = answeredYes([&m] { QTest::keyClick(&m.MainGrid, Qt::Key_Delete); });
    for (const acc::ModalSeen& s : told)
        if (refusal(s)) ADD_FAILURE() << "moving with space said: " << acc::describe(s);
    const std::vector<int32_t> bin = storedRecords(Head.recycleBinId);
    ASSERT_NE(std::find(bin.begin(), bin.end(), moved), bin.end()) << "the record did not reach the Recycle Bin";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Recycle Bin")));
    idle();
    ASSERT_TRUE(disk.fill());
    ASSERT_GT(selectFirstRow(), 0);
    told = answeredYes([&m] { QTest::keyClick(&m.MainGrid, Qt::Key_Delete); });
    shot("diskfull-delete");
    // A delete may need no new room on the disk (a full tmpfs takes it):
    // then it is done without a word; refused, it is told and keeps all.
    const std::vector<int32_t> binAfter = storedRecords(Head.recycleBinId);
    if (binAfter == bin) {
        EXPECT_EQ(toldOnce(told, sentence("the records were not deleted.", "delete them again.")), "") << "a delete";
    } else {
        EXPECT_TRUE(binAfter.empty()) << "the delete left part of the Recycle Bin";
        for (const acc::ModalSeen& s : told)
            if (refusal(s)) ADD_FAILURE() << "a delete that was done said: " << acc::describe(s);
    }

    // With space again a new record is made.
    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    add = addRecordItem();
    ASSERT_NE(add, nullptr);
    told = answeredYes([add] { add->trigger(); });
    for (const acc::ModalSeen& s : told)
        if (refusal(s)) ADD_FAILURE() << "a new record with space said: " << acc::describe(s);
    EXPECT_EQ(storedRecords(clients).size(), before.size()) << "one record moved out, one added";

    // The store after reopening: nothing of the refused changes.
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(acc::topFolderNames(), topBefore);
    EXPECT_EQ(storedRecords(Head.recycleBinId), binAfter);
    ASSERT_TRUE(neCloseDB());
}

// The form designer opened from Tools > Form designer..., the form named
// from renamed to name (typed into the form's name box); true when the
// designer opened and the form has the new name in memory.
bool renameFormInDesigner(const std::string& from, const std::string& name) {
    MainForm& m = mainWindow();
    const int32_t slot = acc::formSlotNamed(from);
    if (slot <= 0) return false;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, from);
        if (d.FormFormI != slot || !acc::clickPage(d, "spec")) return;
        d.NameTxt.setFocus();
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, QString::fromStdString(name));
        idle();
        shot("diskfull-designer");
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) return false;
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    return walk.walked && acc::formSlotNamed(name) == slot;
}

TEST(Accept, DiskFullFormChanges) {
    MainForm& m = mainWindow();
    DatabaseOnSmallDisk disk;
    ASSERT_TRUE(disk.open());
    const std::string file = DbPath.toStdString();
    const std::string sentence = "The disk holding " + file +
                                 " is full: the form's changes were not saved. Free some space and save them again.";
    // Longer names: the forms need room the full disk does not have.
    const std::string renamed = "Customers of the shop";
    ASSERT_TRUE(renameFormInDesigner("Clients", renamed)) << "the designer did not rename the form";
    const int32_t slot = acc::formSlotNamed(renamed);

    // The disk full, File > Close: told and asked; No keeps it open.
    ASSERT_TRUE(disk.fill());
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    all.messageAnswer = vbNo;
    m.mnuQuit.Item(1).trigger();
    idle();
    shot("diskfull-forms-close");
    std::vector<acc::ModalSeen> told;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) told.push_back(s);
    ASSERT_EQ(told.size(), 1u) << "one box, not " << told.size()
                               << (told.empty() ? std::string() : ": " + acc::describe(told.front()));
    EXPECT_EQ(told.front().text.rfind(sentence, 0), 0u) << acc::describe(told.front());
    EXPECT_NE(told.front().text.find("Close the database without them?"), std::string::npos)
        << acc::describe(told.front());
    EXPECT_EQ(told.front().title.find("Protection"), std::string::npos) << acc::describe(told.front());
    ASSERT_FALSE(NoDatabaseOpen) << "the database closed without the form's changes";
    EXPECT_EQ(acc::formSlotNamed(renamed), slot) << "the designer's change was dropped";

    // Space again: the close stores the change without a word.
    ASSERT_TRUE(disk.makeRoom());
    all.clear();
    all.messageAnswer = 0;
    ASSERT_TRUE(acc::reopenDatabase()) << "the close with space again was refused";
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) ADD_FAILURE() << "closing with space said: " << acc::describe(s);
    EXPECT_EQ(acc::formSlotNamed(renamed), slot) << "the form's new name did not reach the file";

    // Renamed again on the full disk, Yes closes without that change.
    ASSERT_TRUE(renameFormInDesigner(renamed, "Customers of the shop and of the web shop"));
    ASSERT_TRUE(disk.fill());
    all.clear();
    all.messageAnswer = vbYes;
    m.mnuQuit.Item(1).trigger();
    idle();
    all.messageAnswer = 0;
    EXPECT_TRUE(NoDatabaseOpen) << "Yes did not close the database";
    ASSERT_TRUE(disk.makeRoom());
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    ASSERT_TRUE(acc::waitFor([] { return !NoDatabaseOpen; }, 10000));
    EXPECT_EQ(acc::formSlotNamed(renamed), slot) << "the change the user let go reached the file";
    ASSERT_TRUE(neCloseDB());
}

// The SHA-256 of a file's bytes (empty when it cannot be read).
QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(Accept, DiskFullReadOnlyFileOpensForReading) {
    MainForm& m = mainWindow();
    const QString db = QFileInfo(DbPath).absolutePath() + "/ReadOnly.zqd";
    QFile::remove(db);
    ASSERT_TRUE(QFile::copy(DbPath, db));
    ASSERT_TRUE(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileDigest(db);
    ASSERT_FALSE(before.isEmpty());
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    {
        acc::PathResponder openFile;
        acc::typeFileName(openFile, db, "readonly-open-dialog");
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        acc::waitFor([] { return !NoDatabaseOpen; }, 10000);
    }
    ASSERT_FALSE(NoDatabaseOpen) << "the read-only copy did not open";
    ASSERT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("ReadOnly.zqd"));
    std::vector<acc::ModalSeen> notes;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) notes.push_back(s);
    ASSERT_EQ(notes.size(), 1u) << (notes.empty() ? std::string("no note") : acc::describe(notes.back()));
    EXPECT_EQ(notes.front().text,
              "The database ReadOnly.zqd is open for reading only, since its file may not be written (the file has "
              "no write permission for its owner). Everything in it can be read; nothing you change in it is saved.");

    const Shown shown = openFirstClient();
    ASSERT_GT(shown.id, 0) << "Clients lists no record";
    ASSERT_GT(shown.elementId, 0);
    QLineEdit* box = formBoxShowing(shown.value);
    ASSERT_NE(box, nullptr);
    const std::vector<acc::ModalSeen> told = typeAndSave(*box, shown.value + " read only");
    shot("readonly-save-refused");
    ASSERT_EQ(told.size(), 1u) << (told.empty() ? std::string("nothing told") : acc::describe(told.back()));
    EXPECT_EQ(told.front().text, "The database " + DbPath.toStdString() + " is open for reading only: nothing was saved.");
    EXPECT_NE(StatusNow.Message, "Record saved.");
    EXPECT_EQ(storedValue(shown.id, shown.elementId), shown.value);

    acc::AnswerEverything::current().messageAnswer = vbYes;
    ASSERT_TRUE(neCloseDB());
    acc::AnswerEverything::current().messageAnswer = 0;
    EXPECT_TRUE(fileDigest(db) == before) << "the read-only file was written";
    EXPECT_EQ(QFileInfo(db).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_FALSE(QFileInfo::exists(db + "-journal"));
}

}  // namespace

namespace {

// File > Print, and in the print window Print for the folder shown (into
// the PDF file chosen for printouts), every question answered Yes; the
// message boxes shown meanwhile.
std::vector<acc::ModalSeen> printToPdf() {
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    all.messageAnswer = vbYes;
    all.onWindow = [](QWidget& w) {
        if (w.objectName() != QLatin1String(kPrinterFormObjectName)) return;
        auto& form = static_cast<PrinterForm&>(w);
        idle();
        glSelectByItemData(form.WhereCombo, kSetCurrentFolder);
        idle();
        QTest::mouseClick(&form.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&form.CancelButt, Qt::LeftButton);
        idle();
    };
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    all.messageAnswer = 0;
    all.onWindow = nullptr;
    std::vector<acc::ModalSeen> boxes;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) boxes.push_back(s);
    return boxes;
}

std::string described(const std::vector<acc::ModalSeen>& boxes) {
    std::string out;
    for (const acc::ModalSeen& s : boxes) out += "\n  " + acc::describe(s);
    return out;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of folder whose name starts with "." + name (a writer's temporary
// files of that target).
QStringList leftBehind(const QString& folder, const QString& name) {
    return QDir(folder).entryList({QLatin1Char('.') + name + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

}  // namespace

using acc::FolderOnSmallDisk;

TEST(Accept, DiskFullPdfPrintout) {
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";
    prnCurrentPrinter().setOutputFileName(QString());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString folder = QFileInfo(DbPath).absolutePath() + "/printouts";
    FolderOnSmallDisk disk(folder);
    const QString pdf = folder + "/clients.pdf";
    struct ChosenFile {
        QString kept = repPdfChosenFile();
        ~ChosenFile() { repPdfChosenFile() = kept; }
    } chosen;
    repPdfChosenFile() = pdf;
    // The printing's end, told through the one routine for a job's last
    // message (its lines compared without the CR the box may drop).
    const auto notSaved = [](const QString& file) {
        return "Printing stopped because the disk holding " + file.toStdString() +
               " is full. Free some space and run it again.\nNothing was written to " + file.toStdString() +
               "; it is as it was.";
    };
    const auto lines = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    const std::string saved = "Printing is done.\nThe printout was saved in the PDF file " + pdf.toStdString();

    // With room the printout is saved and told.
    std::vector<acc::ModalSeen> told = printToPdf();
    ASSERT_EQ(told.size(), 1u) << described(told);
    EXPECT_EQ(lines(told[0].text).rfind(saved, 0), 0u) << described(told);
    ASSERT_TRUE(repPdfFileComplete(pdf)) << "the saved printout is no whole PDF file";
    const QByteArray before = fileBytes(pdf);

    // The disk full: Yes to replacing it, then the refusal; the file stays.
    ASSERT_TRUE(disk.fill());
    told = printToPdf();
    shot("diskfull-pdf-replace-refused");
    ASSERT_EQ(told.size(), 2u) << described(told);
    EXPECT_NE(told[0].text.find("already exists"), std::string::npos) << described(told);
    EXPECT_EQ(lines(told[1].text), notSaved(pdf));
    EXPECT_EQ(fileBytes(pdf), before) << "the earlier printout was changed";
    EXPECT_EQ(leftBehind(folder, "clients.pdf"), QStringList());

    // A new name on the full disk: refused, and no file stands under it.
    const QString fresh = folder + "/clients-2.pdf";
    repPdfChosenFile() = fresh;
    told = printToPdf();
    shot("diskfull-pdf-refused");
    ASSERT_EQ(told.size(), 1u) << described(told);
    EXPECT_EQ(lines(told[0].text), notSaved(fresh));
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "a file stands under the printout's name";
    EXPECT_EQ(leftBehind(folder, "clients-2.pdf"), QStringList());

    // With room again, the next printout of the session is whole and told.
    ASSERT_TRUE(disk.makeRoom());
    told = printToPdf();
    ASSERT_EQ(told.size(), 1u) << described(told);
    EXPECT_EQ(lines(told[0].text).rfind("Printing is done.\nThe printout was saved in the PDF file " + fresh.toStdString(), 0), 0u)
        << described(told);
    EXPECT_TRUE(repPdfFileComplete(fresh)) << "the printout after a refused one is no whole PDF file";
}

TEST(Accept, DiskFullAttachmentSavedOut) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const QString file = acc::runPaths().home + "/notes.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("attached notes\n").repeated(2000));
    }
    const QString folder = QFileInfo(DbPath).absolutePath() + "/saved-out";
    FolderOnSmallDisk disk(folder);
    const QString gone = acc::runPaths().home + "/gone";
    AttLinkHooks keep = attLinkHooks();
    attLinkHooks().openFiles = [&](const std::string&, const std::string&) { return file.toStdString(); };
    m.mnuAddFiles->trigger();
    idle();

    struct Case {
        QString folder;
        std::string reason;
    };
    ASSERT_TRUE(disk.fill());
    for (const Case& c : {Case{folder, "no space left on device"},
                          Case{gone, "the folder " + gone.toStdString() + " does not exist"}}) {
        SCOPED_TRACE(c.folder.toStdString());
        attLinkHooks().chooseFolder = [&](const std::string&) { return (c.folder + "/").toStdString(); };
        acc::AnswerEverything& all = acc::AnswerEverything::current();
        all.clear();
        all.onWindow = [&](QWidget& w) {
            auto* f = qobject_cast<AttForm*>(&w);
            if (f == nullptr) return;
            idle();
            QTreeWidgetItem* first = f->AttList.topLevelItem(0);
            if (first)
                QTest::mouseClick(f->AttList.viewport(), Qt::LeftButton, {}, f->AttList.visualItemRect(first).center());
            idle();
            QTest::mouseClick(&f->SaveButt, Qt::LeftButton);
            idle();
            shot("diskfull-attachment-saved-out");
            QTest::mouseClick(&f->CancelButt, Qt::LeftButton);
        };
        m.mnuAttMan->trigger();
        idle();
        all.onWindow = nullptr;
        std::vector<acc::ModalSeen> told;
        for (const acc::ModalSeen& seen : all.seen)
            if (seen.message) told.push_back(seen);
        ASSERT_EQ(told.size(), 1u) << described(told);
        EXPECT_EQ(told[0].text, "The file " + (c.folder + "/notes.txt").toStdString() + " was not saved: " +
                                    c.reason + ".");
        EXPECT_FALSE(QFileInfo::exists(c.folder + "/notes.txt"));
    }
    EXPECT_EQ(leftBehind(folder, "notes.txt"), QStringList());
    attLinkHooks() = keep;
    ASSERT_TRUE(disk.makeRoom());
}

TEST(Accept, PlannedBackupFailureTold) {
    MainForm& m = mainWindow();
    ASSERT_FALSE(NoDatabaseOpen);
    const QString backups = QFileInfo(DbPath).absolutePath() + "/planned-copies/";
    ASSERT_TRUE(QDir().mkpath(backups));
    std::string& props = Head.props;
    const std::string keptProps = props;
    struct Restore {
        std::string& props;
        std::string kept;
        ~Restore() { props = kept; }
    } restore{props, keptProps};
    // As the Backup tab keeps them: a copy every hour into the folder (each
    // try below is made due by forgetting the last one; an hour keeps a
    // second tick from crossing a minute and trying again).
    ParSet(props, "rbackup", "1");
    ParSet(props, "rbackup_time", "60");
    ParSet(props, "rbackup_folder_use", "1");
    ParSet(props, "rbackup_folder", backups.toStdString());
    ASSERT_TRUE(QDir(backups).removeRecursively());

    const std::string start = "The planned backup copy " + backups.toStdString();
    const std::string why = "was not made: the folder " + backups.left(backups.size() - 1).toStdString() +
                            " does not exist; it is tried again at the next planned time.";
    // The next planned try: now (the last one is forgotten), then the tick
    // that makes it (it stamps the try); with the copies off, a tick's time.
    const auto nextTry = [&props](bool tried = true) {
        ParSet(props, "rbackup_last", "");
        ParSet(props, "rbackup_tried", "");
        StatusNow.Message.clear();
        if (tried)
            EXPECT_TRUE(ACC_EVENTUALLY(!ParGet(props, "rbackup_tried").empty() || !ParGet(props, "rbackup_last").empty()))
                << "no planned try came";
        else
            QTest::qWait(kzmtest::scaledMs(1300));
        idle();
    };
    const auto toldNotes = [&](int32_t from) {
        int count = 0;
        for (int32_t i = from; i < NotifyList.count && i < static_cast<int32_t>(NotifyList.entries.size()); ++i) {
            const std::string& text = NotifyList.entries[static_cast<size_t>(i)].Text;
            if (text.rfind(start, 0) == 0 && text.find(why) != std::string::npos) ++count;
        }
        return count;
    };
    int32_t notes = NotifyList.count;
    nextTry();
    shot("planned-backup-not-made");
    EXPECT_EQ(StatusNow.Message.rfind(start, 0), 0u) << "the status line says: " << StatusNow.Message;
    EXPECT_NE(StatusNow.Message.find(why), std::string::npos) << StatusNow.Message;
    EXPECT_EQ(toldNotes(notes), 1) << "the notifications do not tell the copy that was not made";
    EXPECT_TRUE(m.isVisible());

    // Told again at the next try.
    notes = NotifyList.count;
    nextTry();
    EXPECT_EQ(toldNotes(notes), 1) << "the next try that failed was not told";
    EXPECT_EQ(StatusNow.Message.rfind(start, 0), 0u) << StatusNow.Message;

    // The folder back: the copy is made, nothing is told.
    ASSERT_TRUE(QDir().mkpath(backups));
    notes = NotifyList.count;
    nextTry();
    EXPECT_EQ(toldNotes(notes), 0);
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1) << "no copy was made";
    EXPECT_NE(StatusNow.Message.rfind(start, 0), 0u) << StatusNow.Message;

    // Turned off: the folder gone again, nothing tried, nothing told.
    ParSet(props, "rbackup", "0");
    ASSERT_TRUE(QDir(backups).removeRecursively());
    notes = NotifyList.count;
    nextTry(false);
    EXPECT_EQ(toldNotes(notes), 0) << "a copy was tried with the planned copies turned off";
}

TEST(Accept, DiskFullAddAfterRefusedSave) {
    DatabaseOnSmallDisk disk;
    ASSERT_TRUE(disk.open());
    const Shown shown = openFirstClient();
    ASSERT_GT(shown.id, 0) << "Clients lists no record";
    QLineEdit* box = formBoxShowing(shown.value);
    ASSERT_NE(box, nullptr);
    const int32_t clients = RootNow.id;
    const std::vector<int32_t> listed = storedRecords(clients);
    const std::vector<int32_t> elements = recordElements();

    ASSERT_TRUE(disk.fill());
    const std::vector<acc::ModalSeen> refused = typeAndSave(*box, shown.value + " on a full disk");
    ASSERT_FALSE(refused.empty()) << "the save on the full disk was not refused";
    QAction* add = addRecordItem();
    ASSERT_NE(add, nullptr) << "the Add menu offers no form";
    const std::vector<acc::ModalSeen> told = answeredYes([add] { add->trigger(); });
    shot("diskfull-add-after-refused-save");
    EXPECT_EQ(storedRecords(clients), listed) << "the refused add listed a record";
    EXPECT_EQ(recordElements(), elements) << "the refused add left a record in the file:" << described(told);

    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(recordElements(), elements) << "a record of the refused add reached the file later";
    ASSERT_TRUE(neCloseDB());
}
