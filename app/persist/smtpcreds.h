// The SMTP passwords of export templates, kept for each user outside the
// database (core/credstore.h): the forms element is served to every
// logged-in client, so a template's settings keep only the server
// ("smtp_server"), the login ("smtp_login") and the reference of its
// password ("smtp_pass_ref"). Older databases kept the password itself in
// clear ("smtp_password"); it is still used while it is there, and moved out
// at the first forms save by a user who may change templates (full rights),
// with one message saying so. A user without that right keeps sending with
// it until then, and nothing is lost: a password that cannot be kept stays
// where it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/credstore.h"

inline constexpr const char* kSmtpClearPasswordKey = "smtp_password";
inline constexpr const char* kSmtpPassRefKey = "smtp_pass_ref";

// The key of the template's password for this user: "smtp", the server and
// the login as stored (not expanded), the template's reference ("" when it
// has none yet).
CredKey neSmtpCredKey(const std::string& settings);

// Keeps password for the template whose settings are given: makes its
// reference when it has none and removes a clear password from the
// settings. True when kept; false leaves the settings as they were.
bool neStoreSmtpPassword(std::string& settings, const std::string& password);

// The template's password as it is known now, without asking: the clear one
// of an older database while it is there, else the one kept for this user;
// nullopt when neither.
std::optional<std::string> neKnownSmtpPassword(const std::string& settings);

// Moves the clear passwords of every template of FormsTable out: kept for
// this user, removed from the settings. The number moved; a password that
// could not be kept stays in its template.
int32_t neMoveTemplatePasswords();

// Tells the user once that count passwords were moved out (where to, by
// credPlace()); as a sharing server a log line, never a box (a client's
// request may have caused the save).
void neTellPasswordsMoved(int32_t count);
