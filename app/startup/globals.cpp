// Process-wide set-up of the run and the run's folders.
#include "startup/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "actions/variables.h"
#include "core/codec.h"
#include "core/keptfolders.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "dialogs/product.h"
#include "dialogs/rights.h"
#include "persist/model.h"
#include "ui/geometry.h"

// Holds the run's shared paths and sizes, and answers the lower layers' questions about folders.
// suInstallFolders registers a StartupFolders object whose methods forward to AppFolder and the
// two suStart functions, and these keep the paths they work out in SessionPaths for later calls.
// AppFolder has to be set before the user data folder is first asked for, because the starting
// files are copied from below it.
SessionPathsRec SessionPaths;
QString AppFolder;
std::string EditionFolderName;
std::string DbFileFilter;
LayoutSizesRec LayoutSizes;

namespace {

class StartupFolders final : public FolderService {
public:
    QString programFolder() override { return AppFolder; }
    QString userDataFolder() override { return suStartUserDataFolder(); }
    QString sessionTempFolder() override { return suStartTempFolder(); }
};

bool gFolderReported = false;

}  // namespace

// Replaces whatever folder service is registered, so a call after suInstallFolders undoes that
// registration until it is made again.
void suFindAppFolder() {
    // The built-in service knows where the data folder is (build tree or
    // installation); start-up keeps that as its program folder.
    setFolderService(nullptr);
    AppFolder = suProgramFolder();
}

void suInitGlobals() {
    // An AppFolder that is already set is kept, which also leaves the registered folder service
    // alone.
    if (AppFolder.isEmpty()) suFindAppFolder();
    GroupList = {};
    // Pixels to twips: at 15 twips a pixel, 22 becomes 330. The products must stay within int16_t.
    LayoutSizes.size22 = static_cast<int16_t>(22 * TwipsPerPixelY);
    LayoutSizes.size40 = static_cast<int16_t>(40 * TwipsPerPixelY);
    LayoutSizes.size44 = static_cast<int16_t>(44 * TwipsPerPixelY);
    EditionFolderName = "KZM_VN/";
    DbFileFilter = suDbFileFilter();
    suInitRights();
    // The action engine keeps the system variables with their keys.
    bbInitSystemVarTable();
}

QString suStartUserDataFolder() {
    SessionPaths.productTitle = suProductTitle();
    if (SessionPaths.userDataFolder.isEmpty()) {
        const QString base = sysSpecialFolder(kFolderAppData);
        // The cached path stays empty here, so the next call looks for the data home again.
        if (base.isEmpty()) return {};
        // The + 1 skips the label's first character: "#12" would give a folder name ending in "
        // 12".
        SessionPaths.userDataFolder = base + codecToQString(SessionPaths.productTitle) +
                                      QStringLiteral(" ") + QString::fromLatin1(kBuildLabel + 1) +
                                      QStringLiteral("/");
    }
    const QString folder = SessionPaths.userDataFolder;
    const QString defaults = AppFolder + QStringLiteral("Data/options.ini");
    if (QDir(folder).exists()) {
        if (!QFileInfo::exists(folder + QStringLiteral("options.ini")))
            QFile::copy(defaults, folder + QStringLiteral("options.ini"));
        return folder;
    }
    if (!QDir().mkpath(folder)) {
        // The path stays cached after a failure, so every later call tries mkpath again, but the
        // message appears once per process.
        if (!gFolderReported) {
            gFolderReported = true;
            suMsgBox("The folder for your settings could not be made: " + glPathText(folder) +
                         ". The program runs with its default settings.",
                     vbExclamation);
        }
        return {};
    }
    // Reached only when the folder has just been made, so a sample database the user deletes later
    // does not come back. A failed copy is ignored.
    QFile::copy(defaults, folder + QStringLiteral("options.ini"));
    const QString dbs = AppFolder + codecToQString(EditionFolderName);
    for (const char* name : {"example.zqd", "demo.zqd", "templates.dat"})
        QFile::copy(dbs + QString::fromLatin1(name), folder + QString::fromLatin1(name));
    return folder;
}

QString suStartTempFolder() {
    if (!SessionPaths.tempFolder.isEmpty()) return SessionPaths.tempFolder;
    QDir base(QDir::tempPath());
    // mkdir fails on an existing name, so a folder of another run is never
    // taken over.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Gives 0 to 999999; a name already taken costs one of the 1000 attempts.
        const int32_t n = static_cast<int32_t>(QRandomGenerator::global()->bounded(1000000));
        const QString name = QStringLiteral("txr_temp") + QString::number(n);
        if (QFileInfo::exists(base.filePath(name))) continue;
        if (base.mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            SessionPaths.tempNumber = n;
            SessionPaths.tempFolder = base.filePath(name) + QStringLiteral("/");
            break;
        }
    }
    // Still empty if every attempt failed; the next call then starts over.
    return SessionPaths.tempFolder;
}

void suInstallFolders() {
    // Static because the service is registered by address and must outlive this call.
    static StartupFolders folders;
    setFolderService(&folders);
    KeptFolderHooks& kept = keptFolderHooks();
    // "<data home>/<product title>/": the user data folder's name without
    // the build.
    kept.lasting = []() -> QString {
        const QString base = sysSpecialFolder(kFolderAppData);
        if (base.isEmpty()) return {};
        const QString folder = base + codecToQString(suProductTitle()) + QStringLiteral("/");
        // mkpath also succeeds when the folder already exists.
        return QDir().mkpath(folder) ? folder : QString();
    };
    // "<data home>/<product title> <build>/" of every build, the most
    // recently changed first.
    kept.earlier = []() -> QStringList {
        const QString base = sysSpecialFolder(kFolderAppData);
        if (base.isEmpty()) return {};
        // The trailing space keeps out the lasting folder, whose name is the title alone.
        const QString prefix = codecToQString(suProductTitle()) + QStringLiteral(" ");
        QFileInfoList found;
        for (const QFileInfo& info : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time))
            if (info.fileName().startsWith(prefix) && !info.isSymLink()) found.push_back(info);
        QStringList folders;
        for (const QFileInfo& info : found) folders.push_back(info.absoluteFilePath() + QStringLiteral("/"));
        return folders;
    };
}

std::string edHook(const std::string&) { return {}; }

std::string edHookWithArg(const std::string&, const std::string&) { return {}; }
