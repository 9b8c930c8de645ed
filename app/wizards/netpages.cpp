// The network wizards' pages (see netpages.h).
#include "wizards/netpages.h"

#include <QTimer>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>

#include "core/safewrite.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/help.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "net/netcert.h"
#include "net/netport.h"
#include "net/netsecret.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/storelib.h"
#include "ui/labelmarks.h"
#include "views/dbcmds.h"

namespace {

// Texts of the pages.
constexpr int16_t kClientLabels = 1980;  // 0 address, 1 password, 2 login, 3 the heading
constexpr int16_t kPortLabels = 1866;    // 0 client port, 1 server port, 2 the link file's dialog title
constexpr int16_t kLinkTexts = 2550;     // 0 connecting, 1 and 2 help, 3 the users
constexpr int16_t kSaveTexts = 1857;     // 2 the save button, 3 saved
constexpr int16_t kServerChecks = 1852;  // 1 backup, 2 monitor
constexpr int16_t kAddressTexts = 1862;  // 0 several addresses, 1 one address
constexpr int16_t kMonitorQuestion = 4240;
constexpr int16_t kFingerprintHeading = 6981;
constexpr int16_t kTcpPortText = 7811;  // "TCP port [*]"
// 0 where the share listens (the local network), 1 and 2 the two choices,
// 3 the user names box, 4 what it does, 5 the users without a password, 6
// allowing them, 7 "and [*] more", 8 where the share listens (this computer
// only).
constexpr int16_t kAccessTexts = 7270;
// 0 no server address, 1 a port that is no port.
constexpr int16_t kConnectRefusals = 7273;
// 0 the share password shown by the share wizard, 1 it could not be kept,
// 2 the connect wizard's share password label.
constexpr int16_t kSharePasswordTexts = 7275;
// Names of users without a password shown before "and N more".
constexpr size_t kShownNames = 6;

constexpr const char* kPorts[] = {"6420", "6421", "6422", "6423", "6424"};
constexpr int kAddressCapacity = 5000;

int32_t portOf(const std::string& text) { return wzPortValue(text).value_or(0); }

// A port box takes digits only, five at most; what it holds is checked
// again at Finish (1 to 65535), for a value set from a link file.
void digitsOnly(ComboBox& c) {
    if (QLineEdit* edit = c.lineEdit())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
}

void fillPorts(ComboBox& c) {
    c.Clear();
    for (const char* p : kPorts) c.AddItem(p);
    c.SetText(kPorts[0]);
}

std::string storeIps() {
    const StrovaneApi* api = strovaneApi();
    if (!api || !api->ffGetComputerIPs) return "Unknown";
    std::string buffer(kAddressCapacity, ' ');
    int32_t capacity = kAddressCapacity;
    api->ffGetComputerIPs(buffer.data(), &capacity);
    buffer.resize(std::min(buffer.find('\0'), buffer.size()));
    return buffer;
}

std::string storeFingerprint() {
    const StrovaneApi* api = strovaneApi();
    if (!api || !api->ffnServerFingerprint) return "";
    neSetNetSecurityFolder();
    char print[128] = "";
    int32_t capacity = sizeof print;
    int32_t result = 1;
    api->ffnServerFingerprint(print, &capacity, &result);
    return result == 0 ? std::string(print) : std::string();
}

std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    s = s.substr(b);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string replaced(std::string s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

WizardNetHooks defaults() {
    WizardNetHooks h;
    h.connect = [](const std::string& host, int32_t port, const std::string& login, const std::string& password) {
        return netConnect(host, port, login, password, false);
    };
    h.share = [](int32_t port) { return netShare(port); };
    h.resetClients = [] { NetState.clients.clear(); };
    h.loggedInLogin = [] { return NetState.userName; };
    h.backupCopy = [] { neBackupCopy(); };
    h.computerIps = storeIps;
    h.serverFingerprint = storeFingerprint;
    h.keptSharePassword = [] { return netKeptSharePassword(DbPath.toStdString()); };
    h.keepSharePassword = [](const std::string& password) {
        return netKeepSharePassword(DbPath.toStdString(), password);
    };
    h.newSharePassword = netNewSharePassword;
    h.keepServerPassword = netKeepServerPassword;
    h.addRecentFile = [](const std::string& entry) {
        auto& files = ProgramOptions.files;
        std::rotate(files.begin(), files.end() - 1, files.end());
        files[0] = entry;
    };
    h.monitorProgram = [] { return suProgramFolder() + QStringLiteral("KZM_VN/TXRServerMon"); };
    h.closeDatabase = [] { cmdCloseDatabase(); };
    h.endProgram = [] { QApplication::quit(); };
    return h;
}

void placeLabel(Label& l, const QString& name, std::string_view caption, int left, int top, int width) {
    l.setObjectName(name);
    l.SetCaption(caption);
    l.Move(left, top, width, 255);
    l.SetVisible(true);
}

// A label that reads as a link.
void linkStyle(Label& l) {
    l.setCursor(Qt::PointingHandCursor);
    l.setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
}

// The login and password of the opening whose share password was refused,
// while the connect wizard asks for that password (wzAskSharePassword).
struct RefusedOpening {
    std::string login, password;
};
RefusedOpening& refusedOpening() {
    static RefusedOpening opening;
    return opening;
}

}  // namespace

WizardNetHooks& wzNetHooks() {
    static WizardNetHooks hooks = defaults();
    return hooks;
}

void wzNetHooksReset() { wzNetHooks() = defaults(); }

void wzPushRecentServer(const std::string& host) {
    auto& entries = ProgramOptions.netIp;
    const int count = std::clamp<int>(ProgramOptions.netIpn, 0, kNetAddressCount);
    std::vector<std::string> list(entries.begin(), entries.begin() + count);
    list.erase(std::remove(list.begin(), list.end(), host), list.end());
    list.insert(list.begin(), host);
    if (list.size() > static_cast<size_t>(kNetAddressCount)) list.resize(kNetAddressCount);
    for (int i = 0; i < kNetAddressCount; ++i)
        entries[static_cast<size_t>(i)] = i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : "";
    ProgramOptions.netIpn = static_cast<int16_t>(list.size());
}

std::optional<int32_t> wzPortValue(const std::string& box) {
    const std::string t = trimmed(box);
    if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int32_t value = std::stoi(t);
    if (value < 1 || value > 0xFFFF) return std::nullopt;
    return value;
}

std::string wzConnectRefusal(const std::string& host, const std::string& portBox) {
    if (trimmed(host).empty()) return txtGet(kConnectRefusals, 0);
    if (!wzPortValue(portBox)) return txtGet(kConnectRefusals, 1);
    return {};
}

std::string wzTcpPortText(const std::string& portBox) {
    const int32_t value = portOf(portBox);
    if (value <= 0 || value > 0xFFFF) return {};
    return glMsgArg(txtGet(kTcpPortText, 0), std::to_string(netTcpPort(value)));
}

std::string wzNetLinkLine(const std::string& host, int32_t port) {
    return "network|" + host + "|" + std::to_string(port) + "\r\n";
}

void wzAskSharePassword(const std::string& host, int32_t port, const std::string& login,
                        const std::string& password) {
    refusedOpening() = {login, password};
    suShowWizard(kNetClientWizard, wzNetLinkLine(host, port), kAskSharePasswordTag);
    refusedOpening() = {};
}

bool wzParseNetLink(const std::string& param, std::string& host, int32_t& port) {
    std::vector<std::string> fields;
    size_t start = 0;
    // A whole line of a link file ends in its line end, which is no part of
    // the port.
    const std::string_view line = std::string_view(param).substr(0, param.find_last_not_of("\r\n") + 1);
    for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
        fields.emplace_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    fields.emplace_back(line.substr(start));
    if (fields.size() < 3) return false;
    host = fields[1];
    port = portOf(fields[2]);
    if (port == 0) port = kNetDefaultPort;
    return true;
}

std::string wzFingerprintText(const std::string& hex) { return netFingerprintText(hex); }

std::vector<std::string> wzUsersWithoutPassword() {
    std::vector<std::string> names;
    const size_t count = std::min(static_cast<size_t>(std::max(UserList.count, 0)), UserList.items.size());
    for (size_t i = 0; i < count; ++i) {
        const UserRec& u = UserList.items[i];
        if (u.active != 1 || !u.password.empty()) continue;
        // A user whose group may not log in cannot log in over the network
        // either (the server's login checks the same).
        const int16_t g = u.groupIndex;
        if (g < 0 || g >= GroupList.count || static_cast<size_t>(g) >= GroupList.items.size() ||
            GroupList.items[static_cast<size_t>(g)].access <= 0)
            continue;
        names.push_back(u.login);
    }
    return names;
}

std::string wzNameListText(const std::vector<std::string>& names, size_t shown) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < shown; ++i) out += (i > 0 ? ", " : "") + names[i];
    if (names.size() > shown)
        out += " " + glMsgArg(txtGet(kAccessTexts, 7), std::to_string(names.size() - shown));
    return out;
}

bool wzStartServerMonitor(const QString& program, const QStringList& args, const std::string& password) {
    // The monitor outlives the program, so it is started detached. The
    // password reaches it on its standard input (a file only this user may
    // read, removed once the monitor holds it open), never in its arguments,
    // which every local user can read in the process list.
    QTemporaryFile secret;
    if (!secret.open()) return false;
    secret.write(password.c_str(), static_cast<qint64>(password.size()));
    secret.write("\n");
    secret.flush();
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(secret.fileName());
    qint64 pid = 0;
    return process.startDetached(&pid);
}

// ---- the client page ----------------------------------------------------

NetClientPage::NetClientPage(WizardHost& host)
    : NetCFrame(&host.pageArea()),
      netCCombo(&NetCFrame,
                [](QWidget* p, int i) {
                    auto* c = new ComboBox(p, true);
                    c->setObjectName(QStringLiteral("netCCombo%1").arg(i));
                    return c;
                }),
      NetCText(&NetCFrame,
               [](QWidget* p, int i) {
                   auto* t = new TextBox(p);
                   t->setObjectName(QStringLiteral("NetCText%1").arg(i));
                   return t;
               }),
      netCLab(&NetCFrame),
      netCTcpLab(&NetCFrame),
      NetCHelpLab(&NetCFrame),
      netSaveButt(&NetCFrame),
      NetCLogLab(&NetCFrame),
      host_(host) {
    NetCFrame.setObjectName(QStringLiteral("NetCFrame"));
    NetCFrame.SetBorderStyle(0);
    NetCFrame.Move(0, 0, 5295, 3735);

    constexpr int kLabelLeft = 120;
    constexpr int kLabelWidth = 1560;
    constexpr int kLeft = 1740;
    placeLabel(netCLab[0], "netCLab0", txtGet(kClientLabels, 0), kLabelLeft, 420, kLabelWidth);
    netCCombo[0].Move(kLeft, 390, 1860, 315);
    // The port box is wide enough for any port (five digits) beside its
    // drop button.
    placeLabel(netCLab[4], "netCLab4", txtGet(kPortLabels, 0), 3660, 420, 540);
    netCCombo[1].Move(4200, 390, 975, 315);
    fillPorts(netCCombo[1]);
    digitsOnly(netCCombo[1]);
    // Under the port box: the TCP port a firewall must let through.
    placeLabel(netCTcpLab, "netCTcpLab", wzTcpPortText(kPorts[0]), 3660, 735, 1515);
    netCTcpLab.setAlignment(Qt::AlignRight | Qt::AlignTop);
    connect(&netCCombo[1], &QComboBox::currentTextChanged, this,
            [this](const QString& t) { netCTcpLab.SetCaption(wzTcpPortText(codecFromQString(t))); });
    placeLabel(netCLab[3], "netCLab3", txtGet(kClientLabels, 3), kLabelLeft, 1020, 5055);
    placeLabel(netCLab[2], "netCLab2", txtGet(kClientLabels, 2), kLabelLeft, 1440, kLabelWidth);
    NetCText[1].Move(kLeft, 1410, 2400, 315);
    placeLabel(netCLab[1], "netCLab1", txtGet(kClientLabels, 1), kLabelLeft, 1860, kLabelWidth);
    NetCText[0].Move(kLeft, 1830, 2400, 315);
    NetCText[0].SetPasswordChar("*");
    // The share password, when the server's share wizard gave one.
    placeLabel(netCLab[5], "netCLab5", txtGet(kSharePasswordTexts, 2), kLabelLeft, 2280, kLabelWidth);
    NetCText[2].Move(kLeft, 2250, 2400, 315);
    NetCText[2].SetPasswordChar("*");
    for (int i = 0; i < 2; ++i) netCCombo[i].SetVisible(true);
    for (int i = 0; i < 3; ++i) NetCText[i].SetVisible(true);
    netSaveButt.setObjectName(QStringLiteral("netSaveButt"));
    netSaveButt.SetCaption(txtGet(kSaveTexts, 2));
    netSaveButt.Move(kLeft, 2700, 2400, 375);
    placeLabel(NetCLogLab, "NetCLogLab", txtGet(kLinkTexts, 0), kLabelLeft, 3120, 5055);
    NetCLogLab.SetVisible(false);
    placeLabel(NetCHelpLab, "NetCHelpLab", txtGet(kLinkTexts, 1), kLabelLeft, 3390, 5055);
    linkStyle(NetCHelpLab);

    connect(&netSaveButt, &CommandButton::Click, this, [this] { saveLinkFile(); });
    connect(&NetCHelpLab, &Label::Click, this, [] { suShowHelp("sharing.htm#connect"); });
    NetCFrame.hide();
}

void NetClientPage::fillServers() {
    ComboBox& c = netCCombo[0];
    c.Clear();
    const int count = std::clamp<int>(ProgramOptions.netIpn, 0, kNetAddressCount);
    for (int i = 0; i < count; ++i) c.AddItem(ProgramOptions.netIp[static_cast<size_t>(i)]);
    c.SetText(count > 0 ? ProgramOptions.netIp[0] : "");
}

void NetClientPage::setUp() {
    NetCText[1].SetText(ProgramOptions.netUser);
    NetCText[0].SetText("");
    NetCText[2].SetText("");
    NetCLogLab.SetVisible(false);
    fillServers();
    fillPorts(netCCombo[1]);
    std::string hostName;
    int32_t port = 0;
    if (wzParseNetLink(host_.request().param, hostName, port)) {
        netCCombo[0].SetText(hostName);
        netCCombo[1].SetText(std::to_string(port));
        // The server refused the share password it was opened with: the
        // user types it (the box has the focus) and presses Finish, which
        // logs in with what the opening gave: its login and password, or
        // none, so that the server's login window asks for them as at any
        // opening (a user name with an empty password would be refused as
        // a wrong password).
        if (host_.request().tag == kAskSharePasswordTag) {
            NetCText[1].SetText(refusedOpening().login);
            NetCText[0].SetText(refusedOpening().password);
            QTimer::singleShot(0, &NetCText[2], [box = &NetCText[2]] { box->setFocus(); });
        } else
            host_.setFinishOnActivate(true);
    }
}

bool NetClientPage::finish() {
    // Without an address or with a port that is no port nothing is tried:
    // the open database stays open and the user is told what to mend.
    if (const std::string refusal = wzConnectRefusal(netCCombo[0].Text(), netCCombo[1].Text()); !refusal.empty()) {
        suMsgBox(refusal, vbExclamation);
        netCCombo[trimmed(netCCombo[0].Text()).empty() ? 0 : 1].setFocus();
        return false;
    }
    const std::string hostName = trimmed(netCCombo[0].Text());
    wzPushRecentServer(hostName);
    ProgramOptions.netUser = NetCText[1].Text();
    fillServers();
    netCCombo[0].SetText(hostName);

    host_.setFinishEnabled(false);
    NetCLogLab.SetCaption(txtGet(kLinkTexts, 0));
    NetCLogLab.SetVisible(true);
    // Painted at once: the connection blocks the event loop for up to its
    // time-out. Pending events are not run here, so that nothing re-enters
    // the page while it waits.
    NetCFrame.window()->repaint();
    const int32_t port = portOf(netCCombo[1].Text());
    // A share password typed is kept for this server, so that reconnecting
    // and the next connection use it; an empty box uses the kept one.
    if (const std::string share = NetCText[2].Text(); !share.empty())
        wzNetHooks().keepServerPassword(hostName.empty() ? std::string("127.0.0.1") : hostName, port, share);
    const bool ok = wzNetHooks().connect(hostName, port, NetCText[1].Text(), NetCText[0].Text());
    NetCLogLab.SetVisible(false);
    host_.setFinishEnabled(true);
    if (!ok) return false;
    // The next opening offers the user who logged in.
    const std::string login = wzNetHooks().loggedInLogin();
    if (!login.empty()) ProgramOptions.netUser = login;
    wzNetHooks().addRecentFile(hostName + "::" + std::to_string(port));
    ActivateMainFlag = true;
    return true;
}

void NetClientPage::saveLinkFile() {
    // The link file's name is the system's (UTF-8) to and from the dialog.
    const std::string initial = (sysSpecialFolder(0) + "Remote DB").toStdString();
    const std::string name = suSaveFileDialog(suDbFileFilter(), txtGet(kPortLabels, 2), initial, false);
    if (name == "cancel") return;
    const std::string line = wzNetLinkLine(netCCombo[0].Text(), portOf(netCCombo[1].Text()));
    // Told as saved only when the whole link file reached the disk.
    if (!suWriteFileWhole(QString::fromStdString(name), line, "Save the link file")) return;
    suMsgBox(txtGet(kSaveTexts, 3), vbInformation);
}

// ---- the server page ----------------------------------------------------

NetServerPage::NetServerPage(WizardHost& host)
    : NetSFrame(&host.pageArea()),
      netSLab(&NetSFrame),
      netSPort(&NetSFrame, true),
      netSTcpLab(&NetSFrame),
      netSCheck(&NetSFrame),
      netSIPsLab(&NetSFrame),
      NetSLinkLab(&NetSFrame),
      NetSPrintLab(&NetSFrame),
      NetSAccessFrame(&host.pageArea()),
      netSScopeOpt(&NetSAccessFrame),
      netSAccessCheck(&NetSAccessFrame),
      netSAccessLab(&NetSAccessFrame),
      netSPassLab(&NetSAccessFrame),
      host_(host) {
    NetSFrame.setObjectName(QStringLiteral("NetSFrame"));
    NetSFrame.SetBorderStyle(0);
    NetSFrame.Move(0, 0, 5295, 3735);

    placeLabel(netSLab, "netSLab0", txtGet(kPortLabels, 1), 120, 420, 1560);
    netSPort.setObjectName(QStringLiteral("netSPort"));
    netSPort.Move(1740, 390, 1095, 315);
    netSPort.SetVisible(true);
    fillPorts(netSPort);
    digitsOnly(netSPort);
    // Beside the port box: the TCP port the share listens on, which a
    // firewall must let through and which no other program may hold.
    placeLabel(netSTcpLab, "netSTcpLab", wzTcpPortText(kPorts[0]), 2955, 420, 2220);
    connect(&netSPort, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { netSTcpLab.SetCaption(wzTcpPortText(codecFromQString(t))); });
    for (int i = 0; i < 2; ++i) {
        CheckBox& c = netSCheck[i];
        c.setObjectName(QStringLiteral("netSCheck%1").arg(i));
        c.SetCaption(txtGet(kServerChecks, static_cast<int16_t>(i + 1)));
        c.Move(120, 960 + 360 * i, 5055, 315);
        c.SetVisible(true);
    }
    placeLabel(netSIPsLab[0], "netSIPsLab0", "", 120, 1740, 5055);
    Label& ips = netSIPsLab[1];
    ips.setObjectName(QStringLiteral("netSIPsLab1"));
    ips.Move(360, 1995, 4815, 420);
    ips.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ips.setTextInteractionFlags(Qt::TextSelectableByMouse);
    ips.SetVisible(true);
    // What clients pin at their first connection, so that a user can
    // compare it with what a client recorded.
    placeLabel(NetSPrintLab[0], "NetSPrintLab0", txtGet(kFingerprintHeading, 0), 120, 2415, 5055);
    Label& print = NetSPrintLab[1];
    print.setObjectName(QStringLiteral("NetSPrintLab1"));
    print.Move(360, 2670, 4815, 345);
    print.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    print.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(7.5);
    print.setFont(mono);
    placeLabel(NetSLinkLab[0], "NetSLinkLab0", txtGet(kLinkTexts, 3), 120, 3060, 5055);
    placeLabel(NetSLinkLab[1], "NetSLinkLab1", txtGet(kLinkTexts, 2), 120, 3360, 5055);
    for (int i = 0; i < 2; ++i) {
        linkStyle(NetSLinkLab[i]);
        connect(&NetSLinkLab[i], &Label::Click, this, [i] {
            if (i == 0)
                cmdShowDbProperties(1);
            else
                suShowHelp("sharing.htm");
        });
    }
    NetSFrame.hide();

    // Step 1: who may connect.
    NetSAccessFrame.setObjectName(QStringLiteral("NetSAccessFrame"));
    NetSAccessFrame.SetBorderStyle(0);
    NetSAccessFrame.Move(0, 0, 5295, 3735);
    auto wrapped = [this](int i, int left, int top, int width, int height) {
        Label& l = netSAccessLab[i];
        l.setObjectName(QStringLiteral("netSAccessLab%1").arg(i));
        l.Move(left, top, width, height);
        l.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l.SetVisible(true);
    };
    // Below the step header, as on the first step; the check boxes start
    // further left so that their captions fit on one line.
    wrapped(0, 120, 420, 5055, 390);
    for (int i = 0; i < 2; ++i) {
        OptionButton& o = netSScopeOpt[i];
        o.setObjectName(QStringLiteral("netSScopeOpt%1").arg(i));
        o.SetCaption(txtGet(kAccessTexts, static_cast<int16_t>(i + 1)));
        o.Move(300, 840 + 285 * i, 4875, 270);
        o.SetVisible(true);
    }
    auto check = [this](int i, int top) {
        CheckBox& c = netSAccessCheck[i];
        c.setObjectName(QStringLiteral("netSAccessCheck%1").arg(i));
        c.SetCaption(txtGet(kAccessTexts, i == 0 ? 3 : 6));
        c.Move(60, top, 5175, 285);
        c.SetVisible(true);
    };
    check(0, 1455);
    wrapped(1, 360, 1740, 4815, 390);
    wrapped(2, 120, 2220, 5055, 390);
    wrapped(3, 360, 2610, 4815, 390);
    check(1, 3060);
    for (int i = 0; i < 2; ++i)
        connect(&netSScopeOpt[i], &QRadioButton::toggled, this, [this] { showScope(); });
    netSAccessLab[1].SetCaption(txtGet(kAccessTexts, 4));
    netSAccessLab[2].SetCaption(txtGet(kAccessTexts, 5));
    netSAccessLab[2].setStyleSheet(QStringLiteral("color: #a00000;"));
    // What clients type to reach the share, below the choices.
    placeLabel(netSPassLab, "netSPassLab", "", 120, 3375, 5055);
    netSPassLab.Move(120, 3375, 5055, 360);
    netSPassLab.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    netSPassLab.setWordWrap(true);
    netSPassLab.setTextInteractionFlags(Qt::TextSelectableByMouse);
    uiKeepMarksWhole(netSPassLab);
    NetSAccessFrame.hide();
}

void NetServerPage::setUp() {
    netSCheck[0].SetValue(ccValLng(ParGet(Head.props, "net_backup")) == 1 ? 1 : 0);
    netSCheck[1].SetValue(ccValLng(ParGet(Head.props, "net_monitor")) == 1 ? 1 : 0);
    const bool monitor = QFileInfo::exists(wzNetHooks().monitorProgram());
    if (!monitor) netSCheck[1].SetValue(0);
    netSCheck[1].SetVisible(monitor);
    const std::string print = wzNetHooks().serverFingerprint();
    NetSPrintLab[1].SetCaption(wzFingerprintText(print));
    for (int i = 0; i < 2; ++i) NetSPrintLab[i].SetVisible(!print.empty());

    // The choices of the last share, as the database keeps them.
    const bool loopback = netShareLoopbackOnly();
    netSScopeOpt[loopback ? 0 : 1].SetValue(true);
    showScope();
    // A database shared for the first time gets a password of its own.
    const std::optional<std::string> kept = wzNetHooks().keptSharePassword();
    newSharePassword_ = !kept;
    sharePassword_ = kept ? *kept : wzNetHooks().newSharePassword();
    netSPassLab.SetCaption(glMsgArg(txtGet(kSharePasswordTexts, 0), sharePassword_));
    netSAccessCheck[0].SetValue(ParGetNum(Head.props, "login_hide_list") != 0 ? 1 : 0);
    netSAccessCheck[1].SetValue(netEmptyLoginAllowed() ? 1 : 0);
    const std::vector<std::string> names = wzUsersWithoutPassword();
    netSAccessLab[3].SetCaption(wzNameListText(names, kShownNames));
    for (int i = 2; i < 4; ++i) netSAccessLab[i].SetVisible(!names.empty());
    showAddresses();
}

void NetServerPage::stepShown(int16_t step) {
    if (step == 0) showAddresses();
}

void NetServerPage::showScope() {
    netSAccessLab[0].SetCaption(txtGet(kAccessTexts, netSScopeOpt[0].Value() ? 8 : 0));
}

void NetServerPage::showAddresses() {
    // On this computer only, clients reach the share at 127.0.0.1 alone.
    const std::string ips = netSScopeOpt[0].Value()
                                ? std::string("127.0.0.1")
                                : replaced(trimmed(wzNetHooks().computerIps()), "|", "\r\n");
    netSIPsLab[0].SetCaption(txtGet(kAddressTexts, ips.find("\r\n") == std::string::npos ? 1 : 0));
    netSIPsLab[1].SetCaption(ips);
}

bool NetServerPage::finish() {
    if (netSCheck[0].Value() == 1) wzNetHooks().backupCopy();
    ParSet(Head.props, "net_backup", std::to_string(netSCheck[0].Value()));
    ParSet(Head.props, "net_monitor", std::to_string(netSCheck[1].Value()));
    ParSet(Head.props, kNetLoopbackKey, netSScopeOpt[0].Value() ? "1" : "0");
    ParSet(Head.props, "login_hide_list", std::to_string(netSAccessCheck[0].Value()));
    ParSet(Head.props, kNetEmptyLoginKey, std::to_string(netSAccessCheck[1].Value()));
    const std::optional<int32_t> chosen = wzPortValue(netSPort.Text());
    if (!chosen) {
        suMsgBox(txtGet(kConnectRefusals, 1), vbExclamation);
        return false;
    }
    const int32_t port = *chosen;
    // The monitor box is on the first step, hidden while the second shows:
    // what counts is whether the box itself was hidden (no monitor).
    if (netSCheck[1].Value() == 1 && !netSCheck[1].isHidden()) {
        if (suMsgBox(glMsgArg(txtGet(kMonitorQuestion, 0), "KZM_VN"), vbYesNoCancel + vbQuestion) != vbYes)
            return false;
        const UserRec* user = neCurrentUser();
        // The paths as the system keeps them; the login in its letters.
        const QStringList args = {QCoreApplication::applicationFilePath(), DbPath, QString::number(port),
                                  user ? codecToQString(user->login) : QString()};
        const std::string password = user ? user->password : std::string();
        wzNetHooks().closeDatabase();
        wzStartServerMonitor(wzNetHooks().monitorProgram(), args, password);
        wzNetHooks().endProgram();
        return true;
    }
    // The new share password is kept before the share asks clients for it;
    // when it cannot be kept the share falls back on the program's own
    // password, and the user is told.
    if (newSharePassword_) {
        if (wzNetHooks().keepSharePassword(sharePassword_))
            newSharePassword_ = false;
        else
            suMsgBox(txtGet(kSharePasswordTexts, 1), vbExclamation);
    }
    wzNetHooks().resetClients();
    // A failed share keeps the wizard open, to choose another port.
    return wzNetHooks().share(port);
}

std::unique_ptr<WizardPage> wzNetClientPage(WizardHost& host) { return std::make_unique<NetClientPage>(host); }
std::unique_ptr<WizardPage> wzNetServerPage(WizardHost& host) { return std::make_unique<NetServerPage>(host); }
