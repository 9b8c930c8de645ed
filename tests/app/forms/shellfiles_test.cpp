// Opening stored files' copies through a replaced URL opener, the opened
// files table (wrapping at 128, only for users who may change the record),
// the failure message, and the file-type icons by extension as written.
#include <QUrl>

#include <string>
#include <vector>

#include "core/idmap.h"
#include "fake_services.h"
#include "forms/shellfiles.h"
#include "forms_fixture.h"
#include "persist/access.h"
#include "persist/f2dll.h"
#include "sheets/mainsurface.h"
#include "ui/imagelist.h"
#include "ui/urlopen.h"

namespace kzmtest {
namespace {

// The tests call adShellOpenFile and adFileTypeIconKey directly, with a lambda in place of the URL
// opener: it notes the local path in opened and returns succeed, so a test decides whether the
// open works. What the user may change comes from the answers cached in RecordReadableCache for
// two record ids. The outcome is read back from the global OpenedFilesList, which outlives a test
// and is therefore emptied before and after each one.
constexpr int32_t kFileRec = 5, kHiddenRec = 6;

class ShellFilesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        UserList.items = {UserRec{100, 1, 9, "boss", "", "", "", 0, 0}};
        // groupIndex is the position in GroupList.items, not the group id 9, so it is set
        // separately.
        UserList.items[0].groupIndex = 0;
        UserList.count = 1;
        GroupList.items = {GroupRec{9, "Admins", 3, "", ""}};
        GroupList.count = 1;
        CurrentUserIndex = 0;
        txtIdMapSet(RecordReadableCache, kFileRec, 1);
        txtIdMapSet(RecordReadableCache, kHiddenRec, 0);
        OpenedFilesList = OpenedFilesTable{};
        uiSetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return succeed;
        });
    }
    void TearDown() override {
        // The opener lambda holds this, so it has to go before the fixture is destroyed.
        uiSetUrlOpener({});
        OpenedFilesList = OpenedFilesTable{};
        UserList = {};
        GroupList = {};
        CurrentUserIndex = -1;
        FormsTest::TearDown();
    }
    std::vector<std::string> opened;
    bool succeed = true;
};

TEST_F(ShellFilesTest, OpenedCopiesAreRecordedInWrappingSlots) {
    // Ids 1000 to 1127 fill slots 0 to 127; i = 128 then lands in slot 0, which drops id 1000,
    // leaves next at 1 and keeps count at 128.
    for (int32_t i = 0; i < 129; ++i) adShellOpenFile(1000 + i, "/tmp/f" + std::to_string(1000 + i) + ".txt", kFileRec);
    ASSERT_EQ(opened.size(), 129u);
    EXPECT_EQ(opened[0], "/tmp/f1000.txt");
    EXPECT_EQ(OpenedFilesList.count, 128);
    EXPECT_EQ(OpenedFilesList.entries[0].elementId, 1128) << "the 129th overwrites slot 0";
    EXPECT_EQ(OpenedFilesList.entries[0].recordId, kFileRec);
    EXPECT_EQ(OpenedFilesList.entries[1].elementId, 1001);
    EXPECT_EQ(OpenedFilesList.next, 1);

    // Opening an element again forgets its earlier entry first.
    adShellOpenFile(1001, "/tmp/again.txt", kFileRec);
    EXPECT_EQ(OpenedFilesList.count, 128);
    // Element 1001 sat in slot 1, which is also where next points, so the new path appears in that
    // same slot.
    EXPECT_EQ(OpenedFilesList.entries[1].path.toStdString(), "/tmp/again.txt");
}

TEST_F(ShellFilesTest, ACopyTheUserMayNotChangeIsNotWatched) {
    adShellOpenFile(7, "/tmp/r.txt", kHiddenRec);
    EXPECT_EQ(opened.size(), 1u) << "still opened";
    EXPECT_EQ(OpenedFilesList.count, 0);
}

TEST_F(ShellFilesTest, AFailedOpenIsReported) {
    FakeMessageBox box;
    box.expect("Could not open the file", vbOK);
    succeed = false;
    adShellOpenFile(7, "/tmp/some dir/report.pdf", kFileRec);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Could not open the fileCheck the program that opens it.");
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    // kFileRec would be recorded after a successful open, so the empty table is due to the failure
    // alone.
    EXPECT_EQ(OpenedFilesList.count, 0);
}

TEST_F(ShellFilesTest, IconsByExtensionAsWritten) {
    ImageList images;
    mainSurface().attImages = &images;
    // Five paths give three keys: PDF and pdf stay apart, the two pdf files share one, and noext
    // and x.y/z share the empty extension because a dot in a folder name does not count.
    for (const char* path : {"/a/b.PDF", "/a/c.pdf", "/a/d.pdf", "/a/noext", "x.y/z"}) adFileTypeIconKey(path);
    EXPECT_EQ(images.Count(), 3);
    EXPECT_GT(images.IndexOf("ext:PDF"), 0);
    EXPECT_GT(images.IndexOf("ext:pdf"), 0);
    EXPECT_GT(images.IndexOf("ext:"), 0);
    EXPECT_FALSE(images.Image("ext:pdf").isNull());
    EXPECT_EQ(adFileExt("a.tar.gz"), "gz");
    EXPECT_EQ(adFileExt("dir.v2/name"), "");
}

}  // namespace
}  // namespace kzmtest
