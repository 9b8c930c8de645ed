// FTP logins outside the action lines (see ftpcreds.h).
#include "ftpcreds.h"

#include <algorithm>
#include <cctype>

#include "actionline.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "scriptlines.h"
#include "variables.h"

namespace {

// Moves clear FTP passwords out of action lines into the credential store, and fetches them again
// when an action runs. A line is parsed, an FTP action is handed to bbMoveFtpPassword, a script is
// searched line by line, and the text is rebuilt only if something moved. Storing and fetching
// both build their key with bbFtpCredKey, so the host, login and reference left in the line must
// stay as they were when the password was stored.
constexpr int16_t kFtpCredTexts = 1769;
constexpr int16_t kFtpPrompt = 1;
constexpr int16_t kFtpCancelled = 9;
// Scripts inside scripts are followed this deep.
constexpr int kFtpScriptDepth = 8;

// The prefix must be given in lower case, since only the text is lowered.
bool startsNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// p1 of a line that keeps its password outside: the login up to the last
// "@" (the whole text when there is none).
std::string ftpLoginPart(const std::string& p1) {
    // The last "@" is the separator because a login may hold one itself: "a@b@host" gives "a@b".
    const size_t at = p1.rfind('@');
    return at == std::string::npos ? p1 : p1.substr(0, at);
}

bool moveLineSecrets(std::string& line, int depth);

// A stored script with its lines' secrets moved; true when one moved.
bool moveScriptSecrets(std::string& script, int depth) {
    ScriptLines lines;
    if (!bbScriptFromText(script, lines)) return false;
    bool changed = false;
    // The move stands before the "||" so that it runs for each line, even after an earlier one has
    // changed.
    for (ScriptLine& l : lines) changed = moveLineSecrets(l.text, depth + 1) || changed;
    if (changed) script = bbScriptToText(static_cast<int32_t>(lines.size()), lines);
    return changed;
}

bool moveLineSecrets(std::string& line, int depth) {
    // The outermost line has depth 0 and each script adds one; lines deeper than 8 are left as
    // they are.
    if (depth > kFtpScriptDepth) return false;
    std::string key;
    ActionParams p;
    if (!bbParseActionLine(line, key, p)) return false;
    bool changed = false;
    // No earlier login is passed, so a line that already has a reference is skipped even if its
    // host holds a ":".
    if (bbIsFtpAction(key)) changed = bbMoveFtpPassword(key, p);
    else if (key == "script") changed = moveScriptSecrets(p[0], depth);
    if (changed) line = bbBuildActionLine(key, p);
    return changed;
}

// Whether line (or a script within it) still holds an FTP password in clear.
bool lineHoldsSecret(const std::string& line, int depth) {
    if (depth > kFtpScriptDepth) return false;
    std::string key;
    ActionParams p;
    if (!bbParseActionLine(line, key, p)) return false;
    // Once a reference exists, a ":" in p1 may belong to the host and does not count as a
    // password.
    if (bbIsFtpAction(key)) return !bbFtpKeepsPasswordOutside(p) && p[1].find(':') != std::string::npos;
    ScriptLines lines;
    if (key != "script" || !bbScriptFromText(p[0], lines)) return false;
    return std::any_of(lines.begin(), lines.end(),
                       [depth](const ScriptLine& l) { return lineHoldsSecret(l.text, depth + 1); });
}

}  // namespace

bool bbIsFtpAction(const std::string& key) { return key == "ftp_up" || key == "ftp_del"; }

std::string bbFtpHost(const std::string& location) {
    std::string rest = txtTrimBlanks(location);
    for (const char* scheme : {"ftp://", "ftps://"})
        if (startsNoCase(rest, scheme)) rest = rest.substr(std::char_traits<char>::length(scheme));
    rest = rest.substr(0, rest.find('/'));
    const size_t at = rest.rfind('@');
    return at == std::string::npos ? rest : rest.substr(at + 1);
}

bool bbFtpKeepsPasswordOutside(const ActionParams& p) {
    // The bare prefix with nothing after it is not a reference.
    return p[3].size() > std::char_traits<char>::length(kFtpRefPrefix) && p[3].rfind(kFtpRefPrefix, 0) == 0;
}

CredKey bbFtpCredKey(const ActionParams& p) {
    return CredKey{"ftp", bbFtpHost(p[0]), txtTrimBlanks(ftpLoginPart(p[1])),
                   p[3].substr(std::min(p[3].size(), std::char_traits<char>::length(kFtpRefPrefix)))};
}

bool bbFtpLoginFor(const ActionParams& p, std::string& login, std::string& password) {
    if (!bbFtpKeepsPasswordOutside(p)) {
        // Splitting at the first ":" lets a password hold more of them: "me:a:b" gives the login
        // "me" and the password "a:b".
        const size_t colon = p[1].find(':');
        if (colon == std::string::npos) {
            bbLogScriptError("FTP error. Login or User Name not specified");
            return false;
        }
        login = p[1].substr(0, colon);
        password = p[1].substr(colon + 1);
        return true;
    }
    const CredKey key = bbFtpCredKey(p);
    login = ftpLoginPart(p[1]);
    const std::optional<std::string> secret =
        credObtain(key, glMsgArg(txtGet(kFtpCredTexts, kFtpPrompt), key.user + "@" + key.server));
    if (!secret) {
        bbLogScriptError(glMsgArg(txtGet(kFtpCredTexts, kFtpCancelled), key.user + "@" + key.server));
        return false;
    }
    password = *secret;
    return true;
}

bool bbMoveFtpPassword(const std::string& key, ActionParams& p, const std::optional<std::string>& loginBefore) {
    if (!bbIsFtpAction(key)) return false;
    // A moved line's "login@host" is split only when the user typed the
    // login text again ("login:password" over it): a host may hold ":".
    if (bbFtpKeepsPasswordOutside(p) && (!loginBefore || *loginBefore == p[1])) return false;
    const size_t colon = p[1].find(':');
    if (colon == std::string::npos) return false;
    const std::string login = txtTrimBlanks(p[1].substr(0, colon));
    const std::string password = p[1].substr(colon + 1);
    // The changes go into a copy that replaces p only after the password was stored, so a failed
    // store loses nothing.
    ActionParams moved = p;
    // An existing reference is kept, so a retyped password is stored under the same one.
    if (!bbFtpKeepsPasswordOutside(moved)) moved[3] = kFtpRefPrefix + credNewRef();
    // p1 and p3 must have their new form before the key is built, because later runs derive the
    // key from them. "me:a:b" becomes "me@host", which yields the user "me" again.
    moved[1] = login + "@" + bbFtpHost(p[0]);
    if (!credStore(bbFtpCredKey(moved), password)) return false;
    p = moved;
    return true;
}

bool bbMoveActionLineSecrets(std::string& line) { return moveLineSecrets(line, 0); }

bool bbActionLineHoldsSecret(const std::string& line) { return lineHoldsSecret(line, 0); }

bool bbMoveActionSecrets(CurrentActionRec& rec, const std::optional<std::string>& loginBefore) {
    // The record's parameters are worked on as a copy and written back only when something moved.
    // A script starts at depth 0, as it does when reached through an action line.
    ActionParams p{rec.p[0], rec.p[1], rec.p[2], rec.p[3]};
    bool changed = false;
    if (bbIsFtpAction(rec.key)) changed = bbMoveFtpPassword(rec.key, p, loginBefore);
    else if (rec.key == "script") changed = moveScriptSecrets(p[0], 0);
    if (changed)
        for (size_t i = 0; i < p.size(); ++i) rec.p[i] = p[i];
    return changed;
}
