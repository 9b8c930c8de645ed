// This host's IPv4 addresses.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "net/net.h"

namespace strovane {

std::string flnLocalIPs() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "Unknown";
    std::string out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface without an address, so the null test must precede the
        // family test. An interface with several IPv4 addresses has one entry for each.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if (a->ifa_flags & IFF_LOOPBACK) continue;
        char text[INET_ADDRSTRLEN];
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) continue;
        // Separator goes before each address but the first, so none trails.
        if (!out.empty()) out += '|';
        out += text;
    }
    ::freeifaddrs(list);
    return out.empty() ? "Unknown" : out;
}

}  // namespace strovane
