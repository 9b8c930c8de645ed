// Free ports below the system's range for outgoing connections (see
// freeport.h).
#include "freeport.h"

#include <QHostAddress>
#include <QTcpServer>

#include <random>

namespace kzmtest {

// Tries up to 50 random ports, binding a probe socket to each; the probe closes on return, so the
// port is free but not reserved. The share value is the port with its two bytes swapped.
quint16 freeTcpPort() {
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<int> range(20000, 32000);
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        const auto port = static_cast<quint16>(range(pick));
        if (probe.listen(QHostAddress::Any, port)) return port;
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0)) return 0;
    return probe.serverPort();
}

// Port 20000 is 0x4E20 and gives 0x204E, 8270; the result stays within 0 to 65535.
int32_t shareValueOf(quint16 tcp) { return static_cast<int32_t>(((tcp & 0xFF) << 8) | (tcp >> 8)); }

quint16 tcpPortOf(int32_t shareValue) {
    return static_cast<quint16>(((shareValue & 0xFF) << 8) | ((shareValue >> 8) & 0xFF));
}

int32_t freeShareValue() {
    const quint16 port = freeTcpPort();
    return port == 0 ? 0 : shareValueOf(port);
}

}  // namespace kzmtest
