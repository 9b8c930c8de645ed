// GMime opened at its first use (see gmimeptr.h).
#include "mail/gmimeptr.h"

const MlGMimeApi* mlGMime(std::string* error) {
    static const DynApi<MlGMimeApi> library(
        {"libgmime-3.0.so.0"}, [](DynLib& lib, MlGMimeApi& api) { KZM_GMIME_ROUTINES(KZM_DYNLIB_BIND) },
        [](const MlGMimeApi& api) {
            // g_mime_init must run before any other GMime routine. It returns nothing, so unlike
            // libcurl's initialisation this step has no failure to report.
            api.g_mime_init();
            return std::string();
        });
    if (const MlGMimeApi* api = library.routines()) return api;
    if (error) *error = "Mail library: " + library.error();
    return nullptr;
}
