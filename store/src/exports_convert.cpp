// Export of the old-layout conversion.
#include "convert.h"
#include "guard.h"
#include "pair.h"
#include "state.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffConvertToV9(const char* path) {
    guarded("ffConvertToV9", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen() || !path) return;
        // Declared after hold, so it is destroyed first: a throw from the conversion passes
        // through it while DbHold still stands.
        ResetOnThrow reset;
        flConvertToV9(path);
    });
}

}  // extern "C"
