// The structure report of a small model against its golden page, and the
// file it writes. The model:
//
//   forms: 7 "Clients <VIP>": Name (text), Note (label, left out),
//            Orders (multi-relational from 8), Boss (relational from 7),
//            Gone (relational from the missing form 55)
//          8 "Orders": Client (relational from 7), Scan (image)
//          9 "Empty": no element
//   folders: Main (3) -> A (4) -> B (6) -> A again (a cycle)
//                     -> Leaf (5)
#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include "core/partext.h"
#include "dbadmin/dbstruct.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui/urlopen.h"

namespace {

using kzmtest::Bytes;

ElementRec element(int16_t kind, const std::string& name, const std::string& key = {},
                   const std::string& value = {}, int32_t relForm = 0) {
    ElementRec e;
    e.kind = kind;
    e.name = name;
    if (!key.empty()) ParSet(e.props, key, value);
    if (relForm != 0) ParSet(e.props, "rel_rectype", std::to_string(relForm));
    return e;
}

FormRec form(int32_t id, const std::string& name, std::vector<ElementRec> elements) {
    FormRec f;
    f.id = id;
    f.name = name;
    f.elements = std::move(elements);
    f.elementCount = static_cast<int16_t>(f.elements.size());
    // Spare slots past the count, as a form read from a file has them.
    f.elements.resize(f.elements.size() + 2);
    return f;
}

class StructReport : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooks().databaseReady = [] { return true; };
        for (int32_t id = 2; id <= 6; ++id) ASSERT_EQ(createEl(std::string(4, '\0')), id);
        folder(3, -2, "Main", {4, 5});
        folder(4, 3, "A", {6});
        folder(5, 3, "Leaf", {});
        folder(6, 4, "B", {4});
        FormsTable.assign(kFormSlots, FormRec{});
        FormsTable[1] = form(7, "Clients <VIP>",
                             {element(ekText, "Name"), element(ekLabel, "Note"),
                              element(ekRelGrid, "Orders", {}, {}, 8),
                              element(ekLink, "Boss", "doing", "3", 7),
                              element(ekLink, "Gone", "doing", "3", 55)});
        FormsTable[2] = form(8, "Orders", {element(ekLink, "Client", "doing", "3", 7), element(ekImage, "Scan")});
        FormsTable[3] = form(9, "Empty", {});
        Head.formCount = 3;
        neClearFolderCache();
    }
    void TearDown() override {
        lookupHooksReset();
        PersistDbTest::TearDown();
    }
    void folder(int32_t id, int32_t parent, const std::string& name, std::vector<int32_t> subs) {
        Bytes b;
        b.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(id).str(name).i4(id);
        b.i4(0).i4(static_cast<int32_t>(subs.size())).i4(parent).i4(-2);
        for (int32_t s : subs) b.i4(s);
        writeEl(id, b.b);
    }
    static std::string golden() {
        QFile f(QString::fromStdString(kzmtest::sourceDir() + "/tests/app/dbadmin/data/structure.html"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
};

TEST_F(StructReport, WritesTheGoldenPage) {
    QTemporaryDir out;
    const QString path = out.path() + "/stat.html";
    ASSERT_TRUE(StructExportToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), golden());
}

TEST_F(StructReport, RegisteredForTheConsoleAndReportsAFileItCannotWrite) {
    dialogTargetsReset();
    ASSERT_FALSE(dialogTargets().structExportToFile);
    dpInstallStructReport();
    ASSERT_TRUE(dialogTargets().structExportToFile);
    QTemporaryDir out;
    dialogTargets().structExportToFile(out.path() + "/console.html");
    EXPECT_TRUE(QFile::exists(out.path() + "/console.html"));

    // A file that cannot be written ends the export through the one
    // routine for a job's last message: why, and that nothing was written.
    kzmtest::FakeMessageBox box;
    box.expect("The export stopped", vbOK);
    EXPECT_FALSE(StructExportToFile(out.path() + "/no/such/folder/stat.html"));
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().at(0).text, "The export stopped: the folder " + (out.path() + "/no/such/folder").toStdString() +
                                             " does not exist.\r\nNothing was written to " +
                                             (out.path() + "/no/such/folder/stat.html").toStdString() + "; it is as it was.");
    EXPECT_EQ(box.messages().at(0).buttons, vbOKOnly + vbCritical);
    dialogTargetsReset();
}

}  // namespace
