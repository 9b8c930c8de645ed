// The network mode of the instance and the operations that change it:
// sharing and stopping it, connecting as a client with the client half of
// the login, reading the shared database, disconnecting, stopping either
// role on request, the status display and the loss of a connection.
#pragma once

#include <cstdint>
#include <string>

int16_t netMode();
void netShare(int32_t port);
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

// The default port.
inline constexpr int32_t kNetDefaultPort = 6420;
