// The program's folders: routing to a registered service and the built-in
// folders used without one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

#include "core/services.h"
#include "fake_services.h"

namespace {

TEST(Folders, RegisteredServiceAnswers) {
    kzmtest::FakeFolders folders;
    EXPECT_EQ(suProgramFolder(), folders.programFolder());
    EXPECT_EQ(suUserDataFolder(), folders.userDataFolder());
    EXPECT_EQ(suSessionTempFolder(), folders.sessionTempFolder());
    for (const QString& f : {suProgramFolder(), suUserDataFolder(), suSessionTempFolder()}) {
        EXPECT_TRUE(f.endsWith('/')) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    }
}

TEST(Folders, BuiltInProgramAndSessionTempFolders) {
    ASSERT_EQ(folderService(), nullptr);
    // The data folder share/kzm_vn beside the executable's folder when the
    // build made it, otherwise the executable's folder.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString data = QDir::cleanPath(exeDir + "/../share/kzm_vn");
    EXPECT_EQ(suProgramFolder(), QDir(data).exists() ? data + "/" : exeDir + "/");

    // The run's temporary folder goes below the system's temporary folder;
    // point that at a folder of this test so that nothing is left behind.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", tmp.path().toLocal8Bit().constData(), 1);

    QString temp = suSessionTempFolder();
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");

    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(temp.endsWith('/'));
    QFileInfo info(temp);
    EXPECT_TRUE(info.isDir());
    QDir parent(temp);
    ASSERT_TRUE(parent.cdUp());
    EXPECT_EQ(parent.canonicalPath(), QDir(tmp.path()).canonicalPath());
    EXPECT_TRUE(QRegularExpression("^txr_temp[0-9]{1,6}$").match(QDir(temp).dirName()).hasMatch())
        << temp.toStdString();
    // Owner-only: other users cannot look into the run's files.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(suSessionTempFolder(), temp);  // the same folder for the whole run
}

}  // namespace
