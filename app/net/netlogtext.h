// The network messages as the database log shows them: the command, a
// blank and the data's fields separated by " | ", every field kept but
// shown readably. A packed record (the last field of a "rec_changed"
// notice) is shown as its ids as numbers and its field values as their
// texts; name/value lists as "name=value" pairs; CR LF lists as names
// separated by ", "; other control bytes as "?". Passwords (the CINF
// password field, the value of a "new_pass" notice) are shown as "***" and
// whatever follows them is dropped, as in netRedact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most characters one field value of a packed record shows; longer
// values end in "...".
inline constexpr size_t kNetLogValueMax = 80;

// message: a whole text message (command and data) or any other text an
// event carries. Cut at kNetLogMax characters with the whole length noted.
std::string netLogText(std::string_view message);

// The database log's line for an event of the network (code and value as
// the store library gives them, data its text) in plain words: who (a
// client by its connection number, or the server) did what, "Client 2
// signs in as User 1.", "Client 1 saved record 36 in folder 4: Name =
// Atelier Lumiere; ....", "Client 1 left.". A message of a kind the log
// does not describe is named by its kind alone; the readable form of the
// whole message (netLogText) is for the debug log. Never a password.
std::string netEventLogLine(int32_t code, int32_t value, std::string_view data, bool server);
// Who an event of connection value is about, as the log names it: "Client
// 2" on the server, "The server" on a client.
std::string netLogWho(int32_t value, bool server);
