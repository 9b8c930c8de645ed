// Ports for tests that share a database or listen themselves. A port found
// free and then let go is bound again a moment later by the code under
// test; meanwhile any outgoing connection on the machine (other tests run
// beside this one) may take it as its local port, which the system hands
// out from its own range. These ports are taken below that range, at random,
// so that only another listener can collide with one.
#pragma once

#include <QtGlobal>

#include <cstdint>

namespace kzmtest {

// A TCP port free on every address at the time of the call, between 20000
// and 32000 (below the system's range for outgoing connections); the
// system's own choice when no port there is free; 0 when none at all.
quint16 freeTcpPort();

// The share value of a TCP port (the program keeps it without byte-order
// conversion) and back.
int32_t shareValueOf(quint16 tcp);
quint16 tcpPortOf(int32_t shareValue);

// The share value of freeTcpPort(); 0 when none is free.
int32_t freeShareValue();

}  // namespace kzmtest
