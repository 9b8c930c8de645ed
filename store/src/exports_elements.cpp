// Exports that delete, clone and patch whole elements.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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

STROVANE_API void ffPatchEl(int32_t* id, int32_t* oldSize, int32_t* count, const int32_t* offsets,
                            const int32_t* lengths, const void* bytes, int32_t* ok) {
    *ok = 0;
    guarded("ffPatchEl", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen() || *oldSize < 0 || *count <= 0 || !offsets || !lengths) return;
        // Ranges ascending without overlap, inside the content; only the
        // last may run past its end.
        int64_t total = 0, reach = 0;
        for (int32_t k = 0; k < *count; ++k) {
            if (offsets[k] < reach || lengths[k] < 0 || offsets[k] > *oldSize) return;
            reach = int64_t(offsets[k]) + lengths[k];
            if (k + 1 < *count && reach > *oldSize) return;
            total += lengths[k];
        }
        if (total > std::numeric_limits<int32_t>::max() || (total > 0 && !bytes)) return;
        CheckLayoutSpace();
        std::vector<uint8_t> scrambled(static_cast<size_t>(total));
        if (total > 0) std::memcpy(scrambled.data(), bytes, scrambled.size());
        std::vector<PatchRange> ranges(static_cast<size_t>(*count));
        size_t at = 0;
        for (int32_t k = 0; k < *count; ++k) {
            PatchRange& r = ranges[static_cast<size_t>(k)];
            r.offset = static_cast<uint32_t>(offsets[k]);
            r.n = static_cast<uint32_t>(lengths[k]);
            r.bytes = scrambled.data() + at;
            // Scrambling depends only on the byte's place in the content.
            flScramble(scrambled.data() + at, r.n, r.offset);
            at += r.n;
        }
        // Every check is made before the first write: a refused patch
        // writes nothing.
        if (!flPatchEl(*id, static_cast<uint32_t>(*oldSize), ranges.data(), ranges.size())) return;
        // Reported only once the change is safely stored.
        flJournalCommit();
        *ok = 1;
    });
}

}  // extern "C"
