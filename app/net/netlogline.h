// The database log's lines for the network's events in plain words (see
// netEventLogLine); the readable form of a whole message is netlogtext.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
