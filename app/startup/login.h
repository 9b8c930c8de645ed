// The login dialog: a user names themselves and types a password. It checks
// nothing: persistence's login prepares it, shows it and decides.
#pragma once

#include <QDialog>

#include <string>

#include "ui/controls.h"
#include "ui/ctlarray.h"

class LoginForm : public QDialog {
    Q_OBJECT
public:
    LoginForm();

    ComboBox UserCombo{this, true};
    TextBox PassText{this};
    ControlArray<Label> lLab;
    CommandButton OkButt{this};
    CommandButton CancelButt{this};  // Tag "1": cancelled

    // Prepares one login: greeting ("login_greeting"), the active users'
    // names unless "login_hide_list", password emptied, outcome "cancelled".
    void Init();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void confirm();
};

// The shared window, made on first use.
LoginForm& suLoginForm();
void suUnloadLogin();

// The login hook: Init, the proposed login and password put in, shown
// modally; false when cancelled, else login and password as entered
// (trimmed of blanks).
bool suShowLoginDialog(std::string& login, std::string& password);
