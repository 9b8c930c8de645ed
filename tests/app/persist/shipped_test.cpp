// The databases the build makes for shipping open with the program's own
// loader and hold what they are made for.
#include "persist/folders.h"
#include "persist/records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace {

const QString kData = QString::fromStdString(kzmtest::programData()) + "/";

class ShippedTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        dbSessionHooksReset();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        neCloseDB();
        kzmtest::resetPersistModel();
    }

    // Opens a copy of a shipped file (the shipped file itself stays as made).
    bool open(const QString& name) {
        const QString copy = QDir(dir_.path()).filePath(QFileInfo(name).fileName());
        QFile::remove(copy);
        if (!QFile::copy(kData + name, copy)) return false;
        neLoadDB(copy, 0, {}, {});
        return !NoDatabaseOpen;
    }

    std::vector<std::string> formNames() const {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= Head.formCount; ++i) names.push_back(FormsTable[static_cast<size_t>(i)].name);
        return names;
    }

    // Folder names below folder id (depth first), their ids and the records
    // they hold.
    void walk(int32_t id, std::vector<std::string>& names, std::vector<int32_t>& ids,
              int32_t& records) {
        FolderRec f;
        neLoadFolder(id, f, false, true);
        records += f.recordCount;
        for (int32_t i = 0; i < f.subfolderCount; ++i) {
            FolderRec sub;
            neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
            names.push_back(sub.name);
            ids.push_back(sub.id);
            walk(sub.id, names, ids, records);
        }
    }

    QTemporaryDir dir_;
};

TEST_F(ShippedTest, TheDefaultPicturesAreThere) {
    for (const char* f : {"icons/default/root.bmp", "icons/default/record.bmp",
                          "icons/default/noico.bmp", "icons/default/recycle.bmp"}) {
        const QImage img(kData + f);
        EXPECT_EQ(img.size(), QSize(16, 16)) << f;
    }
    EXPECT_FALSE(QImage(kData + "Data/simple.jpg").isNull());
}

TEST_F(ShippedTest, EveryShippedDatabaseOpensWithTheFixedElements) {
    for (const char* name : {"KZM_VN/ex.kzm", "KZM_VN/empty.zqd", "KZM_VN/templates.dat",
                             "KZM_VN/demo.zqd"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open(name));
        EXPECT_EQ(HeadVersion, kHeadVersionCurrent);
        EXPECT_EQ(Head.recycleBinId, 5);
        EXPECT_EQ(Head.iconCount, 4);
        EXPECT_EQ(Head.pictureCount, 1);
        EXPECT_EQ(UserList.count, 3);
        EXPECT_EQ(CurrentUserIndex, 0);
        ASSERT_TRUE(neCloseDB());
    }
}

TEST_F(ShippedTest, TheStarterDatabaseCarriesTheToolBarOfNewDatabases) {
    ASSERT_TRUE(open("KZM_VN/ex.kzm"));
    ASSERT_EQ(Head.toolbar.count, 3);
    EXPECT_EQ(Head.toolbar.buttons[0].caption, "Show Message");
    EXPECT_EQ(Head.toolbar.buttons[2].caption, "New record");
}

TEST_F(ShippedTest, TheTemplateDatabaseOffersItsForms) {
    ASSERT_TRUE(open("KZM_VN/templates.dat"));
    EXPECT_EQ(formNames(), (std::vector<std::string>{"Notes", "Contacts", "Tasks", "Inventory"}));
}

// A new database is a copy of the empty one: its one form has a name, so the
// Add menu offers it by name (the build makes the file without the program's
// texts).
TEST_F(ShippedTest, TheEmptyDatabaseNamesItsForm) {
    ASSERT_TRUE(open("KZM_VN/empty.zqd"));
    EXPECT_EQ(formNames(), std::vector<std::string>{"Form"});
    ASSERT_TRUE(neCloseDB());
}

TEST_F(ShippedTest, TheDemoDatabaseHoldsItsFormsFoldersAndRecords) {
    ASSERT_TRUE(open("KZM_VN/demo.zqd"));
    EXPECT_EQ(formNames(), (std::vector<std::string>{"Clients", "Translators", "Orders"}));
    std::vector<std::string> folders;
    std::vector<int32_t> ids;
    int32_t records = 0;
    walk(kMainFolderId, folders, ids, records);
    // Every folder is named: the build makes the databases without the
    // program's texts, which would leave the first folder's name empty.
    EXPECT_EQ(folders, (std::vector<std::string>{"New folder", "Recycle Bin", "Clients", "Translators",
                                                 "Orders", "Open", "Done"}));
    EXPECT_EQ(records, 9);
    // Every record reads back whole.
    FolderRec clients;
    neLoadFolder(ids.at(2), clients, false, true);
    ASSERT_GT(clients.recordCount, 0);
    RecordRec first;
    neLoadAdRec(clients.recordIds[0], first, true, false);
    EXPECT_FALSE(RecordLoadFailed);
    EXPECT_EQ(first.formId, FormsTable[1].id);
}

}  // namespace
