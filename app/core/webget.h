// A plain HTTP GET for the program's own requests (the update check, the
// action engine's web fetch): run on the calling thread in a local event
// loop while the please-wait panel is shown.
#pragma once

#include <string>

inline constexpr int kWebGetTimeoutMs = 15000;

// Fetches url (http or https only) with a GET that sends no cookies, no
// query of its own and the user agent given, nothing else. Follows no
// redirect to another scheme. The body of a reply with status 2xx, as bytes;
// "" for any failure (bad address, no connection, an error status, the
// time-out, which counts as an empty reply).
std::string webGet(const std::string& url, const std::string& userAgent,
                   int timeoutMs = kWebGetTimeoutMs);
