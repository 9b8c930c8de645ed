// libcurl opened at the first transfer (see curlapi.h).
#include "mail/curlapi.h"

#include "core/dynlib.h"

namespace {

struct Loaded {
    CurlApi api;
    std::string error;
    bool ok = false;
};

const Loaded& loaded() {
    static const Loaded once = [] {
        Loaded l;
        static DynLib lib({"libcurl.so.4", "libcurl-gnutls.so.4"});
        CurlApi& a = l.api;
        lib.bind(a.global_init, "curl_global_init");
        lib.bind(a.easy_init, "curl_easy_init");
        lib.bind(a.easy_cleanup, "curl_easy_cleanup");
        lib.bind(a.easy_reset, "curl_easy_reset");
        lib.bind(a.easy_setopt, "curl_easy_setopt");
        lib.bind(a.easy_getinfo, "curl_easy_getinfo");
        lib.bind(a.easy_strerror, "curl_easy_strerror");
        lib.bind(a.easy_escape, "curl_easy_escape");
        lib.bind(a.free, "curl_free");
        lib.bind(a.slist_append, "curl_slist_append");
        lib.bind(a.slist_free_all, "curl_slist_free_all");
        lib.bind(a.multi_init, "curl_multi_init");
        lib.bind(a.multi_cleanup, "curl_multi_cleanup");
        lib.bind(a.multi_add_handle, "curl_multi_add_handle");
        lib.bind(a.multi_remove_handle, "curl_multi_remove_handle");
        lib.bind(a.multi_perform, "curl_multi_perform");
        lib.bind(a.multi_poll, "curl_multi_poll");
        lib.bind(a.multi_info_read, "curl_multi_info_read");
        if (!lib.ok()) {
            l.error = "The transfer library libcurl could not be loaded: " + lib.error();
            return l;
        }
        // Once per run, before any handle: made here, where the first use
        // is serialised by the static's initialisation.
        const CURLcode init = a.global_init(CURL_GLOBAL_DEFAULT);
        if (init != CURLE_OK) {
            l.error = std::string("The transfer library libcurl could not be initialised: ") + a.easy_strerror(init);
            return l;
        }
        l.ok = true;
        return l;
    }();
    return once;
}

}  // namespace

const CurlApi* curlApi() {
    const Loaded& l = loaded();
    return l.ok ? &l.api : nullptr;
}

std::string curlLoadError() { return loaded().error; }
