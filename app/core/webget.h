// Plain HTTP requests for the program's own needs (the update check, the
// action engine's web fetch and form post): run on the calling thread in a
// local event loop while the please-wait panel is shown.
#pragma once

#include <string>

inline constexpr int kWebGetTimeoutMs = 15000;

// One request. A GET unless post is set; a POST sends body with the
// content type given.
struct WebRequest {
    std::string url;  // http or https only (UTF-8)
    std::string userAgent;
    bool post = false;
    std::string body;         // bytes sent as they are
    std::string contentType;  // of the body
    int timeoutMs = kWebGetTimeoutMs;
    std::string progressText = "...";  // shown on the please-wait panel
    long long maxBytes = 0;            // a longer answer fails (0: no limit)
};

// What came back: the body of a reply with status 2xx, as bytes ("" for
// any failure), and its Content-Type header as sent (it may name the
// body's character set); timedOut is set when the time limit ended the
// request.
struct WebReply {
    std::string body;
    std::string contentType;
    bool timedOut = false;
};

// Runs request: sends no cookies and nothing the caller did not give but
// the user agent; follows no redirect to a less safe scheme. A bad address
// (not http/https, no host) fails at once without a time-out.
WebReply webFetch(const WebRequest& request);

// A GET of url; the body of a 2xx reply, "" for any failure (bad address,
// no connection, an error status, the time-out).
std::string webGet(const std::string& url, const std::string& userAgent,
                   int timeoutMs = kWebGetTimeoutMs);
