// GMime for the mail modules that read messages: the library's header
// without Qt's "signals" keyword in the way, an owning pointer for GObjects
// and the one-time initialisation.
#pragma once

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

// GMime objects are GObjects: each owned reference is released once.
struct MlGObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using MlGPtr = std::unique_ptr<T, MlGObjectUnref>;

// Initialises GMime once per run.
inline void mlGMimeInit() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}
