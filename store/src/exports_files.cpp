// Exports of stored files and pictures: storing a disk file as an element,
// writing it back to disk, its size, and painting a stored BMP into the
// caller's pixel buffer. Each export holds the database lock for its run.
#include <string>
#include <vector>

#include "bmp.h"
#include "diskfile.h"
#include "elements.h"
#include "format.h"
#include "guard.h"
#include "layout.h"
#include "maintenance.h"
#include "message.h"
#include "paint.h"
#include "pair.h"
#include "state.h"
#include "storedfile.h"
#include "strovane.h"
#include "textf.h"

using namespace strovane;

namespace {


// Reads a disk file and builds its scrambled stored-file content; false when
// the file cannot be read or is too large for the format.
bool packDiskFile(const char* path, std::vector<uint8_t>& content) {
    std::vector<uint8_t> bytes;
    if (!path || !flReadDiskFile(path, kMaxStoredFile, bytes)) return false;
    if (!flPackFile(bytes, content)) return false;
    flScramble(content.data(), content.size());
    return true;
}

// Rewrites element id with a disk file; the element stays as it was when
// the file cannot be stored.
void updateFromDisk(int32_t id, const char* path) {
    DbHold hold;
    if (!hold.held || !flIsOpen() || id == 0) return;
    CheckLayoutSpace();
    std::vector<uint8_t> content;
    if (!packDiskFile(path, content)) return;
    flUpdateChain(id, content.data(), static_cast<uint32_t>(content.size()));
}

// Reads element id as a BMP file (inflated for the compressed form, from
// offset 4 for any other type word) and checks it. Called under the lock.
bool loadPicture(int32_t id, std::vector<uint8_t>& file, BmpView& bmp) {
    // A client paints the pictures of the server's database (its icons).
    if (!flIsOpen() && !st().clientMode) return false;
    CheckLayoutSpace();
    std::vector<uint8_t> content;
    if (flReadContent(id, content) != ReadStatus::ok || content.size() < 4) return false;
    if (getU32(content.data()) == kTypeFileCompressed) {
        if (flUnpackFile(content.data(), content.size(), file) != UnpackStatus::ok) return false;
    } else {
        file.assign(content.begin() + 4, content.end());
    }
    return flParseBmp(file.data(), file.size(), bmp);
}

// Runs one paint mode when the picture and the buffer are usable.
template <typename Paint>
void paintElement(int32_t id, StrovanePixels* pixels, Paint&& paint) {
    DbHold hold;
    if (!hold.held || !pixels || !flPixelsUsable(*pixels)) return;
    std::vector<uint8_t> file;
    BmpView bmp;
    if (!loadPicture(id, file, bmp)) return;
    paint(bmp, *pixels);
}

}  // namespace

extern "C" {

STROVANE_API void ffOutFile(int32_t* newId, const char* path) {
    guarded("ffOutFile", [&] {
        *newId = 0;
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        CheckLayoutSpace();
        std::vector<uint8_t> content;
        if (!packDiskFile(path, content)) return;
        *newId = flCreateEl(content.data(), static_cast<uint32_t>(content.size()));
    });
}

STROVANE_API void ffUpdateFile(int32_t* id, const char* path) {
    guarded("ffUpdateFile", [&] { updateFromDisk(*id, path); });
}

STROVANE_API void ffUpdateFileV(int32_t* id, const char* path, int32_t* /*typeWord*/) {
    guarded("ffUpdateFileV", [&] { updateFromDisk(*id, path); });
}

STROVANE_API void ffInFile(int32_t* id, const char* path) {
    guarded("ffInFile", [&] {
        DbHold hold;
        if (!hold.held || !path) return;
        std::vector<uint8_t> content;
        std::string why;
        ReadStatus status = flReadContent(*id, content, &why);
        if (status != ReadStatus::ok) {
            const std::string text = textf("ERRPR: File not readed. ID:%i", *id);
            flMsgBox(text, text, 0);
            return;
        }
        // Replacing the open database's file would lose the database.
        if (flIsOpen() && flSameFile(path, flFile().path())) {
            flProtection(textf("ffInFile(). The file %s cannot be written.", path));
            return;
        }
        std::vector<uint8_t> bytes;
        switch (flUnpackFile(content.data(), content.size(), bytes)) {
            case UnpackStatus::ok: break;
            case UnpackStatus::notAFile:
                flProtection(textf("ffInFile(). The element %i is not a stored file. Nothing was "
                                 "written.",
                                 *id));
                return;
            case UnpackStatus::damaged:
                flProtection(textf("ffInFile(). The stored file %i is damaged. Nothing was written.",
                                 *id));
                return;
        }
        if (!flReplaceDiskFile(path, bytes.data(), bytes.size()))
            flProtection(textf("ffInFile(). The file %s cannot be written.", path));
    });
}

STROVANE_API void ffFileSize(int32_t* id, int32_t* size) {
    guarded("ffFileSize", [&] {
        DbHold hold;
        if (!hold.held) return;
        if (st().clientMode) {
            flMsgBox("ffFileSize not implemented in client mode", "", 0);
            return;
        }
        // Only the type word and the stored size are read, not the file.
        if (!flIsOpen() || *id == 0) return;
        uint8_t head[8];
        size_t got = 0;
        uint64_t total = 0;
        if (!flPeekEl(*id, head, sizeof head, got, &total)) return;
        if (got >= 4 && getU32(head) == kTypeFileRaw) {
            *size = static_cast<int32_t>(static_cast<uint32_t>(total - 4));
        } else if (got == 8 && getU32(head) == kTypeFileCompressed) {
            *size = getI32(head + 4);
        }
    });
}

STROVANE_API void ffLoadEltoHDC(int32_t* id, StrovanePixels* pixels) {
    guarded("ffLoadEltoHDC", [&] {
        paintElement(*id, pixels, [](const BmpView& bmp, StrovanePixels& px) {
            flPaintPlain(bmp, px);
        });
    });
}

STROVANE_API void ffLoadEltoHDC2(int32_t* id, StrovanePixels* pixels, int32_t* width,
                                 int32_t* height) {
    guarded("ffLoadEltoHDC2", [&] {
        const int64_t w = *width, h = *height;
        paintElement(*id, pixels, [&](const BmpView& bmp, StrovanePixels& px) {
            flPaintTiled(bmp, px, w, h);
        });
    });
}

STROVANE_API void ffLoadEltoHDCStretch(int32_t* id, StrovanePixels* pixels, int32_t* x, int32_t* y,
                                       int32_t* width, int32_t* height) {
    guarded("ffLoadEltoHDCStretch", [&] {
        const int64_t x0 = *x, y0 = *y, w = *width, h = *height;
        paintElement(*id, pixels, [&](const BmpView& bmp, StrovanePixels& px) {
            flPaintStretch(bmp, px, x0, y0, w, h);
        });
    });
}

STROVANE_API void ffLoadEltoHDCFill(int32_t* id, StrovanePixels* pixels, int32_t* x, int32_t* y,
                                    int32_t* width, int32_t* height, int32_t* xPercent,
                                    int32_t* yPercent) {
    guarded("ffLoadEltoHDCFill", [&] {
        const int64_t x0 = *x, y0 = *y, w = *width, h = *height, px0 = *xPercent,
                      py0 = *yPercent;
        paintElement(*id, pixels, [&](const BmpView& bmp, StrovanePixels& px) {
            flPaintFill(bmp, px, x0, y0, w, h, px0, py0);
        });
    });
}

STROVANE_API void ffGetBMPSize(int32_t* id, int32_t* width, int32_t* height) {
    guarded("ffGetBMPSize", [&] {
        DbHold hold;
        if (!hold.held) return;
        std::vector<uint8_t> file;
        BmpView bmp;
        if (!loadPicture(*id, file, bmp)) return;
        *width = bmp.headerWidth;
        *height = bmp.headerHeight;
    });
}

}  // extern "C"
