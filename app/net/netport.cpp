// The port of a share (see netport.h).
#include "net/netport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/textable.h"
#include "core/textroutines.h"

namespace {

// "TCP port [*]".
constexpr int16_t kTcpPortText = 7811;

}  // namespace

int32_t netTcpPort(int32_t portValue) {
    // The library keeps the low 16 bits, as a 16-bit port number.
    const auto v = static_cast<uint16_t>(portValue);
    return static_cast<int32_t>(static_cast<uint16_t>((v & 0xFF) << 8 | v >> 8));
}

std::string netPortText(int32_t portValue) {
    return std::to_string(static_cast<uint16_t>(portValue)) + " (" +
           glMsgArg(txtGet(kTcpPortText, 0), std::to_string(netTcpPort(portValue))) + ")";
}

bool netPortInUse(int32_t portValue, bool loopbackOnly) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // As the share binds: address reuse on, so that connections of an
    // earlier share still closing do not count as a holder.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(netTcpPort(portValue)));
    addr.sin_addr.s_addr = loopbackOnly ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    const bool taken = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return taken;
}
