// Picture and icon import into the open database.
#include "picimport.h"

#include <QImage>

namespace {

PicImportHooks defaultHooks() {
    PicImportHooks h;
    h.checkDiskSpace = [] { return true; };
    h.ensureMenuIcon = [] {};
    h.timer = [] { return 0.0f; };
    h.random = [] { return 0.0; };
    return h;
}

PicImportHooks& hooksStore() {
    static PicImportHooks hooks = defaultHooks();
    return hooks;
}

}  // namespace

PicImportHooks& picImportHooks() { return hooksStore(); }
void picImportHooksReset() { hooksStore() = defaultHooks(); }

void glAddPictureEl(const QString&, const std::string&, const std::string&) {}

std::string glAddIconEl(const QString&, const std::string&) { return {}; }

QImage glIconImage(const QString&) { return {}; }
