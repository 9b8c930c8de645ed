// Sending the text messages (to the server, to one client, to every client
// but one) and the redaction of a message for the traces: no password or
// password hash is ever logged (the database log's readable form,
// netlogtext.h, hides them the same way).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The library's result (0: all bytes went out).
int32_t netToServer(const std::string& command, const std::string& data);
int32_t NetToClient(int32_t clientId, const std::string& command, const std::string& data);
// To every logged-in client of the client table except source (0 or -1:
// all). 0.
int32_t NetToOther(int32_t source, const std::string& command, const std::string& data);

// A message text (command and data) as the traces and the debug log show
// it (the database log shows the readable form, netLogText): the password field
// of a CINF and the value of a "new_pass" notice blanked, cut at
// kNetLogMax bytes with the whole length noted, control bytes shown as "?".
inline constexpr size_t kNetLogMax = 2000;
std::string netRedact(std::string_view message);
