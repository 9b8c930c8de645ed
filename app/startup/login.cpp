// The login dialog.
#include "startup/login.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/dlgutil.h"
#include "persist/model.h"
#include "ui/helpkey.h"
#include "ui/modal.h"

namespace {

std::unique_ptr<LoginForm> gLogin;
// The hint of the empty name box.
constexpr int16_t kUserHintText = 9782;

}  // namespace

LoginForm::LoginForm()
    : lLab{this, [](QWidget* parent, int) { return new Label(parent); }} {
    setObjectName(QStringLiteral("LoginForm"));
    // F1: the page on signing in.
    uiSetHelpTopic(*this, "users.htm#signin");
    setFixedSize(300, 190);
    lLab[2].Move(180, 120, 4200, 300);
    lLab[0].Move(180, 600, 1200, 300);
    UserCombo.Move(1440, 570, 2880, 330);
    lLab[1].Move(180, 1080, 1200, 300);
    PassText.Move(1440, 1050, 2880, 330);
    PassText.setEchoMode(QLineEdit::Password);
    OkButt.Move(1560, 2100, 1320, 375);
    CancelButt.Move(3000, 2100, 1320, 375);
    for (int i = 0; i < 3; ++i) lLab[i].SetVisible(true);
    OkButt.setDefault(true);
    OkButt.SetCaption(txtGetOr(3, 0, "OK"));
    CancelButt.SetCaption(txtGetOr(4, 0, "Cancel"));
    lLab[0].SetCaption(txtGetOr(2547, 0, "User:"));
    lLab[1].SetCaption(txtGetOr(2547, 1, "Password:"));
    setWindowTitle(QString::fromStdString(txtGetOr(2547, 2, "Login")));
    connect(&OkButt, &CommandButton::Click, this, [this] { confirm(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&PassText, &QLineEdit::returnPressed, this, [this] { confirm(); });
    // An empty name box says what it wants.
    if (UserCombo.lineEdit())
        UserCombo.lineEdit()->setPlaceholderText(QString::fromStdString(txtGetOr(kUserHintText, 0, "")));
    if (UserCombo.lineEdit())
        connect(UserCombo.lineEdit(), &QLineEdit::returnPressed, this, [this] { confirm(); });
}

void LoginForm::Init() {
    // The greeting line shows only when the database has a greeting: an
    // empty line would be a blank label over the name box.
    const std::string greeting = ParGet(Head.props, "login_greeting");
    lLab[2].SetCaption(greeting);
    lLab[2].SetVisible(!greeting.empty());
    UserCombo.Clear();
    if (ParGetNum(Head.props, "login_hide_list") == 0) {
        for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i) {
            const UserRec& u = UserList.items[static_cast<size_t>(i)];
            if (u.active == 1) UserCombo.AddItem(u.login);
        }
    }
    UserCombo.SetText("");
    PassText.SetText("");
    CancelButt.Tag.assign(1, '1');  // (not = "1": GCC 12 warns falsely there)
}

void LoginForm::confirm() {
    CancelButt.Tag.clear();
    hide();
}

void LoginForm::closeEvent(QCloseEvent* event) {
    // A close by the user counts as cancel: the window is hidden, the
    // outcome stays "cancelled".
    if (event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}

void LoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The cursor starts in the User box, a name offered there selected: the
    // first keys typed replace it rather than going into Password unseen.
    suSetFocus(&UserCombo);
    if (QLineEdit* edit = UserCombo.lineEdit()) edit->selectAll();
}

LoginForm& suLoginForm() {
    if (!gLogin) gLogin = std::make_unique<LoginForm>();
    return *gLogin;
}

void suUnloadLogin() { gLogin.reset(); }

bool suShowLoginDialog(std::string& login, std::string& password) {
    LoginForm& f = suLoginForm();
    f.Init();
    f.UserCombo.SetText(login);
    f.PassText.SetText(password);
    uiShowModal(f);
    if (f.CancelButt.Tag == "1") return false;
    login = txtTrimBlanks(f.UserCombo.Text());
    password = txtTrimBlanks(f.PassText.Text());
    return true;
}
