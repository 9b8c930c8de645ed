// kzm-mkdata: writes the data files the program ships into a program data
// folder: the default icons and the sample picture that new databases take
// in, the icon picker's library of small icons, and the databases of the
// folder KZM_VN: the starter database ex.kzm (its tool bar goes to every
// new database), the empty template empty.zqd,
// the wizards' template database templates.dat, the demo database
// demo.zqd and the welcome wizard's example database example.zqd (the same
// bureau). Run at build time; any message the program would show while
// building them fails the run.
//
//   kzm-mkdata <program data folder>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "core/services.h"
#include "starter.h"
#include "strovane.h"
#ifdef KZM_MKDATA_SHEETS
#include "sheets/install.h"
#endif
#ifdef KZM_MKDATA_REPORTS
#include "reports/install.h"
#endif

namespace {

// The program's folders while the files are made: the target folder as the
// program folder, everything else in a temporary folder.
class ToolFolders final : public FolderService {
public:
    explicit ToolFolders(QString root) : root_(std::move(root)) {}
    QString programFolder() override { return root_; }
    QString userDataFolder() override { return tmp_.path() + "/"; }
    QString sessionTempFolder() override { return tmp_.path() + "/"; }

private:
    QString root_;
    QTemporaryDir tmp_;
};

// Prints every message and counts it; answers with the default button.
class ToolMessages final : public MessageBoxService {
public:
    int msgBox(const std::string& text, int buttons, const std::string& title, bool) override {
        std::fprintf(stderr, "kzm-mkdata: message: %s %s\n", title.c_str(), text.c_str());
        ++count;
        return strovaneDefaultAnswer(buttons);
    }
    int count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kzm-mkdata <program data folder>\n");
        return 2;
    }
    QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    if (!QDir().mkpath(root + "KZM_VN")) {
        std::fprintf(stderr, "kzm-mkdata: cannot make %s\n", argv[1]);
        return 1;
    }
    ToolFolders folders(root);
    setFolderService(&folders);
    ToolMessages messages;
    setMessageBoxService(&messages);
#ifdef KZM_MKDATA_SHEETS
    // New queries get the program's own result sheet (columns, widths and
    // selection colours), as in a database the program creates.
    tsInstallHooks();
#endif
#ifdef KZM_MKDATA_REPORTS
    // New databases get the report tables the program makes.
    repInstallHooks();
#endif

    bool ok = starter::writeDefaultPictures(root);
    ok = starter::writeFormIcons(root) && ok;
    ok = starter::writeIconLibrary(root) && ok;
    if (!ok) std::fprintf(stderr, "kzm-mkdata: the default pictures could not be written\n");
    if (!starter::writeSplashPicture(root)) {
        std::fprintf(stderr, "kzm-mkdata: the splash picture could not be written\n");
        ok = false;
    }
    if (!starter::writeWelcomePictures(root)) {
        std::fprintf(stderr, "kzm-mkdata: the Welcome window's pictures could not be written\n");
        ok = false;
    }
    if (!starter::writeDesignerPictures(root)) {
        std::fprintf(stderr, "kzm-mkdata: the form designer's pictures could not be written\n");
        ok = false;
    }
    if (!starter::writeQueryPictures(root)) {
        std::fprintf(stderr, "kzm-mkdata: the query and chart wizards' pictures could not be written\n");
        ok = false;
    }
    if (!starter::writeWizardPictures(root)) {
        std::fprintf(stderr, "kzm-mkdata: the wizard window's pictures could not be written\n");
        ok = false;
    }
    if (!starter::writeRtfBarPictures(root) || !starter::writeRecLinksPicture(root)) {
        std::fprintf(stderr, "kzm-mkdata: the tool bars' pictures could not be written\n");
        ok = false;
    }
    const QString dbs = root + "KZM_VN/";
    const struct {
        const char* name;
        bool (*make)(const QString&);
    } files[] = {{"ex.kzm", starter::makeStarterDatabase},
                 {"empty.zqd", starter::makeEmptyDatabase},
                 {"templates.dat", starter::makeTemplateDatabase},
                 {"demo.zqd", starter::makeDemoDatabase},
                 // The welcome wizard's example database: the demo's bureau.
                 {"example.zqd", starter::makeDemoDatabase}};
    for (const auto& f : files) {
        if (!f.make(dbs + f.name)) {
            std::fprintf(stderr, "kzm-mkdata: %s could not be made\n", f.name);
            ok = false;
        }
    }
    setMessageBoxService(nullptr);
    setFolderService(nullptr);
    return ok && messages.count == 0 ? 0 : 1;
}
