// The switch to an import source and back, the carried icons and pictures,
// and the form id map, on the databases of source_fixture.h.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "dialogs/menuicons.h"
#include "import/carried.h"
#include "import/formimport.h"
#include "import/source.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/picimport.h"
#include "persist/storelib.h"
#include "records/modeltables.h"
#include "source_fixture.h"
#include "ui/imagelist.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// Drives ieOpenSource and ieCloseSource, which exchange the global tables of the open database
// (Head, FormsTable, DbPath and the rest) for those of a source file and bring them back. A test
// opens the source, carries, changes or spoils something, closes it and then reads the same
// globals again to see whose data they hold. What is carried is collected while the source is
// open. Icons enter the working database during ieCloseSource, whereas pictures wait for a
// separate ieAddCarriedPictures, which has to come before the next ieOpenSource empties their
// list.
class ImportSourceTest : public SourceTest {};

// What the working database must have after a refused or failed switch.
struct WorkingState {
    QString path;
    int32_t forms = 0;
    std::string firstForm;
    std::string password;
    std::string connection;
    int32_t user = 0;
    // The values are listed in the order of the fields, so a new field needs its value at the same
    // place here. Forms are counted from 1, which makes FormsTable[1] the first one.
    static WorkingState now() {
        return {DbPath, Head.formCount, FormsTable[1].name, Head.enteredPassword, NetConnectionParSS,
                CurrentUserIndex};
    }
};

TEST_F(ImportSourceTest, RefusalsAndFailuresLeaveTheWorkingDatabaseOpen) {
    damagesDatabaseOnPurpose("sources that are no databases or are damaged");
    const QString notDb = home_.filePath("notes.zqd");
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    // A copy of the source whose engine version (head word 3) is older.
    const QString older = home_.filePath("older.zqd");
    ASSERT_TRUE(QFile::copy(source_, older));
    {
        QFile f(older);
        // ReadWrite keeps the rest of the copy. WriteOnly alone would cut the file to nothing, and
        // the case would no longer be about the version.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Head words are 4 bytes wide and counted from 0, so word 3 begins at byte 3 * 4 = 12.
        ASSERT_TRUE(f.seek(12));
        const int32_t version = kEngineVersion - 1;
        f.write(reinterpret_cast<const char*>(&version), 4);
    }
    // The password and the connection get recognisable values, so a switch that cleared or
    // replaced them on a failure would show in the comparison.
    Head.enteredPassword = "secret";
    // The literal is in two pieces because a hex escape takes every hex digit that follows, and
    // 6420 would be read as part of it.
    NetConnectionParSS = "port\x01" "6420";
    struct Case {
        const char* name;
        QString path;
        std::function<void()> arrange;  // the condition of the case
        std::function<void()> undo;
    };
    // The present hooks are kept before any case runs. Each undo puts back the one its case
    // replaced, so that a case meets only its own condition.
    auto previousMode = netHooks().netMode;
    auto previousFree = modelTableHooks().freeBytes;
    auto previousLeave = dbSessionHooks().leaveRecord;
    auto previousLogin = loginHooks().showLoginDialog;
    auto previousAsk = loginHooks().reopeningToChangeUser;
    const std::vector<Case> cases = {
        {"not local", source_, [] { netHooks().netMode = [] { return kNetServer; }; },
         [&] { netHooks().netMode = previousMode; }},
        {"low disk, not confirmed", source_,
         [] {
             modelTableHooks().freeBytes = [](const QString&) { return std::optional<int64_t>(1024); };
         },
         [&] { modelTableHooks().freeBytes = previousFree; }},
        {"save cancelled", source_, [] { dbSessionHooks().leaveRecord = [](bool) { return false; }; },
         [&] { dbSessionHooks().leaveRecord = previousLeave; }},
        {"other engine version", older, [] {}, [] {}},
        {"not a database", notDb, [] {}, [] {}},
        {"no such file", home_.filePath("missing.zqd"), [] {}, [] {}},
        {"login cancelled", source_,
         [] {
             loginHooks().reopeningToChangeUser = [] { return true; };
             loginHooks().showLoginDialog = [](std::string&, std::string&) { return false; };
         },
         [&] {
             loginHooks().reopeningToChangeUser = previousAsk;
             loginHooks().showLoginDialog = previousLogin;
         }},
    };
    // Both answers are queued ahead of the whole table, not within a case. The No belongs to the
    // disk question, and only the first ten characters of that text are given.
    box().expect(txtGet(525, 1).substr(0, 10), vbNo);
    box().expect(txtGet(1068, 1), vbOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, before its condition is arranged. The first form and the
        // password are compared with fixed words further down, so damage left by an earlier case
        // can't pass as the new normal.
        const WorkingState before = WorkingState::now();
        c.arrange();
        const bool opened = ieOpenSource(c.path);
        c.undo();
        EXPECT_FALSE(opened);
        // Should a case open the source against expectation, it is closed again so that the
        // remaining cases still start from the working database.
        if (opened) ieCloseSource();
        EXPECT_FALSE(ImportSourceOpen);
        EXPECT_FALSE(NoDatabaseOpen);
        const WorkingState after = WorkingState::now();
        EXPECT_EQ(after.path, before.path);
        EXPECT_EQ(after.forms, before.forms);
        // The source calls its first form Customers, so Clients proves that the form table is the
        // working one and not a leftover of the source.
        EXPECT_EQ(after.firstForm, "Clients");
        EXPECT_EQ(after.password, "secret");
        EXPECT_EQ(after.connection, before.connection);
        EXPECT_EQ(after.user, before.user);
        EXPECT_GT(folderAt("Orders/Open"), 0) << "the working folders are read again";
    }
}

TEST_F(ImportSourceTest, TheSwitchShowsTheSourceAndComesBack) {
    const int32_t user = CurrentUserIndex;
    const int32_t group = CurrentGroupIndex;
    ASSERT_TRUE(ieOpenSource(source_));
    EXPECT_TRUE(ImportSourceOpen);
    EXPECT_EQ(FormsTable[1].name, "Customers");
    EXPECT_GT(formAt("Projects"), 0);
    // The first switch of an import lists the source's folders by path.
    const std::string paths = ImportIdMaps.SourceFolderPaths;
    // The expected piece shows the form of a path: the folder names from the outermost inwards,
    // each followed by a backslash, the last one too.
    EXPECT_NE(paths.find("Archive\\Y2025\\Q1\\"), std::string::npos) << paths;
    ieCloseSource();
    EXPECT_FALSE(ImportSourceOpen);
    EXPECT_EQ(FormsTable[1].name, "Clients");
    EXPECT_EQ(DbPath, target_);
    EXPECT_EQ(CurrentUserIndex, user);
    EXPECT_EQ(CurrentGroupIndex, group);

    // A later switch leaves the list as it is, even for another file.
    ImportIdMaps.SourceFolderPaths = "7\x01Kept\\";
    // The list now holds an invented value that no listing of this source would give. If the
    // second switch listed the folders again, the text would be gone afterwards.
    ASSERT_TRUE(ieOpenSource(source_));
    ieCloseSource();
    EXPECT_EQ(ImportIdMaps.SourceFolderPaths, "7\x01Kept\\");
}

TEST_F(ImportSourceTest, AnUnreadableSourceIsNamedInOneMessageAndTheWorkingFileKeepsItsSize) {
    damagesDatabaseOnPurpose("a source whose blocks were written over");
    // A copy of the source with its slot table spoiled, and one whose head
    // element holds a few bytes of junk.
    const QString spoiled = home_.filePath("spoiled.zqd");
    ASSERT_TRUE(QFile::copy(source_, spoiled));
    {
        QFile f(spoiled);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The copy keeps its size class and its beginning; the bytes from 4264 up to 4264 + 65536
        // = 69800 become 0xff.
        ASSERT_TRUE(f.seek(4264));
        f.write(QByteArray(64 * 1024, '\xff'));
    }
    const QString junkHead = home_.filePath("junkhead.zqd");
    ASSERT_TRUE(QFile::copy(source_, junkHead));
    // This copy is opened as the import source first, so that the store calls below write into it
    // and not into the working database.
    ASSERT_TRUE(ieOpenSource(junkHead));
    {
        const StrovaneApi* api = strovaneApi();
        ASSERT_NE(api, nullptr);
        // The element is written between a begin and an end call, and the id given at the end says
        // which one it replaces. Length and id go by address, hence the two variables.
        api->ffUpdateElBegin();
        std::string junk = "junk";
        int32_t n = static_cast<int32_t>(junk.size());
        api->ffOutArr(junk.data(), &n);
        int32_t id = 1;
        api->ffUpdateElEnd(&id);
    }
    ieCloseSource();
    // Saved before measuring, so that changes still waiting in memory can't alter the size later
    // and be blamed on the failed switches.
    ASSERT_TRUE(neSaveAll());
    const qint64 sizeBefore = QFileInfo(target_).size();
    struct Case {
        const char* name;
        QString path;
        bool package;
    } const cases[] = {
        {"slot table spoiled, as a database", spoiled, false},
        {"slot table spoiled, as an update package", spoiled, true},
        {"head element junk, as a database", junkHead, false},
        {"head element junk, as an update package", junkHead, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message list grows through all cases; the entries from this index on belong to the
        // current one.
        const size_t seen = box().messages().size();
        {
            // ieOpenSource receives only the path, so the living PackageSource is what makes the
            // switch one for an update package. The inner block ends its life before the next
            // case, which may be a plain database.
            std::optional<PackageSource> asPackage;
            if (c.package) asPackage.emplace();
            EXPECT_FALSE(ieOpenSource(c.path));
        }
        std::vector<std::string> shown;
        for (size_t i = seen; i < box().messages().size(); ++i) shown.push_back(box().messages()[i].text);
        const std::string name = QFileInfo(c.path).fileName().toStdString();
        const std::string expected = glMsgArg(txtGet(c.package ? 8174 : 8175, 0), name);
        // Comparing the whole list demands exactly one message, so a second, more general one
        // would fail the case as well.
        EXPECT_EQ(shown, std::vector<std::string>{expected});
        // The expected text is built by the same routine as the message, so a text without a place
        // for the name would still compare equal above. This line rules that out.
        EXPECT_NE(expected.find(name), std::string::npos);
        EXPECT_FALSE(ImportSourceOpen);
        EXPECT_FALSE(NoDatabaseOpen);
        EXPECT_EQ(DbPath, target_);
        EXPECT_EQ(FormsTable[1].name, "Clients");
    }
    // The failed switches added nothing to the working file.
    ASSERT_TRUE(neSaveAll());
    EXPECT_EQ(QFileInfo(target_).size(), sizeBefore);
}

TEST_F(ImportSourceTest, AWorkingDatabaseThatCannotBeReadAgainIsClosed) {
    damagesDatabaseOnPurpose("the working database written over while it is open");
    ASSERT_TRUE(ieOpenSource(source_));
    // Meanwhile another program spoils the working file.
    {
        QFile f(target_);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4264));
        f.write(QByteArray(64 * 1024, '\xff'));
    }
    // Queued before the close, because the message comes while ieCloseSource tries to read the
    // working file again.
    box().expect(txtGet(6850, 0).substr(0, 12), vbOK);
    ieCloseSource();
    // There is nothing to return to, so the state must be that of no database at all: no source
    // left open, no file held by the store and no path.
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(ImportSourceOpen);
    EXPECT_EQ(DbFile.open, 0);
    EXPECT_TRUE(DbPath.isEmpty());
}

TEST_F(ImportSourceTest, WithoutADatabaseTheStoreStaysEmptyAndNoIconIsAdded) {
    ASSERT_TRUE(neCloseDB());
    ASSERT_TRUE(NoDatabaseOpen);
    ASSERT_TRUE(ieOpenSource(source_));
    ieCarryIcon("<ico>srcstar");
    ASSERT_EQ(CarriedIcons.names.size(), 1u);
    ieCloseSource();
    EXPECT_EQ(DbFile.open, 0);
    EXPECT_TRUE(NoDatabaseOpen);
    // With a working database open, the close would have emptied this list. Here the name stays
    // because there was no place to add the icon.
    EXPECT_EQ(CarriedIcons.names.size(), 1u) << "nothing was added";
    // The target never got the icon.
    neLoadDB(target_, 0, "", "");
    EXPECT_FALSE(suIconExists("<ico>srcstar"));
}

TEST_F(ImportSourceTest, CarriedIconsAreStoredOnceAndNeverReplaceTheTargets) {
    // The target has an icon of the same code as one of the source's, in
    // another colour.
    glAddIconEl(imageFile("mine.bmp", Qt::blue), "<ico>mine");
    ASSERT_TRUE(ieOpenSource(source_));
    // Added while the source is open, so it goes into the source. Both databases now have an icon
    // of the same code but of different colour.
    glAddIconEl(imageFile("theirs.bmp", Qt::green), "<ico>mine");
    ieCloseSource();
    // Counted after the round trip above, so the difference measured later comes from the second
    // switch alone.
    const int32_t icons = Head.iconCount;
    const int32_t mineElement = suIconElementId("<ico>mine");

    ASSERT_TRUE(ieOpenSource(source_));
    ieCarryIcon("<ico>srcstar");
    ieCarryIcon("<ico>srcstar");
    ieCarryIcon("<ico>mine");
    ieCarryIcon("<ico>absent");
    ieCarryIcon("");
    // Five calls leave three entries: srcstar twice, since repeats are not filtered here, and
    // mine. The code the source lacks and the empty one are skipped.
    EXPECT_EQ(CarriedIcons.names.size(), 3u);
    EXPECT_TRUE(QFile::exists(ieCarriedIconFile(2)));
    ieCloseSource();
    // Of the three entries only the first srcstar adds an icon. By the time its repeat is looked
    // at the code exists, and mine was there from the start.
    EXPECT_EQ(Head.iconCount, icons + 1) << "the same icon twice is stored once";
    EXPECT_TRUE(suIconExists("<ico>srcstar"));
    EXPECT_EQ(suIconElementId("<ico>mine"), mineElement) << "an existing icon stays";
    EXPECT_TRUE(CarriedIcons.names.empty());
    if (ImageList* images = uiMenuImages()) {
        EXPECT_GT(images->IndexOf("<ico>mine"), 0);
        EXPECT_GT(images->IndexOf("<ico>srcstar"), 0);
    }
}

TEST_F(ImportSourceTest, APictureNotAddedBeforeTheNextSwitchIsLost) {
    ASSERT_TRUE(ieOpenSource(source_));
    glAddPictureEl(imageFile("pic.bmp", Qt::yellow), "srcpic", "Yellow");
    // The head is stored while the source is still open, so that the later switches find the
    // picture and its caption in the file.
    neSaveHead(Head);
    ieCloseSource();
    ASSERT_FALSE(suPictureExists("srcpic"));

    ASSERT_TRUE(ieOpenSource(source_));
    ieCarryPicture("srcpic");
    EXPECT_EQ(CarriedPictures.names.size(), 1u);
    ieCloseSource();
    ASSERT_TRUE(ieOpenSource(source_));
    // Opening a source starts an empty picture list, so the picture carried during the previous
    // switch is gone and the add below has nothing to work on.
    EXPECT_TRUE(CarriedPictures.names.empty());
    ieCloseSource();
    ieAddCarriedPictures();
    EXPECT_FALSE(suPictureExists("srcpic"));

    ASSERT_TRUE(ieOpenSource(source_));
    ieCarryPicture("srcpic");
    ieCloseSource();
    // The order that works: carry while the source is open, close it, then add before any further
    // switch.
    ieAddCarriedPictures();
    ASSERT_TRUE(suPictureExists("srcpic"));
    EXPECT_EQ(Head.pictureCaptions[static_cast<size_t>(suPictureIndex("srcpic"))], "Yellow");
}

TEST_F(ImportSourceTest, CarriesPastTheLimitAreRefused) {
    ASSERT_TRUE(ieOpenSource(source_));
    // The same code serves for every call, as repeats count towards the limit. The last five calls
    // are dropped without a message.
    for (int i = 0; i < kMaxCarried + 5; ++i) ieCarryIcon("<ico>srcstar");
    EXPECT_EQ(CarriedIcons.names.size(), static_cast<size_t>(kMaxCarried));
    ieCloseSource();
}

TEST_F(ImportSourceTest, TheFormMapFollowsElementsNotNames) {
    // A second target form with the Translators' elements: the later one
    // wins.
    const int32_t translators = formAt("Translators");
    const int32_t translatorsId = FormsTable[static_cast<size_t>(translators)].id;
    FormRec twin = FormsTable[static_cast<size_t>(translators)];
    // The copy keeps all elements of the original, and only its id and name are changed. The id
    // comes from the head's counter, as two forms must not share one.
    twin.id = Head.nextFormId++;
    twin.name = "Twin";
    // Counted up before the index is used, because the table starts at 1 and its last form stands
    // at formCount.
    FormsTable[static_cast<size_t>(++Head.formCount)] = twin;

    ASSERT_TRUE(ieMapFormsBySignature(source_.toStdString()));
    // A reference to the global map, not a copy, so the check after the failed build below sees
    // the new contents. Keys are ids of the source, values are ids of the target, and -1 means no
    // match.
    const IdMap& map = ImportIdMaps.FormIdMap;
    EXPECT_EQ(txtIdMapGet(map, translatorsId), twin.id) << "two equal target forms: the later";
    EXPECT_EQ(txtIdMapGet(map, FormsTable[1].id), FormsTable[1].id) << "the source renamed it";
    EXPECT_EQ(txtIdMapGet(map, sourceProjectsId_), -1) << "an element was renamed";

    EXPECT_FALSE(ieMapFormsBySignature(home_.filePath("missing.zqd").toStdString()));
    EXPECT_EQ(txtIdMapGet(map, translatorsId), -1) << "a failed build leaves the map empty";
}

}  // namespace
