// The program's folders: routing to the registered folder service and the
// built-in folders used when none is registered.
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "core/services.h"

namespace {

FolderService* gFolders = nullptr;

QString withSlash(QString path) {
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

class BuiltInFolders final : public FolderService {
public:
    // The folder of the program's data (texts, icons, starter databases):
    // "share/kzm_vn" beside the executable's folder when it exists (an
    // installed program, or a build tree), otherwise the executable's own
    // folder. The data cannot sit directly beside the executable: its
    // folder "KZM_VN" would take the executable's name.
    QString programFolder() override {
        if (!QCoreApplication::instance()) return withSlash(QDir::currentPath());
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString data = QDir::cleanPath(exeDir + QStringLiteral("/../share/kzm_vn"));
        if (QDir(data).exists()) return withSlash(data);
        return withSlash(exeDir);
    }

    QString userDataFolder() override {
        if (userData_.isEmpty()) {
            QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            if (!path.isEmpty() && QDir().mkpath(path)) userData_ = withSlash(path);
        }
        return userData_;
    }

    QString sessionTempFolder() override {
        if (temp_.isEmpty()) {
            QDir base(QDir::tempPath());
            // mkdir fails on an existing folder, so a folder another run
            // already uses is never taken over.
            for (int attempt = 0; attempt < 1000; ++attempt) {
                QString name = QStringLiteral("txr_temp") +
                               QString::number(QRandomGenerator::global()->bounded(1000000));
                if (base.mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
                    temp_ = withSlash(base.filePath(name));
                    break;
                }
            }
        }
        return temp_;
    }

private:
    QString userData_;
    QString temp_;
};

BuiltInFolders& builtIn() {
    static BuiltInFolders folders;
    return folders;
}

FolderService& folders() { return gFolders ? *gFolders : builtIn(); }

}  // namespace

void setFolderService(FolderService* service) { gFolders = service; }

FolderService* folderService() { return gFolders; }

QString suProgramFolder() { return folders().programFolder(); }

QString suUserDataFolder() { return folders().userDataFolder(); }

QString suSessionTempFolder() { return folders().sessionTempFolder(); }
