// The network mode of the instance and the operations that change it:
// sharing and stopping it (on the addresses the database's options name), connecting as a client with the client half of
// the login, reading the shared database, disconnecting, stopping either
// role on request, the status display and the loss of a connection.
#pragma once

#include <cstdint>
#include <string>

int16_t netMode();
// True when the database is shared now; a failure was told to the user (a
// port another program holds by its number).
bool netShare(int32_t port);
void netStopShare();
// False when the user kept the server running (a pending close fails).
bool netStop();
// True when connected and logged in.
bool netConnect(const std::string& host, int32_t port, const std::string& login,
                const std::string& password, bool quiet);
bool netReadDatabaseHead();
void netDisconnect();
// Event 202 in client mode.
void netConnectionLost();
void netShowStatus();

// The caption's network parts.
int32_t netClientCount();
std::string netServerReadyText();
std::string netServerAddress();
// The port value of the running share (0 when not sharing).
int32_t netSharePort();

// The default port.
inline constexpr int32_t kNetDefaultPort = 6420;

// The sharing options kept in the head's property string (the share
// wizard sets them; each "0" or "1", absent = 0):
//   net_loopback     1 shares on this computer only (127.0.0.1), 0 on every
//                    address of the computer
//   net_empty_login  1 lets users without a password log in over the
//                    network; 0 refuses such a login
inline constexpr const char* kNetLoopbackKey = "net_loopback";
inline constexpr const char* kNetEmptyLoginKey = "net_empty_login";
// The options as the open database holds them now.
bool netShareLoopbackOnly();
bool netEmptyLoginAllowed();
