// libcurl, opened at the first transfer that needs it (FTP, mail sending)
// instead of linked into the program: the library and the TLS, Kerberos
// and directory libraries it pulls in are loaded and initialised only by a
// run that transfers something, not by every start.
#pragma once

#include <curl/curl.h>

#include <string>

// The routines the transfers call, named as libcurl names them without
// the "curl_" prefix (its type-checking macros keep the full names).
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_escape) easy_escape = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
};

// The library's routines, opened and initialised (curl_global_init) at the
// first call; nullptr when the library, one of its routines or its
// initialisation is missing, then and on every later call.
const CurlApi* curlApi();
// Why curlApi() gave nullptr, as one sentence for the user ("" when it did not).
std::string curlLoadError();
