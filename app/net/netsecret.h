// The share password: what the store library's own login packet carries
// before any database login (only its first 16 bytes count). A share made
// with the share wizard gets a password of its own, kept for this user in
// the credential store under the database's path; a client keeps the share
// password typed for a server under "host:port". Where none is kept, both
// ends speak the program's connection password (the options key
// "net_password", else the built-in one), so that shares and clients that
// never chose one still meet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The share password kept for the database at dbPath (nullopt: none).
std::optional<std::string> netKeptSharePassword(const std::string& dbPath);
// Keeps password as the share password of dbPath; true when kept.
bool netKeepSharePassword(const std::string& dbPath, const std::string& password);
// A new share password: 16 characters from a 32-letter alphabet without
// look-alikes (0/O, 1/l/I), from the system's random source.
std::string netNewSharePassword();
// What a share of dbPath asks clients for: the kept password, else the
// connection password.
std::string netSharePasswordFor(const std::string& dbPath);

// The share password kept for a server ("host:port" of the address as
// typed and the port value), nullopt when none.
std::optional<std::string> netKeptServerPassword(const std::string& host, int32_t port);
// Keeps the share password typed for a server; an empty one forgets it.
bool netKeepServerPassword(const std::string& host, int32_t port, const std::string& password);
// What a client sends to a server: the kept password, else the connection
// password.
std::string netServerPasswordFor(const std::string& host, int32_t port);
