// The wizard, print, code-editor placing and New Database launchers.
#include "dialogs/launchers.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/targets.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/nethooks.h"
#include "ui/geometry.h"

WizardOpenPosRec WizardOpenPos;
std::string GroupTotalsParSS;
bool ActivateMainFlag = false;
bool NewDbWizardFlag = false;
VarFrame PrintJobVars;
RecordRec PrintJobRecord;

namespace {

constexpr int32_t kLauncherNestStep = 400;
constexpr int32_t kMaxFormsForWizard = 255;

// Rounds to the nearest whole number, halves away from zero, so 2.5 becomes 3. The result is cut
// to 16 bits, so the texts passed in must hold numbers within that range.
int16_t number(const std::string& text) { return static_cast<int16_t>(std::lround(ccVal(text))); }

QRect screenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

bool wizardLevel = false;  // a wizard window is shown

}  // namespace

bool netLocalOnly(bool quiet) {
    if (netHooks().netMode() == kNetLocal) return true;
    if (!quiet) suMsgBox(txtGet(1850, 2));
    return false;
}

WizardExchangeRec WizardExchange;

// The checks run before any state changes, so a refusal leaves WizardOpenPos and wizardLevel as
// they were. The local-mode check comes first, and when it fails the rights are not asked for, so
// the user gets one message.
bool suShowWizard(int16_t type, const std::string& param, const std::string& tag) {
    if ((type == 1 || type == 3 || type == 8) && !netLocalOnly()) return false;
    if ((type == 1 || type == 3 || type == 4 || type == 8 || type == 9) && !neIsAdmin(true))
        return false;
    if (type == 4 && Head.formCount >= kMaxFormsForWizard) {
        suMsgBox(txtGet(810, 0) + "256" + txtGet(810, 1), vbCritical);
        return false;
    }
    WizardRequest r;
    r.type = type;
    r.param = param;
    r.tag = tag;
    r.nested = wizardLevel;
    // The texts are also handed on unchanged in param and tag; these branches add the typed value
    // that some types take from them.
    if (type == 13) {
        r.psParSS = param;
        r.psFieldI = number(tag);
    } else if (type == 15) {
        r.tsGroupI = number(param);
    } else if (type == 7 || type == 8) {
        r.toGroupNowI = number(tag);
    } else if (type == 19) {
        r.psSourceTypeI = number(param);
    }
    // A left of 0 means no position is known yet. After the first wizard closes, the stored place
    // is its own minus 400, so adding the step again gives the same spot. For a first wizard at
    // 4500, 4100 is kept, the next opens at 4500, and one nested in an open wizard at 4900.
    if (WizardOpenPos.left != 0) {
        WizardOpenPos.left += kLauncherNestStep;
        WizardOpenPos.top += kLauncherNestStep;
    } else {
        const WindowPlace main = dialogTargets().mainWindowPlace();
        const auto [w, h] = dialogTargets().wizardSize();
        // Worked in twips: with 15 twips per pixel, a main window at 100 and 800 wide, and a
        // wizard 6000 wide, left is 1500 + (12000 - 6000) / 2 = 4500.
        WizardOpenPos.left = static_cast<int32_t>(
            std::lround(main.left * TwipsPerPixel + (main.width * TwipsPerPixel - w) / 2.0));
        WizardOpenPos.top = static_cast<int32_t>(
            std::lround(main.top * TwipsPerPixel + (main.height * TwipsPerPixel - h) / 2.0));
    }
    r.left = WizardOpenPos.left;
    r.top = WizardOpenPos.top;
    // The outermost call alone clears the flag, so closing a nested wizard does not make the one
    // still open look finished.
    const bool outer = !wizardLevel;
    wizardLevel = true;
    const WizardAnswer a = dialogTargets().showWizard(r);
    if (outer) wizardLevel = false;
    WizardOpenPos.left -= kLauncherNestStep;
    WizardOpenPos.top -= kLauncherNestStep;
    // Position and level are already restored here, so the template wizard and the repeated export
    // open in the same place as this one did. Both No and Cancel end the export, as does leaving
    // the template wizard unfinished.
    if (type == 7 && a.noTemplates) {
        const std::string ask = glMsgArg(txtGet(3600, 3), txtGet(3650, r.toGroupNowI));
        if (suMsgBox(ask, vbYesNoCancel + vbQuestion) != vbYes) return false;
        if (!suShowWizard(8, std::to_string(a.exportFormId), std::to_string(r.toGroupNowI)))
            return false;
        return suShowWizard(type, param, tag);
    }
    return !a.cancelled;
}

void suShowPrintWindow(const VarFrame& frame, const RecordRec& record,
                       const std::string& recordSet, int32_t templateId, int32_t autoPrint) {
    // The copies are made before the printer check, so both globals change even when nothing is
    // printed.
    PrintJobVars = frame;
    PrintJobRecord = record;
    if (!dialogTargets().printerAvailable()) {
        suMsgBox(txtGet(1567, 1), vbExclamation);
        return;
    }
    const PrintRequest request{recordSet, templateId, autoPrint};
    if (autoPrint != 0) {
        dialogTargets().printWindow(request, false);
        return;
    }
    dialogTargets().flushFieldChanges();
    dialogTargets().printWindow(request, true);
}

void suPlaceBesideCodeEditor(QWidget& window) {
    const QRect screen = screenArea();
    const WindowPlace editor = dialogTargets().codeEditorPlace();
    const int w = window.frameGeometry().width();
    const int h = window.frameGeometry().height();
    if (!editor.visible) {
        window.move(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2);
        return;
    }
    int x = editor.left + editor.width;
    int y = editor.top;
    // With an editor at top 300 and 400 high, a window 600 high and a screen of 768, 300 + 600 is
    // too low, so y becomes 300 + 400 - 600 = 100.
    if (y + h > screen.height()) y = editor.top + editor.height - h;
    // When there is no room on the right, the window may cover part of the editor: x 900 and width
    // 300 on a 1024 screen give x 724.
    if (x + w > screen.width()) x = screen.width() - w;
    window.move(x, y);
}

bool suNewDatabase() {
    if (!netLocalOnly()) return false;
    // With no database open the old path counts as empty, so a newly opened one differs from it
    // whatever DbPath still held.
    const QString before = NoDatabaseOpen ? QString() : DbPath;
    dialogTargets().showWelcome("new");
    // The Welcome window opens the database it made in place of the one
    // open before (if any); cancelled or failed, the session is unchanged.
    return !NoDatabaseOpen && DbPath != before;
}
