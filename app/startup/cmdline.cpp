// The command-line parser.
#include "startup/cmdline.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <set>
#include <vector>

#include "core/txtutil.h"
#include "core/vbnum.h"

// Splits the run's arguments into login, password, port, monitor ids, switches and a database file
// name, kept in these globals and in a set of switches for the rest of the run. Each argument is
// tried in turn as a switch, a value ending at "#", a value ending with the argument, and the
// password file; what none of them takes goes to the file name. Password sources are settled only
// after the loop, when it is known whether one was given directly. The switch queries read the
// set, so they find nothing before a parse.
std::array<std::string, 4> CommandLineParts;
int32_t SharePort = 6420;
int32_t MonitorId = 0;
int32_t MonitorWindow = 0;
bool ShareOnStart = false;
std::string PasswordFileUnread;

namespace {

std::set<std::string> gSwitches;  // switches given exactly as written

constexpr const char* kSwitches[] = {"-log", "-empty", "-close", "-test",
                                     "-convert", "-noscripts", "-share"};

std::string lower(std::string s) {
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only s is lowered, so prefix must be passed in lower case.
bool startsNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

int32_t numberOf(const std::string& text) {
    const double v = vbRound(ccVal(text, 0));
    // The range is checked before the cast, since converting a double that does not fit is
    // undefined. "-port:9999999999" thus yields 0, which later becomes the default port.
    if (v < -2147483648.0 || v > 2147483647.0) return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

// Every result is reset first, so a repeated call keeps nothing of the last one. The environment
// password is found only by the first call, which removes the variable.
void suParseCommandLine(const QStringList& args) {
    std::vector<std::string> words;
    CommandLineParts = {};
    for (const QString& a : args) {
        std::string w = a.toStdString();
        w.erase(std::remove(w.begin(), w.end(), '"'), w.end());
        CommandLineParts[0] += w + " ";
        words.push_back(std::move(w));
    }
    SharePort = 0;
    MonitorId = 0;
    MonitorWindow = 0;
    ShareOnStart = false;
    PasswordFileUnread.clear();
    gSwitches.clear();
    std::string passwordFile;
    bool passwordGiven = false;

    std::vector<std::string> rest;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Switches: removed in any letter case, effective only as written.
        bool isSwitch = false;
        for (const char* s : kSwitches) {
            if (lower(w) == s) {
                isSwitch = true;
                if (w == s) gSwitches.insert(s);
            }
        }
        if (isSwitch) continue;
        // Values ending at "#": the value may span arguments; without a "#"
        // the option is no option and stays in the file name.
        bool taken = false;
        for (auto [prefix, part] : {std::pair{"-user:", 2}, std::pair{"-password:", 3}}) {
            if (!startsNoCase(w, prefix)) continue;
            std::string joined = w.substr(std::char_traits<char>::length(prefix));
            size_t last = i;
            // Arguments are joined until one brings the "#": "-user:Ann" and "Lee#my.db" give the
            // name "Ann Lee", and "my.db" goes to the file name.
            while (joined.find('#') == std::string::npos && last + 1 < words.size())
                joined += " " + words[++last];
            const size_t hash = joined.find('#');
            // The loop index has not moved yet, so the arguments looked at here are still parsed
            // on their own.
            if (hash == std::string::npos) break;
            if (w.compare(0, std::char_traits<char>::length(prefix), prefix) == 0) {
                CommandLineParts[static_cast<size_t>(part)] = joined.substr(0, hash);
                if (part == 3) passwordGiven = true;
            }
            const std::string after = joined.substr(hash + 1);
            if (!after.empty()) rest.push_back(after);
            // Skips the arguments the value has used up.
            i = last;
            taken = true;
            break;
        }
        if (taken) continue;
        // Values ending with the argument.
        for (auto [prefix, target] : {std::pair{"-port:", &SharePort}, std::pair{"-mon_id:", &MonitorId},
                                      std::pair{"-mon_hwnd:", &MonitorWindow}}) {
            if (!startsNoCase(w, prefix)) continue;
            const size_t n = std::char_traits<char>::length(prefix);
            if (w.compare(0, n, prefix) == 0) *target = numberOf(w.substr(n));
            taken = true;
            break;
        }
        if (taken) continue;
        // The "-password:" prefix above cannot catch this option, because a "-" stands where that
        // prefix has its ":".
        if (startsNoCase(w, "-password-file:")) {
            constexpr size_t n = std::char_traits<char>::length("-password-file:");
            if (w.compare(0, n, "-password-file:") == 0) passwordFile = w.substr(n);
            continue;
        }
        rest.push_back(w);
    }
    // The password from a file or the environment, which, unlike the
    // command line, other local users cannot read.
    if (!passwordGiven && !passwordFile.empty()) {
        // An unreadable file leaves the password empty; the environment is not tried instead.
        if (!suReadPasswordFile(passwordFile, CommandLineParts[3]))
            PasswordFileUnread = passwordFile;
    } else if (!passwordGiven) {
        CommandLineParts[3] = qEnvironmentVariable(kPasswordVariable).toStdString();
    }
    // No program started from this one inherits the password.
    qunsetenv(kPasswordVariable);
    if (SharePort == 0) SharePort = 6420;
    ShareOnStart = gSwitches.count("-share") > 0;
    std::string file;
    for (const std::string& r : rest) file += (file.empty() ? "" : " ") + r;
    CommandLineParts[1] = txtTrimBlanks(file);
}

void suParseCommandLine() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    suParseCommandLine(args);
}

bool suReadPasswordFile(const std::string& path, std::string& password) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A password is one short line: more is not read.
    const QByteArray line = f.readLine(4096);
    // An empty line can mean an empty file or a failed read; only the error state tells them
    // apart. On failure the caller's password stays untouched.
    if (f.error() != QFileDevice::NoError) return false;
    std::string text = line.toStdString();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    password = std::move(text);
    return true;
}

bool suHasSwitch(const std::string& name) {
    return gSwitches.count(txtTrimBlanks(name)) > 0;
}

std::string suSwitchesText() {
    std::string out;
    // The order is that of kSwitches, not of the command line, and a repeated switch appears once.
    for (const char* s : kSwitches)
        if (gSwitches.count(s)) out += std::string(s) + " ";
    return out;
}
