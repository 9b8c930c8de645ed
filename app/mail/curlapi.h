// libcurl, opened at the first transfer that needs it (FTP, mail sending)
// instead of linked into the program: the library and the TLS, Kerberos
// and directory libraries it pulls in are loaded and initialised only by a
// run that transfers something, not by every start.
#pragma once

#include <curl/curl.h>

#include <string>

// The routines the transfers call, named as libcurl names them without
// the "curl_" prefix (its type-checking macros keep the full names).
#define KZM_CURL_ROUTINES(X)                                                                              \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_reset) X(easy_setopt) X(easy_getinfo)            \
        X(easy_strerror) X(easy_escape) X(free) X(slist_append) X(slist_free_all) X(multi_init)         \
            X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_poll) \
                X(multi_info_read)
#define KZM_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
struct CurlApi {
    KZM_CURL_ROUTINES(KZM_CURL_MEMBER)
};
#undef KZM_CURL_MEMBER

// The library's routines, opened and initialised (curl_global_init) at the
// first call; nullptr when the library, one of its routines or its
// initialisation is missing, then and on every later call.
const CurlApi* curlApi();
// The routines, for a caller holding a handle they made (so they loaded).
inline const CurlApi& curlLoaded() { return *curlApi(); }
// Why curlApi() gave nullptr, as one sentence for the user ("" when it did not).
std::string curlLoadError();
