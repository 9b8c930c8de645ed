// Secrets the program must not keep in a shared database: the SMTP password
// of an export template, the FTP password of an action. They are kept for
// the user of this computer only, keyed by their kind ("smtp", "ftp"), the
// server, the user name on that server and a reference (the template's or
// the action's), so that secrets of different templates, servers or users
// never mix.
//
// Where they go: the user's keyring through the Secret Service (libsecret)
// when one is running in the session; else (and when the keyring refuses a
// write) the file "credentials.txt" in the per-user data folder, which only
// its owner may read or write (mode 0600, checked and put right at every
// write and read). The file holds one line per secret, each field Base64
// (txtEncode). Finding out whether a keyring is there never starts one and
// never waits for a session that has no D-Bus.
//
// No routine here logs or shows a secret.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct CredKey {
    std::string kind;    // "smtp", "ftp"
    std::string server;  // as the owner stores it (not expanded)
    std::string user;    // the login on that server (not expanded)
    std::string ref;     // the owner's reference ("" : any owner)
    bool operator==(const CredKey&) const = default;
};

// Where secrets of this session go.
enum class CredPlace { Keyring, File, None };

// The keyring when a Secret Service answered (asked once per run), else the
// file when the per-user data folder is known, else None (nothing can be
// kept).
CredPlace credPlace();

// Keeps secret under key, replacing what was kept there. True when kept.
bool credStore(const CredKey& key, const std::string& secret);
// The secret kept under key; nullopt when none (or it cannot be read).
std::optional<std::string> credRead(const CredKey& key);
// Forgets the secret under key (in the keyring and the file). True when
// nothing is kept under key afterwards.
bool credForget(const CredKey& key);

// A new random reference: 16 lower-case hexadecimal digits.
std::string credNewRef();

// The per-user file's full path ("" without a per-user folder).
std::string credFilePath();

// Tests: true keeps every secret in the file, whatever the session offers;
// false gives the normal choice back.
void credUseFileOnly(bool fileOnly);

// A question for a secret that is not kept for this user.
struct CredQuestion {
    CredKey key;
    std::string prompt;  // what the window says (stored bytes)
};
struct CredAnswer {
    std::string secret;
    bool remember = false;  // "Remember" was ticked
};

struct CredHooks {
    // Asks the user for the secret; nullopt when cancelled. Default (no
    // window): nullopt.
    std::function<std::optional<CredAnswer>(const CredQuestion&)> ask;
};
CredHooks& credHooks();
// Puts the default back (tests).
void credHooksReset();

// The secret for key: the kept one, else the user's answer to prompt
// (kept when Remember was ticked). nullopt when the user cancelled.
std::optional<std::string> credObtain(const CredKey& key, const std::string& prompt);
