// The port of a share as a user meets it: the program's port value (the
// wizard's box, "-port:", the "share" action) goes into the socket address
// without conversion to network byte order on both ends, so the TCP port
// that firewalls and other programs see is that value with its two bytes
// swapped (6420 is TCP port 5145). Also whether that TCP port is taken by
// another program, which the library's result does not say.
#pragma once

#include <cstdint>
#include <string>

// The TCP port a port value listens or connects on.
int32_t netTcpPort(int32_t portValue);
// "6420 (TCP port 5145)": the value and the TCP port it gives.
std::string netPortText(int32_t portValue);
// True when another socket holds the TCP port of portValue, on 127.0.0.1
// (loopbackOnly) or on every address: a bind there fails with "address in
// use".
bool netPortInUse(int32_t portValue, bool loopbackOnly);
