// The open and save file dialogs.
#include "dialogs/filedialogs.h"

#include <QFileInfo>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/dialogs.h"

// Set on both ways out of suSaveFileDialog that give "cancel", and cleared only when a name is
// returned. suOpenFileDialog leaves it alone.
bool SaveDialogCancelled = false;

std::string dlgFileDialogTitle(const std::string& title) {
    return title.size() > 1 ? title : txtGet(1066, 2);
}

std::string suOpenFileDialog(const std::string& filter, const std::string& title, bool multiSelect,
                             const std::string& initialName) {
    std::optional<std::string> chosen =
        uiOpenFileDialog(filter, dlgFileDialogTitle(title), initialName, multiSelect);
    // No result and an empty path are treated alike, so callers have just the one word to test.
    return chosen && !chosen->empty() ? *chosen : "cancel";
}

std::string suSaveFileDialog(const std::string& filter, const std::string& title,
                             const std::string& initialName, bool allowOverwrite) {
    // Lives outside the loop: after a No it holds the refused path, and the next round starts from
    // there instead of from initialName.
    std::string name = initialName;
    for (;;) {
        // The dialog itself never asks: the question below is the one asked.
        std::optional<std::string> chosen =
            uiSaveFileDialog(filter, dlgFileDialogTitle(title), name, false);
        if (!chosen || chosen->empty()) {
            SaveDialogCancelled = true;
            return "cancel";
        }
        name = *chosen;
        // The question is put only for a file that exists now; a new name is accepted at once.
        if (!allowOverwrite && QFileInfo::exists(QString::fromStdString(name))) {
            const int answer = suMsgBox(glMsgArg(txtGet(515, 0), name), vbYesNoCancel | vbQuestion);
            if (answer == vbNo) continue;
            if (answer == vbCancel) {
                SaveDialogCancelled = true;
                return "cancel";
            }
        }
        SaveDialogCancelled = false;
        return name;
    }
}
