// The file and folder actions in a temporary folder: writing, reading,
// attributes, renaming, folders, masks, and the file-system consent.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "act2_fixture.h"
#include "actions/consent.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/sysfiles.h"

namespace kzmtest {
namespace {

// Runs the file and folder actions by key against real files in a temporary folder. The put and
// bytes helpers go through QFile directly, so the effect on disk is checked independently of the
// actions under test. SetUp stores the file-system consent in Head.props, which lets the tests
// work without questions until the last one clears it. Results are strings whose meaning differs
// by action: "1" is success for writing, copying and deleting, while a rename reports "0" for
// success and an empty string for failure.
class FileActions : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a folder that was not created.
        ASSERT_TRUE(dir_.isValid());
        ParSet(Head.props, bbConsentKey(kGateFileSystem), "1");
    }
    std::string path(const char* name) const { return codecFromQString(dir_.filePath(name)); }
    // Opened without text mode, so CR and LF reach the disk exactly as given. An existing file is
    // truncated, which lets a test reuse one name. The folder part of the name must already exist.
    void put(const char* name, const std::string& bytes) const {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    std::string bytes(const char* name) const {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
    }
    QTemporaryDir dir_;
};

TEST_F(FileActions, WriteThenReadBack) {
    // The blanks around the text are trimmed and a CR LF is added, so the file holds "two words"
    // plus two bytes. Reading it back drops that line end again.
    EXPECT_EQ(run("writefile", {path("a.txt"), "   two words  "}), "1");
    EXPECT_EQ(bytes("a.txt"), "two words\r\n");
    // Stored bytes go out unconverted.
    EXPECT_EQ(run("writefile", {path("a.txt"), "caf\xe9"}), "1");
    EXPECT_EQ(bytes("a.txt"), "caf\xe9\r\n");
    EXPECT_EQ(run("readfile", {path("a.txt")}), "caf\xe9");
    // A folder that does not exist: "0", no message.
    EXPECT_EQ(run("writefile", {path("none/a.txt"), "x"}), "0");
    EXPECT_TRUE(errors().empty());
}

TEST_F(FileActions, ReadFileLines) {
    struct Case {
        const char* content;
        const char* max;
        const char* result;
    } cases[] = {
        {"\r\n\r\nabc\r\n", "", "abc"},            // leading empty lines leave no trace
        {"\r\n\r\nabc\r\n", "2", ""},              // the maximum counts lines read
        {"a\r\n\r\nb", "", "a\r\n\r\nb"},          // later empty lines stay
        {"a\rb\nc", "", "a\r\nb\r\nc"},            // CR and LF alone end lines too
        {"a\r\nb\r\nc\r\n", "2", "a\r\nb"},
        {"a\r\nb\r\nc", "0", "a\r\nb\r\nc"},       // 0 reads everything
        {"a\r\nb", "-3", "a\r\nb"},
    };
    for (const Case& c : cases) {
        put("r.txt", c.content);
        EXPECT_EQ(run("readfile", {path("r.txt"), c.max}), c.result) << c.content << " max " << c.max;
    }
    EXPECT_TRUE(errors().empty());
    // An empty file reads past its end; a missing one is not found.
    put("empty.txt", "");
    EXPECT_EQ(run("readfile", {path("empty.txt")}), "");
    // Both failures return an empty string, so only the number in the log tells them apart.
    EXPECT_TRUE(logged("Error reading file: '" + path("empty.txt") + "' 62 "));
    EXPECT_EQ(run("readfile", {path("missing.txt")}), "");
    EXPECT_TRUE(logged("Error reading file: '" + path("missing.txt") + "' 53 "));
}

TEST_F(FileActions, FileAttributes) {
    put("f.bin", "12345");
    put(".hidden", "x");
    // Width and height differ so that a swapped pair would show up in the "7 3" expected below.
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir_.filePath("p.png")));
    // Both "exists" and "exi" are accepted. A hidden file and a folder answer the same empty
    // string as a missing file, whereas an unknown word gives "0".
    struct Case {
        std::string file;
        const char* what;
        const char* result;
    } cases[] = {
        {path("f.bin"), "", "5"},         {path("f.bin"), "size", "5"},    {path("f.bin"), "exists", "1"},
        {path("f.bin"), "wri", "1"},      {path("f.bin"), "other", "0"},   {path("f.bin"), "ims", "0"},
        {path("p.png"), "ims", "7 3"},    {path("missing"), "exi", ""},    {path(".hidden"), "exi", ""},
        {codecFromQString(dir_.path()), "exi", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(run("readfilea", {c.file, c.what}), c.result) << c.file << " " << c.what;
    // The modification date and time vary from run to run, so only their presence and length are
    // checked.
    EXPECT_FALSE(run("readfilea", {path("f.bin"), "mdd"}).empty());
    EXPECT_EQ(run("readfilea", {path("f.bin"), "mdt"}).size(), 8u);
}

TEST_F(FileActions, RenameAndFolders) {
    put("old.txt", "x");
    put("taken.txt", "y");
    EXPECT_EQ(run("namefile", {path("old.txt"), path("new.txt")}), "0");
    EXPECT_EQ(bytes("new.txt"), "x");
    // old.txt was renamed away just above, so this second attempt fails for lack of a source.
    EXPECT_EQ(run("namefile", {path("old.txt"), path("other.txt")}), "");
    EXPECT_TRUE(logged("Error renaming file : 53 "));
    // Renaming never replaces a file.
    EXPECT_EQ(run("namefile", {path("new.txt"), path("taken.txt")}), "");
    EXPECT_EQ(bytes("taken.txt"), "y");

    EXPECT_EQ(run("dircreate", {path("d")}), "1");
    EXPECT_EQ(run("dircreate", {path("x/y")}), "0");  // the parent must exist
    put("d/f", "1");
    EXPECT_EQ(run("dirdelete", {path("d")}), "0");    // not empty
    // Emptying the folder is the only change between the two dirdelete calls, which pins the
    // earlier refusal on its content.
    QFile::remove(dir_.filePath("d/f"));
    EXPECT_EQ(run("dirdelete", {path("d")}), "1");
    EXPECT_FALSE(QDir(dir_.filePath("d")).exists());
}

TEST_F(FileActions, MasksListCopyAndDelete) {
    QDir(dir_.path()).mkpath("src/sub");
    put("src/a1.txt", "1");
    put("src/b1.txt", "2");
    put("src/c1.txt", "3");
    put("src/sub/a2.txt", "4");
    const std::string src = path("src");
    // The global list text is filled beforehand to prove that a new listing does not append to an
    // old one.
    FileListText = "stale";
    // The bar separates alternative masks, so a1.txt and b1.txt match and c1.txt does not. Without
    // a third parameter the subfolder is left out.
    const std::string listed = run("listfiles", {src, "a*|b*"});
    EXPECT_NE(listed.find("a1.txt"), std::string::npos);
    EXPECT_NE(listed.find("b1.txt"), std::string::npos);
    EXPECT_EQ(listed.find("c1.txt"), std::string::npos);
    EXPECT_EQ(listed.find("stale"), std::string::npos);
    EXPECT_EQ(listed.find("a2.txt"), std::string::npos);
    // "yes please" turns on the descent into subfolders just as a plain "yes" does for deletefiles
    // further down.
    EXPECT_NE(run("listfiles", {src, "a*", "yes please"}).find("sub/a2.txt"), std::string::npos);
    EXPECT_EQ(run("listfiles", {path("none"), ""}), "");

    // The target folder does not exist yet, so the copy has to create it. sub/a2.txt matches the
    // mask but stays behind, since no descent was requested.
    EXPECT_EQ(run("copyfiles", {src, path("dst"), "*.txt"}), "1");
    EXPECT_EQ(bytes("dst/c1.txt"), "3");
    EXPECT_EQ(bytes("dst/a2.txt"), "<missing>");

    EXPECT_EQ(run("deletefiles", {src, "a*", "yes"}), "1");
    EXPECT_EQ(bytes("src/a1.txt"), "<missing>");
    EXPECT_EQ(bytes("src/sub/a2.txt"), "<missing>");
    EXPECT_EQ(bytes("src/b1.txt"), "2");
    // Never in the program's own folder.
    folders_.writeProgramFile("keep.dat", "k");
    EXPECT_EQ(run("deletefiles", {codecFromQString(folders_.programFolder()), "*"}), "0");
    EXPECT_TRUE(QFile::exists(folders_.programFolder() + "keep.dat"));
}

TEST_F(FileActions, ConsentIsAskedOnceForTheFourKeysOnly) {
    // Withdraws the consent stored by SetUp, so the next guarded action has to ask.
    ParSet(Head.props, bbConsentKey(kGateFileSystem), "");
    // Answered No (as the automatic answering of messages does) or Cancel:
    // nothing happens.
    box_.expect("writefile", vbNo);
    box_.expect("dircreate", vbCancel);
    box_.expect("dirdelete", vbNo);
    box_.expect("deletefiles", vbNo);
    put("keep.txt", "k");
    QDir(dir_.path()).mkdir("empty");
    EXPECT_EQ(run("writefile", {path("w.txt"), "x"}), "0");
    EXPECT_EQ(run("dircreate", {path("made")}), "0");
    EXPECT_EQ(run("dirdelete", {path("empty")}), "0");
    // The mask would match everything in the folder, so the survival of keep.txt shows that the
    // refusal came before any deletion.
    EXPECT_EQ(run("deletefiles", {codecFromQString(dir_.path()), "*"}), "0");
    EXPECT_EQ(bytes("w.txt"), "<missing>");
    EXPECT_FALSE(QDir(dir_.filePath("made")).exists());
    EXPECT_TRUE(QDir(dir_.filePath("empty")).exists());
    EXPECT_EQ(bytes("keep.txt"), "k");
    // The others never ask.
    EXPECT_EQ(run("readfile", {path("keep.txt")}), "k");
    EXPECT_EQ(run("readfilea", {path("keep.txt"), "exi"}), "1");
    EXPECT_EQ(run("namefile", {path("keep.txt"), path("kept.txt")}), "0");
    EXPECT_EQ(run("copyfiles", {codecFromQString(dir_.path()), path("copy"), "kept*"}), "1");
    EXPECT_NE(run("listfiles", {codecFromQString(dir_.path()), "*"}), "");
    // Yes is stored: asked once.
    box_.expect("writefile", vbYes);
    // Only one Yes is queued. The dircreate that follows has no answer waiting and succeeds on the
    // stored consent alone.
    EXPECT_EQ(run("writefile", {path("w.txt"), "x"}), "1");
    EXPECT_EQ(run("dircreate", {path("made")}), "1");
    EXPECT_EQ(ParGet(Head.props, bbConsentKey(kGateFileSystem)), "1");
    box_.verifyAllConsumed();
    // Four refused questions and one accepted make five; a repeated question would raise the
    // number.
    EXPECT_EQ(takeMessages().size(), 5u);
}

}  // namespace
}  // namespace kzmtest
