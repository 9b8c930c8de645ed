// The FTP logins of the "ftp_up" and "ftp_del" actions. p0 is the location
// ("ftp://host/folder"), p1 the login. Older action lines keep the login
// and the password in clear in p1 ("login:password", split at the first
// ":"); they still run. A line saved by a user who may change it keeps
// "login@host" in p1 and the reference of its password in p3 ("cred:" and
// 16 hexadecimal digits); the password is kept for each user outside the
// database (core/credstore.h), keyed by "ftp", the location's host, the
// login and the reference, and asked, with "Remember", when it is not kept
// for this user. Host and login are keys as stored (not expanded); the
// password is expanded like the rest of the line when the action runs.
#pragma once

#include <optional>
#include <string>

#include "core/credstore.h"
#include "currentaction.h"
#include "dispatcher.h"

inline constexpr const char* kFtpRefPrefix = "cred:";

// True for "ftp_up" and "ftp_del".
bool bbIsFtpAction(const std::string& key);

// The host of a location as stored: after "ftp://" or "ftps://" (any letter
// case) up to the first "/", without a "user@" part.
std::string bbFtpHost(const std::string& location);

// Whether the line keeps its password outside (p3 holds a reference).
bool bbFtpKeepsPasswordOutside(const ActionParams& p);

// The key of such a line's password for this user: "ftp", the host of p0,
// the login of p1 (its text up to the last "@"), the reference of p3.
CredKey bbFtpCredKey(const ActionParams& p);

// The login text of p1 for running (not yet expanded) and the password:
// the clear one of an older line, else the one kept for this user, else the
// user's answer (kept when Remember was ticked). False when the line holds
// no login (old form without ":") or the user cancelled; the reason is
// logged as a script error.
bool bbFtpLoginFor(const ActionParams& p, std::string& login, std::string& password);

// Moves the clear password of an "ftp_up"/"ftp_del" action out: kept for
// this user under the line's reference (made when it has none), p1 becomes
// "login@host" and p3 the reference. A line that already keeps its password
// outside is moved again only when its p1 differs from loginBefore (the
// user typed "login:password" over it; a host may hold ":"). True when the
// parameters changed; another action, a line without a clear password, or a
// password that could not be kept leaves them as they were (nothing is
// lost).
bool bbMoveFtpPassword(const std::string& key, ActionParams& p,
                       const std::optional<std::string>& loginBefore = std::nullopt);

// bbMoveFtpPassword for an action line; for a "script" action, for each of
// its lines (and scripts within). True when line changed.
bool bbMoveActionLineSecrets(std::string& line);
// Whether an action line (or a script within it) still holds an FTP
// password in clear (a move that could not keep it leaves it there).
bool bbActionLineHoldsSecret(const std::string& line);
// The same for an action's record (the action dialog passes the p1 it was
// opened with).
bool bbMoveActionSecrets(CurrentActionRec& rec, const std::optional<std::string>& loginBefore = std::nullopt);
