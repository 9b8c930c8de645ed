// libFuzzer target for the CINF message a client sends to log in: any data
// parses without a crash; a complete message rebuilt from what was parsed
// parses back to the same fields; and the log's redaction of the message
// never shows its password. Built by build_cinf_fuzz.sh (not part of the
// normal build).
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The sending half of netsend.cpp is linked but never called here: the
// transport and the client table it reaches are plain defaults.
NetStateRec NetState;
NetTransport& netTransport() {
    static NetTransport t;
    return t;
}

namespace {

[[noreturn]] void fail(const char* what, std::string_view data) {
    std::fprintf(stderr, "%s for data of %zu bytes\n", what, data.size());
    std::abort();
}

bool hasSep(std::string_view s) { return s.find(kNetSep) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const NetClientInfo info = netParseClientInfo(data);
    if (info.complete && info.kind != "basic" && info.kind != "login") fail("complete unknown kind", data);

    // The redaction hides the password field whatever else the text holds:
    // a password that first occurs as its own field (and holds none of the
    // characters the redaction writes) shows in the log text only where the
    // text shows it without that field too (a password "Fbasic" is in every
    // log text of "CINFbasic...": the command word and the kind).
    const std::string& pw = info.password;
    if (info.complete && pw.size() >= 6 && pw.find_first_of("?*") == std::string::npos) {
        const size_t fieldsBefore = info.kind == "basic" ? 6 : 2;
        size_t at = 0;
        for (size_t i = 0; i < fieldsBefore; ++i) at = data.find(kNetSep, at) + 1;
        if (data.find(pw) == at) {
            const std::string without = std::string(data.substr(0, at)) + std::string(data.substr(at + pw.size()));
            if (netRedact("CINF" + std::string(data)).find(pw) != std::string::npos &&
                netRedact("CINF" + without).find(pw) == std::string::npos)
                fail("password shown in the log text", data);
        }
    }

    // A complete message rebuilt from its fields reads back the same.
    if (info.complete && !hasSep(info.buildLabel) && !hasSep(info.edition) && !hasSep(info.login) &&
        !hasSep(info.password)) {
        const std::string rebuilt = info.kind == "basic"
                                        ? netCinfBasic(info.buildLabel, info.edition, info.login, info.password)
                                        : netCinfLogin(info.login, info.password);
        const NetClientInfo back = netParseClientInfo(rebuilt);
        if (!back.complete || back.kind != info.kind || back.login != info.login || back.password != info.password ||
            back.buildLabel != info.buildLabel || back.edition != info.edition)
            fail("unstable rebuild", data);
        if (info.kind == "basic" && back.protocol != kNetProtocol) fail("rebuilt protocol", data);
    }
    return 0;
}
