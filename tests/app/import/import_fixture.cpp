// The import/export tests' fixture (see import_fixture.h).
#include "import_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

#include "import/imform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "views/cmdhooks.h"

namespace kzmtest {

// Prepares the demo program for each import or export test and gives the tests shortcuts into its
// data. SetUp copies the demo file, starts the program and only then installs the fake message and
// input boxes; TearDown unloads the import form before the fakes go and leaves the base class
// until last. makeDb and rows reach SQLite files directly through Qt, while the folder, form and
// record helpers go through the program's own tables and loaders.
void ImportTest::SetUp() {
    ASSERT_TRUE(files_.isValid());
    copyDemo("import.zqd");
    start();
    boxSlot_ = std::make_unique<FakeMessageBox>();
    boxSlot_->answerAllWithDefault();
    inputSlot_ = std::make_unique<FakeInputBox>();
}

void ImportTest::TearDown() {
    ieUnloadImportForm();
    inputSlot_.reset();
    boxSlot_.reset();
    DemoWindowTest::TearDown();
}

QString ImportTest::makeDb(const QString& name, const std::vector<std::string>& statements) {
    const QString path = files_.path() + "/" + name;
    {
        // The inner block destroys the handle and the query before removeDatabase, which Qt
        // requires: a connection still referenced there is reported as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "import_test_make");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        db.transaction();
        // A failing statement is reported with its error, but the remaining ones still run and the
        // transaction is committed.
        for (const std::string& s : statements)
            EXPECT_TRUE(q.exec(QString::fromStdString(s))) << s << ": " << q.lastError().text().toStdString();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("import_test_make");
    return path;
}

std::vector<std::vector<std::string>> ImportTest::rows(const QString& path, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "import_test_read");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
        while (q.next()) {
            std::vector<std::string> row;
            // Null is tested first because toString turns it into an empty string, which would
            // look like stored empty text.
            for (int i = 0; i < q.record().count(); ++i)
                row.push_back(q.value(i).isNull() ? "<null>" : q.value(i).toString().toStdString());
            out.push_back(std::move(row));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("import_test_read");
    return out;
}

int32_t ImportTest::folderId(const std::string& name) {
    std::function<int32_t(int32_t)> search = [&](int32_t id) -> int32_t {
        FolderRec f;
        neLoadFolder(id, f, false, true);
        for (int32_t i = 0; i < f.subfolderCount; ++i) {
            FolderRec sub;
            const int32_t subId = f.subfolderIds[static_cast<size_t>(i)];
            neLoadFolder(subId, sub, false, true);
            if (sub.name == name) return subId;
            // Zero means not found, so the search moves on to the next sibling; a match returns
            // through every level at once.
            if (const int32_t found = search(subId)) return found;
        }
        return 0;
    };
    return search(kMainFolderId);
}

int32_t ImportTest::formIndex(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    // Forms are counted from 1, which leaves 0 free to mean that no form has the name.
    return 0;
}

int32_t ImportTest::elementId(const std::string& form, const std::string& element) {
    return suFieldIdByName(formIndex(form), element);
}

std::vector<int32_t> ImportTest::recordIds(int32_t id) {
    FolderRec f;
    neLoadFolder(id, f, false, true);
    return std::vector<int32_t>(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
}

std::string ImportTest::stored(int32_t recordId, int32_t element) {
    RecordRec r;
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, element);
}

ImForm& ImportTest::openWindow(bool isImport, const QString& path, const std::string& table) {
    commandHooks().externalInit(isImport, path.toStdString(), 0);
    ImForm& w = ieImportForm();
    if (!table.empty()) {
        for (int i = 0; i < w.TablesCombo.ListCount(); ++i)
            if (w.TablesCombo.List(i) == table) w.TablesCombo.SetListIndex(i);
        // Runs after the selection so that the fields belong to the chosen table; an unmatched
        // name leaves the earlier selection in place.
        w.LoadTableFields(true);
    }
    return w;
}

void ImportTest::chooseForm(ImForm& w, const std::string& form) {
    const int32_t id = FormsTable[static_cast<size_t>(formIndex(form))].id;
    // Entries are matched by the form id kept as item data, not by their caption.
    for (int i = 0; i < w.FormsCombo.ListCount(); ++i)
        if (w.FormsCombo.ItemData(i) == id) w.FormsCombo.SetListIndex(i);
    w.FormsComboClick();
}

}  // namespace kzmtest
