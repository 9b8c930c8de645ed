// The password question (see credask.h).
#include "dialogs/credask.h"

#include <QApplication>
#include <QCloseEvent>

#include "core/textable.h"
#include "dialogs/product.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// Window size and the controls' places, twips.
constexpr int kCredFormW = 5400, kCredFormH = 2100;
constexpr int kCredButtonW = 1200, kCredButtonH = 375;
constexpr int16_t kCredAskTexts = 1769;

}  // namespace

// Builds the window once at a fixed size; the prompt is filled in later by suAskCredential. The
// buttons are placed from the right edge: Cancel starts at 5400 - 120 - 1200 = 4080 and OK at 5400
// - 240 - 2400 = 2760, which leaves 120 twips between them. OK, Cancel and Enter only set
// Confirmed and hide the window, so its controls can still be read afterwards.
CredAskForm::CredAskForm() {
    setObjectName(QStringLiteral("CredAskForm"));
    setFixedSize(uiTwipsToPx(kCredFormW), uiTwipsToPx(kCredFormH));
    PromptLab.setObjectName(QStringLiteral("PromptLab"));
    PassText.setObjectName(QStringLiteral("PassText"));
    RememberCheck.setObjectName(QStringLiteral("RememberCheck"));
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    PromptLab.Move(120, 120, kCredFormW - 240, 540);
    PromptLab.setWordWrap(true);
    PassText.Move(120, 720, kCredFormW - 240, 330);
    PassText.SetPasswordChar("*");
    RememberCheck.Move(120, 1140, kCredFormW - 240, 300);
    OkButt.Move(kCredFormW - 240 - 2 * kCredButtonW, kCredFormH - kCredButtonH - 120, kCredButtonW, kCredButtonH);
    CancelButt.Move(kCredFormW - 120 - kCredButtonW, kCredFormH - kCredButtonH - 120, kCredButtonW, kCredButtonH);
    OkButt.SetCaption(txtGetOr(3, 0, "OK"));
    CancelButt.SetCaption(txtGetOr(4, 0, "Cancel"));
    RememberCheck.SetCaption(txtGet(kCredAskTexts, 2));
    setWindowTitle(uiToWidget(txtGet(kCredAskTexts, 0) + " - " + suProductTitle()));
    setWindowIcon(QApplication::windowIcon());
    OkButt.setDefault(true);
    connect(&OkButt, &CommandButton::Click, this, [this] {
        Confirmed = true;
        hide();
    });
    connect(&CancelButt, &CommandButton::Click, this, [this] { reject(); });
    // Enter in the password box does the same as OK. Should the default button react to the same
    // key as well, the second run changes nothing.
    connect(&PassText, &QLineEdit::returnPressed, this, [this] {
        Confirmed = true;
        hide();
    });
}

void CredAskForm::closeEvent(QCloseEvent* event) {
    // The close box counts as Cancel.
    event->ignore();
    reject();
}

// Replaces QDialog's own reject, so Cancel, the close box and Escape all end here. Confirmed, not
// the dialog's result code, holds the outcome.
void CredAskForm::reject() {
    Confirmed = false;
    hide();
}

// Each question gets a new window, so no password or tick carries over from the last one. An empty
// password confirmed with OK is still an answer, with "" in it; nullopt means cancelled.
std::optional<CredAnswer> suAskCredential(const CredQuestion& question) {
    CredAskForm form;
    form.PromptLab.SetCaption(question.prompt);
    uiShowModal(form);
    if (!form.Confirmed) return std::nullopt;
    return CredAnswer{form.PassText.Text(), form.RememberCheck.Value() == 1};
}

void dlgInstallCredAsk() { credHooks().ask = suAskCredential; }
