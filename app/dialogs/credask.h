// The password question: a small modal window that asks for a password that
// is not kept for this user (an export template's SMTP password, an FTP
// action's), with "Remember" to keep it (core/credstore.h). It answers
// credHooks().ask, which dlgInstallCredAsk registers.
#pragma once

#include <QDialog>

#include <optional>

#include "core/credstore.h"
#include "ui/controls.h"

class CredAskForm : public QDialog {
    Q_OBJECT
public:
    CredAskForm();

    Label PromptLab{this};
    TextBox PassText{this};        // masked
    CheckBox RememberCheck{this};  // off when the window opens
    CommandButton OkButt{this};
    CommandButton CancelButt{this};
    // True after OK; false after Cancel or the close box.
    bool Confirmed = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// Shows the window for question; the typed password and the Remember tick,
// nullopt when cancelled.
std::optional<CredAnswer> suAskCredential(const CredQuestion& question);

// Registers suAskCredential as credHooks().ask.
void dlgInstallCredAsk();
