// The run's folders: the user data folder of the build (first run, a folder
// that lost its options, a folder that cannot be made) and the temporary
// folder of the run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "actions/variables.h"
#include "core/ccmath.h"
#include "dialogs/product.h"
#include "fake_services.h"
#include "startup/globals.h"

namespace {

// Runs the start-up folder code against a throwaway home: SetUp points XDG_DATA_HOME into a
// temporary folder and lays out a small program folder, and the tests then compare what
// suStartUserDataFolder and suStartTempFolder leave on disk. Both work through the globals
// AppFolder, EditionFolderName and SessionPaths, so these are set before each fixture test. The
// last test stands apart from the fixture and checks the tables and texts in place after
// suInitGlobals.
class RunFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        program_ = home_.filePath("program") + "/";
        write(program_ + "Data/options.ini", "\"\"\r\n");
        write(program_ + "KZM_VN/demo.zqd", "demo");
        write(program_ + "KZM_VN/templates.dat", "templates");
        // no example database: skipped without a message
        AppFolder = program_;
        EditionFolderName = "KZM_VN/";
        // SessionPaths outlives a single call, so it is emptied here to keep one test's title or
        // temporary folder number out of the next.
        SessionPaths = {};
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        SessionPaths = {};
        AppFolder.clear();
    }
    // Opening a file for writing does not create its parent folders, so they are made first;
    // existing content is replaced. A failed ASSERT leaves only this helper, not the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker text tells a missing file from an empty one.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir home_;
    QByteArray oldXdg_;
    QString program_;
};

TEST_F(RunFolders, FirstRunMakesAndFillsTheFolder) {
    const QString folder = suStartUserDataFolder();
    EXPECT_EQ(folder, home_.filePath("data") + "/KZM VN 05670/");
    EXPECT_EQ(read(folder + "options.ini"), "\"\"\r\n");
    EXPECT_EQ(read(folder + "demo.zqd"), "demo");
    EXPECT_EQ(read(folder + "templates.dat"), "templates");
    EXPECT_FALSE(QFile::exists(folder + "example.zqd"));
    EXPECT_EQ(SessionPaths.productTitle, "KZM VN");
}

TEST_F(RunFolders, ExistingFolderGetsOnlyTheOptionsBack) {
    const QString folder = suStartUserDataFolder();
    write(folder + "demo.zqd", "changed by the user");
    QFile::remove(folder + "options.ini");
    QFile::remove(folder + "templates.dat");
    EXPECT_EQ(suStartUserDataFolder(), folder);
    EXPECT_EQ(read(folder + "options.ini"), "\"\"\r\n");
    EXPECT_EQ(read(folder + "demo.zqd"), "changed by the user");
    EXPECT_FALSE(QFile::exists(folder + "templates.dat"));
    // A folder deleted while the program runs is made and filled again.
    QDir(folder).removeRecursively();
    // With the whole folder gone the call acts as on a first run, so the demo has its original
    // bytes again, not the user's.
    EXPECT_EQ(suStartUserDataFolder(), folder);
    EXPECT_EQ(read(folder + "demo.zqd"), "demo");
}

TEST_F(RunFolders, FolderThatCannotBeMadeIsNamedOnce) {
    // A plain file in this place keeps any folder from being made beneath it.
    write(home_.filePath("data"), "a file where the folder should be");
    kzmtest::FakeMessageBox box;
    box.expect("KZM VN 05670", vbOK);
    EXPECT_EQ(suStartUserDataFolder(), "");
    EXPECT_EQ(suStartUserDataFolder(), "");  // no second message
    box.verifyAllConsumed();
}

TEST_F(RunFolders, TempFolderIsMadeOnce) {
    const QString first = suStartTempFolder();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith("/"));
    EXPECT_TRUE(QDir(first).dirName().startsWith("txr_temp"));
    EXPECT_TRUE(QDir(first).exists());
    EXPECT_EQ(suStartTempFolder(), first);
    // The number in the name is the one kept in SessionPaths: with tempNumber 7 the folder is
    // txr_temp7.
    EXPECT_EQ(QDir(first).dirName(), "txr_temp" + QString::number(SessionPaths.tempNumber));
    QDir(first).removeRecursively();
}

TEST(Globals, HooksAndVariables) {
    EXPECT_EQ(edHook("lang"), "");
    EXPECT_EQ(edHookWithArg("start", "x"), "");
    kzmtest::FakeFolders folders;
    suInitGlobals();
    const std::vector<VarEntry>& table = bbSystemVarTable();
    // An ASSERT, because the lines below index up to 22 and a shorter table would be read past its
    // end.
    ASSERT_EQ(table.size(), 23u);
    EXPECT_EQ(table[0].name, "_date");
    EXPECT_EQ(table[22].name, "_hwnd");
    EXPECT_EQ(table[0].nameKey, ccNameKey("_date"));
    EXPECT_EQ(table[0].textKey, ccTextKey("_date"));
    EXPECT_NE(table[0].nameKey, table[1].nameKey);
    EXPECT_EQ(DbFileFilter, "KZM VN Files (*.zqd)|*.zqd|All Files|*.*");
    EXPECT_EQ(LayoutSizes.size22, 330);
    EXPECT_EQ(EditionFolderName, "KZM_VN/");
    setFolderService(&folders);
}

}  // namespace
