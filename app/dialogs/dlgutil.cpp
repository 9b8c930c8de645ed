// Small shared routines of the dialogs.
#include "dialogs/dlgutil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTime>
#include <QWidget>

#include <algorithm>

#include "actions/timertick.h"
#include "core/fileopen.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/targets.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "ui/elframe.h"

// Holds helpers the dialogs share: the password change, focus and centring, list keys, growing
// arrays and trigger texts. They hardly depend on each other. The shared state is this flag and
// BackgroundTimerRunning, either of which makes suSetFocus do nothing. The array helpers keep
// spare entries past the count, so array size and count differ on purpose.
bool SuppressFocus = false;

// Each step can end the sequence: {} means keep the old password, while {true, ""} means remove
// it. Callers must therefore test changed before they use password.
NewPasswordResult suAskNewPassword(const std::string& oldStored, bool skipOldCheck) {
    auto& ask = dialogTargets().inputBox;
    if (!oldStored.empty() && !skipOldCheck) {
        std::optional<std::string> old = ask(txtGet(710, 0), {}, true);
        if (!old) return {};
        if (!nePasswordMatches(oldStored, *old)) {
            suMsgBox(txtGet(730, 0), vbExclamation);
            return {};
        }
    }
    std::optional<std::string> first = ask(txtGet(690, 0), {}, true);
    if (!first) return {};
    // An empty new password is accepted at once, without asking for the repetition.
    if (first->empty()) return {true, {}};
    std::optional<std::string> second = ask(txtGet(700, 0), {}, true);
    if (!second) return {};
    // Case does not count: "Abc" repeated as "aBC" matches, and both give "abc".
    if (codecLower(*first) != codecLower(*second)) {
        suMsgBox(txtGet(720, 0), vbExclamation);
        return {};
    }
    return {true, codecLower(*first)};
}

void suSetFocus(QWidget* control) {
    // A timer action running in the background leaves the focus alone.
    if (SuppressFocus || BackgroundTimerRunning != 0 || !control) return;
    if (control->isVisible() && control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
}

void suCenterOnMainWindow(QWidget& window, const QWidget* mainWindow) {
    if (!mainWindow) return;
    // Uses the frames, title bars included. A 400 wide window over a 1000 wide main window at left
    // 100 goes to 100 + 600 / 2 = 400.
    const QRect m = mainWindow->frameGeometry();
    window.move(m.left() + (m.width() - window.frameGeometry().width()) / 2,
                m.top() + (m.height() - window.frameGeometry().height()) / 2);
}

int32_t suKeyNumber(const std::string& key) {
    if (key.size() <= 4) return 0;
    return vbCLng(ccVal(key.substr(4), 0));
}

double suNotNegative(double value) { return value < 0 ? 0 : value; }

// The result is 0..255 for negative input too: -1 gives 255.
int16_t suLowByte(int32_t value) { return static_cast<int16_t>(value & 255); }

// Makes room before writing, so the index count is valid at the write. The first 21 entries last
// until count is 19, when 20 < 21 holds and the array grows to 19 + 16 = 35 entries.
void suIntListAdd(IntList& list, int32_t value) {
    if (!list.allocated) {
        list.allocated = true;
        list.count = 0;
        list.items.assign(21, 0);
    } else if (static_cast<int32_t>(list.items.size()) - 1 < list.count + 2) {
        list.items.resize(static_cast<size_t>(list.count) + 16, 0);
    }
    list.items[static_cast<size_t>(list.count)] = value;
    ++list.count;
}

std::string suActionLine(const std::string& key) { return neActionLine(key, {}, {}, {}, {}); }

void suSetRecordListSize(RecordRec& record, int32_t n) {
    // Clamped before the cast because fieldCount has 16 bits. A negative n gives a count of 0 and
    // still leaves 3 entries.
    n = std::clamp(n, 0, 32767);
    record.fieldCount = static_cast<int16_t>(n);
    record.fieldIds.resize(static_cast<size_t>(n) + 3);
    record.texts.resize(static_cast<size_t>(n) + 3);
}

void suGrowFolderRecordIds(FolderRec& folder, int32_t n) {
    folder.recordIds.resize(static_cast<size_t>(std::max(n, 0)) + 6);
}

void suSetControlBorder(QWidget& control, int16_t style) { uiSetElementBorder(control, style); }

bool suOpenFileChecked(QFile& file, const QString& path, bool forReading,
                       const std::string& callerLabel) {
    file.setFileName(path);
    return suOpenFileChecked(file, forReading, callerLabel);
}

std::string dlgFreshTriggerText(const std::string& previous) {
    // The time is read once, so only the random number can change between rounds. At 01:00:05 with
    // 0.25 drawn the text is "3605.000000", "0.250000" and "5" joined together.
    const QTime now = QTime::currentTime();
    std::string t;
    do {
        t = std::to_string(now.msecsSinceStartOfDay() / 1000.0) +
            std::to_string(QRandomGenerator::global()->generateDouble()) + std::to_string(now.second());
    } while (t == previous);
    return t;
}
