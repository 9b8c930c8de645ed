// libcurl opened at the first transfer (see curlapi.h).
#include "mail/curlapi.h"

#include "core/dynlib.h"

namespace {

const DynApi<CurlApi>& library() {
    static const DynApi<CurlApi> once(
        {"libcurl.so.4", "libcurl-gnutls.so.4"},
        [](DynLib& lib, CurlApi& api) {
#define KZM_CURL_BIND(name) lib.bind(api.name, "curl_" #name);
            KZM_CURL_ROUTINES(KZM_CURL_BIND)
#undef KZM_CURL_BIND
        },
        // Once per run, before any handle: made here, where the first use
        // is serialised by the static's initialisation.
        [](const CurlApi& api) {
            const CURLcode init = api.global_init(CURL_GLOBAL_DEFAULT);
            return init == CURLE_OK ? std::string() : std::string(api.easy_strerror(init));
        });
    return once;
}

}  // namespace

const CurlApi* curlApi() { return library().routines(); }

std::string curlLoadError() {
    return curlApi() ? std::string() : "The transfer library libcurl could not be loaded: " + library().error();
}
