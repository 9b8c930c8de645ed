// Closing and resizing the main window (see closing.h).
#include "mainwin/closing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResizeEvent>

#include <cmath>
#include <cstdlib>

#include "core/dblog.h"
#include "core/services.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"
#include "mainwin/workmode.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "ui/geometry.h"
#include "ui/subclass.h"
#include "views/foldertree.h"
#include "views/resultpanes.h"

bool OtherCopyRunning = false;

namespace {

// Removes one entry that is a file or a link (never what a link points to).
void removeFileOrLink(const QFileInfo& entry) {
    if (entry.isSymLink() || !entry.isDir()) QFile::remove(entry.absoluteFilePath());
}

// The entries of a folder, links themselves and hidden ones included.
QFileInfoList entriesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Twips of a pixel length, to the nearest whole twip.
int32_t wholeTwips(double twipsPerPixel, int pixels) {
    return static_cast<int32_t>(std::lround(pixels * twipsPerPixel));
}

}  // namespace

void mwRemoveTempFolder(const QString& folder) {
    const QString own = suSessionTempFolder();
    if (folder.isEmpty() || own.isEmpty()) return;
    if (QDir::cleanPath(folder) != QDir::cleanPath(own)) return;
    const QFileInfo root(QDir::cleanPath(folder));
    if (root.isSymLink() || !root.isDir()) return;
    // 1. The files (and links) of the folder.
    for (const QFileInfo& e : entriesOf(root.absoluteFilePath()))
        removeFileOrLink(e);
    // 2. Each subfolder's files, then the subfolder (it stays when it holds
    // folders).
    for (const QFileInfo& e : entriesOf(root.absoluteFilePath())) {
        if (e.isSymLink() || !e.isDir()) continue;
        for (const QFileInfo& inner : entriesOf(e.absoluteFilePath()))
            removeFileOrLink(inner);
        QDir().rmdir(e.absoluteFilePath());
    }
    // 3. The folder itself.
    QDir().rmdir(root.absoluteFilePath());
}

void MainForm::SetFormSizeToINI() {
    const int16_t state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // 1. A remembered minimised state stays until the program ends.
    if (ProgramOptions.winstate != 1) ProgramOptions.winstate = state;
    // 2. Only the normal window gives the geometry.
    if (state != 0) return;
    const QRect g = geometry();
    const double tx = TwipsPerPixelX;
    const double ty = TwipsPerPixelY;
    ProgramOptions.h = wholeTwips(ty, g.height());
    ProgramOptions.w = wholeTwips(tx, g.width());
    ProgramOptions.x = wholeTwips(tx, g.x());
    ProgramOptions.y = wholeTwips(ty, g.y());
}

bool MainForm::Form_QueryUnload(bool cancel) {
    // 1, 2.
    SetFormSizeToINI();
    QString program = suProgramFolder();
    while (program.endsWith(QLatin1Char('/')) && program.size() > 1) program.chop(1);
    if (!program.isEmpty()) QDir::setCurrent(program);
    // 3.
    // 4, 5. A refusal keeps the window open with the database as it is.
    if (cancel || !neSaveAll() || !neCloseDB()) {
        closing_ = false;
        return true;
    }
    // 6.
    mainWinHooks().saveOptions();
    // 7.
    adTreeClear();
    // 8. From here on each step runs whatever the one before did.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    // 9.
    step([] { mainWinHooks().netDone(); });
    // 10.
    step([this] {
        sysWheelUnhook(&BackPic);
        sysWheelClearRoute(kWheelMainFormArea);
    });
    // 11. The web views keep no window procedure of their own here: a
    // handle in their Tag only gets the routine's answer back.
    step([this] {
        for (Control* view : {static_cast<Control*>(&RootWB), static_cast<Control*>(&TreeWB)}) {
            const int32_t handle = static_cast<int32_t>(std::atol(view->Tag.c_str()));
            if (handle != 0) sysSetWndProc(handle, 0);
        }
    });
    // 12.
    if (!OtherCopyRunning) step([] { mwRemoveTempFolder(suSessionTempFolder()); });
    // 13, 14.
    step([] { mainWinHooks().saveSpellDictionary(); });
    step([] { mwUnloadAllForms(); });
    // 15.
    hide();
    // 16, 17.
    step([] { txtDebugLogClose(); });
    mainWinHooks().quit();
    return true;
}

void MainForm::CloseSoftware() {
    if (closing_) return;
    closing_ = true;
    // A refusal clears the flag again for the next try.
    Form_QueryUnload(false);
}

void MainForm::Form_Resize() {
    // 1, 2.
    ++ResizeCount;
    if (isMinimized()) return;
    // 3.
    const bool skip = !isVisible() || NoDatabaseOpen || ImportSourceOpen;
    if (!skip) {
        int16_t noSkip = 0;
        frArrangeMain(noSkip);
    }
    // 4. The first event (the window first shown) never records.
    if (ResizeCount > 1 && !skip) SetFormSizeToINI();
}

void MainForm::DoFormResize() { Form_Resize(); }
