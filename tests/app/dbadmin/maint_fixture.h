// A small database for the maintenance routines: elements 2..12 as empty
// placeholders (type 0, which every walk passes over), two forms in the
// forms table (ids 1 and 2, elements 1 and 2 each), the English texts, and
// writers for folders and records. Folder and record writers are public so
// that table-driven cases can call them.
#pragma once

#include <QFile>

#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace kzmtest {

inline constexpr int32_t kMaintLastPlaceholder = 12;

struct MaintFolder {
    int32_t id;
    int32_t parent;
    std::vector<int32_t> subfolders;
    std::vector<int32_t> records;
};

class MaintDb : public PersistDbTest {
public:
    using PersistDbTest::createEl;
    using PersistDbTest::readEl;
    using PersistDbTest::writeEl;

    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(englishTexts()), false));
        lookupHooks().databaseReady = [] { return true; };
        for (int32_t id = 2; id <= kMaintLastPlaceholder; ++id) ASSERT_EQ(createEl(std::string(4, '\0')), id);
        Head.formCount = 2;
        for (int32_t f = 1; f <= 2; ++f) {
            FormRec& form = FormsTable[static_cast<size_t>(f)];
            form.id = f;
            form.elements.assign(2, ElementRec{});
            form.elements[0].id = 1;
            form.elements[1].id = 2;
            form.elementCount = 2;
        }
        // The open database as the program holds it.
        DbPath = QString::fromStdString(path_);
        DbFile.open = -1;
        DbFile.path = DbPath;
    }
    void TearDown() override {
        lookupHooksReset();
        DbFile = DbFileState{};
        DbPath.clear();
        PersistDbTest::TearDown();
    }

    void folder(const MaintFolder& f) {
        Bytes b;
        b.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(f.id);
        b.str("F" + std::to_string(f.id)).i4(f.id);
        b.i4(static_cast<int32_t>(f.records.size())).i4(static_cast<int32_t>(f.subfolders.size()));
        b.i4(f.parent).i4(-2);
        for (int32_t s : f.subfolders) b.i4(s);
        for (int32_t r : f.records) b.i4(r);
        writeEl(f.id, b.b);
    }
    void record(int32_t id, int32_t folderId, int32_t formId = 1,
                std::vector<std::pair<int32_t, std::string>> fields = {}) {
        RecordRec r = makeRecord(id, folderId, formId, std::move(fields));
        int32_t user = 1;
        neWriteRecord(r, user);
        neClearRecordCache();
    }
    // A record element whose content cannot be decoded.
    void brokenRecord(int32_t id) { writeEl(id, Bytes().i4(kTypeRecord).i4(id).b); }

    FolderRec storedFolder(int32_t id) {
        neClearFolderCache();
        neClearRecordCache();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    std::vector<int32_t> listOf(int32_t id) {
        const FolderRec f = storedFolder(id);
        return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
    }
    RecordRec stored(int32_t id) {
        neClearRecordCache();
        RecordRec r;
        neLoadAdRec(id, r, true, false);
        return r;
    }
    // An element starts at id (a freed id may carry a part of another one).
    bool exists(int32_t id) {
        int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, ex = 0;
        api().ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &ex);
        return ex != 0 && parent == 0;
    }
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeFolders folders_;
};

// The stored-file value of a file field pointing at element fileId.
inline std::string maintFileValue(int32_t fileId) {
    std::string t;
    ParSet(t, "file_addedfrom", "a.txt");
    ParSet(t, "file_id", std::to_string(fileId));
    return t;
}

}  // namespace kzmtest
