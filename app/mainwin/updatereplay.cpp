// The Update command: replaying an update package (see updatereplay.h).
#include "mainwin/updatereplay.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "core/counted.h"
#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "persist/access.h"
#include "persist/model.h"
#include "views/captions.h"

namespace {

constexpr char kButtonStep[] = "import_butt";

// Keeps the import source open until closed, closing it when the replay
// leaves early.
class SourceGuard {
public:
    SourceGuard() = default;
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
    ~SourceGuard() { close(); }
    void opened() { open_ = true; }
    void close() {
        if (!open_) return;
        open_ = false;
        dialogTargets().ieCloseSource();
    }

private:
    bool open_ = false;
};

// The replay switch of the recorded steps, on for as long as it lives.
class ReplaySwitch {
public:
    ReplaySwitch() {
        UpdateRecorder.replaying = true;
        UpdateRecorder.position = 0;
    }
    ReplaySwitch(const ReplaySwitch&) = delete;
    ReplaySwitch& operator=(const ReplaySwitch&) = delete;
    ~ReplaySwitch() { UpdateRecorder.replaying = false; }
};

// The step at the replay position, or nullptr past the last one.
const UpdateStep* stepNow() {
    const int32_t at = UpdateRecorder.position;
    if (at < 0 || static_cast<size_t>(at) >= UpdateRecorder.steps.size()) return nullptr;
    return &UpdateRecorder.steps[static_cast<size_t>(at)];
}

// Presses the recorded buttons one after the other; true when every step
// was replayed.
bool replaySteps(int32_t& pressed) {
    DialogTargets& t = dialogTargets();
    t.EmulateImportButtClick(0);
    for (;;) {
        // A dialog that met an answer of another kind stopped the replay and
        // said so: pressing on would let the dialogs ask the user instead.
        if (!UpdateRecorder.replaying) return false;
        const UpdateStep* step = stepNow();
        if (!step) return true;
        const std::optional<int16_t> button =
            step->kind == kButtonStep ? vbCIntChecked(ccVal(step->value)) : std::nullopt;
        if (!button) {
            UpdateRecorder.replaying = false;
            suMsgBox(glMsgArg(txtGet(2858, 3), step->caption), vbExclamation);
            return false;
        }
        ++UpdateRecorder.position;
        t.EmulateImportButtClick(*button);
        ++pressed;
    }
}

// Whether a package's stored steps hold as many steps as they announce:
// the count in field 1, then four fields a step (Chr(5) between fields).
bool contentWhole(const std::string& content) {
    const std::vector<std::string> fields = txtSplit(txtDecode(content), std::string(1, '\x05'));
    if (fields.size() < 2) return false;
    const double count = ccVal(fields[1]);
    if (count < 0) return false;
    return count == 0 || static_cast<double>(fields.size()) >= count * 4 + 2;
}

}  // namespace

bool mwUpdateReplayAvailable() {
    const DialogTargets& t = dialogTargets();
    return t.ieOpenSource && t.ieCloseSource && t.ieUpdateParse && t.setImportDBText &&
           t.EmulateImportButtClick && t.txrImportOnClose;
}

void mwReplayUpdatePackage() {
    if (!mwUpdateReplayAvailable()) return;
    if (!neIsAdmin(true) || !netLocalOnly()) return;
    const std::string path = suOpenFileDialog(suDbFileFilter(), txtGet(2855, 2), false, "");
    if (path == "cancel") return;
    const std::string present = ParGet(Head.props, "update_ver");

    DialogTargets& t = dialogTargets();
    SourceGuard source;
    // A file that cannot be read is named as the package it was meant to be.
    UpdateRecorder.openingPackage = true;
    const bool opened = t.ieOpenSource(QString::fromStdString(path));
    UpdateRecorder.openingPackage = false;
    if (!opened) {
        frSetCaption();
        return;
    }
    source.opened();
    // While the source is open Head is the package's head.
    const std::string package = Head.props;
    if (ParGetNum(package, "update_is") != 1) {
        suMsgBox(txtGet(2858, 0), vbExclamation);
        return;
    }
    if (ParGetNum(package, "update_from_ver") == 1) {
        const std::string required = ParGet(package, "update_from_ver_val");
        if (required != present) {
            suMsgBox(glMsgArg(txtGet(2858, 1), required) + " " + present, vbExclamation);
            return;
        }
    }
    if (suMsgBox(glMsgArg(txtGet(2858, 2), ParGet(package, "update_title")), vbYesNoCancel | vbQuestion) != vbYes)
        return;
    std::optional<std::string> target;
    if (ParGetNum(package, "update_to_ver") == 1) target = ParGet(package, "update_to_ver_val");
    // A damaged content is not a package: nothing of it is replayed.
    const std::string content = ParGet(package, "update_content");
    if (!contentWhole(content)) {
        suMsgBox(txtGet(2858, 0), vbExclamation);
        return;
    }
    t.ieUpdateParse(content);
    source.close();

    t.setImportDBText(path);
    int32_t pressed = 0;
    bool whole = false;
    {
        ReplaySwitch replay;
        whole = replaySteps(pressed);
        if (whole) t.txrImportOnClose();
    }
    if (!whole) return;
    suMsgBox(glMsgCount(txtGet(2859, 0), pressed), vbInformation);
    if (target) {
        ParSet(Head.props, "update_ver", *target);
        suMsgBox(glMsgArg(txtGet(2859, 1), *target), vbInformation);
    }
    frSetCaption();
}
