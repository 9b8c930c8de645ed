// Creating a database: the file head, the five fixed elements, the default
// groups, users, icons, the consent before a file is replaced and a file
// another program holds.
#include "persist/folders.h"
#include "persist/records.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "persist/access.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "persist/textstore.h"
#include "persist_fixture.h"

namespace {

using kzmtest::FakeFolders;
using kzmtest::FakeMessageBox;

// Unlike the close tests, these start with no database at all and let neCreateDB make the file.
// The fixture supplies what creation reads from outside: a program folder with the default icons
// and the sample picture.
class DbCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        dbSessionHooksReset();
        lookupHooksReset();
        NoDatabaseOpen = true;
        ASSERT_TRUE(dir_.isValid());
        path_ = QDir(dir_.path()).filePath("new.zqd");
        // The default icons of the program folder.
        for (const char* file : kDefaultIconFiles) {
            QImage img(16, 16, QImage::Format_RGB32);
            img.fill(QColor(10, 20, 30));
            // The file name is appended directly, so programFolder() has to end with a separator.
            // The names may include a subfolder, which is why the path is made before saving.
            const QString target = folders_.programFolder() + file;
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(img.save(target, "BMP"));
        }
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 100, 50));
        const QString sample = folders_.programFolder() + kSamplePictureFile;
        QDir().mkpath(QFileInfo(sample).absolutePath());
        ASSERT_TRUE(picture.save(sample, "JPG"));
    }
    // The close comes first, while the hooks and the model are still as the test left them. A test
    // whose hooks would refuse this close has to reset them itself, or the database stays open
    // into the next test.
    void TearDown() override {
        neCloseDB();
        dbSessionHooksReset();
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }

    // Head words of the open file.
    std::array<int32_t, 4> headWords() {
        // The words start at zero, so a head that was not read cannot pass for the expected
        // values.
        std::array<int32_t, 4> w{};
        strovaneApi()->ffReadHeadBytes(&w[0], &w[1], &w[2], &w[3]);
        return w;
    }
    // A file that cannot be opened reads as empty.
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeFolders folders_;
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(DbCreateTest, ANewDatabaseHasTheFixedElementsAndIsLeftOpen) {
    // Creating a database also ends in the session steps of an opened one; the flags show that
    // these hooks were reached.
    bool captionSet = false, workMode = false;
    QString recent;
    dbSessionHooks().setCaption = [&] { captionSet = true; };
    dbSessionHooks().prepareWorkMode = [&](bool) { workMode = true; };
    dbSessionHooks().addRecentFile = [&](const QString& p) { recent = p; };

    ASSERT_TRUE(neCreateDB(path_));

    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, path_);
    EXPECT_EQ(CurrentUserIndex, 0);     // the first user, who has no password
    EXPECT_TRUE(captionSet);
    EXPECT_TRUE(workMode);
    EXPECT_EQ(recent, path_);
    EXPECT_EQ(headWords(), (std::array<int32_t, 4>{200, 101, 100, 123}));
    EXPECT_EQ(HeadVersion, kHeadVersionCurrent);
    EXPECT_EQ(neGetElType(1), kHeadVersionCurrent);
    EXPECT_EQ(neGetElType(2), kFormsTypeWord);
    for (int32_t id : {3, 4, 5}) EXPECT_EQ(neGetElType(id), kTypeFolder) << id;

    // The model as stored: one form, the Recycle Bin, the default icons.
    Head = DbHead{};
    // Head was blanked just before, so the checks that follow see what is in the file and not what
    // creation left in memory.
    ASSERT_EQ(neLoadHead(Head), -1);
    int16_t quiet = 0, keep = -1;
    ASSERT_EQ(neLoadAllFR(quiet, keep), -1);
    EXPECT_EQ(Head.formCount, 1);
    EXPECT_EQ(Head.recycleBinId, 5);
    EXPECT_EQ(FormsTable[1].id, 1);
    EXPECT_EQ(FormsTable[1].elementCount, 1);
    ASSERT_EQ(Head.iconCount, 4);
    for (int i = 0; i < 4; ++i) {
        // Codes and ids are parallel lists: icon i has its code in iconCodes[i] and its stored
        // file in iconIds[i], in the order of the default table.
        EXPECT_EQ(Head.iconCodes[static_cast<size_t>(i)], kDefaultIconCodes[i]);
        EXPECT_TRUE(neIsFileElement(Head.iconIds[static_cast<size_t>(i)]));
    }
    // The sample picture, stored as a file element.
    ASSERT_EQ(Head.pictureCount, 1);
    EXPECT_TRUE(neIsFileElement(Head.pictureIds[0]));
    EXPECT_FALSE(Head.pictureCodes[0].empty());
    // The first query selects the records of that form.
    EXPECT_EQ(Head.queryCount, 1);
    // The query refers to the form by its id, not by its place in FormsTable.
    EXPECT_EQ(Head.queries[0].formId, FormsTable[1].id);
    // The journal lives beside the open database only: closing removes it.
    strovaneApi()->ffClose();
    EXPECT_FALSE(QFileInfo::exists(path_ + "-journal"));
}

TEST_F(DbCreateTest, TheNewDatabaseHasTheDefaultGroupsAndUsers) {
    ASSERT_TRUE(neCreateDB(path_));
    // Head, groups and users are emptied so that neLoadHead has to fill them again from the file.
    Head = DbHead{};
    GroupList = {};
    UserList = {};
    ASSERT_EQ(neLoadHead(Head), -1);
    ASSERT_EQ(GroupList.count, 2);
    EXPECT_EQ(GroupList.items[0].access, kAccessFull);
    EXPECT_EQ(ParGet(GroupList.items[0].props, "owner"), "1");
    EXPECT_EQ(GroupList.items[1].access, kAccessChange);
    ASSERT_EQ(UserList.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(UserList.items[static_cast<size_t>(i)].id, i + 1);
        EXPECT_EQ(UserList.items[static_cast<size_t>(i)].active, 1);
        EXPECT_TRUE(UserList.items[static_cast<size_t>(i)].password.empty());
    }
    // Despite the key's name this is one above the highest id in use: users 1, 2 and 3 give 4. The
    // two groups give 3 in the same way.
    EXPECT_EQ(ParGet(Head.props, "fmuserlastid"), "4");
    EXPECT_EQ(ParGet(Head.props, "fmgrouplastid"), "3");
}

TEST_F(DbCreateTest, ANewDatabaseStoresUnicodeTextAndOneWithoutTheMarkItsCodePage) {
    ASSERT_TRUE(neCreateDB(path_));
    EXPECT_TRUE(neStoresUnicode(Head));
    EXPECT_TRUE(codecIsUnicode());
    // A folder named in three scripts keeps its letters as UTF-8.
    const QString name = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA \xCE\x95\xCE\xBB \xE6\x9D\xB1\xE4\xBA\xAC");
    FolderRec second;
    // The folder is loaded before its name is changed, so saving it writes its other fields back
    // as they were.
    neLoadFolder(4, second, false, true);
    second.name = codecFromQString(name);
    EXPECT_EQ(second.name, name.toStdString());
    neSaveFolder(4, second, false);
    ASSERT_TRUE(neCloseDB());
    EXPECT_FALSE(codecIsUnicode()) << "no database open: single bytes again";

    // Read back: the head's mark selects UTF-8 before anything else is read.
    f2OpenDB(path_);
    Head = DbHead{};
    ASSERT_EQ(neLoadHead(Head), -1);
    EXPECT_TRUE(codecIsUnicode());
    // The folder may still be in memory from the save above; with the cache emptied its name must
    // come from the file.
    neClearFolderCache();
    FolderRec again;
    neLoadFolder(4, again, false, true);
    EXPECT_EQ(codecToQString(again.name), name);

    // Without the mark (an older database) the texts are single bytes in
    // the character-set option's code page, read exactly as stored.
    neUnmarkUnicode(Head);
    // The mark is a key in the head's parameter text, so removing it has to take the key out
    // altogether and not just blank its value.
    EXPECT_EQ(Head.props.find(kTextStoreKey), std::string::npos);
    neSaveHead(Head);
    Head = DbHead{};
    // Loading the head is what switches the codec, in both directions: to UTF-8 with the mark and
    // back to single bytes without it. Texts read before the head would be decoded with the
    // previous setting.
    ASSERT_EQ(neLoadHead(Head), -1);
    EXPECT_FALSE(codecIsUnicode());
    EXPECT_EQ(codecCodePage(), codecSingleBytePage());
    f2CloseDB();
}

TEST_F(DbCreateTest, TheFixedFoldersHoldTheirTree) {
    ASSERT_TRUE(neCreateDB(path_));
    // Both caches are emptied so that the tree is read from the file and not from the records
    // creation kept in memory.
    neClearFolderCache();
    neClearRecordCache();

    FolderRec main, second, recycle;
    neLoadFolder(3, main, false, true);
    neLoadFolder(4, second, false, true);
    neLoadFolder(5, recycle, false, true);

    // A parent of -1 marks the top of the tree. Folder 3 lists 4 and 5 as subfolders and both name
    // 3 as their parent; the two directions are stored separately and have to agree.
    EXPECT_EQ(main.parentId, -1);
    ASSERT_EQ(main.subfolderCount, 2);
    EXPECT_EQ(main.subfolderIds[0], 4);
    EXPECT_EQ(main.subfolderIds[1], 5);
    EXPECT_EQ(second.parentId, 3);
    EXPECT_EQ(recycle.parentId, 3);
    EXPECT_EQ(recycle.name, "Recycle Bin");
    EXPECT_EQ(recycle.icon, "<ico>recycle");
    EXPECT_EQ(second.icon, "<ico>root");
    // Owned by the first user.
    EXPECT_EQ(ParGet(main.props, "!o"), "1");
    EXPECT_EQ(main.hidden, 0);
}

TEST_F(DbCreateTest, ANewDatabaseHasTheSimpleListAndTheSearchResultsSheets) {
    ASSERT_TRUE(neCreateDB(path_));
    ASSERT_EQ(TableSheetList.count, 2);
    const std::string& simple = TableSheetList.texts[0];
    const std::string& found = TableSheetList.texts[1];
    EXPECT_EQ(ParGet(simple, "ts_id"), "1001");
    EXPECT_EQ(ParGet(simple, "ts_type"), "2");
    EXPECT_EQ(ParGet(simple, "ts_form_id"), "-1");
    EXPECT_EQ(ParGet(found, "ts_id"), "1002");
    EXPECT_EQ(ParGet(found, "ts_type"), "3");
    EXPECT_EQ(ParGet(found, "ts_name"), "Search Results");
    // The counter stands above the two built-in ids, 1001 and 1002.
    EXPECT_EQ(TableSheetList.counter, 2000);
}

TEST_F(DbCreateTest, MissingIconFilesDoNotStopTheCreation) {
    QDir(folders_.programFolder() + "icons").removeRecursively();
    FakeMessageBox box;
    // Creation may tell about the missing files, and the default answer lets it go on without a
    // scripted reply for each message.
    box.answerAllWithDefault();
    ASSERT_TRUE(neCreateDB(path_));
    EXPECT_EQ(Head.iconCount, 0);
    // Element 5 is the last of the fixed elements, so its presence shows that creation ran past
    // the missing icons.
    EXPECT_EQ(neGetElType(5), kTypeFolder);
}

TEST_F(DbCreateTest, AnExistingFileIsReplacedOnlyWithConsent) {
    {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious data that is not a database");
    }
    const QByteArray before = bytes(path_);
    {
        FakeMessageBox box;
        // The expected text is only the file name, which the question has to mention. Each answer
        // gets its own box in its own scope, so the messages of the two attempts do not mix.
        box.expect("new.zqd", vbNo);
        EXPECT_FALSE(neCreateDB(path_));
        box.verifyAllConsumed();
        EXPECT_TRUE(NoDatabaseOpen);
        EXPECT_EQ(bytes(path_), before);
    }
    {
        FakeMessageBox box;
        box.expect("new.zqd", vbYes);
        EXPECT_TRUE(neCreateDB(path_));
        box.verifyAllConsumed();
        // The fourth head word is 123 in a newly created database, so the old text has really been
        // replaced.
        EXPECT_EQ(headWords()[3], 123);
    }
}

TEST_F(DbCreateTest, AnsweringNoKeepsTheOpenDatabaseOpen) {
    ASSERT_TRUE(neCreateDB(path_));
    const QString other = QDir(dir_.path()).filePath("other.zqd");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FakeMessageBox box;
    box.expect("other.zqd", vbNo);
    QString target = other;
    // The question about the other file has to come before the open database is closed; asked
    // later, a No would leave the user with nothing open.
    EXPECT_FALSE(neCreateDB(target));
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, path_);
    EXPECT_EQ(bytes(other), QByteArray("x"));
}

TEST_F(DbCreateTest, AFileAnotherProgramHoldsIsLeftUntouched) {
    ASSERT_TRUE(neCreateDB(path_));
    ASSERT_TRUE(neCloseDB());
    const QByteArray before = bytes(path_);
    // Another program has the database open for writing.
    const QByteArray native = QFile::encodeName(path_);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Start and length stay 0, which means the whole file, and l_pid must be 0 for this kind of
    // lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An F_OFD_SETLK lock belongs to the open file description and not to the process, so it also
    // conflicts with the store's own access from this same process. A plain F_SETLK lock would not
    // stand for another program here.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

    FakeMessageBox box;
    box.expect("new.zqd", vbYes);     // replace?
    box.answerAllWithDefault();       // then the failure (text 1066)
    bool noDbState = false;
    dbSessionHooks().setNoDatabaseState = [&] { noDbState = true; };
    EXPECT_FALSE(neCreateDB(path_));

    ::close(fd);
    // The user agreed to the replacement but the file could not be taken: the program must end in
    // the plain no-database state, with the model and path empty and the file's bytes unchanged.
    EXPECT_TRUE(noDbState);
    EXPECT_EQ(Head.formCount, 0);
    EXPECT_TRUE(DbPath.isEmpty());
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(DbFile.open, 0);
    EXPECT_EQ(bytes(path_), before);
    ASSERT_GE(box.messages().size(), 2u);
    // buttons combines the button choice with the icon flag, so the critical bit is masked out
    // before comparing.
    EXPECT_EQ(box.messages().back().buttons & vbCritical, vbCritical);
}

TEST_F(DbCreateTest, ARefusedCloseOfTheOpenDatabaseCreatesNothing) {
    ASSERT_TRUE(neCreateDB(path_));
    TimerDef timer;
    timer.enabled = -1;
    // "per" 4 makes this a closing timer, which gives its action the chance to cancel the close
    // that creation needs first.
    ParSet(timer.options, "per", "4");
    TimerList.items.assign(2, TimerDef{});
    TimerList.items[0] = timer;
    TimerList.count = 1;
    dbSessionHooks().runActionLineWithVars = [](const std::string&, DbVarFrame& vars) {
        vars["cancel"] = "1";
    };
    QString other = QDir(dir_.path()).filePath("other.zqd");

    EXPECT_FALSE(neCreateDB(other));

    // The open database is closed before the new file is made, so a cancelled close leaves no
    // trace of the new one on disk.
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(DbPath, path_);
    EXPECT_FALSE(NoDatabaseOpen);
    // Without this the timer would cancel the close in TearDown as well.
    dbSessionHooksReset();
}

}  // namespace
