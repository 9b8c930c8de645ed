// File names and paths: the parts of a path, a suffix before the extension,
// shortened display texts and the readability test.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "core/codec.h"
#include "core/paths.h"
#include "core/sysfiles.h"
#include "core/textable.h"

namespace {

// Loads a small language file holding text 12 (the name of an unsaved file)
// and text 3200 (the shown name of the documents folder); restores the text
// table afterwards.
class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        saved = std::make_unique<TextTableRec>(TextTable);
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.path() + "/main_tst.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[lang Test]\r\n00012  (new file)\r\n03200  My Documents\r\n");
        f.close();
        ASSERT_TRUE(txtLoad(f.fileName(), false));
        ASSERT_EQ(txtGet(12), "(new file)");
    }
    void TearDown() override { TextTable = *saved; }
    std::unique_ptr<TextTableRec> saved;
    QTemporaryDir dir;
};

TEST_F(Paths, PartsOfAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* base;
        const char* ext;
    } cases[] = {
        {"C:\\data\\x.zqd", "x.zqd", "C:\\data\\", "x", "zqd"},
        {"a/b/c.txt", "c.txt", "a/b/", "c", "txt"},
        {"x.zqd", "x.zqd", "", "x", "zqd"},
        {"C:\\data\\", "", "C:\\data\\", "", ""},
        {"C:\\a.b\\arc.tar.gz", "arc.tar.gz", "C:\\a.b\\", "arc", "tar.gz"},
        {"C:\\data\\README", "README", "C:\\data\\", "README", "README"},
        {"/home/u/.profile", ".profile", "/home/u/", "", "profile"},
        {"mixed\\seps/last", "last", "mixed\\seps/", "last", "last"},
        {"", "", "", "", ""},
        {"(new file)", "(new file)", "", "(new file)", "(new file)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glFileName(c.path), c.name) << c.path;
        EXPECT_EQ(glFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(glFileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(glFileExt(c.path), c.ext) << c.path;
        // Machine paths give the same parts.
        EXPECT_EQ(glFileName(QString(c.path)), QString(c.name)) << c.path;
        EXPECT_EQ(glFolderPart(QString(c.path)), QString(c.folder)) << c.path;
        EXPECT_EQ(glFileBaseName(QString(c.path)), QString(c.base)) << c.path;
        EXPECT_EQ(glFileExt(QString(c.path)), QString(c.ext)) << c.path;
    }
    // The name of an unsaved file is a name, whatever it holds.
    QFile f(dir.path() + "/main_tst.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[lang Test]\r\n00012  <no file/new>\r\n");
    f.close();
    ASSERT_TRUE(txtLoad(f.fileName(), false));
    EXPECT_EQ(glFileName("<no file/new>"), "<no file/new>");
    EXPECT_EQ(glFileName(QString("<no file/new>")), QString("<no file/new>"));
    EXPECT_EQ(glFileName("x/<no file/new>"), "new>");
}

TEST_F(Paths, InsertBeforeExtUsesTheFileNamesDotOnly) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* expect;
    } cases[] = {
        {"C:\\data\\x.zqd", "-prev_ver", "C:\\data\\x-prev_ver.zqd"},
        {"a.zqd", "-prev_ver", "a-prev_ver.zqd"},
        {"C:\\my.dir\\file", "-b", "C:\\my.dir\\file-b"},  // never inside a folder name
        {"/srv/my.dir/file", "-b", "/srv/my.dir/file-b"},
        {"file", "-b", "file-b"},
        {"arc.tar.gz", "-1", "arc.tar-1.gz"},                // the last dot of the name
        {"dir/.hidden", "-b", "dir/-b.hidden"},
        {"", "-b", "-b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glInsertBeforeExt(c.path, c.suffix), c.expect) << c.path;
        EXPECT_EQ(glInsertBeforeExt(QString(c.path), QString(c.suffix)), QString(c.expect)) << c.path;
    }
}

TEST_F(Paths, ShortPathText) {
    const std::string docs = "C:\\Users\\ann\\Documents\\";
    struct Case {
        const char* path;
        int n;
        const char* expect;
    } cases[] = {
        {"", 40, ""},
        {"c:\\data\\x.zqd", 40, "C:\\data\\x.zqd"},  // only the first letter changes
        {"c:\\data\\x.zqd", 13, "C:\\data\\x.zqd"},  // exactly fits
        // the documents folder becomes its shown name (letter case ignored)
        {"c:\\users\\ANN\\documents\\db\\x.zqd", 60, "My Documents\\db\\x.zqd"},
        // ... and is shortened further when still too long
        {"C:\\Users\\ann\\Documents\\projects\\2024\\x.zqd", 20, "My ...\\2024\\x.zqd"},
        // the longest tail from a separator that fits
        {"C:\\aaa\\bbb\\ccc\\ddd\\file.txt", 20, "C:\\...\\ddd\\file.txt"},
        {"C:\\aaa\\bbb\\ccc\\ddd\\file.txt", 24, "C:\\...\\ccc\\ddd\\file.txt"},
        {"C:\\aaa\\bbb\\ccc\\ddd\\file.txt", 23, "C:\\...\\ccc\\ddd\\file.txt"},
        {"C:\\aaa\\bbb\\ccc\\ddd\\file.txt", 22, "C:\\...\\ddd\\file.txt"},
        // file name plus 7 does not fit: the name's first n - 3 characters
        {"C:\\aaa\\verylongfilename.txt", 12, "Verylongf..."},
        {"C:\\aaa\\verylongfilename.txt", 26, "Verylongfilename.txt..."},
        {"C:\\aaa\\verylongfilename.txt", 4, "V..."},
        {"C:\\aaa\\verylongfilename.txt", 3, "..."},
        {"C:\\aaa\\verylongfilename.txt", 0, "..."},
        {"C:\\aaa\\verylongfilename.txt", -5, "..."},
        // every separator too far left: first 3, "...", a separator and the name
        {"C:\\aaaaaaaaaaaaaaaaaaaa\\name.txt", 16, "C:\\...\\name.txt"},
        {"/home/aaaaaaaaaaaaaaaaaaaa/name.txt", 16, "/ho.../name.txt"},
    };
    for (const auto& c : cases) {
        std::string got = glShortPathText(c.path, c.n, docs);
        EXPECT_EQ(got, c.expect) << c.path << " n=" << c.n;
        EXPECT_LE(static_cast<int>(got.size()), std::max(c.n, 3)) << c.path << " n=" << c.n;
        EXPECT_EQ(glShortPathText(QString(c.path), c.n, QString::fromStdString(docs)).toStdString(),
                  c.expect)
            << c.path;
    }
    // No documents folder: no replacement.
    EXPECT_EQ(glShortPathText("c:\\users\\ann\\documents\\x.zqd", 60, ""),
              "C:\\users\\ann\\documents\\x.zqd");
    // The running system's documents folder, with its own separator.
    const QString docsHere = sysSpecialFolder(kFolderDocuments);
    if (!docsHere.isEmpty()) {
        EXPECT_EQ(glShortPathText(docsHere + "a.zqd", 200).toStdString(), "My Documents/a.zqd");
        EXPECT_EQ(glShortPathText(codecFromQString(docsHere + "a.zqd"), 200), "My Documents/a.zqd");
    }
}

TEST_F(Paths, FileReadable) {
    QString file = dir.path() + "/r.txt";
    EXPECT_FALSE(glFileReadable(file));  // missing
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(glFileReadable(file));
    EXPECT_FALSE(glFileReadable(dir.path()));                 // a folder
    EXPECT_FALSE(glFileReadable(dir.path() + "/no/r.txt"));   // missing folder
    EXPECT_FALSE(glFileReadable(""));
    ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
    if (!QFile(file).open(QIODevice::ReadOnly)) {  // root reads it anyway
        EXPECT_FALSE(glFileReadable(file));
    }
}

}  // namespace
