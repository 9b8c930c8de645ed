// Acceptance check of opening a database of an old layout as a user meets
// it: a copy of the demo database gets a date and a time field on the form
// of "Clients", two records of that folder written in the old record layout
// (old date, time and attachment texts) and the engine version of the
// layout before version 6 in its file head. File > Open with the file
// dialog answered and the conversion question answered Yes: the database
// opens converted, "Clients" lists the records and they hold the converted
// values; the database closed and opened again asks nothing and converts
// nothing. See docs/acceptance.md.
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "harness.h"
#include "import/upgrade.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/oldvalues.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

const std::string M(1, '\x08');

struct Fixture {
    QString path;
    int32_t dateField = 0, timeField = 0;
    std::vector<int32_t> records;
};

// Little-endian items of an element.
struct Out {
    std::string b;
    Out& i2(int16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); return *this; }
    Out& i4(int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); return *this; }
    Out& str(const std::string& s) { i4(static_cast<int32_t>(s.size())); b += s; return *this; }
};

int32_t storeElement(const std::string& content) {
    const StrovaneApi* api = strovaneApi();
    std::string b = content;
    int32_t n = static_cast<int32_t>(b.size());
    api->ffCreateElBegin();
    api->ffOutArr(b.data(), &n);
    int32_t id = 0;
    api->ffCreateElEnd(&id);
    return id;
}

void updateElement(int32_t id, const std::string& content) {
    const StrovaneApi* api = strovaneApi();
    std::string b = content;
    int32_t n = static_cast<int32_t>(b.size());
    api->ffUpdateElBegin();
    api->ffOutArr(b.data(), &n);
    api->ffUpdateElEnd(&id);
}

int32_t folderNamed(const std::string& name) {
    for (int32_t id : ieOldFolderElements()) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        if (f.name == name) return id;
    }
    return 0;
}

// Turns the open demo database into an old-layout file and closes it.
Fixture makeOldDatabase() {
    Fixture fx;
    fx.path = DbPath;
    neClearFolderCache();
    const int32_t folderId = folderNamed("Clients");
    EXPECT_GT(folderId, 0);
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    RecordRec first;
    neLoadAdRec(folder.recordIds[0], first, true, true);
    const int32_t pos = frFormIndex(first.formId);
    FormRec& form = FormsTable[static_cast<size_t>(pos)];
    // A date and a time field, copies of the form's first text field.
    form.elements.resize(static_cast<size_t>(form.elementCount));
    auto found = std::find_if(form.elements.begin(), form.elements.end(),
                              [](const ElementRec& e) { return e.kind == ekText; });
    EXPECT_NE(found, form.elements.end());
    const ElementRec base = *found;
    const ElementRec* text = &base;
    ElementRec date = base, time = base;
    int32_t bottom = 0;
    for (const ElementRec& e : form.elements) bottom = std::max(bottom, e.top + e.height);
    date.id = form.nextElementId++;
    date.name = "Met";
    date.top = bottom + 60;
    ParSet(date.props, "ttype", "3");
    time.id = form.nextElementId++;
    time.name = "At";
    time.top = bottom + 60 + text->height + 60;
    ParSet(time.props, "ttype", "4");
    form.elements.push_back(date);
    form.elements.push_back(time);
    form.elementCount += 2;
    form.designHeight = std::max(form.designHeight, time.top + time.height + 120);
    fx.dateField = date.id;
    fx.timeField = time.id;
    neSaveForms();
    // A stored file for the attachment.
    const int32_t fileId = storeElement(Out().i4(0x50000001).str("picture").b);

    const std::string attachment =
        M + "*comment:Photo*addedfrom:C:\\photos\\a.jpg*fileid:" + std::to_string(fileId) + "*modified:2003-05-01";
    const std::vector<std::vector<std::pair<int32_t, std::string>>> records = {
        {{text->id, "Old Ann"}, {date.id, M + "*d:5*m:12*y:2003"}, {time.id, M + "*h:14*m:30*s:0"},
         {-10, attachment}, {-25, "!o=1"}},
        {{text->id, "Old Bob"}, {date.id, "38000"}, {time.id, M + "*h:0*m:30*s:0"}},
    };
    for (const auto& fields : records) {
        const int32_t id = storeElement(Out().i4(0).b);
        Out b;
        b.i4(kTypeOldRecord2).str("").i4(id).i4(first.formId).i4(folderId).i4(0);
        b.i2(static_cast<int16_t>(fields.size()));
        for (const auto& [f, v] : fields) b.i4(f).str(v);
        updateElement(id, b.b);
        fx.records.push_back(id);
    }
    folder.recordIds.resize(static_cast<size_t>(folder.recordCount));
    for (int32_t id : fx.records) folder.recordIds.push_back(id);
    folder.recordCount += static_cast<int32_t>(fx.records.size());
    neSaveFolder(folderId, folder, true);
    EXPECT_TRUE(neCloseDB());
    // The engine version of the layout before version 6.
    f2OpenDB(fx.path);
    int32_t w0 = 200, w1 = 101, w2 = DbFile.headWord2, w3 = 116;
    strovaneApi()->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    f2CloseDB();
    // The old file under a name of its own, as a user keeps it.
    const QString old = QFileInfo(fx.path).absoluteDir().filePath("Old.zqd");
    QFile::remove(old);
    EXPECT_TRUE(QFile::rename(fx.path, old));
    fx.path = old;
    return fx;
}

std::string valueOf(int32_t id, int32_t field) {
    neClearRecordCache();
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    return adGetData(r, field);
}

TEST(Accept, OldDatabaseConvertsOnOpenOnce) {
    MainForm& m = mainWindow();
    const Fixture fx = makeOldDatabase();
    ASSERT_EQ(fx.records.size(), 2u);

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    all.messageAnswer = vbYes;
    acc::PathResponder path;
    acc::typeFileName(path, fx.path, "old-file-dialog");
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuFile2.Item(1).isEnabled()));
    m.mnuFile2.Item(1).trigger();
    acc::waitFor([] { return !NoDatabaseOpen; }, 10000);
    idle();
    all.messageAnswer = 0;
    shot("old-opened");
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    std::string seen;
    for (const acc::ModalSeen& s : all.seen) seen += "\n" + s.name + ": " + s.text;
    ASSERT_FALSE(NoDatabaseOpen) << "the converted database did not open; windows seen:" << seen
                                 << "\n" << path.problems() << " unexpected " << path.unexpected.size()
                                 << " path " << fx.path.toStdString() << " exists " << QFile::exists(fx.path);

    bool asked = false, done = false;
    for (const acc::ModalSeen& s : all.seen) {
        asked |= s.message && s.text.find(txtGet(501, 0)) != std::string::npos;
        done |= s.message && s.text == txtGet(2610, 0);
    }
    EXPECT_TRUE(asked) << "the conversion question was not asked";
    EXPECT_TRUE(done) << "the conversion did not say it was complete";

    EXPECT_EQ(valueOf(fx.records[0], fx.dateField), "2003-12-05");
    EXPECT_EQ(valueOf(fx.records[0], fx.timeField), "14:30:00");
    EXPECT_EQ(valueOf(fx.records[1], fx.dateField), "2004-01-14");
    EXPECT_EQ(valueOf(fx.records[1], fx.timeField), "00:30:00");
    const std::string att = valueOf(fx.records[0], -10);
    EXPECT_EQ(ParGet(att, "filen"), "1");
    EXPECT_EQ(ParGet(att, "file0addedfrom"), "C:\\photos\\a.jpg");

    ASSERT_TRUE(acc::selectFolder("Clients"));
    idle();
    shot("old-clients");
    // The first old record shown in the form.
    ASSERT_TRUE(acc::clickRow(4));
    idle();
    shot("old-record");

    // Opened again: nothing is asked and nothing converted.
    const std::string before = valueOf(fx.records[0], fx.dateField);
    all.clear();
    ASSERT_TRUE(neCloseDB());
    ASSERT_TRUE(neOpenDB(fx.path, 0, std::string(), std::string()));
    idle();
    for (const acc::ModalSeen& s : all.seen)
        EXPECT_FALSE(s.message && (s.text.find(txtGet(501, 0)) != std::string::npos || s.text == txtGet(2610, 0)))
            << s.text;
    EXPECT_EQ(valueOf(fx.records[0], fx.dateField), before);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(fx.path).absolutePath()));
}

}  // namespace
