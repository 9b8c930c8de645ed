// Special folders, file facts and the copy / delete / list file operation on
// a temporary folder tree.
#include "core/sysfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "fake_services.h"

namespace {

// Splits at CR LF only and keeps empty pieces, so a break after the last name would show up as an
// extra empty element: "a\r\n" gives {"a", ""}. Empty input gives no lines at all, not one empty
// line.
std::vector<std::string> splitSysCrLf(const std::string& s) {
    std::vector<std::string> lines;
    if (s.empty()) return lines;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find("\r\n", start);
        // The second argument of substr is a length, hence at - start; npos takes everything up to
        // the end for the last piece.
        lines.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return lines;
        start = at + 2;
    }
}

// Each test gets a fresh object and so its own folder tree. Members go in reverse order of
// declaration, so the fakes are destroyed before tmp removes the tree from disk.
class SysFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below an invalid temporary folder.
        ASSERT_TRUE(tmp.isValid());
        root = tmp.filePath("data");
        // data/a.txt b.dat A.TXT .hidden.txt
        // data/sub/c.txt data/sub/deeper/e.txt
        // data/backup.old/d.txt
        // data/link -> outside (a link to a folder outside the tree)
        // data/.hid/h.txt
        for (const char* f : {"a.txt", "b.dat", "A.TXT", ".hidden.txt", "sub/c.txt",
                              "sub/deeper/e.txt", "backup.old/d.txt", ".hid/h.txt"})
            write(root + "/" + f, f);
        // x.txt lies beside the tree and matches "*.txt". It can be reached from root only through
        // the link, so listing, copying or deleting it would show that a link was followed.
        write(tmp.filePath("outside/x.txt"), "x");
        ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath("outside")).constData(),
                            QFile::encodeName(root + "/link").constData()),
                  0);
        // The list is a global that outlives a test, so it is emptied here and again before each
        // further listing within a test.
        FileListText.clear();
    }

    // Creates missing parent folders first. SetUp gives each file its own relative path as
    // content, which later checks use: a.txt is 5 bytes long and sub/c.txt holds "sub/c.txt". A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // Follows links: for a link the answer is about its target, so a test of the link itself needs
    // isSymLink.
    static bool exists(const QString& path) { return QFileInfo::exists(path); }
    // Gives an empty text when nothing was logged, because back() on an empty list is undefined.
    std::string lastError() const {
        return log.lines().empty() ? std::string() : log.lines().back().text;
    }

    QTemporaryDir tmp;
    QString root;
    kzmtest::FakeFolders folders;
    kzmtest::FakeDbLog log;
};

TEST_F(SysFilesTest, ListsMatchingFilesFolderFirstThenSubfoldersWithoutHiddenOrLinks) {
    // The trailing slash must not be doubled in the listed paths. A.TXT is left out because the
    // mask is case-sensitive, while .hidden.txt, .hid/h.txt and link/x.txt would match but are
    // hidden or behind a link.
    ASSERT_TRUE(sysFileOp(root + "/", QString(), "*.txt", "listfiles", true));
    const std::string r = root.toStdString();
    EXPECT_EQ(splitSysCrLf(FileListText),
              (std::vector<std::string>{r + "/a.txt", r + "/backup.old/d.txt", r + "/sub/c.txt",
                                        r + "/sub/deeper/e.txt"}));
    EXPECT_EQ(FileListText.substr(FileListText.size() - 4), ".txt");  // no break after the last

    FileListText.clear();
    // The last argument switches subfolders off. Names come in character order, capitals first, so
    // A.TXT precedes a.txt.
    ASSERT_TRUE(sysFileOp(root, QString(), "", "listfiles", false));  // empty mask: every file
    EXPECT_EQ(splitSysCrLf(FileListText),
              (std::vector<std::string>{r + "/A.TXT", r + "/a.txt", r + "/b.dat"}));

    FileListText.clear();
    // A backslash is accepted as the closing separator, and "|" separates masks. A file is listed
    // when one of them matches, still in name order and not in mask order.
    ASSERT_TRUE(sysFileOp(root + "\\", QString(), "b*|A*", "listfiles", false));
    EXPECT_EQ(splitSysCrLf(FileListText), (std::vector<std::string>{r + "/A.TXT", r + "/b.dat"}));
}

TEST_F(SysFilesTest, CopyCreatesTheDestinationAndReplacesFiles) {
    const QString dest = tmp.filePath("copy");
    ASSERT_FALSE(exists(dest));
    // The destination is given with a trailing slash here and without one in the second run; both
    // must name the same folder. Its parent exists, so only the last folder and the subfolders
    // have to be made.
    ASSERT_TRUE(sysFileOp(root, dest + "/", "*.txt", "copy", true));
    for (const char* f : {"a.txt", "sub/c.txt", "sub/deeper/e.txt", "backup.old/d.txt"})
        EXPECT_TRUE(exists(dest + "/" + f)) << f;
    for (const char* f : {"b.dat", "A.TXT", ".hidden.txt", "link", ".hid"})
        EXPECT_FALSE(exists(dest + "/" + f)) << f;

    // A second run replaces the files of the same names.
    write(dest + "/sub/c.txt", "old");
    ASSERT_TRUE(sysFileOp(root, dest, "*.txt", "copy", true));
    // The source holds its own relative path, so reading that text instead of "old" proves that
    // the content was replaced.
    QFile c(dest + "/sub/c.txt");
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "sub/c.txt");
}

TEST_F(SysFilesTest, CopyOfASingleFileAndIntoAMissingParent) {
    const QString target = tmp.filePath("single.bak");
    // With a file as source, the target is the new file's full name and not a folder to put it in.
    ASSERT_TRUE(sysFileOp(root + "/a.txt", target, "", "copy", false));
    EXPECT_TRUE(exists(target));
    // Onto itself: nothing lost.
    ASSERT_TRUE(sysFileOp(root + "/a.txt", root + "/a.txt", "", "copy", false));
    // The 5 bytes are the text "a.txt". A copy that opened its target for writing before reading
    // the source would leave 0.
    EXPECT_EQ(QFileInfo(root + "/a.txt").size(), 5);

    // Two levels above the destination are missing. Copying refuses instead of building the whole
    // chain, and "no" must not be left behind half made.
    const QString deep = tmp.filePath("no/such/parent");
    EXPECT_FALSE(sysFileOp(root, deep, "*", "copy", true));
    EXPECT_FALSE(exists(tmp.filePath("no")));
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(lastError().rfind("Error during working with files: ", 0), 0u) << lastError();
    EXPECT_EQ(log.lines().back().category, "error");
}

TEST_F(SysFilesTest, CopyIntoASubfolderOfItselfDoesNotRecurse) {
    // The destination lies inside the tree being walked. If the walk entered it, each pass would
    // find the folders just made and copy them one level deeper.
    const QString dest = root + "/sub/mirror";
    ASSERT_TRUE(sysFileOp(root, dest, "*.txt", "copy", true));
    EXPECT_TRUE(exists(dest + "/a.txt"));
    EXPECT_TRUE(exists(dest + "/sub/c.txt"));
    EXPECT_FALSE(exists(dest + "/sub/mirror"));
}

TEST_F(SysFilesTest, KillWithMaskAndSubfoldersRemovesEmptiedFoldersButNeverFollowsLinks) {
    // Folders are emptied from the bottom up: deeper loses e.txt and goes, then sub has lost c.txt
    // and deeper and can go as well.
    ASSERT_TRUE(sysFileOp(root, QString(), "*.txt", "kill", true));
    EXPECT_FALSE(exists(root + "/a.txt"));
    EXPECT_TRUE(exists(root + "/b.dat"));
    EXPECT_TRUE(exists(root + "/A.TXT"));  // letter case counts
    EXPECT_TRUE(exists(root + "/.hidden.txt"));
    EXPECT_FALSE(exists(root + "/sub"));
    EXPECT_FALSE(exists(root + "/backup.old"));  // a folder name with a dot is entered
    EXPECT_TRUE(exists(tmp.filePath("outside/x.txt")));
    // The link itself must remain too, not just the file behind it.
    EXPECT_TRUE(QFileInfo(root + "/link").isSymLink());
}

TEST_F(SysFilesTest, KillStopsAtAFolderThatKeepsOtherFiles) {
    // keep.dat does not match the mask, so sub cannot be removed once its other contents are gone.
    // The call then returns false, but what was deleted before that point stays deleted.
    write(root + "/sub/keep.dat", "k");
    EXPECT_FALSE(sysFileOp(root, QString(), "*.txt", "kill", true));
    EXPECT_FALSE(exists(root + "/sub/c.txt"));
    EXPECT_FALSE(exists(root + "/sub/deeper"));
    EXPECT_TRUE(exists(root + "/sub/keep.dat"));
    EXPECT_NE(lastError().find("Error during working with files: "), std::string::npos);

    // Without subfolders only the folder's own files go.
    write(root + "/z1", "1");
    write(root + "/z2", "2");
    // b.dat is still there from the first call, which touched only "*.txt". Here "b*" takes it,
    // and z2 shows that "z1" is matched as a whole name.
    ASSERT_TRUE(sysFileOp(root, QString(), "z1|b*", "kill", false));
    EXPECT_FALSE(exists(root + "/z1"));
    EXPECT_FALSE(exists(root + "/b.dat"));
    EXPECT_TRUE(exists(root + "/z2"));
}

TEST_F(SysFilesTest, KillRefusesRootHomeAndProgramFolders) {
    // Only the beginning of the logged text is compared with message, so whatever follows it is
    // free to vary.
    struct Case {
        QString folder;
        std::string message;
    };
    // The path ends with a slash, which is why file names are appended to it directly.
    const QString program = folders.programFolder();
    write(program + "keep.txt", "k");
    QDir programParent(program);
    // The parent is protected as well, since deleting there with subfolders would reach into the
    // program folder.
    programParent.cdUp();
    write(programParent.filePath("keep2.txt"), "k");
    // The cases include other spellings of a protected place: an empty name and a lone backslash
    // count as root, and the last one goes through "..", which a plain comparison of path texts
    // would miss.
    const Case cases[] = {
        {QString(), "Can not delete files in root directory"},
        {QStringLiteral("/"), "Can not delete files in root directory"},
        {QStringLiteral("\\"), "Can not delete files in root directory"},
        {QDir::homePath(), "Can not delete files in protected folder: "},
        {program, "Can not delete files in protected folder: "},
        {programParent.path(), "Can not delete files in protected folder: "},
        {program + "../program/", "Can not delete files in protected folder: "},
    };
    for (const Case& c : cases) {
        // A mask that matches nothing, in case a refusal failed.
        EXPECT_FALSE(sysFileOp(c.folder, QString(), "no-such-file-*", "kill", true))
            << c.folder.toStdString();
        EXPECT_EQ(lastError().rfind(c.message, 0), 0u) << c.folder.toStdString() << ": " << lastError();
    }
    // Only these two folders are tried with a mask that matches files; root and home are not. The
    // keep files then prove that the refusal comes before any deletion.
    EXPECT_FALSE(sysFileOp(program, QString(), "*", "kill", true));
    EXPECT_FALSE(sysFileOp(programParent.path(), QString(), "*", "kill", true));
    EXPECT_TRUE(exists(program + "keep.txt"));
    EXPECT_TRUE(exists(programParent.filePath("keep2.txt")));
}

TEST_F(SysFilesTest, MissingFolderIsReportedWithNumberMinusOne) {
    const QString missing = tmp.filePath("nothing");
    // The error number stands before the description, and the list stays empty because the walk
    // never starts.
    EXPECT_FALSE(sysFileOp(missing, QString(), "*", "listfiles", true));
    EXPECT_EQ(lastError(), "Error during working with files: -1 Directory doesn't exists: " +
                               missing.toStdString());
    EXPECT_TRUE(FileListText.empty());
}

TEST_F(SysFilesTest, DirProbe) {
    // The argument is a folder path followed by a wildcard, with either kind of slash. The part
    // before it must be an existing folder; a.txt exists but is a file, so it fails.
    EXPECT_TRUE(sysDirProbe(root + "/sub/*"));
    EXPECT_TRUE(sysDirProbe(root + "\\*"));
    EXPECT_FALSE(sysDirProbe(root + "/nothing/*"));
    EXPECT_FALSE(sysDirProbe(root + "/a.txt/*"));
}

TEST_F(SysFilesTest, FileFactsOfMissingEmptyAndLargeSparseFiles) {
    const QString missing = tmp.filePath("missing");
    FileInfoRec info = sysFileInfo(missing);
    EXPECT_EQ(info.size, kFileSizeUnknown);
    EXPECT_EQ(info.lastWriteTime, 0);
    FileStampRec stamp;
    // An unlikely year is set beforehand, so a call that left the record untouched would be
    // noticed.
    stamp.year = 7;
    sysFileWriteTime(missing, stamp);
    // A missing file has write time 0, and counting from 1601 that is midnight on 1 January 1601.
    EXPECT_EQ(stamp.year, 1601);
    EXPECT_EQ(stamp.day, 1);
    EXPECT_EQ(stamp.month, 1);
    EXPECT_EQ(stamp.hour + stamp.minute + stamp.second, 0);

    const QString empty = tmp.filePath("empty");
    write(empty, "");
    // An empty file has a known size of 0, which must stay distinct from kFileSizeUnknown.
    EXPECT_EQ(sysFileSize(empty), 0);
    EXPECT_EQ(sysFileSize(root + "/a.txt"), 5);
    EXPECT_EQ(sysFileSize(root), kFileSizeUnknown);  // a folder

    // 2 GiB + 1 and 4 GiB + 10 (whose low 32 bits would read as 10).
    for (const int64_t size : {int64_t{2147483648LL}, int64_t{4294967306LL}}) {
        const QString big = tmp.filePath("sparse" + QString::number(size));
        const int fd = ::open(QFile::encodeName(big).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Extending a file this way writes no data, so the large sizes cost next to no disk space
        // where the file system keeps sparse files.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        info = sysFileInfo(big);
        EXPECT_EQ(info.size, kFileSizeUnknown) << size;
        // Only the size is given up for a large file; its write time is still read.
        EXPECT_NE(info.lastWriteTime, 0);
    }
    EXPECT_EQ(sysFileSize(tmp.filePath("sparse2147483647")), kFileSizeUnknown);  // missing
}

// One fixed time is read back in two forms. 11644473600 is the number of seconds from 1601 to
// 1970, and one second has 10000000 intervals of 100 ns. An hour other than 14 would mean that
// local time was used.
TEST_F(SysFilesTest, WriteTimeIsUtcCalendarFields) {
    const QString path = root + "/a.txt";
    struct utimbuf times {};
    times.actime = 1709647629;   // 2024-03-05 14:07:09 UTC
    times.modtime = 1709647629;
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    FileStampRec stamp;
    // Blanks around the path are trimmed before the file is looked up.
    sysFileWriteTime("  " + path + " ", stamp);
    EXPECT_EQ(stamp.year, 2024);
    EXPECT_EQ(stamp.month, 3);
    EXPECT_EQ(stamp.day, 5);
    EXPECT_EQ(stamp.hour, 14);
    EXPECT_EQ(stamp.minute, 7);
    EXPECT_EQ(stamp.second, 9);
    // 100-ns intervals since 1601.
    EXPECT_EQ(sysFileInfo(path).lastWriteTime, (1709647629LL + 11644473600LL) * 10000000LL);
}

TEST_F(SysFilesTest, SpecialFoldersEndWithASlash) {
    const QString docs = sysSpecialFolder(kFolderDocuments);
    EXPECT_EQ(docs, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    EXPECT_TRUE(sysSpecialFolder(kFolderDesktop).endsWith('/'));
    EXPECT_TRUE(sysSpecialFolder(kFolderAppData).endsWith('/'));
    // An unknown folder number gives an empty text, without the slash.
    EXPECT_EQ(sysSpecialFolder(99), QString());
    // A home without its documents folder (a fresh account): the folder is
    // made, so a file proposed in it can be written.
    {
        // home has to outlive the checks below, because its destructor deletes the folder they
        // look at.
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        // Qt looks up the user's folder settings below the configuration folder. Without this
        // change the real account's settings could still decide where the documents are.
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        const QString fresh = sysSpecialFolder(kFolderDocuments);
        // The environment belongs to the whole process, so it is put back before anything is
        // checked.
        qputenv("HOME", savedHome);
        // qgetenv returns an empty array for a variable that is not set, so in that case it is
        // removed again and not left defined as empty.
        if (savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        EXPECT_TRUE(fresh.startsWith(home.path() + "/")) << fresh.toStdString();
        EXPECT_TRUE(QFileInfo(fresh).isDir()) << fresh.toStdString();
    }
    // An existing path comes back unchanged, a missing one as an empty text.
    EXPECT_EQ(sysShortPath(root + "/a.txt"), root + "/a.txt");
    EXPECT_EQ(sysShortPath(root + "/nothing"), QString());
}

}  // namespace
