// A server that shows another certificate than the one this computer trusts
// for it (pinned at the first connection, or trusted by the user since). The store library refuses the connection and
// keeps what it saw; here the user is shown both fingerprints once and may,
// after a second, explicit confirmation, trust the new certificate. A
// refusal that is not trusted stops the automatic reconnection: trying
// again every few seconds would only show the same box again.
#pragma once

#include <optional>
#include <string>

struct NetCertRefusal {
    std::string peer;       // "host:port" as pinned
    std::string pinned;     // the fingerprint trusted until now (the first, or the last trusted)
    std::string presented;  // the fingerprint the server shows now
};

// The refusal of the library's "host:port pinned presented" line; nullopt
// for an empty or malformed line.
std::optional<NetCertRefusal> netParseCertRefusal(const std::string& line);
// The peer "host:port" of a refusal as the user knows it: the library names
// the TCP port, which is the port value the user chose with its two bytes
// swapped (netport.h); the user's value is given back (22553 -> 6488). A
// peer without a port number is given back as it is.
std::string netPeerShown(const std::string& peer);
// A SHA-256 fingerprint as people compare it: lines of 32 hex digits in
// groups of four.
std::string netFingerprintText(const std::string& hex);
// The box's text: the server (as the user knows it), both fingerprints and
// the question.
std::string netCertRefusalText(const NetCertRefusal& r);
// Asks about the refused certificate of the last connect, when there is
// one: true when the user trusted the new certificate (and it is pinned),
// so the caller connects again. Sets or clears NetState.certificateRefused.
bool netHandleCertRefusal();
