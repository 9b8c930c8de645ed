// Exports that delete and clone whole elements.
#include <string>

#include "elements.h"
#include "format.h"
#include "guard.h"
#include "journal.h"
#include "layout.h"
#include "message.h"
#include "pair.h"
#include "state.h"
#include "strovane.h"
#include "textf.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffDeleteEl(int32_t* id) {
    guarded("ffDeleteEl", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        CheckLayoutSpace();
        // Only elements are deleted: element 0 keeps the file non-empty, and a
        // continuation part's id belongs to another element's chain.
        LayoutFields f;
        if (*id == 0 || !flGetLayout(*id, f) || f.parent != 0) return;
        flDeleteEl(*id);
    });
}

STROVANE_API void ffCloneEl(int32_t* sourceId, int32_t* newId) {
    guarded("ffCloneEl", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        CheckLayoutSpace();
        uint32_t size = 0;
        std::string why;
        ReadStatus status = *sourceId == 0 ? ReadStatus::missing : flReadEl(*sourceId, size, &why);
        if (status == ReadStatus::damaged)
            flMsgBox(textf("ffCloneEl(). The element %i is damaged: %s.", *sourceId, why.c_str()),
                     "Protection system", kStyleWarning);
        if (status != ReadStatus::ok) size = 0;
        // The stored bytes are copied as they are: scrambling does not depend
        // on the element.
        const int32_t id = flCreateEl(st().buf.data(), size);
        // The id is reported only once the element is safely stored.
        flJournalCommit();
        *newId = id;
    });
}

}  // extern "C"
