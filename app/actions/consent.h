// Consent gates: actions that reach outside the database (the file system,
// outside programs and libraries, window messages) run only after the user
// has allowed them once for this database on this computer. The consent is
// kept in the database properties under a per-user prefix and the gate's
// name; the prefix is a random number made once in the user's data folder,
// so a database can never arrive with the consent already given.
#pragma once

#include <string>

// The gates.
inline constexpr const char* kGateFileSystem = "filesystem_act_allow";
inline constexpr const char* kGateExecute = "execute_act_allow";
inline constexpr const char* kGateDll = "dll_act_allow";
inline constexpr const char* kGateSendMsg = "sendmsg_act_allow";

// The decimal prefix of this user's consent keys (made and stored at the
// first call; "" when the user data folder cannot be written).
std::string bbConsentPrefix();
// prefix + gate.
std::string bbConsentKey(const std::string& gate);

// True when the database properties allow gate; otherwise asks text
// 514/questionLine (with key in place of "[*]"; line 0 asks for the file
// system, line 1 for starting programs and opening documents) with Yes, No
// and Cancel; Yes stores "1" under the consent key and allows. Without a
// prefix the question is asked every time and nothing is stored.
bool bbAskConsent(const std::string& gate, const std::string& key, int questionLine = 0);
