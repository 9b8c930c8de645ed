// The network wizards' pages: the client page (type 6) connects to a
// database that another copy of the program shares, keeps the recent
// server addresses and saves a network-link file that reopens it; the
// server page (type 9) shares the open database, after an optional backup
// copy, or hands it over to the server monitor program when one is
// installed; its second step says who may connect (this computer or the
// local network, the user list before login, users without a password). What the pages need of the network layer and of the start-up
// layer goes through wzNetHooks(), so that tests can stand in for it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kNetClientWizard = 6;
inline constexpr int16_t kNetServerWizard = 9;
// The client wizard's tag when it opens for the share password a server
// refused: the server is filled in from the link line, and the wizard
// waits for the password instead of connecting at once.
inline constexpr char kAskSharePasswordTag[] = "share_password";

struct WizardNetHooks {
    // Connects as a client (true when connected and logged in). Default:
    // netConnect of the network layer.
    std::function<bool(const std::string& host, int32_t port, const std::string& login,
                       const std::string& password)>
        connect;
    // Shares the open database; false when it is not shared (the reason
    // was told). Default: netShare.
    std::function<bool(int32_t port)> share;
    // Empties the server's table of connected clients. Default: the network
    // state's client table.
    std::function<void()> resetClients;
    // The login the last connection logged in with (a refused name typed
    // in the wizard may have been changed in the login dialog). Default:
    // the network state's user name.
    std::function<std::string()> loggedInLogin;
    // A copy of the database file next to it. Default: neBackupCopy.
    std::function<void()> backupCopy;
    // The computer's addresses joined by "|". Default: the store library.
    std::function<std::string()> computerIps;
    // The SHA-256 fingerprint (hex) of the certificate the server shows,
    // which clients pin at their first connection; "" when it cannot be
    // had. Default: the store library, in the program's security folder.
    std::function<std::string()> serverFingerprint;
    // The open database's share password as kept for this user (nullopt:
    // none yet), and keeping a new one (true when kept).
    std::function<std::optional<std::string>()> keptSharePassword;
    std::function<bool(const std::string& password)> keepSharePassword;
    // A new share password.
    std::function<std::string()> newSharePassword;
    // Keeps the share password typed for a server (empty: forgets it).
    std::function<bool(const std::string& host, int32_t port, const std::string& password)> keepServerPassword;
    // The recent-files list takes a new entry (and the options are saved).
    // Registered by the start-up layer; default: the entry goes to the
    // front of ProgramOptions.files.
    std::function<void(const std::string& entry)> addRecentFile;
    // The server monitor program's file. Default: "KZM_VN/TXRServerMon" in
    // the program folder.
    std::function<QString()> monitorProgram;
    // Closes the database before the monitor takes it over. Default:
    // cmdCloseDatabase.
    std::function<void()> closeDatabase;
    // Ends the program once the monitor took the database over. Default:
    // the application quits.
    std::function<void()> endProgram;
};

WizardNetHooks& wzNetHooks();
void wzNetHooksReset();

// The recent servers (ProgramOptions.netIp / netIpn): host goes to the
// front, an older copy of it is removed, the oldest entry drops off when
// the list is full.
void wzPushRecentServer(const std::string& host);
// The port value a port box's text gives: digits only (spaces around them
// allowed), 1 to 65535; nullopt for anything else ("64a20", "0", "70000").
std::optional<int32_t> wzPortValue(const std::string& box);
// Why the connect page's Finish cannot connect with this address and port
// box (an empty address: the program would otherwise connect to this
// computer; a port that is no port), "" when both will do.
std::string wzConnectRefusal(const std::string& host, const std::string& portBox);
// "TCP port 5145" for the port box's text "6420" (the share's value goes
// into the socket address unswapped); "" when the text is no port.
std::string wzTcpPortText(const std::string& portBox);
// The network-link file's line for host and port (with its CR LF).
std::string wzNetLinkLine(const std::string& host, int32_t port);
// Opens the connect wizard for the share password the server at host and
// port refused an opening, the server filled in and the login and password
// of that opening in their boxes: "" when the opening gave none (the recent
// files, a link file), so that Finish with only the share password typed
// logs in as that opening would have, through the server's login window.
// The user may still type a user name and password there.
void wzAskSharePassword(const std::string& host, int32_t port, const std::string& login,
                        const std::string& password);
// Host and port of a link parameter ("network|host|port"): false with fewer
// than three fields; port 0 becomes the default port.
bool wzParseNetLink(const std::string& param, std::string& host, int32_t& port);
// A fingerprint as the server page shows it: two lines of 32 hex digits in
// groups of four.
std::string wzFingerprintText(const std::string& hex);
// The logins of the users who could log in over the network without a
// password (active, in a group that may log in, no password), in table
// order.
std::vector<std::string> wzUsersWithoutPassword();
// Names joined by ", "; beyond shown names, "and N more" (text 7270/7).
std::string wzNameListText(const std::vector<std::string>& names, size_t shown);
// Starts the monitor program with the first four fields as arguments and
// the password on its standard input; false when it could not be started.
// The arguments are the program's path, the database's path (as the system
// keeps them), the port and the login.
bool wzStartServerMonitor(const QString& program, const QStringList& args, const std::string& password);

class NetClientPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NetClientPage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &NetCFrame : nullptr; }
    std::string helpTopic() const override { return "sharing.htm#connect"; }
    bool finish() override;

    PicBox NetCFrame;
    // 0 the server address, 1 the port.
    ControlArray<ComboBox> netCCombo;
    // 0 the password, 1 the login, 2 the share password (empty: the one
    // kept for the server, else the program's own).
    ControlArray<TextBox> NetCText;
    // 0 address, 1 password, 2 login, 3 the heading, 4 port, 5 the share
    // password.
    ControlArray<Label> netCLab;
    // The TCP port the port box's value connects to.
    Label netCTcpLab;
    Label NetCHelpLab;
    CommandButton netSaveButt;
    Label NetCLogLab;

    // Fills the server list from the recent servers, slot 0 shown.
    void fillServers();
    // Saves a network-link file (the save dialog, the line, the message).
    void saveLinkFile();

private:
    WizardHost& host_;
};

class NetServerPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NetServerPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override { return 2; }
    QWidget* frameAt(int16_t step) override {
        return step == 0 ? &NetSFrame : step == 1 ? &NetSAccessFrame : nullptr;
    }
    // Back on the first step: the addresses follow the choice of the second.
    void stepShown(int16_t step) override;
    // No help button: it would cover Back and Next. The first step's link
    // opens the help page.
    std::string helpTopic() const override { return {}; }
    bool finish() override;

    // Step 0: the port, the backup and monitor boxes, the addresses and the
    // certificate's fingerprint.
    PicBox NetSFrame;
    Label netSLab;
    ComboBox netSPort;
    // The TCP port the port box's value listens on.
    Label netSTcpLab;
    // 0 backup first, 1 the monitor.
    ControlArray<CheckBox> netSCheck;
    // 0 the heading, 1 the addresses.
    ControlArray<Label> netSIPsLab;
    // 0 the users page of the database properties, 1 help.
    ControlArray<Label> NetSLinkLab;
    // 0 the heading, 1 the certificate's fingerprint (hidden without one).
    ControlArray<Label> NetSPrintLab;

    // Step 1: who may connect.
    PicBox NetSAccessFrame;
    // 0 this computer only (net_loopback 1), 1 the local network.
    ControlArray<OptionButton> netSScopeOpt;
    // 0 hide the user names before login (login_hide_list), 1 allow users
    // without a password (net_empty_login).
    ControlArray<CheckBox> netSAccessCheck;
    // 0 where the share listens, 1 what hiding the names does, 2 the
    // warning on users without a password, 3 their names (2 and 3 hidden
    // when every user has a password).
    ControlArray<Label> netSAccessLab;
    // The share password clients type (selectable).
    Label netSPassLab;

    // The addresses clients reach the share at: 127.0.0.1 when this
    // computer only is chosen, else the computer's addresses.
    void showAddresses();
    // Where the share listens, as the second step's heading says it: the
    // choice of this computer only or the local network.
    void showScope();

private:
    // The share password shown; new (not yet kept) when the database had
    // none.
    std::string sharePassword_;
    bool newSharePassword_ = false;
    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzNetClientPage(WizardHost& host);
std::unique_ptr<WizardPage> wzNetServerPage(WizardHost& host);
