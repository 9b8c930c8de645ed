// Icons and pictures carried from an import source (see carried.h).
#include "import/carried.h"

#include <QDir>

#include "core/services.h"
#include "core/dblog.h"
#include "dialogs/menuicons.h"
#include "persist/filevalue.h"
#include "persist/model.h"
#include "persist/picimport.h"

// Links each carried code to its temporary image by list position alone: entry n of a names list
// belongs to file n. The carry calls run while the source is open and append; the add calls run on
// the working database, empty the list and walk it in the same order. Removing or reordering
// single entries in between would pair codes with the wrong images.
CarriedIconsRec CarriedIcons;
CarriedPicturesRec CarriedPictures;

namespace {

QString carriedFile(const char* prefix, int32_t n) {
    return QDir(suSessionTempFolder()).filePath(QString::fromLatin1(prefix) + QString::number(n) + ".bmp");
}

// A full list refuses the carry; the refusal is logged once per code.
bool roomFor(size_t count, const std::string& what, const std::string& code) {
    // With 256 entries the next still fits and takes position 256; with 257 it is refused.
    if (count < static_cast<size_t>(kMaxCarried)) return true;
    txtDbLog("Import: no room to carry the " + what + " " + code, "warning", true);
    return false;
}

}  // namespace

QString ieCarriedIconFile(int32_t n) { return carriedFile("imico", n); }
QString ieCarriedPictureFile(int32_t n) { return carriedFile("impic", n); }

void ieClearCarried() {
    CarriedIcons.names.clear();
    CarriedPictures.names.clear();
    CarriedPictures.keys.clear();
}

void ieCarryIcon(const std::string& code) {
    if (code.empty()) return;
    const int32_t element = suIconElementId(code);
    if (element == -1) return;
    std::vector<std::string>& names = CarriedIcons.names;
    if (!roomFor(names.size(), "icon", code)) return;
    // The file number is the list size before the push, so it equals the index the code gets: with
    // two codes held, the third goes to imico2.bmp.
    fileValueHooks().writeStoredFile(element, ieCarriedIconFile(static_cast<int32_t>(names.size())));
    names.push_back(code);
}

void ieCarryPicture(const std::string& code) {
    if (code.empty()) return;
    const int32_t index = suPictureIndex(code);
    if (index == -1) return;
    CarriedPicturesRec& c = CarriedPictures;
    if (!roomFor(c.names.size(), "picture", code)) return;
    const auto at = static_cast<size_t>(index);
    fileValueHooks().writeStoredFile(Head.pictureIds[at], ieCarriedPictureFile(static_cast<int32_t>(c.names.size())));
    c.names.push_back(code);
    // Names and keys grow together, which lets ieAddCarriedPictures index both with one n.
    c.keys.push_back(Head.pictureCaptions[at]);
}

void ieAddCarriedIcons() {
    const std::vector<std::string> names = std::move(CarriedIcons.names);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    CarriedIcons.names.clear();
    for (size_t n = 0; n < names.size(); ++n) {
        const std::string& code = names[n];
        if (code.empty()) continue;
        if (!suIconExists(code)) glAddIconEl(ieCarriedIconFile(static_cast<int32_t>(n)), code);
        suEnsureMenuIcon(code);
    }
}

void ieAddCarriedPictures() {
    const CarriedPicturesRec carried = std::move(CarriedPictures);
    CarriedPictures = {};
    for (size_t n = 0; n < carried.names.size(); ++n) {
        const std::string& code = carried.names[n];
        if (code.empty() || suPictureExists(code)) continue;
        glAddPictureEl(ieCarriedPictureFile(static_cast<int32_t>(n)), code, carried.keys[n]);
    }
}
