// GMime opened at its first use (see gmimeptr.h).
#include "mail/gmimeptr.h"

namespace {

struct GMimeLibrary {
    DynLib lib{"libgmime-3.0.so.0"};
    MlGMimeApi api;
    GMimeLibrary() {
#define KZM_GMIME_BIND(name) lib.bind(api.name, #name);
        KZM_GMIME_ROUTINES(KZM_GMIME_BIND)
#undef KZM_GMIME_BIND
        if (lib.ok()) api.g_mime_init();
    }
};

}  // namespace

const MlGMimeApi* mlGMime(std::string* error) {
    static const GMimeLibrary library;
    if (library.lib.ok()) return &library.api;
    if (error) *error = "Mail library: " + library.lib.error();
    return nullptr;
}
