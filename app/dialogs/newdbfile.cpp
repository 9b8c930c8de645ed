// Making a new database file (see newdbfile.h).
#include "dialogs/newdbfile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "core/codec.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/dbopen.h"

// Creates a database file by copying the starter file to a temporary neighbour and renaming that
// onto the target. Refusals and failures are each reported to the user before false is returned.
QString suStarterDatabasePath() { return suProgramFolder() + QStringLiteral("KZM_VN/empty.zqd"); }

bool suCopyStarterDatabase(const QString& target) {
    // The open database or a file another program holds is never replaced.
    const bool isOpen =
        !DbPath.isEmpty() && QFileInfo(DbPath).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    if (target.isEmpty() || isOpen || neFileInUse(target)) {
        suMsgBox(glMsgArg(txtGet(509, 1), glPathText(target)), vbExclamation);
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path to(target.toStdString());
    // A neighbour in the same folder keeps the rename within one file system.
    const fs::path temp = to.parent_path() / (to.filename().string() + ".new");
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);  // the documents folder may not exist yet
    // QFile::copy does not overwrite, so a leftover temporary file would make the copy fail.
    fs::remove(temp, ec);
    ec.clear();
    const bool copied = QFile::copy(suStarterDatabasePath(), QString::fromStdString(temp.string()));
    if (copied) {
        // The copy takes over the starter's permissions; a read-only starter would otherwise give
        // a read-only database.
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        fs::rename(temp, to, ec);
    }
    if (!copied || ec) {
        fs::remove(temp, ec);
        suMsgBox(glMsgArg(txtGet(523, 0), glPathText(target)), vbExclamation);
        return false;
    }
    return true;
}
