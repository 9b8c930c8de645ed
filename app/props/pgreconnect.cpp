// The reconnect page (19): shown to a client that lost its server. It names
// the server, counts down to an automatic reconnection with the last
// connection's parameters, retries fifteen seconds after each failure, and
// offers to reconnect at once or to give up. A server refused for a changed
// certificate (and not trusted) ends the count; one that refused the share
// password ends it too and asks for the password, which "Reconnect now"
// keeps for the server and connects with. The count lives in the
// timer's Tag ("" while no count runs, so that ticks arriving during an
// attempt do nothing and attempts never overlap).
#include <QApplication>
#include <QFont>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/sharepass.h"
#include "props/optionsform.h"
#include "ui/uitext.h"

int32_t ReconnectFirstSeconds = kReconnectFirstSeconds;
int32_t ReconnectAgainSeconds = kReconnectAgainSeconds;

namespace {

// The object names of the share password's note and box.
constexpr char kReconnectPassLab[] = "ReconnectPassLab";
constexpr char kReconnectPassText[] = "ReconnectPassText";

// The share password's note and box (made with the page, found by name).
TextBox& passBox(OptionsForm& f) { return *f.ReconnectFrame.findChild<TextBox*>(QLatin1String(kReconnectPassText)); }
Label& passNote(OptionsForm& f) { return *f.ReconnectFrame.findChild<Label*>(QLatin1String(kReconnectPassLab)); }

// The count line is one sentence, "The program will connect again in 19
// seconds." ("1 second." at the last), on the count line itself; the
// second label, which the page keeps for its layout, stays hidden.
std::string countSentence(int32_t n) {
    return n == 1 ? txtGet(4210, 2) : glMsgArg(txtGet(4210, 1), std::to_string(n));
}

// The page asks for the share password (asked) or counts down as usual.
void showSharePasswordAsked(OptionsForm& f, bool asked) {
    f.ReconnectLab[3]->SetVisible(!asked);
    passNote(f).SetCaption(asked ? txtGet(1858, 4) : std::string());
    passNote(f).SetVisible(asked);
    passBox(f).SetText("");
    passBox(f).SetVisible(asked);
    if (asked) passBox(f).setFocus();
}

}  // namespace

void OptionsForm::buildReconnectPage() {
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(14.25);
    for (size_t i = 0; i < ReconnectLab.size(); ++i) {
        ReconnectLab[i] = new Label(&ReconnectFrame);
        ReconnectLab[i]->setFont(big);
        ReconnectLab[i]->setWordWrap(true);
        ReconnectLab[i]->setAlignment(Qt::AlignCenter);
    }
    ReconnectLab[1]->SetVisible(false);
    ReconnectLab[2]->SetVisible(false);
    ReconnectLab[0]->Move(240, 360, 6375, 900);
    ReconnectLab[2]->Move(240, 1500, 6375, 500);
    // The count sentence and the state lines may take two lines.
    ReconnectLab[3]->Move(240, 1500, 6375, 1100);
    for (size_t i = 0; i < ReconnectButt.size(); ++i) {
        ReconnectButt[i] = new CommandButton(&ReconnectFrame);
        ReconnectButt[i]->Move(i == 0 ? 600 : 3615, 3300, 2640, 495);
        const int index = static_cast<int>(i);
        connect(ReconnectButt[i], &CommandButton::Click, this, [this, index] { ReconnectButtClick(index); });
    }
    // Shown when the server refused the share password: what to do, and the
    // box to type the share password in ("Reconnect now" keeps and uses it).
    auto* passLab = new Label(&ReconnectFrame);
    passLab->setObjectName(QLatin1String(kReconnectPassLab));
    passLab->setWordWrap(true);
    passLab->setAlignment(Qt::AlignCenter);
    passLab->Move(240, 2100, 6375, 480);
    auto* passText = new TextBox(&ReconnectFrame);
    passText->setObjectName(QLatin1String(kReconnectPassText));
    passText->SetPasswordChar("*");
    passText->Move(1935, 2640, 3000, 345);
    showSharePasswordAsked(*this, false);
    ReconnectTimer.SetInterval(1000);
    connect(&ReconnectTimer, &TimerCtl::Timer, this, [this] { ReconnectTimerTick(); });
}

void OptionsForm::initReconnect() {
    setWindowTitle(uiToWidget(txtGet(4200, 0)));
    ReconnectLab[0]->SetCaption(glMsgArg(txtGet(4210, 0), ParGet(NetConnectionParSS, "address")));
    ReconnectLab[2]->SetCaption(std::string());
    ReconnectButt[0]->SetCaption(txtGet(4220, 0));
    ReconnectButt[1]->SetCaption(txtGet(4220, 1));
    // A tab under the frame, so that the frame's common tail has one.
    MainTab.AddTab("xxx645", "dsfs");
    showSharePasswordAsked(*this, false);
    ReconnectTimer.SetEnabled(true);
    ReconnectTimer.Tag = std::to_string(ReconnectFirstSeconds);
    ReconnectTimerTick();
    ReconnectFrame.raise();
}

void OptionsForm::ReconnectTimerTick() {
    if (ReconnectTimer.Tag.empty()) return;
    const auto n = static_cast<int32_t>(ccVal(ReconnectTimer.Tag) - 1);
    ReconnectTimer.Tag = std::to_string(n);
    if (n >= 1) {
        ReconnectLab[3]->SetCaption(countSentence(n));
        return;
    }
    ReconnectTimer.Tag.clear();
    ReconnectLab[3]->SetCaption(txtGet(4230, 0));
    ReconnectLab[3]->repaint();
    const bool shown = isVisible();
    const std::string& p = NetConnectionParSS;
    if (frontHooks().netConnect)
        frontHooks().netConnect(ParGet(p, "address"), static_cast<int32_t>(ParGetNum(p, "port")), ParGet(p, "login"),
                                ParGet(p, "pass"), true);
    if (neNetMode() == kNetClient) {
        hide();
        return;
    }
    // Given up or closed while the attempt ran: no further count.
    if (shown && !isVisible()) return;
    // The server showed another certificate and the user did not trust it:
    // another attempt would only be refused (and asked about) again, so the
    // count stops; "Reconnect now" still tries.
    if (frontHooks().netCertificateRefused && frontHooks().netCertificateRefused()) {
        ReconnectLab[3]->SetCaption(txtGet(7274, 5));
        return;
    }
    // The server refused the share password (it was set up anew with
    // another): every further attempt would be refused the same way, so the
    // count stops and the page asks for the password.
    if (neSharePasswordRefused()) {
        showSharePasswordAsked(*this, true);
        return;
    }
    ReconnectLab[3]->SetCaption(txtGet(4230, 1));
    ReconnectTimer.Tag = std::to_string(ReconnectAgainSeconds);
}

void OptionsForm::ReconnectButtClick(int index) {
    if (index == 0) {
        ReconnectTimer.Tag.clear();
        hide();
    } else if (index == 1) {
        // A share password typed is kept for the server, so that this and
        // every later connection speaks it.
        TextBox& typed = passBox(*this);
        if (!typed.isHidden() && !typed.Text().empty() && sharePassHooks().keep) {
            const std::string& p = NetConnectionParSS;
            sharePassHooks().keep(ParGet(p, "address"), static_cast<int32_t>(ParGetNum(p, "port")),
                                               typed.Text());
        }
        showSharePasswordAsked(*this, false);
        ReconnectTimer.Tag = "0";
        ReconnectTimerTick();
    }
}
