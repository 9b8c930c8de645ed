// Acceptance check of a save on a full disk, as a user meets it: the demo
// database on a small file system of its own (a tmpfs mounted for the
// check; where none can be mounted, the acceptance program's full-disk
// stand-ins of fulldisk.h refuse every write that grows a file of its
// folder), opened with File > Open; a client's record shown, the disk
// filled up to the last byte, a new value typed into the form and Ctrl+S.
// One plain message says that the disk holding the file is full and the
// record was not saved; nothing says "Record saved."; the form still shows
// the typed value and the store holds the old one. Space freed, Ctrl+S
// again stores the value, also after reopening. See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "grids/gridstore.h"
#include "fulldisk.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::settle;
using acc::shot;

// A tmpfs of the given size mounted at a folder of the run while it lives.
class SmallDisk {
public:
    SmallDisk(const QString& at, size_t bytes) : at_(at.toStdString()) {
        QDir().mkpath(at);
        const std::string options = "size=" + std::to_string(bytes);
        // KZM_ACCEPTANCE_NO_MOUNT runs the check as a machine without the
        // right to mount would (the stand-ins).
        if (std::getenv("KZM_ACCEPTANCE_NO_MOUNT")) why_ = "not tried: KZM_ACCEPTANCE_NO_MOUNT is set";
        else if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
        else why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string at_;
    bool mounted_ = false;
    std::string why_;
};

// Writes a file at path until the disk refuses a byte more; its size.
long long fillDisk(const QString& path) {
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return -1;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char block[4096] = {};
    long long total = 0;
    size_t n = sizeof block;
    while (n > 0) {
        const size_t put = std::fwrite(block, 1, n, f);
        total += static_cast<long long>(put);
        if (put < n) n = n > 1 ? n / 2 : 0;  // the last blocks: smaller pieces
    }
    std::fclose(f);
    return total;
}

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
    settle(500);
    GridStore& model = m.MainGrid.Model();
    const int32_t first = model.HeaderRows();
    if (model.RowIndexCount() <= first) return s;
    s.id = std::atoi(std::as_const(model).CellText(model.RowNumberAt(first), kGridIdCol).c_str());
    m.MainGrid.setFocus();
    m.MainGrid.SetRowIndex(first);
    settle(200);
    QTest::keyClick(&m.MainGrid, Qt::Key_Return);
    settle(400);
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
    settle(100);
    QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier);
    settle(400);
    std::vector<acc::ModalSeen> boxes;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) boxes.push_back(s);
    return boxes;
}

TEST(Accept, DiskFullSave) {
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(neCloseDB());
    // Room for the database, its journal and a little more.
    const QString folder = QFileInfo(good).absolutePath() + "/small";
    SmallDisk disk(folder, static_cast<size_t>(QFileInfo(good).size()) * 3 + (256 << 10));
    const QString filler = folder + "/filler";
    // The disk filled up to its last byte, and room made again.
    std::function<bool()> fill = [&] { return fillDisk(filler) > 0; };
    std::function<bool()> makeRoom = [&] { return QFile::remove(filler); };
    if (!disk.mounted()) {
        std::printf("no tmpfs can be mounted here (%s): the full-disk stand-ins fill the disk\n",
                    disk.why().c_str());
        ASSERT_TRUE(acc::fullDiskStandInsBound()) << "the acceptance program does not export its stand-ins";
        const std::string canonical = QFileInfo(folder).canonicalFilePath().toStdString();
        fill = [canonical] {
            acc::setFullDiskFolder(canonical);
            return true;
        };
        makeRoom = [] {
            acc::setFullDiskFolder({});
            return true;
        };
    }
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    const QString db = folder + "/Full.zqd";
    ASSERT_TRUE(QFile::copy(good, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);

    {
        acc::PathResponder open;
        acc::typeFileName(open, db, "diskfull-open-dialog");
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        for (int i = 0; i < 40 && NoDatabaseOpen; ++i) settle(250);
    }
    ASSERT_FALSE(NoDatabaseOpen) << "the copy on the small disk did not open";
    ASSERT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("Full.zqd"));

    const Shown shown = openFirstClient();
    ASSERT_GT(shown.id, 0) << "Clients lists no record";
    ASSERT_GT(shown.elementId, 0) << "the record's form shows no text field with a value";
    QLineEdit* box = formBoxShowing(shown.value);
    ASSERT_NE(box, nullptr);

    // The disk full to its last byte, then the edit and Ctrl+S.
    ASSERT_TRUE(fill());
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
    ASSERT_TRUE(makeRoom());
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

}  // namespace
