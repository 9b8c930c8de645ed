// Icons by code in the menu image list.
#include "dialogs/menuicons.h"

#include <QImage>

#include "core/services.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "ui/imagelist.h"

// Fills the menu image list on demand. suEnsureMenuIcon filters out codes that need no work and
// hands the rest to suAddMenuIcon, which takes the picture from the open database's icon table,
// then from the program's own files, then from the missing-picture mark. The lookups by code share
// findCode over the tables in Head. dlgInstallIconHooks lets the database opening and the picture
// import reach the same image list through function hooks. Two index styles meet here: the image
// list's IndexOf gives 0 for an absent key, while the table searches count from 0 and give -1.
std::string LastMenuIconCode;

namespace {

constexpr char kNoIcon[] = "<ico>noico";

// First index of code among the first count codes; -1 when none.
int32_t findCode(const std::vector<std::string>& codes, int32_t count, const std::string& code) {
    // The stored count and the array's real length may differ; the smaller bounds the loop. With
    // count 5 and 3 codes, only indexes 0 to 2 are read.
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(codes.size()));
    for (int32_t i = 0; i < n; ++i)
        if (codes[static_cast<size_t>(i)] == code) return i;
    return -1;
}

// The default icon when the database holds none.
QImage programNoIcon() {
    QImage image(suProgramFolder() + "icons/default/noico.bmp");
    if (image.isNull()) {
        image = QImage(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
    }
    return image;
}

// The program's own pictures of the menu image list, by code: drawn into
// the program folder's default icons, not kept in the database.
QImage programPicture(const std::string& code) {
    static const std::string kProgramCodes[] = {"dbnext", "arsel"};
    for (const std::string& c : kProgramCodes)
        if (c == code) return QImage(suProgramFolder() + "icons/default/" + QString::fromStdString(code) + ".bmp");
    return QImage();
}

}  // namespace

void suEnsureMenuIcon(const std::string& code) {
    // No code: no picture (a plain list), never the missing-picture mark.
    if (code.empty()) return;
    // Sits before the scan so that a run of rows with one icon costs a single string comparison
    // each.
    if (code == LastMenuIconCode) return;
    LastMenuIconCode = code;
    const ImageList* images = uiMenuImages();
    if (!images) return;
    if (images->IndexOf(code) > 0) return;
    suAddMenuIcon(code);
}

void suAddMenuIcon(const std::string& code) {
    ImageList* images = uiMenuImages();
    if (!images || code.empty()) return;
    const int32_t i = findCode(Head.iconCodes, Head.iconCount, code);
    if (i >= 0) {
        images->Add(code, nePaintElement(Head.iconIds[static_cast<size_t>(i)]));
        return;
    }
    // Reached only when the icon table lacks the code, so a database icon stored under one of the
    // program's codes wins over the program's picture.
    if (const QImage own = programPicture(code); !own.isNull()) {
        images->Add(code, own);
        return;
    }
    // Ends the recursion below: the mark itself always gets a picture here and never falls through
    // to ask for itself again.
    if (code == kNoIcon) {
        images->Add(code, programNoIcon());
        return;
    }
    // The mark must be in the list before its image can be copied under the unknown code. That
    // code then has its own key, so later requests find it.
    if (images->IndexOf(kNoIcon) == 0) suAddMenuIcon(kNoIcon);
    images->Add(code, images->Image(std::string_view(kNoIcon)));
}

int32_t suIconElementId(const std::string& code) {
    const int32_t i = findCode(Head.iconCodes, Head.iconCount, code);
    return i < 0 ? -1 : Head.iconIds[static_cast<size_t>(i)];
}

bool suIconExists(const std::string& code) {
    return findCode(Head.iconCodes, Head.iconCount, code) >= 0;
}

int32_t suPictureIndex(const std::string& code) {
    return findCode(Head.pictureCodes, Head.pictureCount, code);
}

bool suPictureExists(const std::string& code) { return suPictureIndex(code) >= 0; }

std::string suPictureCaption(const std::string& code) {
    const int32_t i = suPictureIndex(code);
    // The caption array can be shorter than the code array, so the index is checked against it
    // separately.
    if (i < 0 || static_cast<size_t>(i) >= Head.pictureCaptions.size()) return code;
    const std::string& caption = Head.pictureCaptions[static_cast<size_t>(i)];
    return caption.empty() ? code : caption;
}

void dlgInstallIconHooks() {
    OpenHooks& h = openHooks();
    h.hasMenuImage = [](const std::string& code) {
        const ImageList* images = uiMenuImages();
        return images && images->IndexOf(code) > 0;
    };
    h.addMenuImage = [](const std::string& code, const QImage& image) {
        if (ImageList* images = uiMenuImages()) images->Add(code, image);
    };
    h.ensureMenuIcon = suEnsureMenuIcon;
    picImportHooks().ensureMenuIcon = [] {
        // The last icon sits at iconCount - 1, so a count of 3 gives index 2. A count of 0 or one
        // beyond the array does nothing.
        if (Head.iconCount > 0 && Head.iconCount <= static_cast<int32_t>(Head.iconCodes.size()))
            suEnsureMenuIcon(Head.iconCodes[static_cast<size_t>(Head.iconCount - 1)]);
    };
}
