// The message-box service around the presenter.
#include "dialogs/msgservice.h"

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/recorder.h"
#include "core/textable.h"
#include "core/uithread.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "strovane.h"
#include "ui/msgbox.h"

namespace {

// Answers message boxes for the program. Both public entries of DialogMessageBox lead to show,
// which tries a replayed answer first, then an automatic one, and only then a real box, and
// records what it did not replay. The box comes from the presenter given to the constructor or,
// without one, from this shared instance, made on first use.
UiMessageBox& presenter() {
    static UiMessageBox box;
    return box;
}

// The title of a box asked for without one: the program's title as start-up
// set it (the product title before).
std::string programTitle() { return AppTitle.empty() ? suProductTitle() : AppTitle; }

}  // namespace

int dlgAutoAnswer(int buttons, std::string* word) {
    int answer = vbCancel;
    // The low three bits hold the button set; icon and default-button flags lie above them.
    // vbYesNo with vbExclamation is 4 + 48 = 52, and 52 & 7 is 4 again, which answers No.
    switch (buttons & 7) {
    case vbYesNoCancel:
    case vbYesNo:
        answer = vbNo;
        break;
    case vbAbortRetryIgnore:
        answer = vbAbort;
        break;
    default:  // OK, OK/Cancel, Retry/Cancel
        answer = vbCancel;
        break;
    }
    if (word) *word = answer == vbNo ? "NO" : answer == vbAbort ? "ABORT" : "CANCEL";
    return answer;
}

DialogMessageBox::DialogMessageBox(MessageBoxService* presenter) : presenter_(presenter) {}

int DialogMessageBox::msgBox(const std::string& text, int buttons, const std::string& title,
                             bool insist) {
    return show(text, nullptr, buttons, title, insist);
}

int DialogMessageBox::msgBoxText(const QString& text, int buttons, const std::string& title,
                                 bool insist) {
    return show(codecFromQString(text), &text, buttons, title, insist);
}

int DialogMessageBox::show(const std::string& text, const QString* unicode, int buttons,
                           const std::string& title, bool insist) {
    // suMsgBox hands a box from another thread to the window's: one that
    // comes here from there went round it.
    if (!uiThreadCheck("the message box \"" + text + "\"")) return strovaneDefaultAnswer(buttons);
    // Comes before the suppression test, so a replayed answer also wins in a database that
    // silences its messages, and nothing is logged.
    if (ieUpdateReplay("msgbox")) return vbCLng(ccVal(ReplayAnswer, 0));

    const int32_t option = ParGetNum(Head.props, "nomessages");
    // With option 1 even an insisting box is silenced; with option 2 an insisting box is still
    // shown.
    bool suppressed = option == 1 || (option == 2 && !insist);
    if (NoDatabaseOpen) suppressed = false;

    int result = 0;
    if (suppressed) {
        std::string word;
        result = dlgAutoAnswer(buttons, &word);
        txtDbLog("Message: " + text + ". Autoreply: " + word, "msg_cancel");
        suShowLogWindow();
        if (frontHooks().beep) frontHooks().beep();
    } else {
        MessageBoxService& box = presenter_ ? *presenter_ : presenter();
        // The conditional yields a temporary string, which this const reference keeps alive until
        // the box has closed.
        const std::string& shownTitle = title.empty() ? programTitle() : title;
        result = unicode ? box.msgBoxText(*unicode, buttons, shownTitle, insist)
                         : box.msgBox(text, buttons, shownTitle, insist);
    }
    // Automatic answers are recorded like given ones, so a replay meets the same sequence of
    // boxes.
    ieUpdateRecord("msgbox", text, std::to_string(result));
    return result;
}

void dlgInstallMessageBox() {
    // Static because the registered pointer must stay valid after this function returns.
    static DialogMessageBox service;
    setMessageBoxService(&service);
}

void suNoMessagesNotice() {
    if (ParGetNum(Head.props, "nomessages") != 1) return;
    // Going through suMsgBox would silence this notice by the very option it announces.
    presenter().msgBox(txtGet(2806, 0), vbInformation, programTitle(), true);
}

void suShowLogWindow() { dialogTargets().showLogWindow(); }
